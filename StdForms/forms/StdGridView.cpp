/*
 * Shows a dataset as a sortable, groupable and filterable grid, built as a QTreeView whose model
 * is a GridProxyModel over a DataSetModel. The view keeps its own list of StdGridColumn objects,
 * matches each to a model section by field name in bindColumns, and pushes captions, order,
 * visibility and widths to the header in applyColumns. The focus follows the dataset in two
 * directions: dataset moves reach the view through syncViewToDataSet, which a zero-interval timer
 * defers and flushSync runs early when asked; view moves reach the dataset through currentChanged
 * and moveDataSetTo. The m_syncing counter keeps each direction from echoing back. Sorting,
 * grouping and filtering go to the proxy unless server mode is on, and column layouts are saved to
 * and restored from an IniFile section.
 */
#include "StdGridView.h"

#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "GridBandHeader.h"
#include "GridColumnChooser.h"
#include "GridFilterBox.h"
#include "GridFilterBuilder.h"
#include "GridFilterRow.h"
#include "GridFooter.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"
#include "GridItemDelegate.h"
#include "IniFile.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "Translate.h"
#include "UiServices.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

// Without a field the variant's own text is used. A non-null Boolean is coerced and shown as one
// of two fixed words. Every other value, including a null Boolean, goes through the field's
// textFor.
QString StdGridView::cellText(const TField* field, const QVariant& value) {
    if (!field) return value.toString();
    if (field->DataType() == DbFieldType::Boolean && !value.isNull())
        return field->coerce(value).toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    return field->textFor(value, true);
}

// Empty without a column field or a model. A masked cell shows the model's display text and never
// its value. A column with its own BooleanTexts formats the value itself; otherwise the static
// cellText decides.
QString StdGridView::cellTextAt(int row, StdGridColumn* column) const {
    TField* f = column ? column->Field() : nullptr;
    if (!f || !m_model) return QString();
    if (m_model->cellMasked(row, f)) return m_model->displayText(row, f);
    const QVariant v = m_model->valueAt(row, f);
    return column->BooleanTexts.isEmpty() ? cellText(f, v) : column->cellText(f, v);
}

// Sets the default bar texts, then installs the header, the proxy and the delegate before any
// signal is connected to them.
StdGridView::StdGridView(QWidget* parent) : QTreeView(parent) {
    m_texts[GroupByBoxText] = QStringLiteral("Gruplamak için bir kolon başlığını buraya sürükleyiniz");
    m_texts[ApplyFilterText] = QStringLiteral("Filtreyi Uygula");
    m_texts[FilterEmptyText] = QStringLiteral("<Filtre Boş>");
    m_texts[BandsCustomizeText] = QStringLiteral("Bantları göstermek, gizlemek ve taşımak için tıklayınız");
    m_filterRowInfo = QStringLiteral("<Filtrelemek için burayi kullaniniz>");
    m_noDataText = QStringLiteral("<Listelenecek Kayıt Yok>");

    m_header = new GridHeaderView(this);
    setHeader(m_header);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_proxy = new GridProxyModel(this);
    // The proxy starts local, the counterpart of server mode off; setServerMode keeps the two
    // opposite.
    m_proxy->setLocal(true);
    // The tree's model is always the proxy; a DataSetModel only ever becomes the proxy's source,
    // in setDataSetModel.
    QTreeView::setModel(m_proxy);
    m_delegate = new GridItemDelegate(this);
    setItemDelegate(m_delegate);

    // Big lists: one row height for all, nothing measured per row.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until setEditing turns on the triggers; edit() also checks m_editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header->setStretchLastSection(false);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click on a header's edge fits that column, from a sample, never every row.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { bestFit(columnForSection(section)); });

    // A reset rebinds the columns and schedules the focus sync; a renewal of the rows also drops
    // the editor and the selection.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &StdGridView::modelWasReset);
    connect(m_proxy, &GridProxyModel::rowsRenewed, this, &StdGridView::rowsRenewed);
    // Single shot with interval 0: the deferred sync runs on the next pass of the event loop,
    // unless flushSync has already done it.
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { flushSync(); });
    // Inserted or removed rows shift record positions, so the focus is synced at once, not
    // deferred.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { syncViewToDataSet(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { syncViewToDataSet(); });
    connect(m_header, &QHeaderView::sectionResized, this, &StdGridView::sectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &StdGridView::sectionMoved);
    connect(m_header, &GridHeaderView::sectionClickedWith, this, &StdGridView::headerClicked);
    connect(m_header, &QWidget::customContextMenuRequested, this, &StdGridView::headerMenu);
    connect(m_header, &GridHeaderView::dragOutStarted, this, &StdGridView::dragOutStarted);
    connect(m_header, &GridHeaderView::dragOutMoved, this, &StdGridView::dragOutMoved);
    connect(m_header, &GridHeaderView::dragOutFinished, this, &StdGridView::dragOutFinished);
    m_bandHeader = new GridBandHeader(this);
    m_bandHeader->hide();
    m_groupBox = new GridGroupByBox(this);
    m_groupBox->hide();
    m_filterRow = new GridFilterRow(this);
    m_filterRow->hide();
    m_footer = new GridFooter(this);
    m_footer->hide();
    m_filterBox = new GridFilterBox(this);
    m_filterBox->hide();
    // Only repaints the footer; the summary texts are read from the proxy when it paints.
    connect(m_proxy, &GridProxyModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    // The bars drawn above and below the rows follow the horizontal offset, so they are repainted
    // on every scroll.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &StdGridView::updateBars);
    // Clicks on group or other non-data rows emit nothing; the signal carries the record row, not
    // the display row.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (m_proxy->rowKind(i) == GridProxyModel::DataRow)
            emit cellClicked(columnForSection(i.column()), m_proxy->recordRow(i));
    });
}

// The link to DataChange is cut first, so no data change can reach a view that is being destroyed.
// The proxy is detached from the model before an owned model is deleted.
StdGridView::~StdGridView() {
    if (m_dataLink) disconnect(m_dataLink);
    m_proxy->setSourceModel(nullptr);
    if (m_ownModel) delete m_model;
}

// ---------------------------------------------------------------------------------------
// Data

void StdGridView::setDataSource(TDataSource* source) {
    // The same source with a model already in place is a no-op. Otherwise a new DataSetModel is
    // made for the source, or none for a null source.
    if (source == m_source && m_model) return;
    DataSetModel* model = source ? new DataSetModel(source) : nullptr;
    setDataSetModel(model);
    // Set after setDataSetModel, because that call always clears the ownership flag; a model made
    // here is owned and later deleted.
    m_ownModel = model != nullptr;
}

// A model given from outside is not owned, so it is never deleted here. Only an owned old model is
// deleted, and only after the proxy has switched to the new one.
void StdGridView::setDataSetModel(DataSetModel* model) {
    if (m_dataLink) disconnect(m_dataLink);
    DataSetModel* old = m_ownModel ? m_model : nullptr;
    m_ownModel = false;
    m_model = model;
    m_source = model ? model->Source() : nullptr;
    m_proxy->setSourceModel(model);
    delete old;
    // Each model's source gets its own DataChange link; the old link was cut above, so there is
    // never more than one.
    if (m_source)
        m_dataLink = connect(m_source, &TDataSource::DataChange, this, &StdGridView::dataSetChanged);
    // Treated as a reset, so columns are rebound to the new fields and the focus is re-synced.
    modelWasReset();
}

TDataSource* StdGridView::DataSource() const {
    return m_source.data();
}

TDataSet* StdGridView::dataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

// An empty name, or no dataset, gives null without a lookup.
TField* StdGridView::fieldOf(const QString& fieldName) const {
    TDataSet* ds = dataSet();
    return ds && !fieldName.isEmpty() ? ds->FindField(fieldName) : nullptr;
}

void StdGridView::dataSetChanged(TField* field) {
    // Only a move of the current record concerns the focus.
    if (!field) syncViewToDataSet();
}

// Runs for every model reset and for every model change made through setDataSetModel.
void StdGridView::modelWasReset() {
    bindColumns();
    applyColumns();
    // With group levels present every group is expanded, so records stay visible after a rebuild.
    if (m_proxy->groupLevels().size() > 0) expandAll();
    // The focus follows before the next paint or the next question about it, not at once: a
    // reset often comes in pairs, and focusing lays out every row of the tree.
    m_syncPending = true;
    // The timer is started only if it is not already running; a second reset before it fires costs
    // nothing more.
    if (!m_syncTimer.isActive()) m_syncTimer.start();
    updateBars();
}

