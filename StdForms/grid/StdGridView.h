#pragma once
#include "DataAwareControl.h"
#include "DataModuleStyles.h"
#include "GridFilterList.h"
#include "GridProxyModel.h"
#include "StdGridColumn.h"
#include "TranslatableComponent.h"

#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <functional>

class DataSetModel;
class GridBandHeader;
class GridFilterBox;
class GridFilterRow;
class GridFooter;
class GridGroupByBox;
class GridHeaderView;
class GridItemDelegate;
class IniFile;
class QLabel;
class QMenu;
class TDataSet;
class TDataSource;
class TField;

// What an editor of a cell or of the filter row is made of.
enum class GridEditorKind { Auto, Text, MaskedText, Number, Date, CheckBox, Memo, LookupCombo };

// The grid every list, detail grid and lookup shows its data in: a tree view over the
// dataset's model through one sort and group proxy. The focused row is the dataset's current
// record, both ways; the selection is a set of rows of its own. In server mode (the list
// grid) the view only records sorting and filtering and tells the form, which asks the
// server; in local mode the proxy sorts and filters the rows it has.
class StdGridView : public QTreeView, public TranslatableComponent, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(bool Editing READ Editing WRITE setEditing)
    Q_PROPERTY(bool Inserting READ Inserting WRITE setInserting)
    Q_PROPERTY(bool Deleting READ Deleting WRITE setDeleting)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool FilterRowVisible READ FilterRowVisible WRITE setFilterRowVisible)
    Q_PROPERTY(bool GroupByBoxVisible READ GroupByBoxVisible WRITE setGroupByBoxVisible)
    Q_PROPERTY(bool FooterVisible READ FooterVisible WRITE setFooterVisible)
    Q_PROPERTY(bool GroupFootersVisible READ GroupFootersVisible WRITE setGroupFootersVisible)
    Q_PROPERTY(bool ColumnAutoWidth READ ColumnAutoWidth WRITE setColumnAutoWidth)
    Q_PROPERTY(bool BandsVisible READ BandsVisible WRITE setBandsVisible)
    Q_PROPERTY(bool ServerMode READ ServerMode WRITE setServerMode)
