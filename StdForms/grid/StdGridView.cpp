/*
 * A tree view that shows a dataset as a flat or grouped grid. A GridProxyModel sits over a
 * DataSetModel, and each StdGridColumn is bound to a header section. The dataset's current record
 * and the view's current index are kept in step both ways. syncViewToDataSet moves the focus to
 * the dataset's record; currentChanged and moveDataSetTo move the dataset to the focused row. The
 * m_syncing counter stops either direction from setting off the other. Focus syncs triggered by a
 * reset are deferred through a zero-interval timer, and flushSync runs them before a paint or any
 * focus query. Sorting lives on the columns, with grouped columns always first. The sort and the
 * filter reach the proxy only when the view is not in server mode.
 */
#include "StdGridView.h"

#include "ColumnFit.h"
#include "DataSetModel.h"
#include "Errors.h"
#include "GridBandHeader.h"
#include "GridFilterBox.h"
#include "GridFilterBuilder.h"
#include "GridFilterRow.h"
#include "GridFooter.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"
#include "GridItemDelegate.h"
#include "PromptColor.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "UiServices.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

// A null field shows the raw value as text. A non-null Boolean shows one of two fixed texts, the
// first for true. Everything else goes through the field's own display formatting.
QString StdGridView::cellText(const TField* field, const QVariant& value) {
    if (!field) return value.toString();
    if (field->DataType() == DbFieldType::Boolean && !value.isNull())
        return field->coerce(value).toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    return field->textFor(value, true);
}

QString StdGridView::cellTextAt(int row, StdGridColumn* column) const {
    TField* f = column ? column->Field() : nullptr;
    if (!f || !m_model) return QString();
    // A masked cell shows the model's display text, so the real value never reaches the text.
    if (m_model->cellMasked(row, f)) return m_model->displayText(row, f);
    const QVariant v = m_model->valueAt(row, f);
    // The column's BooleanTexts take over from the fixed texts only when they are set.
    return column->BooleanTexts.isEmpty() ? cellText(f, v) : column->cellText(f, v);
}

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
    // A new grid sorts and filters its rows itself until setServerMode turns that off.
    m_proxy = new GridProxyModel(this);
    m_proxy->setLocal(true);
    // The base setModel is used, so the view always works on its own proxy and reaches the dataset
    // model through setSourceModel.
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header->setStretchLastSection(false);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click on a header's edge fits that column, from a sample, never every row.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { bestFit(columnForSection(section)); });

    connect(m_proxy, &QAbstractItemModel::modelReset, this, &StdGridView::modelWasReset);
    connect(m_proxy, &GridProxyModel::rowsRenewed, this, &StdGridView::rowsRenewed);
    // A zero-interval single shot runs once after the pending events, so several requests in a row
    // lead to one sync.
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { flushSync(); });
    // Inserted or removed rows can move the current record's line, so the focus is placed again at
    // once.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { syncViewToDataSet(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { syncViewToDataSet(); });
    connect(m_header, &QHeaderView::sectionResized, this, &StdGridView::sectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &StdGridView::sectionMoved);
    connect(m_header, &GridHeaderView::sectionClickedWith, this, &StdGridView::headerClicked);
    connect(m_header, &QWidget::customContextMenuRequested, this, &StdGridView::headerMenu);
    connect(m_header, &GridHeaderView::dragOutStarted, this, &StdGridView::dragOutStarted);
    connect(m_header, &GridHeaderView::dragOutMoved, this, &StdGridView::dragOutMoved);
    connect(m_header, &GridHeaderView::dragOutFinished, this, &StdGridView::dragOutFinished);
    // All bars start hidden; updateGeometries shows the ones their options turn on.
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
    connect(m_proxy, &GridProxyModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &StdGridView::updateBars);
    // Clicks on group or footer rows are not reported.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (m_proxy->rowKind(i) == GridProxyModel::DataRow)
            emit cellClicked(columnForSection(i.column()), m_proxy->recordRow(i));
    });
}

StdGridView::~StdGridView() {
    // The DataChange link goes first so dataset signals during teardown no longer reach the view.
    // The proxy lets go of the model before an owned model is deleted.
    if (m_dataLink) disconnect(m_dataLink);
    m_proxy->setSourceModel(nullptr);
    if (m_ownModel) delete m_model;
}