// Called when the proxy renews its rows without a reset.
void StdGridView::rowsRenewed() {
    // The same number of rows holding other records: an open editor and the selection belong
    // to what was there before.
    for (QWidget* w : viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
        if (w->isVisible()) closeEditor(w, QAbstractItemDelegate::RevertModelCache);
    // The same row numbers now mean other records, so the old selection is dropped.
    selectionModel()->clearSelection();
    bindColumns();
    applyColumns();
    // Captions may come from new fields.
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_section >= 0) m_proxy->setHeaderCaption(c->m_section, c->Caption());
    viewport()->update();
    updateBars();
    // -2 matches neither a record nor the "no current row" value -1, so the next sync that moves
    // the focus reports a row change.
    m_lastRow = -2;
    m_syncPending = true;
    if (!m_syncTimer.isActive()) m_syncTimer.start();
}

// Const, because the getters that must see a synced focus are const. Clearing the flag and
// stopping the timer means the deferred sync does not run a second time.
void StdGridView::flushSync() const {
    if (!m_syncPending) return;
    auto* self = const_cast<StdGridView*>(this);
    self->m_syncPending = false;
    self->m_syncTimer.stop();
    self->syncViewToDataSet();
}

// ---------------------------------------------------------------------------------------
// Columns

StdGridColumn* StdGridView::columnByFieldName(const QString& fieldName) const {
    // Case-insensitive; the first column with the name wins.
    for (StdGridColumn* c : m_columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Adds a column for the field and binds it to its section at once.
StdGridColumn* StdGridView::createColumn(const QString& fieldName) {
    if (m_ownColumns) {
        // The first column made by hand ends the columns made for the fields.
        m_ownColumns = false;
    }
    auto* c = new StdGridColumn(this, fieldName);
    c->setObjectName(objectName() + fieldName);
    // Width from the field's DisplayWidth capped at 40 characters, 8 pixels each plus 8, at least
    // 40: DisplayWidth 10 gives 88, 2 gives 24 and so 40, 100 gives 328.
    if (TField* f = fieldOf(fieldName)) c->m_width = std::max(40, std::min(f->DisplayWidth(), 40) * 8 + 8);
    m_columns << c;
    bindColumns();
    applyColumns();
    return c;
}

// A column that is not in the list changes nothing.
void StdGridView::removeColumn(StdGridColumn* column) {
    if (!m_columns.removeOne(column)) return;
    // The columns are the user's now: the next open makes none for the fields.
    m_ownColumns = false;
    // Read before the delete; the proxy is regrouped or resorted only when the removed column took
    // part.
    bool sorted = column->m_sortOrder != GridSortOrder::None, grouped = column->m_groupIndex >= 0;
    // m_lastColumn must not keep a pointer to a deleted column; currentChanged compares against
    // it.
    if (m_lastColumn == column) m_lastColumn = nullptr;
    delete column;
    if (grouped) applyGrouping();
    if (sorted) applySort();
    applyColumns();
}

// Deletes every column; the grouping rebuild after it has no levels left.
void StdGridView::clearColumns() {
    qDeleteAll(m_columns);
    m_columns.clear();
    m_lastColumn = nullptr;
    applyGrouping();
    applyColumns();
}

// A dataset that is missing or closed leaves the grid with no columns at all.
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
    // Marks the columns as made for the fields, so bindColumns keeps them in step with the fields
    // of later opens.
    m_ownColumns = true;
    bindColumns();
    for (StdGridColumn* c : std::as_const(m_columns))
        if (TField* f = c->Field()) c->m_width = std::clamp(f->DisplayWidth(), 4, 40) * 8 + 8;
    applyColumns();
}

// A column not in the list is ignored. The target is clamped to the list: with five columns, index
// 9 becomes 4. The signal carries the clamped index.
void StdGridView::moveColumn(StdGridColumn* column, int toIndex) {
    int from = int(m_columns.indexOf(column));
    if (from < 0) return;
    toIndex = std::clamp(toIndex, 0, int(m_columns.size()) - 1);
    if (from == toIndex) return;
    m_columns.move(from, toIndex);
    applyColumns();
    emit columnMoved(column, from, toIndex);
}

int StdGridView::columnIndex(const StdGridColumn* column) const {
    return int(m_columns.indexOf(const_cast<StdGridColumn*>(column)));
}

// Linear search; a negative section or one without a column gives null.
StdGridColumn* StdGridView::columnForSection(int section) const {
    if (section < 0) return nullptr;
    for (StdGridColumn* c : m_columns)
        if (c->m_section == section) return c;
    return nullptr;
}

// Columns that have a section, are visible, are not grouped and sit in a visible band, in list
// order, which applyColumns has made the header's order.
QList<StdGridColumn*> StdGridView::visibleColumns() const {
    QList<StdGridColumn*> out;
    for (StdGridColumn* c : m_columns)
        if (c->m_section >= 0 && c->m_visible && c->m_groupIndex < 0 && bandVisible(c->m_band)) out << c;
    return out;
}

// Matches columns to model sections by field name and, for field-made columns, keeps the set of
// columns in step with the fields.
void StdGridView::bindColumns() {
    TDataSet* ds = dataSet();
    // Columns made for the fields follow the fields of every open: new fields get a column at
    // the end, columns of fields that went are dropped, the rest keep their place.
    if (m_model && ds && ds->Active() && m_model->columnCount() > 0 &&
        (m_columns.isEmpty() || m_ownColumns)) {
        QStringList fields;
        for (int i = 0; i < m_model->columnCount(); ++i)
            fields << m_model->fieldAt(i)->FieldName;
        // Iterates over a copy, because columns are removed from m_columns inside the loop.
        // Example: columns A and B, fields now B and C: A is deleted, C is appended, B keeps its
        // place.
        for (StdGridColumn* c : QList<StdGridColumn*>(m_columns))
            if (!fields.contains(c->FieldName(), Qt::CaseInsensitive)) {
                m_columns.removeOne(c);
                if (m_lastColumn == c) m_lastColumn = nullptr;
                delete c;
            }
        for (int i = 0; i < m_model->columnCount(); ++i) {
            TField* f = m_model->fieldAt(i);
            if (columnByFieldName(f->FieldName)) continue;
            auto* c = new StdGridColumn(this, f->FieldName);
            c->setObjectName(objectName() + f->FieldName);
            c->m_width = std::clamp(f->DisplayWidth(), 4, 40) * 8 + 8;
            m_columns << c;
        }
        m_ownColumns = true;
    }
    // Every column's section is recomputed: the first model column whose field name matches,
    // ignoring case, or -1 when none does.
    for (StdGridColumn* c : std::as_const(m_columns)) {
        c->m_section = -1;
        if (!m_model) continue;
        for (int i = 0; i < m_model->columnCount(); ++i)
            if (m_model->fieldAt(i)->FieldName.compare(c->FieldName(), Qt::CaseInsensitive) == 0) {
                c->m_section = i;
                break;
            }
    }
}

// Pushes the column list to the header: captions, fonts, visual order, hidden state and widths.
void StdGridView::applyColumns() {
    // moveSection and resizeSection below emit header signals; while m_applying is set,
    // sectionMoved, sectionResized and a nested applyColumns return at once.
    if (m_applying) return;
    ++m_applying;
    const int sections = m_header->count();
    // One flag per header section; sections that no column claims are hidden afterwards.
    std::vector<bool> used(size_t(std::max(sections, 0)), false);
    int visual = 0;
    QList<StdGridColumn*> order = m_columns;
    // With bands shown the columns of a band stand together, bands in their order.
    if (m_bandsVisible)
        std::stable_sort(order.begin(), order.end(),
                         [](StdGridColumn* a, StdGridColumn* b) { return a->m_band < b->m_band; });
    for (StdGridColumn* c : std::as_const(order)) {
        if (c->m_section < 0 || c->m_section >= sections) continue;
        used[size_t(c->m_section)] = true;
        m_proxy->setHeaderCaption(c->m_section, c->Caption());
        m_proxy->setHeaderFont(c->m_section, c->HasHeaderFont ? QVariant(c->HeaderFont) : QVariant());
        int from = m_header->visualIndex(c->m_section);
        // Visual slots are handed out in order, hidden columns included, so the header's order
        // always equals the list's order.
        if (from != visual) m_header->moveSection(from, visual);
        ++visual;
        bool shown = c->m_visible && c->m_groupIndex < 0 && bandVisible(c->m_band);
        m_header->setSectionHidden(c->m_section, !shown);
        // In auto-width mode the stored width is not forced; fitColumnsToWidth below sizes the
        // sections instead.
        if (m_header->sectionSize(c->m_section) != c->m_width && !m_autoWidth)
            m_header->resizeSection(c->m_section, c->m_width);
    }
    for (int s = 0; s < sections; ++s)
        if (!used[size_t(s)]) m_header->setSectionHidden(s, true);
    --m_applying;
    // Runs after the guard is released, because fitColumnsToWidth returns at once while m_applying
    // is set.
    if (m_autoWidth) fitColumnsToWidth();
    // Section numbers may have changed, so the sort marks and the filter marks are rebuilt too.
    applySort();
    updateFilterMarks();
    updateBars();
}

void StdGridView::columnChanged(StdGridColumn* column) {
    applyColumns();
}

// A changed field name may point to another section, so the column is rebound before it is
// applied.
void StdGridView::columnFieldChanged(StdGridColumn* column) {
    bindColumns();
    applyColumns();
}

// A resize by the user becomes the column's stored width. Resizes made by applyColumns or by
// fitting are ignored, so fitting never overwrites the stored widths.
void StdGridView::sectionResized(int section, int, int newSize) {
    if (m_applying) return;
    if (StdGridColumn* c = columnForSection(section)) {
        c->m_width = newSize;
        if (m_autoWidth) fitColumnsToWidth();
        updateBars();
    }
}

// A move by the user in the header; moves made by applyColumns are ignored.
void StdGridView::sectionMoved(int section, int, int) {
    if (m_applying) return;
    StdGridColumn* moved = columnForSection(section);
    // The position is taken before the list is rebuilt, so the signal carries both the old and the
    // new index.
    int from = int(m_columns.indexOf(moved));
    // The header's order becomes the columns' order; columns without a section keep their place
    // at the end.
    QList<StdGridColumn*> shown, rest;
    for (StdGridColumn* c : std::as_const(m_columns))
        (c->m_section >= 0 ? shown : rest) << c;
    std::stable_sort(shown.begin(), shown.end(), [this](StdGridColumn* a, StdGridColumn* b) {
        return m_header->visualIndex(a->m_section) < m_header->visualIndex(b->m_section);
    });
    m_columns = shown + rest;
    updateBars();
    if (moved) emit columnMoved(moved, from, int(m_columns.indexOf(moved)));
}

// Sets the caption of one band; an index outside the bands is ignored.
void StdGridView::setTranslatableItem(int index, const QString& caption) {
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

// The filter box is refreshed because some of these texts appear in it.
void StdGridView::setText(GridText which, const QString& text) {
    m_texts[which] = text;
    if (which == BandsCustomizeText) m_bandHeader->setToolTip(text);
    m_filterBox->refresh();
    updateBars();
}

// A new band list changes which bars show and how tall they are, so the layout is redone, not only
// repainted.
void StdGridView::setBands(const QStringList& captions) {
    m_bands = captions;
    relayoutBars();
}

// Swaps the two bands rather than shifting the ones between: moving band 0 to 2 out of three
// leaves band 1 in place. Column band numbers and hidden flags are swapped with them.
void StdGridView::moveBand(int from, int to) {
    if (from < 0 || to < 0 || from >= m_bands.size() || to >= m_bands.size() || from == to) return;
    m_bands.swapItemsAt(from, to);
    for (StdGridColumn* c : std::as_const(m_columns))
        c->m_band = c->m_band == from ? to : c->m_band == to ? from : c->m_band;
    bool hf = m_hiddenBands.contains(from), ht = m_hiddenBands.contains(to);
    m_hiddenBands.removeAll(from);
    m_hiddenBands.removeAll(to);
    if (hf) m_hiddenBands << to;
    if (ht) m_hiddenBands << from;
    applyColumns();
}

// The hidden list never holds a band twice.
void StdGridView::setBandVisible(int band, bool on) {
    if (on)
        m_hiddenBands.removeAll(band);
    else if (!m_hiddenBands.contains(band))
        m_hiddenBands << band;
    applyColumns();
}

// ---------------------------------------------------------------------------------------
// Options

void StdGridView::setEditing(bool on) {
    // With editing on, a key or a click on a selected cell opens the editor; edit() still refuses
    // non-data rows and read-only columns.
    m_editing = on;
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

// The mode is also read by syncViewToDataSet and selectAll.
void StdGridView::setMultiSelect(bool on) {
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void StdGridView::setFilterRowVisible(bool on) {
    m_filterRowVisible = on;
    relayoutBars();
}

// Setting the current state again does nothing.
void StdGridView::setGroupByBoxVisible(bool on) {
    if (on == m_groupByBoxVisible) return;
    m_groupByBoxVisible = on;
    // Without the box nothing can stay grouped: the grouped columns come back.
    if (!on) clearGrouping();
    relayoutBars();
}

void StdGridView::setFooterVisible(bool on) {
    m_footerVisible = on;
    relayoutBars();
}

bool StdGridView::GroupFootersVisible() const {
    return m_proxy->groupFooters();
}

// Stored only in the proxy, which is also what GroupFootersVisible reads.
void StdGridView::setGroupFootersVisible(bool on) {
    m_proxy->setGroupFooters(on);
}

void StdGridView::setFilterBoxMode(FilterBoxMode mode) {
    m_filterBoxMode = mode;
    relayoutBars();
}

// The header is always left in interactive mode. Turning fitting off reapplies the stored widths,
// which fitting never changed.
void StdGridView::setColumnAutoWidth(bool on) {
    m_autoWidth = on;
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    if (on)
        fitColumnsToWidth();
    else
        applyColumns();
}

void StdGridView::setBandsVisible(bool on) {
    m_bandsVisible = on;
    relayoutBars();
}

// In server mode the proxy does not sort; applySort then only updates the header's sort marks.
void StdGridView::setServerMode(bool on) {
    if (on == m_serverMode) return;
    m_serverMode = on;
    m_proxy->setLocal(!on);
    applySort();
}

// The style pointers are kept as given; drawRow reads the even and odd stripes by record number.
void StdGridView::setStyles(const TcxStyle* content, const TcxStyle* even, const TcxStyle* odd) {
    m_styleContent = content;
    m_styleEven = even;
    m_styleOdd = odd;
    viewport()->update();
}

// The painter runs for every data row on each paint, before the cells are drawn.
void StdGridView::setRowPainter(RowPainter painter) {
    m_rowPainter = std::move(painter);
    viewport()->update();
}

// The first matching case wins: lookup, Boolean, memo, numeric, date, then text or masked text
// when the column has an EditMask. A memo field in the filter row falls through to text. Without a
// field the kind stays Auto.
GridEditorKind StdGridView::editorKind(StdGridColumn* column, bool filterRow) const {
    GridEditorKind kind = GridEditorKind::Auto;
    TField* f = column ? column->Field() : nullptr;
    if (f) {
        if (f->FieldKind == fkLookup)
            kind = GridEditorKind::LookupCombo;
        else if (f->DataType() == DbFieldType::Boolean)
            kind = GridEditorKind::CheckBox;
        else if (f->DataType() == DbFieldType::Memo && !filterRow)
            kind = GridEditorKind::Memo;
        else if (f->IsNumeric())
            kind = GridEditorKind::Number;
        else if (f->DataType() == DbFieldType::Date || f->DataType() == DbFieldType::DateTime)
            kind = GridEditorKind::Date;
        else
            kind = column->EditMask.isEmpty() ? GridEditorKind::Text : GridEditorKind::MaskedText;
    }
    // The hook runs last, with the chosen kind.
    if (OnGetPropertiesForEdit) OnGetPropertiesForEdit(column, filterRow, kind);
    return kind;
}

// ---------------------------------------------------------------------------------------
// Geometry: the group-by box, the bands and the filter row sit above the header's space,
// the footer and the filter box below the rows.

void StdGridView::updateGeometries() {
    // Showing bars and setting viewport margins can start another geometry update; the flag makes
    // that nested call return.
    if (m_inGeometry) return;
    m_inGeometry = true;
    const int real = m_header->isHidden() ? 0 : m_header->realHeight();
    // Sets a bar's visibility and answers whether it is both wanted and present.
    auto shown = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
        return on && w;
    };
    int groupH = shown(m_groupBox, m_groupByBoxVisible) ? m_groupBox->preferredHeight() : 0;
    int bandH =
        shown(m_bandHeader, m_bandsVisible && !m_bands.isEmpty()) ? m_bandHeader->preferredHeight() : 0;
    // Filter row, footer and filter box take the header height plus 2, 4 and 6: with a 24-pixel
    // header, 26, 28 and 30.
    int filterH = shown(m_filterRow, m_filterRowVisible) ? real + 2 : 0;
    int footerH = shown(m_footer, m_footerVisible) ? real + 4 : 0;
    // In WhenSet mode the box shows only while a filter is set.
    bool boxOn = m_filterBoxMode == FilterBoxMode::Always ||
                 (m_filterBoxMode == FilterBoxMode::WhenSet && !m_filter.isEmpty());
    int boxH = shown(m_filterBox, boxOn) ? real + 6 : 0;
    const int top = groupH + bandH, bottom = footerH + boxH;
    // The header is told the total height of the bars, above and below.
    m_header->setExtraHeight(top + filterH + bottom);
    QTreeView::updateGeometries();
    // The tree gave the header all the room: the rows move up by the bottom bars' height.
    setViewportMargins(0, top + real + filterH, 0, bottom);
    QRect vg = viewport()->geometry();
    int y = vg.top() - filterH - real - top;
    if (groupH) m_groupBox->setGeometry(vg.left(), y, vg.width(), groupH);
    y += groupH;
    if (bandH) m_bandHeader->setGeometry(vg.left(), y, vg.width(), bandH);
    y += bandH;
    m_header->setGeometry(vg.left(), y, vg.width(), real);
    y += real;
    if (filterH) m_filterRow->setGeometry(vg.left(), y, vg.width(), filterH);
    // The footer and the filter box sit directly under the viewport, in that order.
    if (footerH) m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerH);
    if (boxH) m_filterBox->setGeometry(vg.left(), vg.bottom() + 1 + footerH, vg.width(), boxH);
    // Fitted columns follow the width of the view.
    if (m_autoWidth) fitColumnsToWidth();
    m_inGeometry = false;
}

void StdGridView::relayoutBars() {
    updateGeometries();
    updateBars();
}

// Repaints only; it never changes geometry.
void StdGridView::updateBars() {
    for (QWidget* w : {static_cast<QWidget*>(m_groupBox), static_cast<QWidget*>(m_bandHeader),
                       static_cast<QWidget*>(m_filterRow), static_cast<QWidget*>(m_footer),
                       static_cast<QWidget*>(m_filterBox)})
        if (w) w->update();
    viewport()->update();
}

// Sizes the visible columns to fill the viewport, in proportion to their stored widths.
void StdGridView::fitColumnsToWidth() {
    if (!m_autoWidth || m_applying) return;
    QList<StdGridColumn*> shown = visibleColumns();
    int total = 0;
    for (StdGridColumn* c : std::as_const(shown))
        total += c->m_width;
    // When rows are indented (branches or groups) one indentation is taken from the width.
    int avail =
        viewport()->width() - (rootIsDecorated() || !m_proxy->groupLevels().isEmpty() ? indentation() : 0);
    // No visible width or no room leaves the sections as they are.
    if (total <= 0 || avail <= 0) return;
    ++m_applying;
    // In proportion to the columns' own widths, none narrower than the header allows; the last
    // column takes what is left.
    const int least = m_header->minimumSectionSize();
    int used = 0;
    for (int i = 0; i < shown.size(); ++i) {
        // The product is widened to 64 bits before dividing. Example: widths 100, 200 and 100 in
        // 600 pixels give 150, 300 and, for the last, 600 minus 450, 150. The minimum may push the
        // total past the room.
        int w = i + 1 == shown.size() ? avail - used : int(qint64(shown[i]->m_width) * avail / total);
        w = std::max(w, least);
        used += w;
        m_header->resizeSection(shown[i]->m_section, w);
    }
    --m_applying;
}

// ---------------------------------------------------------------------------------------
// Focus and selection

int StdGridView::focusedRow() const {
    flushSync();
    return m_proxy->recordRow(currentIndex());
}

StdGridColumn* StdGridView::focusedColumn() const {
    flushSync();
    return columnForSection(currentIndex().column());
}

// Only moves to another column of the current row; NoUpdate leaves the selection as it is. No
// current index or an unbound column does nothing.
void StdGridView::setFocusedColumn(StdGridColumn* column) {
    if (!column || column->m_section < 0) return;
    QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    selectionModel()->setCurrentIndex(cur.siblingAtColumn(column->m_section), QItemSelectionModel::NoUpdate);
}

// Without a bound column the current column is kept, or section 0. The new current index goes
// through currentChanged, which moves the dataset to the record.
void StdGridView::focusRecord(int row, StdGridColumn* column) {
    flushSync();
    int section = column && column->m_section >= 0 ? column->m_section : std::max(currentIndex().column(), 0);
    QModelIndex idx = m_proxy->indexForRecord(row, section);
    if (idx.isValid()) setCurrentIndex(idx);
}

// Moves the view's focus to the dataset's current record.
void StdGridView::syncViewToDataSet() {
    m_syncPending = false;
    // Nothing is done while a sync or moveDataSetTo is under way, which stops the two directions
    // from feeding each other.
    if (m_syncing || !m_model) return;
    int row = m_model->currentRow();
    QModelIndex cur = currentIndex();
    // No current record: the focus is left where it is and the last row becomes -1.
    if (row < 0) {
        m_lastRow = -1;
        return;
    }
    // Already on that record: nothing to do and no signal.
    if (m_proxy->recordRow(cur) == row) return;
    int section = cur.isValid() ? cur.column() : -1;
    // The focused column is kept unless it is hidden; then the first visible column is used, or
    // section 0.
    if (section < 0 || m_header->isSectionHidden(section)) {
        QList<StdGridColumn*> shown = visibleColumns();
        section = shown.isEmpty() ? 0 : shown.first()->m_section;
    }
    QModelIndex idx = m_proxy->indexForRecord(row, section);
    // A record the proxy has no row for, such as one filtered out, leaves the focus alone.
    if (!idx.isValid()) return;
    // The counter makes currentChanged skip moving the dataset back to where it already is.
    ++m_syncing;
    // The dataset moved: the focus follows; the selection stays as the user made it,
    // unless only one row can be selected, which is then the focused one.
    selectionModel()->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    scrollTo(idx);
    --m_syncing;
    int previous = m_lastRow;
    m_lastRow = row;
    // Emitted only after the counter drops, with the previous and the new record row.
    if (previous != row) emit focusedRowChanged(previous, row);
}

// Column signals are sent for every change of current index, synced or not.
void StdGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    StdGridColumn* col = columnForSection(current.column());
    if (col != m_lastColumn) {
        StdGridColumn* old = m_lastColumn;
        m_lastColumn = col;
        emit focusedColumnChanged(old, col);
        if (col) emit columnEntered(col);
    }
    // A focus change made by a sync must not move the dataset again.
    if (m_syncing) return;
    int row = m_proxy->recordRow(current);
    // Group rows have no record (negative row) and never move the dataset.
    if (row < 0 || !m_model || row == m_model->currentRow()) return;
    moveDataSetTo(row);
}

// Moves the dataset to a record chosen in the view, first ending an edit or insert.
void StdGridView::moveDataSetTo(int row) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active()) return;
    std::exception_ptr failure;
    ++m_syncing;
    try {
        int target = row;
        if (ds->State() == dsInsert) {
            int inserted = m_model->currentRow();
            // Example: an untouched record inserted at row 3 and a click on row 5: after the
            // cancel the rows below shift up, so the target becomes 4. Only targets below the
            // inserted row shift.
            if (!ds->Modified()) {
                // An untouched new record goes away, as in the platform's grid.
                ds->Cancel();
                if (target > inserted) --target;
            } else {
                // A modified new record is posted; a failed post throws, and setRecNo below is
                // then skipped.
                ds->Post();
            }
        } else if (ds->State() == dsEdit) {
            ds->CheckBrowseMode();
        }
        // Record numbers of the dataset count from 1, rows from 0.
        ds->setRecNo(target + 1);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_syncing;
    // On success the focus is where it was put; after a refused post it goes back to the
    // record that is still being edited.
    QModelIndex cur = currentIndex();
    // When the focus and the dataset disagree, the focus is synced back; -2 makes that sync report
    // the row change.
    if (m_proxy->recordRow(cur) != m_model->currentRow()) {
        m_lastRow = -2;
        syncViewToDataSet();
    } else if (m_lastRow != m_model->currentRow()) {
        int previous = m_lastRow;
        m_lastRow = m_model->currentRow();
        emit focusedRowChanged(previous, m_lastRow);
    }
    // The failure is handled only at the end, once the view is consistent again.
    if (failure) HandleException(failure);
}

