#pragma once
#include <QString>

// A1-style cell names. Rows and columns count from 1, as the spreadsheet shows them.

struct XlsxCellRef {
    int row = 0;
    int col = 0;
    bool valid() const { return row > 0 && col > 0; }
};

struct XlsxRange {
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    XlsxRange() = default;
    // Corners in any order; the range is normalised.
    XlsxRange(int r1, int c1, int r2, int c2);
    bool valid() const { return firstRow > 0 && firstCol > 0 && lastRow >= firstRow && lastCol >= firstCol; }
    bool contains(int row, int col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    int rows() const { return lastRow - firstRow + 1; }
    int cols() const { return lastCol - firstCol + 1; }
};

namespace XlsxAddress {
// The column's letters for any column of a sheet (1 -> A, 27 -> AA, 16384 -> XFD).
QString columnName(int col);
// "C16" for row 16, column 3.
QString cellName(int row, int col);
// "C16" or "$C$16"; an invalid reference for anything else.
XlsxCellRef parseCell(const QString& text);
// "A1:Z1", or one cell "C16"; an invalid range for anything else.
XlsxRange parseRange(const QString& text);
} // namespace XlsxAddress
