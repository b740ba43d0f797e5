// The grid's columns and bands: made for the fields or by hand, bound to the model's
// sections, laid out in the header.

#include "StdGridView.h"

#include "DataSetModel.h"
#include "GridBandHeader.h"
#include "GridFilterBox.h"
#include "GridHeaderView.h"
#include "TDataSet.h"
#include "TField.h"

#include <QFontMetrics>

#include <algorithm>

// Keeps the grid's column list m_columns in step with the model and the header. Columns are either
// made for the fields of an open dataset (m_ownColumns true) or made by hand. bindColumns matches
// each column to the model section whose field name equals its own, ignoring case, and
// applyColumns pushes captions, header fonts, order, visibility and widths from the list into the
// header. The header's own resize and move signals come back through sectionResized and
// sectionMoved, which skip what applyColumns itself causes while m_applying is raised. Bands are a
// caption list, a band index on each column and a list of hidden band indices; every band change
// ends in applyColumns or a relayout of the bars.
StdGridColumn* StdGridView::columnByFieldName(const QString& fieldName) const {
    for (StdGridColumn* c : m_columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

StdGridColumn* StdGridView::createColumn(const QString& fieldName) {
    if (m_ownColumns) {
        // The first column made by hand ends the columns made for the fields.
        m_ownColumns = false;
    }
    // m_ownColumns is already cleared and the list is not empty once this column is added, so
    // bindColumns below adds or drops no field columns and only assigns sections.
    auto* c = new StdGridColumn(this, fieldName);
    c->setObjectName(objectName() + fieldName);
    // A width is set only when the field exists now, because defaultWidth dereferences the
    // column's field.
    if (fieldOf(fieldName)) c->m_width = defaultWidth(c);
    m_columns << c;
    bindColumns();
    applyColumns();
    return c;
}

// Worked numbers: DisplayWidth 10 gives 10*8+8 = 88, DisplayWidth 100 is clamped to 40 and gives
// 328, DisplayWidth 2 is clamped to 4 and gives 40; contentWidth can still raise the result. The
// column must have a field.
int StdGridView::defaultWidth(const StdGridColumn* column) const {
    // The field's size in characters, wider where the title or the first values need it.
    return std::max({40, std::clamp(column->Field()->DisplayWidth(), 4, 40) * 8 + 8, contentWidth(column)});
}

// Measures at most the first 100 model rows in the column's font. Padding is 12 and the result is
// capped at 328, but it is never narrower than the header title: a widest text of 400 gives
// min(412, 328) = 328, and a title 350 wide then gives 350. With no field or model only the title
// counts.
int StdGridView::contentWidth(const StdGridColumn* column) const {
    TField* f = column->Field();
    int widest = 0;
    if (f && m_model) {
        // Never every row: a sample from the top.
        const QFontMetrics fm(column->HasFont ? column->Font : font());
        for (int r = 0, rows = std::min(m_model->rowCount(), 100); r < rows; ++r)
            widest = std::max(widest, fm.horizontalAdvance(m_model->displayText(r, f)));
    }
    return std::max(m_header->titleWidth(column->Caption()), std::min(widest + 12, 40 * 8 + 8));
}

void StdGridView::removeColumn(StdGridColumn* column) {
    // A column not in the list is ignored and is not deleted.
    if (!m_columns.removeOne(column)) return;
    // The columns are the user's now: the next open makes none for the fields.
    m_ownColumns = false;
    // Read before the delete. Grouping and sort are then rebuilt without this column, so the proxy
    // drops its group level and sort key.
    bool sorted = column->m_sortOrder != GridSortOrder::None, grouped = column->m_groupIndex >= 0;
    if (m_lastColumn == column) m_lastColumn = nullptr;
    delete column;
    if (grouped) applyGrouping();
    if (sorted) applySort();
    applyColumns();
}

// Leaves m_ownColumns as it was. With no columns, applyGrouping sends no levels and applyColumns
// hides every header section.
void StdGridView::clearColumns() {
    qDeleteAll(m_columns);
    m_columns.clear();
    m_lastColumn = nullptr;
    applyGrouping();
    applyColumns();
}

void StdGridView::createDefaultColumns() {
    clearColumns();
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active()) return;
    // Clearing an open grid already gave it the fields' columns; each field has one.
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i)->Visible && !columnByFieldName(ds->Fields(i)->FieldName)) {
            auto* c = new StdGridColumn(this, ds->Fields(i)->FieldName);
            c->setObjectName(objectName() + ds->Fields(i)->FieldName);
            m_columns << c;
        }
    // Set before bindColumns so that bindColumns treats the list as field columns. It then drops
    // any column whose field the model lacks and appends a column for each model field not yet
    // listed.
    m_ownColumns = true;
    bindColumns();
    // Every column with a field gets defaultWidth here, including the ones bindColumns just sized.
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->Field()) c->m_width = defaultWidth(c);
    applyColumns();
}