// Record rows of the selected data rows, group rows left out, sorted by their position in the
// proxy, so they come in display order rather than record order.
QList<int> StdGridView::selectedRows() const {
    flushSync();
    QList<int> out;
    if (!selectionModel()) return out;
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex& i : rows)
        if (int r = m_proxy->recordRow(i); r >= 0) out << r;
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_proxy->positionOfRecord(a) < m_proxy->positionOfRecord(b); });
    return out;
}

// Selects or deselects a whole row without moving the current index; a record without a row is
// ignored.
void StdGridView::selectRow(int row, bool on) {
    QModelIndex idx = m_proxy->indexForRecord(row);
    if (!idx.isValid()) return;
    selectionModel()->select(idx, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                      QItemSelectionModel::Rows);
}

// With single selection the call does nothing.
void StdGridView::selectAll() {
    if (!m_multiSelect) return;
    QTreeView::selectAll();
}

void StdGridView::clearSelection() {
    selectionModel()->clearSelection();
}

// ---------------------------------------------------------------------------------------
// Sorting

QList<StdGridColumn*> StdGridView::sortedColumns() const {
    QList<StdGridColumn*> out;
    for (StdGridColumn* c : m_columns)
        if (c->m_sortOrder != GridSortOrder::None) out << c;
    std::stable_sort(out.begin(), out.end(), [](StdGridColumn* a, StdGridColumn* b) {
        // Grouped columns first, in group order; then the others in their sort order.
        int ga = a->m_groupIndex < 0 ? INT_MAX : a->m_groupIndex;
        int gb = b->m_groupIndex < 0 ? INT_MAX : b->m_groupIndex;
        if (ga != gb) return ga < gb;
        return a->m_sortIndex < b->m_sortIndex;
    });
    return out;
}