public:
    // The interface texts a form may replace (the form's show does for Turkish).
    enum GridText { GroupByBoxText, ApplyFilterText, FilterEmptyText, BandsCustomizeText };
    enum class FilterBoxMode { Never, WhenSet, Always };

    explicit StdGridView(QWidget* parent = nullptr);
    ~StdGridView() override;

    // Data. The view makes its own model on the data source, or shows one it is given.
    void setDataSource(TDataSource* source);
    TDataSource* DataSource() const override;
    void setDataSetModel(DataSetModel* model);
    DataSetModel* dataSetModel() const { return m_model; }
    GridProxyModel* proxy() const { return m_proxy; }
    TDataSet* dataSet() const;
    TField* fieldOf(const QString& fieldName) const;

    // Columns, left to right. Without columns of its own the view makes one per visible
    // field whenever the dataset opens.
    const QList<StdGridColumn*>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    StdGridColumn* column(int index) const { return m_columns.value(index); }
    StdGridColumn* columnByFieldName(const QString& fieldName) const;
    StdGridColumn* createColumn(const QString& fieldName);
    void removeColumn(StdGridColumn* column);
    void clearColumns();
    void createDefaultColumns();
    void moveColumn(StdGridColumn* column, int toIndex);
    int columnIndex(const StdGridColumn* column) const;
    StdGridColumn* columnForSection(int section) const;
    GridHeaderView* gridHeader() const { return m_header; }

    // Options.
    bool Editing() const { return m_editing; }
    void setEditing(bool on);
    bool Inserting() const { return m_inserting; }
    void setInserting(bool on) { m_inserting = on; }
    bool Deleting() const { return m_deleting; }
    void setDeleting(bool on) { m_deleting = on; }
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    bool FilterRowVisible() const { return m_filterRowVisible; }
    void setFilterRowVisible(bool on);
    bool GroupByBoxVisible() const { return m_groupByBoxVisible; }
    void setGroupByBoxVisible(bool on);
    bool FooterVisible() const { return m_footerVisible; }
    void setFooterVisible(bool on);
    bool GroupFootersVisible() const;
    void setGroupFootersVisible(bool on);
    FilterBoxMode filterBoxMode() const { return m_filterBoxMode; }
    void setFilterBoxMode(FilterBoxMode mode);
    bool ColumnAutoWidth() const { return m_autoWidth; }
    void setColumnAutoWidth(bool on);
    bool BandsVisible() const { return m_bandsVisible; }
    void setBandsVisible(bool on);
    bool ServerMode() const { return m_serverMode; }
    void setServerMode(bool on);

    // Bands: captions over groups of columns (a column's Band is the index here).
    QStringList bands() const { return m_bands; }
    void setBands(const QStringList& captions);
    bool bandVisible(int band) const { return !m_hiddenBands.contains(band); }
    void setBandVisible(int band, bool on);
    // Moves a band with its columns to another place among the bands.
    void moveBand(int from, int to);

    // Texts shown by the grid's parts.
    QString text(GridText which) const { return m_texts[which]; }
    // A value of a field as group rows, printouts and exports show it: Booleans as Evet/Hayır.
    static QString cellText(const TField* field, const QVariant& value);
    // The text of a row's cell wherever the grid hands it out (copy, exports, printout): a
    // masked cell's stars, the column's own Boolean texts, else cellText.
    QString cellTextAt(int row, StdGridColumn* column) const;
    void setText(GridText which, const QString& text);
    QString filterRowInfoText() const { return m_filterRowInfo; }
    QString noDataText() const { return m_noDataText; }

    // Styles: the cells, even and odd rows (nullptr: none). A row painter, when set, paints
    // the background of each data row (recordNo is the dataset's 1-based number) before the
    // cells; DrawStripedRow of the runtime services fits.
    void setStyles(const TcxStyle* content, const TcxStyle* even, const TcxStyle* odd);
    const TcxStyle* contentStyle() const { return m_styleContent; }
    const TcxStyle* evenStyle() const { return m_styleEven; }
    const TcxStyle* oddStyle() const { return m_styleOdd; }
    using RowPainter =
        std::function<void(QPainter*, const QRect&, int recordNo, bool currentRowSelected, const QPalette&)>;
    void setRowPainter(RowPainter painter);
    const RowPainter& rowPainter() const { return m_rowPainter; }
    // Chooses the editor of a column's cells (filterRow: of its filter-row cell).
    using EditorHook = std::function<void(StdGridColumn* column, bool filterRow, GridEditorKind& kind)>;
    EditorHook OnGetPropertiesForEdit;
    GridEditorKind editorKind(StdGridColumn* column, bool filterRow) const;

    // Focus and selection.
    int focusedRow() const; // row of the dataset model, -1 without one
    StdGridColumn* focusedColumn() const;
    void setFocusedColumn(StdGridColumn* column);
    void focusRecord(int row, StdGridColumn* column = nullptr);
    QList<int> selectedRows() const; // rows of the dataset model, in grid order
    int selectedRowCount() const { return int(selectedRows().size()); }
    void selectRow(int row, bool on = true);
    void selectAll() override;
    void clearSelection();
    // Deletes the selected rows (the focused one when none) after the usual question; false
    // when the user said no or nothing could be deleted.
    bool deleteSelectedRows();
    // Deletes these rows of the dataset model without asking; a failing delete raises and
    // leaves the rows after it.
    void deleteRecords(const QList<int>& rows);
    // The open cell editor, nullptr when none.
    QWidget* cellEditor() const;
    // Stores the open cell editor's value into the record and closes it; false when the field
    // cannot take its text (the user is told and the editor stays open).
    bool postEditor();
    // Del on a lookup cell: the lookup's key fields are emptied through the data source, as an
    // editor's change would be (AutoEdit, read-only); false when nothing could change.
    bool clearLookupCell();

    // Sorting: click sorts by one column, Shift adds, Ctrl removes. Grouped columns always
    // lead the sort.
    void sortByColumn(StdGridColumn* column, Qt::KeyboardModifiers modifiers);
    void setSortOrder(StdGridColumn* column, GridSortOrder order);
    void clearSorting();
    QList<StdGridColumn*> sortedColumns() const;
    // The sort the rows really have, as the server sorted them: the columns given, in order,
    // carry the marks; every other column not grouped loses its own. No sortingChanged.
    void showSortOrder(const QList<std::pair<StdGridColumn*, GridSortOrder>>& order);

    // Filtering.
    const GridFilterList& filter() const { return m_filter; }
    bool filterActive() const { return m_filterActive; }
    QString filterText() const;
    // Hands the tree with its text to filterChanging, then applies it; the form may read
    // the tree there.
    void setFilter(const GridFilterList& filter, bool active = true);
    void setFilterActive(bool on);
    void clearFilter();
    // Opens the filter builder; true when a filter was applied.
    bool showFilterBuilder();
    GridFilterRow* filterRow() const { return m_filterRow; }
    GridFilterBox* filterBox() const { return m_filterBox; }

    // Grouping and summaries.
    void groupByColumn(StdGridColumn* column, int groupIndex = -1);
    void ungroupColumn(StdGridColumn* column);
    void clearGrouping();
    QList<StdGridColumn*> groupedColumns() const;
    GridGroupByBox* groupByBox() const { return m_groupBox; }
    GridFooter* footer() const { return m_footer; }
    // Open and closed groups (a group row's index); the branch mark, a double click, Left and
    // Right, + and - do the same.
    bool isGroupExpanded(const QModelIndex& groupRow) const;
    void setGroupExpanded(const QModelIndex& groupRow, bool open);
    // Data rows and group footers under groups are indented by this much.
    int groupIndent(const QModelIndex& index) const;
    void setSummary(StdGridColumn* column, GridSummaryKind kind);
    QString footerText(StdGridColumn* column) const;

    // Width of the content (sampled) and the caption.
    void bestFit(StdGridColumn* column);
    void bestFitAll();
    void showColumnChooser();
    // The header's menu for a column (nullptr: for the header as a whole).
    QMenu* createHeaderMenu(StdGridColumn* column, QWidget* parent = nullptr);
    // Copy: the selected rows (else the focused one), visible columns, field texts.
    QString selectionText() const;
    void copyToClipboard();

    // Layout storage in an INI file under the view's name; other sections stay.
    bool saveLayout(IniFile& file, const QString& section = QString());
    bool restoreLayout(IniFile& file, const QString& section = QString());

    // Columns that show, left to right (visible and not grouped), for exports and printing.
    QList<StdGridColumn*> visibleColumns() const;

    // TranslatableComponent: bands are the items; the empty texts of the filter row and of a
    // grid without rows.
    int translatableItemCount() const override { return int(m_bands.size()); }
    QString translatableItem(int index) const override { return m_bands.value(index); }
    void setTranslatableItem(int index, const QString& caption) override;
    void setEmptyTexts(const QString& filterRowInfo, const QString& noDataText) override;
    bool isGridView() const override { return true; }

    // DataAwareControl: rights switch the grid's editing.
    QWidget* controlWidget() override { return this; }
    void setDataChangeAllowed(bool on) override { setEditing(on); }
    bool dataChangeAllowed() const override { return Editing(); }
    bool isDataGrid() const override { return true; }

    // Used by the columns.
    void columnChanged(StdGridColumn* column);
    void columnFieldChanged(StdGridColumn* column);