void StdGridView::moveColumn(StdGridColumn* column, int toIndex) {
    int from = int(m_columns.indexOf(column));
    // A column not in the list is ignored.
    if (from < 0) return;
    // Out-of-range targets are clamped: with 5 columns, toIndex 9 becomes 4 and -3 becomes 0.
    // columnMoved carries list indices, not header positions.
    toIndex = std::clamp(toIndex, 0, int(m_columns.size()) - 1);
    if (from == toIndex) return;
    m_columns.move(from, toIndex);
    applyColumns();
    emit columnMoved(column, from, toIndex);
}

int StdGridView::columnIndex(const StdGridColumn* column) const {
    // Returns -1 for a column not in the list.
    return int(m_columns.indexOf(const_cast<StdGridColumn*>(column)));
}

StdGridColumn* StdGridView::columnForSection(int section) const {
    // Negative sections, such as -1 from logicalIndexAt off any section, give no column.
    if (section < 0) return nullptr;
    for (StdGridColumn* c : m_columns)
        if (c->m_section == section) return c;
    return nullptr;
}

QList<StdGridColumn*> StdGridView::visibleColumns() const {
    QList<StdGridColumn*> out;
    // A column counts only if it is bound to a section, not hidden, not grouped and in a shown
    // band. The result is in list order, which can differ from the header order when applyColumns
    // sorts by band.
    for (StdGridColumn* c : m_columns)
        if (c->m_section >= 0 && c->m_visible && c->m_groupIndex < 0 && bandVisible(c->m_band)) out << c;
    return out;
}

void StdGridView::bindColumns() {
    TDataSet* ds = dataSet();
    // Columns made for the fields follow the fields of every open: new fields get a column at
    // the end, columns of fields that went are dropped, the rest keep their place.
    if (m_model && ds && ds->Active() && m_model->columnCount() > 0 &&
        (m_columns.isEmpty() || m_ownColumns)) {
        QStringList fields;
        for (int i = 0; i < m_model->columnCount(); ++i)
            fields << m_model->fieldAt(i)->FieldName;
        // Iterates a copy because m_columns shrinks inside the loop.
        for (StdGridColumn* c : QList<StdGridColumn*>(m_columns))
            if (!fields.contains(c->FieldName(), Qt::CaseInsensitive)) {
                m_columns.removeOne(c);
                // Cleared so that m_lastColumn does not point at a deleted column.
                if (m_lastColumn == c) m_lastColumn = nullptr;
                delete c;
            }
        for (int i = 0; i < m_model->columnCount(); ++i) {
            TField* f = m_model->fieldAt(i);
            if (columnByFieldName(f->FieldName)) continue;
            auto* c = new StdGridColumn(this, f->FieldName);
            c->setObjectName(objectName() + f->FieldName);
            c->m_width = defaultWidth(c);
            m_columns << c;
        }
        m_ownColumns = true;
    }
    for (StdGridColumn* c : std::as_const(m_columns)) {
        // Reset first, so a column whose field is no longer in the model stays at -1, and with no
        // model every column does. applyColumns, visibleColumns and columnForSection skip unbound
        // columns.
        c->m_section = -1;
        if (!m_model) continue;
        for (int i = 0; i < m_model->columnCount(); ++i)
            if (m_model->fieldAt(i)->FieldName.compare(c->FieldName(), Qt::CaseInsensitive) == 0) {
                c->m_section = i;
                break;
            }
    }
}

void StdGridView::applyColumns() {
    // m_applying both blocks re-entry and makes sectionResized and sectionMoved ignore the header
    // signals raised below.
    if (m_applying) return;
    ++m_applying;
    const int sections = m_header->count();
    std::vector<bool> used(size_t(std::max(sections, 0)), false);
    int visual = 0;
    QList<StdGridColumn*> order = m_columns;
    // With bands shown the columns of a band stand together, bands in their order.
    if (m_bandsVisible)
        std::stable_sort(order.begin(), order.end(),
                         [](StdGridColumn* a, StdGridColumn* b) { return a->m_band < b->m_band; });
    for (StdGridColumn* c : std::as_const(order)) {
        // Skips unbound columns and stale sections beyond the header's current count.
        if (c->m_section < 0 || c->m_section >= sections) continue;
        used[size_t(c->m_section)] = true;
        m_proxy->setHeaderCaption(c->m_section, c->Caption());
        m_proxy->setHeaderFont(c->m_section, c->HasHeaderFont ? QVariant(c->HeaderFont) : QVariant());
        int from = m_header->visualIndex(c->m_section);
        // visual counts only the columns placed so far, so the bound columns end at visual
        // positions 0..n-1 in list order. For example, sections 2 and 0 for the list [A, B] end at
        // visual 0 and 1.
        if (from != visual) m_header->moveSection(from, visual);
        ++visual;
        bool shown = c->m_visible && c->m_groupIndex < 0 && bandVisible(c->m_band);
        m_header->setSectionHidden(c->m_section, !shown);
        // Under auto width the stored widths are not forced onto the header; fitColumnsToWidth
        // decides the sizes instead.
        if (m_header->sectionSize(c->m_section) != c->m_width && !m_autoWidth)
            m_header->resizeSection(c->m_section, c->m_width);
    }
    // Sections that no column claims, such as fields without a column, are hidden.
    for (int s = 0; s < sections; ++s)
        if (!used[size_t(s)]) m_header->setSectionHidden(s, true);
    --m_applying;
    // Runs after m_applying is lowered, so sectionResized does not skip the resize signals raised
    // while fitting.
    if (m_autoWidth) fitColumnsToWidth();
    applySort();
    updateFilterMarks();
    updateBars();
}