// Ctrl removes the column from the sort; Shift adds it to the sort; a plain click makes it the
// only sort besides the grouped columns.
void StdGridView::sortByColumn(StdGridColumn* column, Qt::KeyboardModifiers modifiers) {
    if (!column) return;
    if (modifiers & Qt::ControlModifier) {
        // A grouped column keeps its place at the front of the sort.
        if (column->m_groupIndex >= 0) return;
        setSortOrder(column, GridSortOrder::None);
        return;
    }
    // An ascending column turns descending; an unsorted or descending one turns ascending.
    GridSortOrder next = column->m_sortOrder == GridSortOrder::Ascending ? GridSortOrder::Descending
                                                                         : GridSortOrder::Ascending;
    if (!(modifiers & Qt::ShiftModifier))
        for (StdGridColumn* c : std::as_const(m_columns))
            if (c != column && c->m_groupIndex < 0) {
                c->m_sortOrder = GridSortOrder::None;
                c->m_sortIndex = -1;
            }
    setSortOrder(column, next);
}

// A column that starts sorting gets the index after the highest in use: with indexes 0 and 1 taken
// it gets 2. A column already sorted keeps its index.
void StdGridView::setSortOrder(StdGridColumn* column, GridSortOrder order) {
    if (!column) return;
    if (order == GridSortOrder::None) {
        column->m_sortOrder = GridSortOrder::None;
        column->m_sortIndex = -1;
    } else {
        if (column->m_sortOrder == GridSortOrder::None) {
            int last = -1;
            for (StdGridColumn* c : std::as_const(m_columns))
                last = std::max(last, c->m_sortIndex);
            column->m_sortIndex = last + 1;
        }
        column->m_sortOrder = order;
    }
    // Every change of sort order is applied and announced at once.
    applySort();
    emit sortingChanged();
}