signals:
    void focusedRowChanged(int previousRow, int row);
    void focusedColumnChanged(StdGridColumn* previous, StdGridColumn* current);
    void columnEntered(StdGridColumn* column);
    void titleClicked(StdGridColumn* column);
    void cellClicked(StdGridColumn* column, int row);
    void cellDoubleClicked(StdGridColumn* column, int row);
    void ellipsisButtonClicked(StdGridColumn* column);
    void sortingChanged();
    void filterChanging(const GridFilterList& filter, const QString& text, bool active);
    void filterChanged();
    void columnMoved(StdGridColumn* column, int fromIndex, int toIndex);
    void groupingChanged();

protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class GridFilterRow;
    friend class GridGroupByBox;
    friend class GridFooter;
    void modelWasReset();
    void rowsRenewed();
    void bindColumns();
    // The width a column made for a field starts with.
    int defaultWidth(const StdGridColumn* column) const;
    // What shows a column's title and the longest of its first values (up to 40 characters).
    int contentWidth(const StdGridColumn* column) const;
    void applyColumns();
    void applySort();
    QList<GridProxyModel::SortKey> markSortedColumns();
    void applyGrouping();
    // The index of a dataset row, the groups above it opened; invalid when it is filtered out.
    QModelIndex shownIndexForRecord(int row, int section);
    // Where a group row's branch mark sits in a row of the viewport.
    QRect groupBranchRect(const QModelIndex& groupRow, const QRect& row) const;
    // Left, Right, + and - on a group row; false when the key is not one of those or the row
    // is not a group row.
    bool groupKey(const QModelIndex& groupRow, int key);
    void syncViewToDataSet();
    void flushSync() const;
    void moveDataSetTo(int row);
    void dataSetChanged(TField* field);
    void sectionResized(int section, int oldSize, int newSize);
    void sectionMoved(int section, int oldVisual, int newVisual);
    void headerClicked(int section, Qt::KeyboardModifiers modifiers);
    void headerMenu(const QPoint& pos);
    void fitColumnsToWidth();
    void updateBars();
    void relayoutBars();
    void updateFilterMarks();
    void dragOutStarted(int section, const QPoint& global);
    void dragOutMoved(int section, const QPoint& global);
    void dragOutFinished(int section, const QPoint& global);
    void groupBoxDrop(StdGridColumn* column, const QPoint& global);
    bool insertOrAppend(bool append);

    QPointer<TDataSource> m_source;
    DataSetModel* m_model = nullptr;
    bool m_ownModel = false;
    GridProxyModel* m_proxy = nullptr;
    GridHeaderView* m_header = nullptr;
    GridItemDelegate* m_delegate = nullptr;
    GridGroupByBox* m_groupBox = nullptr;
    GridBandHeader* m_bandHeader = nullptr;
    GridFilterRow* m_filterRow = nullptr;
    GridFooter* m_footer = nullptr;
    GridFilterBox* m_filterBox = nullptr;
    QLabel* m_dragLabel = nullptr;
    QMetaObject::Connection m_dataLink;

    QList<StdGridColumn*> m_columns;
    bool m_ownColumns = false; // columns made for the fields, remade at every open
    QStringList m_bands;
    QList<int> m_hiddenBands;
    QString m_texts[4];
    QString m_filterRowInfo;
    QString m_noDataText;
    const TcxStyle* m_styleContent = &cxStyleCOntent;
    const TcxStyle* m_styleEven = &cxStyleEven;
    const TcxStyle* m_styleOdd = &cxStyleOdd;
    RowPainter m_rowPainter;

    bool m_editing = false;
    bool m_inserting = false;
    bool m_deleting = false;
    bool m_multiSelect = false;
    bool m_filterRowVisible = false;
    bool m_groupByBoxVisible = false;
    bool m_footerVisible = false;
    FilterBoxMode m_filterBoxMode = FilterBoxMode::WhenSet;
    bool m_autoWidth = false;
    bool m_bandsVisible = false;
    bool m_serverMode = false;

    GridFilterList m_filter;
    bool m_filterActive = true;
    // Layout entries of fields the dataset lacked at the last restore: kept for the next save.
    QStringList m_foreignEntries;
    int m_syncing = 0;
    bool m_syncPending = false;
    QTimer m_syncTimer;
    QPersistentModelIndex m_tickPressed; // a tick cell pressed while no editor was open
    int m_applying = 0;
    bool m_inGeometry = false;
    StdGridColumn* m_lastColumn = nullptr;
    int m_lastRow = -1;
};