// ---------------------------------------------------------------------------------------
// Data

void StdGridView::setDataSource(TDataSource* source) {
    // The same source with a live model is a no-op; any other call builds a fresh model.
    if (source == m_source && m_model) return;
    DataSetModel* model = source ? new DataSetModel(source) : nullptr;
    setDataSetModel(model);
    // Set after setDataSetModel, because that call clears the flag while deleting the previous
    // owned model.
    m_ownModel = model != nullptr;
}

void StdGridView::setDataSetModel(DataSetModel* model) {
    if (m_dataLink) disconnect(m_dataLink);
    // The previous model is deleted only after the proxy has moved to the new one, so the proxy
    // never points at a deleted model.
    DataSetModel* old = m_ownModel ? m_model : nullptr;
    m_ownModel = false;
    m_model = model;
    m_source = model ? model->Source() : nullptr;
    m_proxy->setSourceModel(model);
    delete old;
    // The connection is stored so the next model change or the destructor can cut it.
    if (m_source)
        m_dataLink = connect(m_source, &TDataSource::DataChange, this, &StdGridView::dataSetChanged);
    // Binds the columns to the new model's fields and schedules the focus.
    modelWasReset();
}

TDataSource* StdGridView::DataSource() const {
    return m_source.data();
}

TDataSet* StdGridView::dataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

TField* StdGridView::fieldOf(const QString& fieldName) const {
    TDataSet* ds = dataSet();
    return ds && !fieldName.isEmpty() ? ds->FindField(fieldName) : nullptr;
}

void StdGridView::dataSetChanged(TField* field) {
    // Only a move of the current record concerns the focus.
    if (!field) syncViewToDataSet();
}

void StdGridView::modelWasReset() {
    bindColumns();
    applyColumns();
    // The focus follows before the next paint or the next question about it, not at once: a
    // reset often comes in pairs, and focusing lays out every row of the tree.
    m_syncPending = true;
    if (!m_syncTimer.isActive()) m_syncTimer.start();
    // Repaints the bars, so footers and the filter box show the new rows.
    updateBars();
}

void StdGridView::rowsRenewed() {
    // The same number of rows holding other records: an open editor and the selection belong
    // to what was there before.
    for (QWidget* w : viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
        if (w->isVisible()) closeEditor(w, QAbstractItemDelegate::RevertModelCache);
    selectionModel()->clearSelection();
    bindColumns();
    applyColumns();
    // Captions may come from new fields.
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_section >= 0) m_proxy->setHeaderCaption(c->m_section, c->Caption());
    viewport()->update();
    updateBars();
    // -2 matches no row, so the next sync emits focusedRowChanged even if the current record keeps
    // its number.
    m_lastRow = -2;
    m_syncPending = true;
    if (!m_syncTimer.isActive()) m_syncTimer.start();
}

// Const so that const queries can call it. It does nothing unless a sync is pending.
void StdGridView::flushSync() const {
    if (!m_syncPending) return;
    auto* self = const_cast<StdGridView*>(this);
    // The flag and the timer are cleared before syncing, so the timer cannot run the same sync a
    // second time.
    self->m_syncPending = false;
    self->m_syncTimer.stop();
    self->syncViewToDataSet();
}

// ---------------------------------------------------------------------------------------
// Options