// Grouped columns stay sorted, because a group needs its sort.
void StdGridView::clearSorting() {
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_groupIndex < 0) {
            c->m_sortOrder = GridSortOrder::None;
            c->m_sortIndex = -1;
        }
    applySort();
    emit sortingChanged();
}

void StdGridView::applySort() {
    QList<GridProxyModel::SortKey> keys = markSortedColumns();
    // Server mode: the rows stay as the server sent them.
    if (!m_serverMode) m_proxy->setSortKeys(keys);
}

// Example: grouped G with sort index 3 and ungrouped A with index 0 come out as G, A with indexes
// 0 and 1, and header marks 1 and 2.
QList<GridProxyModel::SortKey> StdGridView::markSortedColumns() {
    // Sort indexes are renumbered 0.. in the order that counts (grouped columns first).
    QList<StdGridColumn*> sorted = sortedColumns();
    QHash<int, GridHeaderView::SortMark> marks;
    QList<GridProxyModel::SortKey> keys;
    for (int i = 0; i < sorted.size(); ++i) {
        StdGridColumn* c = sorted[i];
        c->m_sortIndex = i;
        bool desc = c->m_sortOrder == GridSortOrder::Descending;
        // A column without a section is renumbered but gives no mark and no sort key.
        if (c->m_section >= 0) {
            marks.insert(c->m_section, {desc, i + 1});
            keys << GridProxyModel::SortKey{c->m_section, desc};
        }
    }
    m_header->setSortMarks(marks, int(sorted.size()));
    return keys;
}

// titleClicked is sent before the sort changes; the sort runs through RunGuarded.
void StdGridView::headerClicked(int section, Qt::KeyboardModifiers modifiers) {
    StdGridColumn* c = columnForSection(section);
    if (!c) return;
    emit titleClicked(c);
    RunGuarded([&] { sortByColumn(c, modifiers); });
}

// ---------------------------------------------------------------------------------------
// Painting

void StdGridView::paintEvent(QPaintEvent* e) {
    flushSync();
    QTreeView::paintEvent(e);
    // With no rows the no-data text is drawn near the top of the viewport; an empty text turns
    // this off.
    if (m_proxy->rowCount() == 0 && !m_noDataText.isEmpty()) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_noDataText);
    }
}

// Group rows are drawn here in full; data rows get their stripe and row painter under the default
// drawing; any other row kind is drawn only by the tree.
void StdGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    auto kind = m_proxy->rowKind(index);
    if (kind == GridProxyModel::GroupRow) {
        // A group row spans the width: the branch mark, then "caption : value (n)".
        QStyleOptionViewItem opt = option;
        int level = m_proxy->data(index, GridProxyModel::GroupLevelRole).toInt();
        // Spans the viewport width, not only the column cells.
        QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
        bool selected = selectionModel()->isRowSelected(index.row(), index.parent());
        painter->fillRect(row, selected ? palette().color(QPalette::Highlight)
                                        : palette().color(QPalette::Button).lighter(108));
        // The branch mark sits one indentation per group level in, moved with the horizontal
        // scroll.
        QRect branch(level * indentation() - horizontalOffset(), row.top(), indentation(), row.height());
        drawBranches(painter, branch, index);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter->drawText(row.adjusted(branch.right() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        // A focus frame is drawn only on the current group row, and only while the view has focus.
        if (currentIndex().isValid() && currentIndex().row() == index.row() &&
            currentIndex().parent() == index.parent() && hasFocus()) {
            QStyleOptionFocusRect fr;
            fr.rect = row;
            fr.palette = palette();
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, painter, this);
        }
        return;
    }
    if (kind == GridProxyModel::DataRow) {
        // Stripes follow the 1-based record number, not the display position, so after a sort each
        // record keeps its stripe: even numbers take the even style, odd ones the odd style.
        int recordNo = m_proxy->recordRow(index) + 1;
        QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
        const TcxStyle* stripe = recordNo % 2 == 0 ? m_styleEven : m_styleOdd;
        if (stripe && stripe->Color.isValid()) painter->fillRect(row, stripe->Color);
        if (m_rowPainter) {
            bool selected = selectionModel()->isRowSelected(index.row(), index.parent());
            bool currentSelected =
                selected && currentIndex().row() == index.row() && currentIndex().parent() == index.parent();
            painter->save();
            // Gets whether the row is both selected and current; the painter state is saved and
            // restored around it.
            m_rowPainter(painter, row, recordNo, currentSelected, palette());
            painter->restore();
        }
    }
    QTreeView::drawRow(painter, option, index);
}

// Group rows get an open or closed mark at the right end of the given rect, one indentation wide.
void StdGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    if (m_proxy->rowKind(index) == GridProxyModel::GroupRow) {
        QStyleOption opt;
        opt.initFrom(this);
        int w = indentation();
        opt.rect = QRect(rect.right() - w + 1, rect.top(), w, rect.height());
        opt.state = QStyle::State_Item | QStyle::State_Children;
        if (isExpanded(index)) opt.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, painter, this);
        return;
    }
    // Data rows under groups are only indented.
}

// ---------------------------------------------------------------------------------------
// Keys and mouse

void StdGridView::focusInEvent(QFocusEvent* e) {
    // Entering the grid reports the focused column as entered.
    QTreeView::focusInEvent(e);
    if (StdGridColumn* c = focusedColumn()) emit columnEntered(c);
}

bool StdGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The dataset may have become editable since the flags were last asked.
    m_proxy->invalidateFlags();
    // Editors open only with editing on and only on data rows; a read-only column or one without a
    // section refuses.
    if (!m_editing || m_proxy->rowKind(index) != GridProxyModel::DataRow) return false;
    StdGridColumn* c = columnForSection(index.column());
    if (!c || c->ReadOnly) return false;
    return QTreeView::edit(index, trigger, event);
}

void StdGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The index is taken before the base handler runs.
    QModelIndex i = indexAt(e->position().toPoint());
    QTreeView::mouseDoubleClickEvent(e);
    if (i.isValid() && m_proxy->rowKind(i) == GridProxyModel::DataRow)
        emit cellDoubleClicked(columnForSection(i.column()), m_proxy->recordRow(i));
}

