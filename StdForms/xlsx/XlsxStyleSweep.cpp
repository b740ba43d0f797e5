/*
 * Resolves range styles row by row for a caller walking rows in ascending order. The constructor
 * orders layer indexes by first row. Each row() call drops layers ending above the row and admits
 * those starting at or before it. The per-column vector is rebuilt only when that set changed;
 * otherwise the previous vector is returned.
 */
#include "XlsxStyleSweep.h"

#include "XlsxWorksheet.h"

#include <algorithm>

XlsxStyleSweep::XlsxStyleSweep(const XlsxWorksheet& sheet) : m_sheet(sheet) {
    const auto& layers = sheet.styleLayers();
    m_byFirstRow.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        m_byFirstRow[i] = int(i);
        m_lastStyledRow = std::max(m_lastStyledRow, layers[i].range.lastRow);
    }
    std::stable_sort(m_byFirstRow.begin(), m_byFirstRow.end(),
                     [&](int a, int b) { return layers[a].range.firstRow < layers[b].range.firstRow; });
}

const std::vector<XlsxResolvedStyle>& XlsxStyleSweep::row(int row) {
    const auto& layers = m_sheet.styleLayers();
    bool changed = false;
    // Layers that ended above this row leave the active set.
    const auto gone = std::remove_if(m_active.begin(), m_active.end(),
                                     [&](int i) { return layers[i].range.lastRow < row; });
    if (gone != m_active.end()) {
        m_active.erase(gone, m_active.end());
        changed = true;
    }
    while (m_next < m_byFirstRow.size() && layers[m_byFirstRow[m_next]].range.firstRow <= row) {
        const int i = m_byFirstRow[m_next++];
        // A layer lying wholly within rows the caller skipped is never activated.
        if (layers[i].range.lastRow < row) continue;
        // Kept sorted by layer index, so layers are applied in applyStyle call order.
        m_active.insert(std::upper_bound(m_active.begin(), m_active.end(), i), i);
        changed = true;
    }
    // m_first forces a build on the first call even when no layer is active.
    m_changed = changed || m_first;
    m_first = false;
    if (!m_changed) return m_styles;
    int lastCol = 0;
    for (int i : m_active)
        lastCol = std::max(lastCol, layers[i].range.lastCol);
    m_styles.assign(size_t(lastCol), XlsxResolvedStyle());
    for (int i : m_active) {
        const auto& l = layers[i];
        for (int c = l.range.firstCol; c <= l.range.lastCol; ++c)
            m_styles[size_t(c - 1)].apply(l.style);
    }
    return m_styles;
}