void StdGridView::setEditing(bool on) {
    m_editing = on;
    // Editing starts with F2, any key, or a click on the already selected cell. Otherwise cells
    // never open an editor.
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

void StdGridView::setMultiSelect(bool on) {
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void StdGridView::setFilterRowVisible(bool on) {
    m_filterRowVisible = on;
    relayoutBars();
}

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

void StdGridView::setGroupFootersVisible(bool on) {
    m_proxy->setGroupFooters(on);
}

void StdGridView::setFilterBoxMode(FilterBoxMode mode) {
    m_filterBoxMode = mode;
    relayoutBars();
}

void StdGridView::setColumnAutoWidth(bool on) {
    m_autoWidth = on;
    // The section resize mode always returns to Interactive. Turning auto width off re-applies the
    // columns rather than keeping the fitted widths.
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

void StdGridView::setServerMode(bool on) {
    if (on == m_serverMode) return;
    m_serverMode = on;
    // The proxy keeps the dataset's order in server mode. applySort still runs so the header marks
    // follow the columns.
    m_proxy->setLocal(!on);
    applySort();
}

void StdGridView::setStyles(const TcxStyle* content, const TcxStyle* even, const TcxStyle* odd) {
    m_styleContent = content;
    m_styleEven = even;
    m_styleOdd = odd;
    viewport()->update();
}

void StdGridView::setRowPainter(RowPainter painter) {
    m_rowPainter = std::move(painter);
    viewport()->update();
}

GridEditorKind StdGridView::editorKind(StdGridColumn* column, bool filterRow) const {
    // The checks run in order, so a lookup field gets a combo whatever its type. Memo fields get a
    // memo editor only outside the filter row; in the filter row they fall through to a text or
    // masked editor. The callback may change the result last.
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
    if (OnGetPropertiesForEdit) OnGetPropertiesForEdit(column, filterRow, kind);
    return kind;
}

// ---------------------------------------------------------------------------------------
// Geometry: the group-by box, the bands and the filter row sit above the header's space,
// the footer and the filter box below the rows.

void StdGridView::updateGeometries() {
    // Showing bars, setting viewport margins and fitting columns can all call back into
    // updateGeometries. The flag turns those nested calls into no-ops.
    if (m_inGeometry) return;
    m_inGeometry = true;
    const int real = m_header->isHidden() ? 0 : m_header->realHeight();
    auto shown = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
        return on && w;
    };
    int groupH = shown(m_groupBox, m_groupByBoxVisible) ? m_groupBox->preferredHeight() : 0;
    int bandH =
        shown(m_bandHeader, m_bandsVisible && !m_bands.isEmpty()) ? m_bandHeader->preferredHeight() : 0;
    // The filter row is the header's height plus 2, the footer plus 4 and the filter box plus 6. A
    // 24-pixel header gives 26, 28 and 30.
    int filterH = shown(m_filterRow, m_filterRowVisible) ? real + 2 : 0;
    int footerH = shown(m_footer, m_footerVisible) ? real + 4 : 0;
    // WhenSet shows the box for any non-empty filter, active or not.
    bool boxOn = m_filterBoxMode == FilterBoxMode::Always ||
                 (m_filterBoxMode == FilterBoxMode::WhenSet && !m_filter.isEmpty());
    int boxH = shown(m_filterBox, boxOn) ? real + 6 : 0;
    const int top = groupH + bandH, bottom = footerH + boxH;
    m_header->setExtraHeight(top + filterH + bottom);
    QTreeView::updateGeometries();
    // The tree gave the header all the room: the rows move up by the bottom bars' height.
    setViewportMargins(0, top + real + filterH, 0, bottom);
    QRect vg = viewport()->geometry();
    // Counts up from the viewport's top past the filter row, the header and the top bars. With a
    // 30-pixel group box, no bands, a 24-pixel header and a 26-pixel filter row, y starts 80
    // pixels above the viewport.
    int y = vg.top() - filterH - real - top;
    if (groupH) m_groupBox->setGeometry(vg.left(), y, vg.width(), groupH);
    y += groupH;
    if (bandH) m_bandHeader->setGeometry(vg.left(), y, vg.width(), bandH);
    y += bandH;
    m_header->setGeometry(vg.left(), y, vg.width(), real);
    y += real;
    if (filterH) m_filterRow->setGeometry(vg.left(), y, vg.width(), filterH);
    // The footer sits right under the viewport, and the filter box under the footer.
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

void StdGridView::updateBars() {
    for (QWidget* w : {static_cast<QWidget*>(m_groupBox), static_cast<QWidget*>(m_bandHeader),
                       static_cast<QWidget*>(m_filterRow), static_cast<QWidget*>(m_footer),
                       static_cast<QWidget*>(m_filterBox)})
        if (w) w->update();
    viewport()->update();
}

void StdGridView::fitColumnsToWidth() {
    // m_applying stops the sectionResized signals from resizeSection from fitting the columns
    // again.
    if (!m_autoWidth || m_applying) return;
    QList<StdGridColumn*> shown = visibleColumns();
    int total = 0;
    for (StdGridColumn* c : std::as_const(shown))
        total += c->m_width;
    // The indentation strip is left out of the width while the root is decorated or the rows are
    // grouped.
    int avail =
        viewport()->width() - (rootIsDecorated() || !m_proxy->groupLevels().isEmpty() ? indentation() : 0);
    // With no visible columns, zero widths or no viewport width, the columns stay as they are.
    if (total <= 0 || avail <= 0) return;
    ++m_applying;
    QList<ColumnFit::Column> asked;
    for (StdGridColumn* c : std::as_const(shown))
        asked << ColumnFit::Column{c->m_width, m_header->titleWidth(c->Caption()), contentWidth(c)};
    // ColumnFit::Share gets each column's own width, title width and content width, and returns
    // one width per column in the same order.
    const QList<int> widths = ColumnFit::Share(asked, avail, m_header->minimumSectionSize());
    for (int i = 0; i < shown.size(); ++i)
        m_header->resizeSection(shown[i]->m_section, widths[i]);
    --m_applying;
}

// ---------------------------------------------------------------------------------------
// Focus and selection

int StdGridView::focusedRow() const {
    // A deferred sync runs first, so the answer reflects the dataset's latest move.
    flushSync();
    // The result is -1 when there is no current index or it is on a group or footer row.
    return m_proxy->recordRow(currentIndex());
}

StdGridColumn* StdGridView::focusedColumn() const {
    flushSync();
    return columnForSection(currentIndex().column());
}

void StdGridView::setFocusedColumn(StdGridColumn* column) {
    // Nothing happens without a current index or when the column's field is not shown. NoUpdate
    // leaves the selection alone.
    if (!column || column->m_section < 0) return;
    QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    selectionModel()->setCurrentIndex(cur.siblingAtColumn(column->m_section), QItemSelectionModel::NoUpdate);
}

void StdGridView::focusRecord(int row, StdGridColumn* column) {
    flushSync();
    // With no usable column, the current column is used, or section 0 when there is none.
    int section = column && column->m_section >= 0 ? column->m_section : std::max(currentIndex().column(), 0);
    QModelIndex idx = shownIndexForRecord(row, section);
    if (idx.isValid()) setCurrentIndex(idx);
}

QModelIndex StdGridView::shownIndexForRecord(int row, int section) {
    // A record inside a closed group opens it; the rows that come are not a move of the focus.
    ++m_syncing;
    m_proxy->revealRecord(row);
    --m_syncing;
    // An invalid index means the record is filtered out.
    return m_proxy->indexForRecord(row, section);
}

void StdGridView::syncViewToDataSet() {
    // Clears the pending flag first, so a later flushSync does not repeat this sync.
    m_syncPending = false;
    if (m_syncing || !m_model) return;
    int row = m_model->currentRow();
    QModelIndex cur = currentIndex();
    // With no current record, m_lastRow becomes -1 and no signal is sent.
    if (row < 0) {
        m_lastRow = -1;
        return;
    }
    if (m_proxy->recordRow(cur) == row) return;
    int section = cur.isValid() ? cur.column() : -1;
    // A hidden or missing column gives way to the first visible one, or to section 0 when none is
    // visible.
    if (section < 0 || m_header->isSectionHidden(section)) {
        QList<StdGridColumn*> shown = visibleColumns();
        section = shown.isEmpty() ? 0 : shown.first()->m_section;
    }
    QModelIndex idx = shownIndexForRecord(row, section);
    if (!idx.isValid()) return;
    // The raised counter keeps currentChanged from moving the dataset back while the focus follows
    // it.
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
    // Sent only when the record really changed; the -2 sentinel always counts as a change.
    if (previous != row) emit focusedRowChanged(previous, row);
}

void StdGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The column signals fire even while the focus is following the dataset. Only the push of the
    // row to the dataset is held back.
    QTreeView::currentChanged(current, previous);
    StdGridColumn* col = columnForSection(current.column());
    if (col != m_lastColumn) {
        StdGridColumn* old = m_lastColumn;
        m_lastColumn = col;
        emit focusedColumnChanged(old, col);
        if (col) emit columnEntered(col);
    }
    if (m_syncing) return;
    int row = m_proxy->recordRow(current);
    // Nothing moves for group or footer rows, or when the dataset is already on that record.
    if (row < 0 || !m_model || row == m_model->currentRow()) return;
    moveDataSetTo(row);
}

void StdGridView::moveDataSetTo(int row) {
    TDataSet* ds = dataSet();
    if (!ds || !ds->Active()) return;
    // Exceptions from Cancel, Post, CheckBrowseMode or setRecNo are kept until the counter is
    // balanced and the focus is consistent, and only then handled.
    std::exception_ptr failure;
    ++m_syncing;
    try {
        int target = row;
        if (ds->State() == dsInsert) {
            int inserted = m_model->currentRow();
            if (!ds->Modified()) {
                // An untouched new record goes away, as in the platform's grid.
                ds->Cancel();
                // Cancelling the inserted record moves the rows after it up by one. If the record
                // was inserted at 3 and the target is 5, the move goes to 4.
                if (target > inserted) --target;
            } else {
                ds->Post();
            }
        } else if (ds->State() == dsEdit) {
            ds->CheckBrowseMode();
        }
        // setRecNo counts from 1, while rows count from 0.
        ds->setRecNo(target + 1);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_syncing;
    // On success the focus is where it was put; after a refused post it goes back to the
    // record that is still being edited.
    QModelIndex cur = currentIndex();
    // A refused post or a shifted target leaves the focus on another record. Resetting m_lastRow
    // to -2 makes the resync send focusedRowChanged.
    if (m_proxy->recordRow(cur) != m_model->currentRow()) {
        m_lastRow = -2;
        syncViewToDataSet();
    } else if (m_lastRow != m_model->currentRow()) {
        int previous = m_lastRow;
        m_lastRow = m_model->currentRow();
        emit focusedRowChanged(previous, m_lastRow);
    }
    if (failure) HandleException(failure);
}

QList<int> StdGridView::selectedRows() const {
    flushSync();
    QList<int> out;
    if (!selectionModel()) return out;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Group and footer rows in the selection are left out.
    for (const QModelIndex& i : rows)
        if (int r = m_proxy->recordRow(i); r >= 0) out << r;
    // The rows come back in grid order, not in the order they were selected.
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return m_proxy->positionOfRecord(a) < m_proxy->positionOfRecord(b); });
    return out;
}

void StdGridView::selectRow(int row, bool on) {
    QModelIndex idx = m_proxy->indexForRecord(row);
    // When indexForRecord gives no index, nothing is selected or deselected; closed groups are not
    // opened.
    if (!idx.isValid()) return;
    selectionModel()->select(idx, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                      QItemSelectionModel::Rows);
}

void StdGridView::selectAll() {
    // Select-all is ignored in single selection mode.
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
    // stable_sort keeps the column order among equal keys. A grouped column with sort index 3
    // still comes before an ungrouped one with index 1.
    std::stable_sort(out.begin(), out.end(), [](StdGridColumn* a, StdGridColumn* b) {
        // Grouped columns first, in group order; then the others in their sort order.
        int ga = a->m_groupIndex < 0 ? INT_MAX : a->m_groupIndex;
        int gb = b->m_groupIndex < 0 ? INT_MAX : b->m_groupIndex;
        if (ga != gb) return ga < gb;
        return a->m_sortIndex < b->m_sortIndex;
    });
    return out;
}

void StdGridView::sortByColumn(StdGridColumn* column, Qt::KeyboardModifiers modifiers) {
    if (!column) return;
    if (modifiers & Qt::ControlModifier) {
        // A grouped column keeps its place at the front of the sort.
        if (column->m_groupIndex >= 0) return;
        setSortOrder(column, GridSortOrder::None);
        return;
    }
    // An ascending column turns descending; an unsorted or descending column turns ascending.
    GridSortOrder next = column->m_sortOrder == GridSortOrder::Ascending ? GridSortOrder::Descending
                                                                         : GridSortOrder::Ascending;
    // Without Shift, every other ungrouped column loses its sort. Grouped columns always keep
    // theirs.
    if (!(modifiers & Qt::ShiftModifier))
        for (StdGridColumn* c : std::as_const(m_columns))
            if (c != column && c->m_groupIndex < 0) {
                c->m_sortOrder = GridSortOrder::None;
                c->m_sortIndex = -1;
            }
    setSortOrder(column, next);
}

void StdGridView::setSortOrder(StdGridColumn* column, GridSortOrder order) {
    if (!column) return;
    if (order == GridSortOrder::None) {
        column->m_sortOrder = GridSortOrder::None;
        column->m_sortIndex = -1;
    } else {
        // A newly sorted column goes after the highest index. Indexes 0 and 2 give it 3, and
        // markSortedColumns renumbers them all to 0, 1, 2 afterwards.
        if (column->m_sortOrder == GridSortOrder::None) {
            int last = -1;
            for (StdGridColumn* c : std::as_const(m_columns))
                last = std::max(last, c->m_sortIndex);
            column->m_sortIndex = last + 1;
        }
        column->m_sortOrder = order;
    }
    applySort();
    emit sortingChanged();
}

void StdGridView::clearSorting() {
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_groupIndex < 0) {
            c->m_sortOrder = GridSortOrder::None;
            c->m_sortIndex = -1;
        }
    applySort();
    emit sortingChanged();
}