// Moves between the visible columns in visual order, skipping hidden sections; group rows use the
// tree's own moves.
QModelIndex StdGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex cur = currentIndex();
    const bool sideways =
        action == MoveLeft || action == MoveRight || action == MoveNext || action == MovePrevious;
    if (sideways && cur.isValid() && m_proxy->rowKind(cur) != GridProxyModel::GroupRow) {
        // Left, Right and Tab move between the visible columns of the row; Tab goes on to
        // the next row from the last column.
        int visual = m_header->visualIndex(cur.column());
        int step = action == MoveRight || action == MoveNext ? 1 : -1;
        for (int v = visual + step; v >= 0 && v < m_header->count(); v += step) {
            int logical = m_header->logicalIndex(v);
            if (!m_header->isSectionHidden(logical)) return cur.siblingAtColumn(logical);
        }
        // At the last visible column Right stays, while Tab goes to the first visible column of
        // the next row, and Shift+Tab to the last of the previous row.
        if (action == MoveNext || action == MovePrevious) {
            QList<StdGridColumn*> shown = visibleColumns();
            QModelIndex row = QTreeView::moveCursor(action == MoveNext ? MoveDown : MoveUp, modifiers);
            if (row.isValid() && row.row() != cur.row() && !shown.isEmpty())
                return row.siblingAtColumn((action == MoveNext ? shown.first() : shown.last())->section());
        }
        return cur;
    }
    return QTreeView::moveCursor(action, modifiers);
}

// Every key runs through RunGuarded, so a dataset error raised by a key is caught there.
void StdGridView::keyPressEvent(QKeyEvent* e) {
    flushSync();
    RunGuarded([&] {
        QModelIndex cur = currentIndex();
        TDataSet* ds = dataSet();
        // Only Ctrl, Alt and Shift count, so other modifiers never change which shortcut matches.
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        const bool editingRecord = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
        switch (e->key()) {
        case Qt::Key_Up:
            if (mods == Qt::NoModifier && m_filterRowVisible &&
                (!cur.isValid() || (cur.row() == 0 && !cur.parent().isValid()))) {
                // Up from the first row enters the filter row.
                m_filterRow->enter(focusedColumn());
                return;
            }
            break;
        case Qt::Key_Down:
            if (mods == Qt::AltModifier) {
                // Alt+Down drops the list of a lookup cell.
                if (state() != EditingState) edit(cur, AllEditTriggers, nullptr);
                if (auto* combo = viewport()->findChild<QComboBox*>(QStringLiteral("cellEditor")))
                    combo->showPopup();
                return;
            }
            // When moving down returns the same index there is no row below; only then is a record
            // appended.
            if (mods == Qt::NoModifier && m_inserting && ds && ds->Active() &&
                moveCursor(MoveDown, e->modifiers()) == cur &&
                m_proxy->rowKind(cur) == GridProxyModel::DataRow) {
                // Down past the last row adds a record, unless the last one is still untouched.
                if (!(ds->State() == dsInsert && !ds->Modified())) insertOrAppend(true);
                return;
            }
            break;
        case Qt::Key_Insert:
            if (mods == Qt::NoModifier && m_inserting) {
                insertOrAppend(false);
                return;
            }
            break;
        case Qt::Key_Delete:
            // Ctrl+Delete deletes the selected rows; a plain Delete first tries to clear a lookup
            // cell and falls back to the tree.
            if (mods == Qt::ControlModifier && m_deleting) {
                deleteSelectedRows();
                return;
            }
            if (mods == Qt::NoModifier && clearLookupCell()) return;
            break;
        case Qt::Key_Escape:
            // The first Esc closed the cell's editor; this one cancels the record.
            if (editingRecord) {
                ds->Cancel();
                return;
            }
            break;
        case Qt::Key_C:
            if (mods == Qt::ControlModifier) {
                copyToClipboard();
                return;
            }
            break;
        default:
            break;
        }
        QTreeView::keyPressEvent(e);
    });
}

// One line per selected row in display order, or the focused row when none is selected; cells are
// tab-separated in the visible columns' order, and every line, the last too, ends in CR LF.
// Example: two rows of A and B give "a1\tb1\r\na2\tb2\r\n".
QString StdGridView::selectionText() const {
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && focusedRow() >= 0) rows << focusedRow();
    const QList<StdGridColumn*> cols = visibleColumns();
    QString out;
    for (int r : std::as_const(rows)) {
        QStringList cells;
        for (StdGridColumn* c : cols) {
            QString t = cellTextAt(r, c);
            // A value keeps to its cell: tabs and line ends inside it become blanks.
            for (QChar& ch : t)
                if (ch == u'\t' || ch == u'\r' || ch == u'\n') ch = u' ';
            cells << t;
        }
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void StdGridView::copyToClipboard() {
    QApplication::clipboard()->setText(selectionText());
}

// The visible editor among the viewport's children named "cellEditor", or null.
QWidget* StdGridView::cellEditor() const {
    for (QWidget* w : viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
        if (w->isVisible()) return w;
    return nullptr;
}

// True when no editor is open. A value the field rejects shows the message, leaves the editor open
// and returns false.
bool StdGridView::postEditor() {
    QWidget* editor = cellEditor();
    if (!editor) return true;
    StdGridColumn* column = focusedColumn();
    QString message;
    if (TField* f = column ? column->Field() : nullptr;
        f && !GridItemDelegate::validate(editor, f, &message)) {
        ShowWarning(message);
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Clears the key fields behind a focused lookup cell that has a value, with editing on and a
// writable column.
bool StdGridView::clearLookupCell() {
    StdGridColumn* column = focusedColumn();
    TField* f = column ? column->Field() : nullptr;
    TDataSet* ds = dataSet();
    if (!f || !f->Lookup() || !ds || !m_source || f->IsNull() || !m_editing || column->ReadOnly) return false;
    QList<TField*> keys;
    // KeyFields is a ';'-separated list: "A;B" clears both A and B. A key that is missing or
    // read-only aborts before anything is cleared.
    for (const QString& name : f->KeyFields.split(u';', Qt::SkipEmptyParts)) {
        TField* key = ds->FindField(name.trimmed());
        if (!key || key->ReadOnly) return false;
        keys << key;
    }
    // The data source decides whether an edit may start: a record shown for viewing (AutoEdit
    // off) or a read-only dataset stays as it is.
    if (keys.isEmpty() || !m_source->Edit()) return false;
    for (TField* key : std::as_const(keys))
        key->Clear();
    return true;
}

// False without an open, modifiable dataset; the new record is focused at once.
bool StdGridView::insertOrAppend(bool append) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || !ds->CanModify()) return false;
    if (append)
        ds->Append();
    else
        ds->Insert();
    syncViewToDataSet();
    return true;
}

// A record being inserted is cancelled without asking.
bool StdGridView::deleteSelectedRows() {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active()) return false;
    if (ds->State() == dsInsert) {
        ds->Cancel();
        return true;
    }
    QList<int> rows = selectedRows();
    int focused = focusedRow();
    // One selected row that is not the focused one: both go.
    if (rows.size() <= 1 && focused >= 0 && !rows.contains(focused)) rows << focused;
    if (rows.isEmpty()) return false;
    // The question starts with the number of rows.
    if (!AskYesNoCancel(QString::number(rows.size()) + u' ' +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return false;
    deleteRecords(rows);
    return true;
}

// Deletes the given record rows by bookmark.
void StdGridView::deleteRecords(const QList<int>& rows) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || rows.isEmpty()) return;
    // An open edit is ended first, so moving between records below does not post or cancel it
    // half-way.
    ds->CheckBrowseMode();
    std::vector<TBookmark> marks;
    // Bookmarks are taken before any delete, because each delete shifts the record numbers of the
    // rows after it; rows without a dataset row are skipped.
    for (int r : std::as_const(rows)) {
        int dsRow = m_model->dataSetRow(r);
        if (dsRow < 0) continue;
        ds->setRecNo(dsRow + 1);
        marks.push_back(ds->GetBookmark());
    }
    ds->DisableControls();
    // The guard enables the controls again even when a delete throws.
    auto enable = qScopeGuard([ds] { ds->EnableControls(); });
    for (TBookmark b : marks) {
        ds->GotoBookmark(b);
        ds->Delete();
    }
}

void StdGridView::contextMenuEvent(QContextMenuEvent* e) {
    QTreeView::contextMenuEvent(e);
}

// Builds the header menu; every action has an object name and runs its slot through RunGuarded. A
// null column gives only the entries that need none.
QMenu* StdGridView::createHeaderMenu(StdGridColumn* column, QWidget* parent) {
    auto* menu = new QMenu(parent ? parent : this);
    auto add = [&](const QString& text, const char* name, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, slot] { RunGuarded(slot); });
        return a;
    };
    if (column) {
        // An unsorted, ungrouped column first gets a plain click's sort, which clears other
        // columns; then its order is set.
        add(QStringLiteral("Artan Sırala"), "sortAscending", [this, column] {
            if (column->m_groupIndex < 0 && column->m_sortOrder == GridSortOrder::None)
                sortByColumn(column, Qt::NoModifier);
            setSortOrder(column, GridSortOrder::Ascending);
        });
        add(QStringLiteral("Azalan Sırala"), "sortDescending", [this, column] {
            if (column->m_groupIndex < 0 && column->m_sortOrder == GridSortOrder::None)
                sortByColumn(column, Qt::NoModifier);
            setSortOrder(column, GridSortOrder::Descending);
        });
        add(QStringLiteral("Sıralamayı Kaldır"), "clearSorting", [this, column] {
            if (column->m_groupIndex < 0) setSortOrder(column, GridSortOrder::None);
        })->setEnabled(column->m_sortOrder != GridSortOrder::None && column->m_groupIndex < 0);
        menu->addSeparator();
        if (column->m_groupIndex < 0)
            add(QStringLiteral("Bu Kolona Göre Grupla"), "groupByColumn", [this, column] {
                // Grouping from the menu shows the group-by box first, since hiding the box ends
                // all grouping.
                if (!m_groupByBoxVisible) setGroupByBoxVisible(true);
                groupByColumn(column);
            });
        else
            add(QStringLiteral("Gruplamayı Kaldır"), "ungroup", [this, column] { ungroupColumn(column); });
    }
    QAction* box = add(QStringLiteral("Gruplama Alanı"), "groupByBox",
                       [this] { setGroupByBoxVisible(!m_groupByBoxVisible); });
    box->setCheckable(true);
    box->setChecked(m_groupByBoxVisible);
    menu->addSeparator();
    if (column) add(QStringLiteral("Kolonu Gizle"), "hideColumn", [column] { column->setVisible(false); });
    add(QStringLiteral("Kolon Seçici..."), "columnChooser", [this] { showColumnChooser(); });
    menu->addSeparator();
    if (column) add(QStringLiteral("En Uygun Genişlik"), "bestFit", [this, column] { bestFit(column); });
    add(QStringLiteral("Tüm Kolonlar En Uygun Genişlik"), "bestFitAll", [this] { bestFitAll(); });
    return menu;
}

