#pragma once
#include "XlsxCellStyle.h"

#include <vector>

class XlsxWorksheet;

// Walks a sheet's rows top to bottom and gives each row's range styles per column. Styles are
// worked out again only where the set of ranges over a row changes, so a block of data rows
// costs one resolution, not one per cell.
class XlsxStyleSweep {
public:
    explicit XlsxStyleSweep(const XlsxWorksheet& sheet);
    // Rows must come in ascending order. Index 0 is column 1; columns past the end carry no
    // style.
    const std::vector<XlsxResolvedStyle>& row(int row);
    // True when the last row() call gave styles other than the call before it.
    bool changed() const { return m_changed; }
    // The last row any range reaches.
    int lastStyledRow() const { return m_lastStyledRow; }

private:
    const XlsxWorksheet& m_sheet;
    std::vector<int> m_byFirstRow; // layer indexes ordered by first row
    size_t m_next = 0;
    std::vector<int> m_active; // in the order they were applied
    std::vector<XlsxResolvedStyle> m_styles;
    bool m_changed = true;
    bool m_first = true;
    int m_lastStyledRow = 0;
};
