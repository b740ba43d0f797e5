#!/usr/bin/env python3
"""Prints an .xlsx file as JSON, read the way a spreadsheet reader sees it: values, formulas
with their stored results, styles, merges, column widths and page setup."""
import datetime
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or c.rgb is None:
        return None
    return str(c.rgb)[-6:].upper()


def value(v):
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    return v


def main(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    out = {"active": book.sheetnames.index(book.active.title), "sheets": []}
    for ws in book.worksheets:
        wc = cached[ws.title]
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                styled = c.has_style
                if c.value is None and not styled:
                    continue
                fill = None
                if c.fill is not None and c.fill.fill_type == "solid":
                    fill = colour(c.fill.fgColor)
                cells[c.coordinate] = {
                    "v": value(c.value),
                    "cached": value(wc[c.coordinate].value),
                    "type": c.data_type,
                    "fmt": c.number_format,
                    "font": {
                        "name": c.font.name,
                        "size": c.font.sz,
                        "bold": bool(c.font.b),
                        "italic": bool(c.font.i),
                        "underline": c.font.u,
                        "color": colour(c.font.color),
                    },
                    "fill": fill,
                    "border": c.border.left.style if c.border is not None else None,
                    "borderColor": colour(c.border.left.color) if c.border is not None else None,
                    "align": c.alignment.horizontal,
                    "wrap": bool(c.alignment.wrap_text),
                    "rotation": c.alignment.text_rotation,
                }
        widths = {}
        hidden = []
        for key, dim in ws.column_dimensions.items():
            if dim.customWidth or dim.width:
                widths[key] = dim.width
            if dim.hidden:
                hidden.append(key)
            # openpyxl groups equal neighbouring columns under the first one.
            if dim.min and dim.max and dim.max > dim.min:
                for i in range(dim.min, dim.max + 1):
                    letter = openpyxl.utils.get_column_letter(i)
                    widths[letter] = dim.width
                    if dim.hidden and letter not in hidden:
                        hidden.append(letter)
        out["sheets"].append({
            "name": ws.title,
            "cells": cells,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": widths,
            "hidden": sorted(hidden),
            "maxRow": ws.max_row,
            "gridLines": bool(ws.print_options.gridLines),
            "header": ws.oddHeader.center.text,
        })
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