void StdGridView::showSortOrder(const QList<std::pair<StdGridColumn*, GridSortOrder>>& order) {
    // Ungrouped columns are numbered after the grouped ones. Null entries, grouped columns and
    // None orders are skipped, and sortingChanged is not emitted.
    int next = 0;
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_groupIndex >= 0) next = std::max(next, c->m_sortIndex + 1);
    for (StdGridColumn* c : std::as_const(m_columns))
        if (c->m_groupIndex < 0) {
            c->m_sortOrder = GridSortOrder::None;
            c->m_sortIndex = -1;
        }
    for (const auto& [c, o] : order)
        if (c && c->m_groupIndex < 0 && o != GridSortOrder::None) {
            c->m_sortOrder = o;
            c->m_sortIndex = next++;
        }
    applySort();
}

void StdGridView::applySort() {
    QList<GridProxyModel::SortKey> keys = markSortedColumns();
    // Server mode: the rows stay as the server sent them.
    if (!m_serverMode) m_proxy->setSortKeys(keys);
}

QList<GridProxyModel::SortKey> StdGridView::markSortedColumns() {
    // Sort indexes are renumbered 0.. in the order that counts (grouped columns first).
    QList<StdGridColumn*> sorted = sortedColumns();
    QHash<int, GridHeaderView::SortMark> marks;
    QList<GridProxyModel::SortKey> keys;
    for (int i = 0; i < sorted.size(); ++i) {
        StdGridColumn* c = sorted[i];
        // Every sorted column is renumbered, including those whose field does not show. Only shown
        // columns give a key and a mark, and marks count from 1.
        c->m_sortIndex = i;
        bool desc = c->m_sortOrder == GridSortOrder::Descending;
        if (c->m_section >= 0) {
            marks.insert(c->m_section, {desc, i + 1});
            keys << GridProxyModel::SortKey{c->m_section, desc};
        }
    }
    m_header->setSortMarks(marks, int(sorted.size()));
    return keys;
}