void StdGridView::columnChanged(StdGridColumn* column) {
    applyColumns();
}

void StdGridView::columnFieldChanged(StdGridColumn* column) {
    // The field name may have changed, so the section is looked up again before the header is
    // updated.
    bindColumns();
    applyColumns();
}

void StdGridView::sectionResized(int section, int, int newSize) {
    if (m_applying) return;
    if (StdGridColumn* c = columnForSection(section)) {
        // A resize by the user is written back into the column, so the next applyColumns keeps it.
        // Sections with no column are ignored.
        c->m_width = newSize;
        if (m_autoWidth) fitColumnsToWidth();
        updateBars();
    }
}

void StdGridView::sectionMoved(int section, int, int) {
    if (m_applying) return;
    StdGridColumn* moved = columnForSection(section);
    // For an unbound section, moved is null and from is -1, and no signal is sent.
    int from = int(m_columns.indexOf(moved));
    // The header's order becomes the columns' order; columns without a section keep their place
    // at the end.
    QList<StdGridColumn*> shown, rest;
    for (StdGridColumn* c : std::as_const(m_columns))
        (c->m_section >= 0 ? shown : rest) << c;
    std::stable_sort(shown.begin(), shown.end(), [this](StdGridColumn* a, StdGridColumn* b) {
        return m_header->visualIndex(a->m_section) < m_header->visualIndex(b->m_section);
    });
    // Bound columns now follow their header visual order; unbound ones keep their relative order
    // after them.
    m_columns = shown + rest;
    updateBars();
    if (moved) emit columnMoved(moved, from, int(m_columns.indexOf(moved)));
}

void StdGridView::setTranslatableItem(int index, const QString& caption) {
    // Renames one band caption; an index outside the band list is ignored.
    if (index < 0 || index >= m_bands.size()) return;
    m_bands[index] = caption;
    updateBars();
}

void StdGridView::setEmptyTexts(const QString& filterRowInfo, const QString& noDataText) {
    m_filterRowInfo = filterRowInfo;
    m_noDataText = noDataText;
    updateBars();
    viewport()->update();
}

void StdGridView::setText(GridText which, const QString& text) {
    m_texts[which] = text;
    if (which == BandsCustomizeText) m_bandHeader->setToolTip(text);
    m_filterBox->refresh();
    updateBars();
}

// Replaces the captions only. The columns' band indices and the hidden-band list are left as they
// are.
void StdGridView::setBands(const QStringList& captions) {
    m_bands = captions;
    relayoutBars();
}

void StdGridView::moveBand(int from, int to) {
    if (from < 0 || to < 0 || from >= m_bands.size() || to >= m_bands.size() || from == to) return;
    // Swaps rather than shifts. For bands [A, B, C], moveBand(0, 2) gives [C, B, A]: columns in
    // band 0 move to 2 and those in 2 move to 0, while band 1 is untouched.
    m_bands.swapItemsAt(from, to);
    for (StdGridColumn* c : std::as_const(m_columns))
        c->m_band = c->m_band == from ? to : c->m_band == to ? from : c->m_band;
    // Both flags are read before either is removed, so the hidden state moves with each band.
    bool hf = m_hiddenBands.contains(from), ht = m_hiddenBands.contains(to);
    m_hiddenBands.removeAll(from);
    m_hiddenBands.removeAll(to);
    if (hf) m_hiddenBands << to;
    if (ht) m_hiddenBands << from;
    applyColumns();
}

void StdGridView::setBandVisible(int band, bool on) {
    if (on)
        m_hiddenBands.removeAll(band);
    else if (!m_hiddenBands.contains(band))
        m_hiddenBands << band;
    applyColumns();
}