void StdGridView::headerMenu(const QPoint& pos) {
    // A click outside any section gives a null column and the shorter menu; the menu deletes
    // itself when closed.
    QMenu* menu = createHeaderMenu(columnForSection(m_header->logicalIndexAt(pos)), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->mapToGlobal(pos));
}

// The QPointer notices if the chooser is deleted while it runs, so it is freed only while it still
// exists.
void StdGridView::showColumnChooser() {
    auto* chooser = new GridColumnChooser(this, window());
    QPointer<GridColumnChooser> guard = chooser;
    Ui().runModal(chooser);
    if (guard) guard->deleteLater();
}

// Sets a column's width from a measured sample of its texts, its footer and its caption.
void StdGridView::bestFit(StdGridColumn* column) {
    TField* f = column ? column->Field() : nullptr;
    if (!f || column->m_section < 0) return;
    // Never every row: the rows on screen and a sample from the top, the longest texts of
    // those measured.
    QList<int> rows;
    // The rows on screen, from the top of the viewport down, then the first 1000 records in
    // display order; a row may be counted twice.
    QModelIndex top = indexAt(QPoint(1, 1));
    for (QModelIndex i = top; i.isValid() && visualRect(i).top() < viewport()->height(); i = indexBelow(i))
        if (int r = m_proxy->recordRow(i); r >= 0) rows << r;
    const int sample = std::min(m_proxy->recordCount(), 1000);
    for (int p = 0; p < sample; ++p)
        rows << m_proxy->recordAt(p);
    QStringList texts;
    for (int r : std::as_const(rows))
        texts << f->textFor(m_model->valueAt(r, f), true);
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // The texts are sorted longest first and only the 20 longest are measured, in the column's
    // font when it has one.
    QFontMetrics fm(column->HasFont ? column->Font : font());
    int width = 0;
    for (int i = 0; i < std::min<int>(int(texts.size()), 20); ++i)
        width = std::max(width, fm.horizontalAdvance(texts[i]));
    if (m_footerVisible) width = std::max(width, fm.horizontalAdvance(footerText(column)) + 4);
    QFontMetrics hm(m_header->font());
    // At least the widest text plus 12, or the caption plus 28, whichever is wider.
    width = std::max(width + 12, hm.horizontalAdvance(column->Caption()) + 28);
    // The column in the first visual slot also carries the group indentation: two grouped columns
    // and an indentation of 20 add 40.
    if (column->m_section == m_header->logicalIndex(0)) width += indentation() * int(groupedColumns().size());
    column->setWidth(width);
}

void StdGridView::bestFitAll() {
    for (StdGridColumn* c : visibleColumns())
        bestFit(c);
}

// ---------------------------------------------------------------------------------------
// Filtering

QString StdGridView::filterText() const {
    return m_filter.text([this](const QString& name, QString* caption) -> const TField* {
        if (StdGridColumn* c = columnByFieldName(name)) *caption = c->Caption();
        return fieldOf(name);
    });
}

// Replaces the filter and tells the form before the rows change.
void StdGridView::setFilter(const GridFilterList& filter, bool active) {
    GridFilterList old = m_filter;
    m_filter = filter;
    m_filterActive = active;
    // The form hears first (server mode builds its SQL from this); then the rows follow.
    try {
        emit filterChanging(m_filter, m_filter.isEmpty() ? QString() : filterText(),
                            m_filterActive && !m_filter.isEmpty());
    } catch (...) {
        m_filter = old;
        updateFilterMarks();
        throw;
    }
    // In server mode the proxy is not filtered.
    if (!m_serverMode) m_proxy->setFilter(m_filter, m_filterActive);
    updateFilterMarks();
    // The layout is redone because the filter box may show or hide with the filter.
    relayoutBars();
    // The current record may have been filtered out or back in, so the focus is synced.
    syncViewToDataSet();
    emit filterChanged();
}

void StdGridView::setFilterActive(bool on) {
    if (on == m_filterActive) return;
    setFilter(m_filter, on);
}

bool StdGridView::showFilterBuilder() {
    auto* builder = new GridFilterBuilder(this, m_filter, window());
    QPointer<GridFilterBuilder> guard = builder;
    // True only when the builder closes with mrOk; the QPointer guards a builder deleted while
    // running.
    int result = Ui().runModal(builder);
    if (guard) guard->deleteLater();
    return result == mrOk;
}

void StdGridView::clearFilter() {
    setFilter(GridFilterList(), true);
}

// Headers are marked only while the filter is active, and only for fields that have a bound
// column.
void StdGridView::updateFilterMarks() {
    QList<int> sections;
    if (m_filterActive)
        for (const QString& name : m_filter.fieldNames())
            if (StdGridColumn* c = columnByFieldName(name); c && c->m_section >= 0) sections << c->m_section;
    m_header->setFilteredSections(sections);
    m_filterBox->refresh();
}

// ---------------------------------------------------------------------------------------
// Grouping and summaries

QList<StdGridColumn*> StdGridView::groupedColumns() const {
    QList<StdGridColumn*> out;
    for (StdGridColumn* c : m_columns)
        if (c->m_groupIndex >= 0) out << c;
    std::sort(out.begin(), out.end(),
              [](StdGridColumn* a, StdGridColumn* b) { return a->m_groupIndex < b->m_groupIndex; });
    return out;
}

// Example: groups A, B; grouping C at 0 gives C, A, B; grouping B at 0 gives B, A. An index
// outside the range puts the column last.
void StdGridView::groupByColumn(StdGridColumn* column, int groupIndex) {
    if (!column || !m_columns.contains(column)) return;
    QList<StdGridColumn*> groups = groupedColumns();
    groups.removeOne(column);
    if (groupIndex < 0 || groupIndex > groups.size()) groupIndex = int(groups.size());
    groups.insert(groupIndex, column);
    for (int i = 0; i < groups.size(); ++i)
        groups[i]->m_groupIndex = i;
    // A grouped column is sorted, and leads the sort.
    if (column->m_sortOrder == GridSortOrder::None) column->m_sortOrder = GridSortOrder::Ascending;
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    emit groupingChanged();
}

// The column keeps its sort after leaving the group; the others are renumbered 0.. in order.
void StdGridView::ungroupColumn(StdGridColumn* column) {
    if (!column || column->m_groupIndex < 0) return;
    column->m_groupIndex = -1;
    QList<StdGridColumn*> groups = groupedColumns();
    for (int i = 0; i < groups.size(); ++i)
        groups[i]->m_groupIndex = i;
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    emit groupingChanged();
}

void StdGridView::clearGrouping() {
    QList<StdGridColumn*> groups = groupedColumns();
    if (groups.isEmpty()) return;
    for (StdGridColumn* c : std::as_const(groups))
        c->m_groupIndex = -1;
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    emit groupingChanged();
}