void StdGridView::headerClicked(int section, Qt::KeyboardModifiers modifiers) {
    StdGridColumn* c = columnForSection(section);
    if (!c) return;
    emit titleClicked(c);
    // In server mode the server sorts: a column it cannot sort by (looked up, calculated, no
    // field) gets no mark, so the marks keep showing the order the rows have.
    if (m_serverMode && !(c->Field() && c->Field()->FieldKind == fkData)) return;
    RunGuarded([&] { sortByColumn(c, modifiers); });
}

// ---------------------------------------------------------------------------------------
// Painting

void StdGridView::paintEvent(QPaintEvent* e) {
    // Pending focus moves are applied before painting, so the current row is drawn in its new
    // place.
    flushSync();
    QTreeView::paintEvent(e);
    // The no-data text is centred 8 pixels below the top, in a prompt colour that reads on the
    // viewport's background.
    if (m_proxy->rowCount() == 0 && !m_noDataText.isEmpty()) {
        QPainter p(viewport());
        p.setPen(PromptColor(palette(), viewport()->palette().color(viewport()->backgroundRole())));
        p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_noDataText);
    }
}

void StdGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    auto kind = m_proxy->rowKind(index);
    if (kind == GridProxyModel::GroupRow) {
        // A group row spans the width: the branch mark, then "caption : value (n)".
        QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
        bool selected = selectionModel()->isRowSelected(index.row(), index.parent());
        painter->fillRect(row, selected ? palette().color(QPalette::Highlight)
                                        : palette().color(QPalette::Button).lighter(108));
        QRect branch = groupBranchRect(index, option.rect);
        drawBranches(painter, branch, index);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter->drawText(row.adjusted(branch.right() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        // The focus frame shows only on the current row, and only while the view has focus.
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
        int recordNo = m_proxy->recordRow(index) + 1;
        QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
        // Stripes use the 1-based record number, so dataset row 0 gets the odd style.
        const TcxStyle* stripe = recordNo % 2 == 0 ? m_styleEven : m_styleOdd;
        if (stripe && stripe->Color.isValid()) painter->fillRect(row, stripe->Color);
        if (m_rowPainter) {
            bool selected = selectionModel()->isRowSelected(index.row(), index.parent());
            bool currentSelected =
                selected && currentIndex().row() == index.row() && currentIndex().parent() == index.parent();
            // save and restore keep the row painter's pen, brush and font changes from reaching
            // the cells drawn after it.
            painter->save();
            m_rowPainter(painter, row, recordNo, currentSelected, palette());
            painter->restore();
        }
    }
    QTreeView::drawRow(painter, option, index);
}

void StdGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    if (m_proxy->rowKind(index) == GridProxyModel::GroupRow) {
        QStyleOption opt;
        opt.initFrom(this);
        int w = indentation();
        // The indicator takes the last indentation-wide strip of the rect. Its open state comes
        // from the proxy, not from the tree.
        opt.rect = QRect(rect.right() - w + 1, rect.top(), w, rect.height());
        opt.state = QStyle::State_Item | QStyle::State_Children;
        if (m_proxy->isExpanded(index)) opt.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, painter, this);
        return;
    }
    // Data rows under groups are only indented.
}