// Group levels in group order with their captions; grouped columns without a section are left out.
void StdGridView::applyGrouping() {
    QList<GridProxyModel::GroupLevel> levels;
    for (StdGridColumn* c : groupedColumns())
        if (c->m_section >= 0) levels << GridProxyModel::GroupLevel{c->m_section, c->Caption()};
    setRootIsDecorated(false);
    // One rebuild for the new order and groups; its reset expands the groups.
    QList<GridProxyModel::SortKey> keys = markSortedColumns();
    // Sort keys go with the levels only in local mode, so one rebuild covers both.
    m_proxy->setGroupLevels(levels, m_serverMode ? nullptr : &keys);
    relayoutBars();
}

// Kept on the column even without a section; the proxy gets it only for a bound column.
void StdGridView::setSummary(StdGridColumn* column, GridSummaryKind kind) {
    if (!column) return;
    column->Summary = kind;
    if (column->m_section >= 0) m_proxy->setSummary(column->m_section, kind);
    m_footer->update();
}

// Asked for the root index, so it is the whole grid's summary; empty without a section.
QString StdGridView::footerText(StdGridColumn* column) const {
    if (!column || column->m_section < 0) return QString();
    return m_proxy->summaryText(QModelIndex(), column->m_section);
}

// Made once and reused for every later drag.
void StdGridView::dragOutStarted(int section, const QPoint& global) {
    StdGridColumn* c = columnForSection(section);
    if (!c) return;
    if (!m_dragLabel) {
        m_dragLabel = new QLabel(this);
        m_dragLabel->setObjectName(QStringLiteral("dragLabel"));
        m_dragLabel->setFrameShape(QFrame::Box);
        m_dragLabel->setAutoFillBackground(true);
        m_dragLabel->setMargin(3);
    }
    m_dragLabel->setText(c->Caption());
    m_dragLabel->adjustSize();
    m_dragLabel->raise();
    m_dragLabel->show();
    dragOutMoved(section, global);
}

// The drop mark shows only inside the group-by box; -1 elsewhere.
void StdGridView::dragOutMoved(int, const QPoint& global) {
    if (m_dragLabel) m_dragLabel->move(mapFromGlobal(global) + QPoint(8, 8));
    if (m_groupByBoxVisible) {
        QPoint local = m_groupBox->mapFromGlobal(global);
        m_groupBox->setDropMark(m_groupBox->rect().contains(local) ? m_groupBox->groupIndexAt(local) : -1);
    }
}

// Grouping happens only when the drop lands in a visible group-by box; the label and the mark are
// cleared either way.
void StdGridView::dragOutFinished(int section, const QPoint& global) {
    if (m_dragLabel) m_dragLabel->hide();
    m_groupBox->setDropMark(-1);
    StdGridColumn* c = columnForSection(section);
    if (!c || !m_groupByBoxVisible) return;
    QPoint local = m_groupBox->mapFromGlobal(global);
    if (m_groupBox->rect().contains(local))
        RunGuarded([&] { groupByColumn(c, m_groupBox->groupIndexAt(local)); });
}

// Handles a grouped column dragged out of the group-by box.
void StdGridView::groupBoxDrop(StdGridColumn* column, const QPoint& global) {
    RunGuarded([&] {
        QPoint inBox = m_groupBox->mapFromGlobal(global);
        if (m_groupBox->rect().contains(inBox)) {
            int at = m_groupBox->groupIndexAt(inBox);
            // The slot counts the dragged column too, which groupByColumn removes first. Example:
            // A, B, C grouped, A dropped before C at slot 2: slot 1 after removal gives B, A, C.
            if (at > column->m_groupIndex) --at;
            groupByColumn(column, at);
            return;
        }
        // Dropped on the header (or anywhere outside the box): the column comes back there.
        QPoint inHeader = m_header->mapFromGlobal(global);
        ungroupColumn(column);
        // Dropped over the header, the column moves to the place of the column under the drop
        // point.
        if (m_header->rect().contains(inHeader)) {
            StdGridColumn* before = columnForSection(m_header->logicalIndexAt(inHeader.x()));
            if (before && before != column) moveColumn(column, columnIndex(before));
        }
    });
}

// ---------------------------------------------------------------------------------------
// Layouts: "FormatVersion=1" and one "Column<n>=FIELD,width,visible,sort,sort index,group
// index,band" per column, left to right. Neither the filter nor the summaries are kept.

bool StdGridView::saveLayout(IniFile& file, const QString& section) {
    const QString sec = section.isEmpty() ? objectName() : section;
    // The section is emptied first, so entries of columns that are gone do not stay behind.
    file.removeSection(sec);
    file.setValue(sec, QStringLiteral("FormatVersion"), QStringLiteral("1"));
    int n = 0;
    for (StdGridColumn* c : std::as_const(m_columns)) {
        // A comma in a field name would break the entry's split on reading, so such columns are
        // not saved.
        if (c->FieldName().contains(u',')) continue;
        const QString entry = QStringList{c->FieldName(),
                                          QString::number(c->m_width),
                                          QString::number(c->m_visible ? 1 : 0),
                                          QString::number(int(c->m_sortOrder)),
                                          QString::number(c->m_sortIndex),
                                          QString::number(c->m_groupIndex),
                                          QString::number(c->m_band)}
                                  .join(u',');
        // Columns are numbered from 1 without gaps; restoreLayout stops reading at the first
        // missing number.
        file.setValue(sec, QStringLiteral("Column%1").arg(++n), IniFile::oneLine(entry));
    }
    // Columns of fields the dataset lacked when the layout was read keep their entries.
    for (const QString& e : std::as_const(m_foreignEntries))
        file.setValue(sec, QStringLiteral("Column%1").arg(++n), e);
    return file.save();
}

// Replaces the columns with the stored ones; on any false return nothing has changed.
bool StdGridView::restoreLayout(IniFile& file, const QString& section) {
    const QString sec = section.isEmpty() ? objectName() : section;
    TDataSet* ds = dataSet();
    // The fields decide which stored columns can be made: without an open dataset, nothing.
    if (!ds || !ds->Active()) return false;
    // A file of an older installation (no FormatVersion) or one that cannot be read is no
    // layout: the view keeps what it has.
    if (!file.containsSection(sec) || file.value(sec, QStringLiteral("FormatVersion")).trimmed() != u"1")
        return false;
    struct Entry {
        QString field, raw;
        int width, visible, sort, sortIndex, group, band;
    };
    QList<Entry> entries;
    // Reading stops at the first missing number, so entries after a gap are never read.
    for (int n = 1; file.contains(sec, QStringLiteral("Column%1").arg(n)); ++n) {
        const QString raw = file.value(sec, QStringLiteral("Column%1").arg(n));
        const QStringList p = raw.split(u',');
        bool ok = p.size() == 7 && !p[0].trimmed().isEmpty();
        int v[6] = {};
        for (int i = 0; ok && i < 6; ++i)
            v[i] = p[i + 1].trimmed().toInt(&ok);
        // Width above 0, visible 0 or 1, sort 0 to 2; one bad entry rejects the whole layout.
        ok = ok && v[0] > 0 && (v[1] == 0 || v[1] == 1) && v[2] >= 0 && v[2] <= 2;
        if (!ok) return false;
        entries << Entry{p[0].trimmed(), raw, v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    QList<StdGridColumn*> next;
    QStringList foreign;
    for (const Entry& e : std::as_const(entries)) {
        if (!ds->FindField(e.field)) {
            // A column for a field the dataset lacks would show nothing: not made, its entry kept.
            foreign << e.raw;
            continue;
        }
        // An existing column of the field is reused; a second entry for the same field gets a new
        // column.
        StdGridColumn* c = columnByFieldName(e.field);
        if (!c || next.contains(c)) {
            c = new StdGridColumn(this, e.field);
            c->setObjectName(objectName() + e.field);
        }
        // Widths under 8 become 8; a sort index counts only when there is a sort, else -1; a
        // negative band becomes 0.
        c->m_width = std::max(e.width, 8);
        c->m_visible = e.visible == 1;
        c->m_sortOrder = GridSortOrder(e.sort);
        c->m_sortIndex = e.sort ? e.sortIndex : -1;
        c->m_groupIndex = e.group;
        c->m_band = std::max(e.band, 0);
        next << c;
    }
    // Columns the layout does not name are deleted, with m_lastColumn cleared when it points at
    // one.
    for (StdGridColumn* old : std::as_const(m_columns))
        if (!next.contains(old)) {
            if (m_lastColumn == old) m_lastColumn = nullptr;
            delete old;
        }
    m_columns = next;
    // The columns are now the layout's, so later opens add or drop none for the fields.
    m_ownColumns = false;
    m_foreignEntries = foreign;
    // Group indexes 0.. in stored order.
    QList<StdGridColumn*> groups = groupedColumns();
    // Stored group indexes keep their order and become 0..: 2 and 5 become 0 and 1.
    for (int i = 0; i < groups.size(); ++i)
        groups[i]->m_groupIndex = i;
    bindColumns();
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    // groupingChanged is sent only when the layout has groups; sortingChanged always.
    if (!groups.isEmpty()) emit groupingChanged();
    return true;
}