// ---------------------------------------------------------------------------------------
// Filtering

QString StdGridView::filterText() const {
    // Field names that have a column get that column's caption; the field itself always comes from
    // the dataset.
    return m_filter.text([this](const QString& name, QString* caption) -> const TField* {
        if (StdGridColumn* c = columnByFieldName(name)) *caption = c->Caption();
        return fieldOf(name);
    });
}

void StdGridView::setFilter(const GridFilterList& filter, bool active) {
    GridFilterList old = m_filter;
    m_filter = filter;
    m_filterActive = active;
    // The form hears first (server mode builds its SQL from this); then the rows follow.
    try {
        // The text is built only for a non-empty filter. The last argument says whether rows are
        // actually filtered.
        emit filterChanging(m_filter, m_filter.isEmpty() ? QString() : filterText(),
                            m_filterActive && !m_filter.isEmpty());
    } catch (...) {
        // When a listener throws, the previous criteria and their header marks come back and the
        // exception goes on to the caller.
        m_filter = old;
        updateFilterMarks();
        throw;
    }
    // In server mode the proxy gets no filter; the rows that come back are already the server's
    // filtered set.
    if (!m_serverMode) m_proxy->setFilter(m_filter, m_filterActive);
    updateFilterMarks();
    relayoutBars();
    // Filtering can move the current record's line or drop it, so the focus is placed again.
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
    int result = Ui().runModal(builder);
    // Deleted later only if the dialog still exists after the modal run. Only mrOk counts as
    // accepted.
    if (guard) guard->deleteLater();
    return result == mrOk;
}

void StdGridView::clearFilter() {
    // Leaves the filter empty but active.
    setFilter(GridFilterList(), true);
}

void StdGridView::updateFilterMarks() {
    QList<int> sections;
    // Marks show only while the filter is active, and only for fields whose column is shown.
    if (m_filterActive)
        for (const QString& name : m_filter.fieldNames())
            if (StdGridColumn* c = columnByFieldName(name); c && c->m_section >= 0) sections << c->m_section;
    m_header->setFilteredSections(sections);
    m_filterBox->refresh();
}
