#pragma once
#include "GridFilterList.h"
#include "GridSummary.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QPointer>

#include <functional>

#include <map>
#include <memory>
#include <vector>

class DataSetModel;
class TField;

// The grid's one proxy between the flat dataset model and the view. Local: it filters by the
// criteria tree and sorts by the sort keys. Server: rows stay in the dataset's order and number.
// Either way grouped columns make groups over runs of equal values, with an optional footer row
// per group. The view gets one flat list of lines: a group's row, then (while the group is open)
// its subgroups or its data rows, then its footer. The proxy keeps which groups are open, so the
// view holds no state per group: grouping 100,000 rows costs what building the lines costs.
// Without grouping, sorting or filtering the mapping is the identity and costs nothing per row.
class GridProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum RowKind { DataRow, GroupRow, GroupFooterRow };
    enum Role { RowKindRole = Qt::UserRole + 100, RecordRowRole, GroupLevelRole };
    struct SortKey {
        int column;
        bool descending;
        bool operator==(const SortKey& o) const { return column == o.column && descending == o.descending; }
    };
    // A group level: the source column and the caption its group rows start with.
    struct GroupLevel {
        int column;
        QString caption;
    };

    explicit GridProxyModel(QObject* parent = nullptr);
    ~GridProxyModel() override;

    void setSourceModel(QAbstractItemModel* source) override;
    DataSetModel* dataSetModel() const;

    bool isLocal() const { return m_local; }
    void setLocal(bool on);
    // Sort keys apply in local mode only; group levels in both modes (grouped columns lead
    // the keys, the caller puts them first).
    void setSortKeys(const QList<SortKey>& keys);
    // Sort keys, when given, change with the levels in the same rebuild.
    void setGroupLevels(const QList<GroupLevel>& levels, const QList<SortKey>* sortKeys = nullptr);
    const QList<GroupLevel>& groupLevels() const { return m_groups; }
    void setFilter(const GridFilterList& filter, bool active);
    void setGroupFooters(bool on);
    bool groupFooters() const { return m_groupFooters; }
    void setSummary(int column, GridSummaryKind kind);
    GridSummaryKind summaryKind(int column) const { return m_summaries.value(column, GridSummaryKind::None); }
    void setHeaderCaption(int column, const QString& caption);
    // The font a column's title shows in; an invalid variant gives the header's own.
    void setHeaderFont(int column, const QVariant& font);

    RowKind rowKind(const QModelIndex& index) const;
    // The dataset row (0-based view row of the dataset) a data row shows; -1 for others.
    int recordRow(const QModelIndex& index) const;
    QModelIndex indexForRecord(int recordRow, int column = 0) const;
    // Data rows that pass the filter, in grid order.
    int recordCount() const;
    int recordAt(int position) const;
    // The place of a dataset row in grid order; -1 when it is filtered out.
    int positionOfRecord(int recordRow) const;
    // Summary text of a column over the rows of a group (its row or its footer), or over every
    // row for an invalid index.
    QString summaryText(const QModelIndex& group, int column) const;
    QVariant summaryValue(const QModelIndex& group, int column) const;
    int groupRowCount(const QModelIndex& group) const;

    // Groups by number (-1: every row), whether their rows show or not.
    QString groupText(int group) const; // "caption : value (count)"
    QString groupSummaryText(int group, int column) const;
    QVariant groupSummaryValue(int group, int column) const;
    // Every line with all groups open, in order: a data line gives its dataset row as ref, a
    // group or footer line its group; level is the group's depth, or for a data line the number
    // of groups above it.
    void walkAllLines(const std::function<void(RowKind kind, int level, int ref)>& line) const;

    // Open and closed groups. A rebuild (sort, filter, new rows) opens every group again.
    bool isExpanded(const QModelIndex& groupRow) const;
    void setExpanded(const QModelIndex& groupRow, bool open);
    // Opens the closed groups above a dataset row; false when no line holds it (filtered out).
    bool revealRecord(int recordRow);
    // Rebuilds the rows now (sorting and filtering do this themselves).
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;

    // Forgets the cached cell flags (the dataset may have become editable).
    void invalidateFlags() { m_flags.clear(); }

signals:
    // Rows came back from a rebuild, or values changed: footers repaint.
    void summariesChanged();
    // The dataset model was reset to rows of the same number and shape while the mapping is
    // the identity, or flat rows were sorted anew: every cell may hold another value, the rows
    // stay where they are, so the tree keeps its layout and only repaints. The fields may be
    // new objects.
    void rowsRenewed();

private:
    struct Node {
        Node* parent = nullptr;
        int level = -1; // -1 for the root
        int first = 0;  // position of the subtree's first row in the row order
        int count = 0;  // rows in the subtree
        bool expanded = true;
        std::vector<Node*> children; // held by m_nodes
        bool leaf() const { return children.empty(); }
    };
    // A line of the grouped view: a data row by its position in the row order, or a group's
    // row or footer by the group's number in m_nodes.
    struct Line {
        RowKind kind;
        int ref;
    };

    // The values of one sort column in comparable form, computed once per rebuild.
    struct SortColumn;
    struct SortBy;
    const SortColumn& sortKeysOf(int column, TField* field);
    // The rows or their values changed: sort keys and the last order no longer hold.
    void forgetKeys();
    void rebuild();
    void rebuildRows();
    void buildGroups(const std::vector<SortBy>& keys);
    void renumber(Node* node, int& position);
    void collectLeaves(Node* node);
    // The lines of the open groups, and the line of each position.
    void buildLines();
    void appendLines(const Node* node, std::vector<Line>& out, bool allOpen = false) const;
    void mapPositionsToLines();
    int lineCount() const { return m_grouped ? int(m_lines.size()) : m_root.count; }
    // The line a data row at this position shows on; -1 inside a closed group.
    int lineOfPosition(int position) const;
    bool shown(const Node* node) const;           // it and every group above it are open
    Node* nodeOf(const QModelIndex& index) const; // the group of a group or footer row
    Node* nodeAt(int group) const;
    int groupNumber(const Node* node) const { return node == &m_root ? -1 : int(node - m_nodes.data()); }
    Node* leafAt(int position) const;
    bool identity() const { return m_identity; }
    int rowAt(int position) const { return m_identity ? position : m_rows[size_t(position)]; }
    TField* fieldOf(int column) const;
    Qt::ItemFlags dataFlags(int column) const;
    QVariant valueOf(int row, int column) const;
    // Whether a cell shows the mask its owner puts on it (an empty secret shows empty).
    bool maskedAt(int row, const TField* field) const;
    const GridSummary& summaryOf(const Node* node, int column) const;

    void sourceAboutToReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceLayoutChanged();

    QPointer<DataSetModel> m_source;
    QList<QMetaObject::Connection> m_links;
    bool m_local = false;
    bool m_identity = true;
    bool m_resetting = false;
    QList<SortKey> m_sort;
    QList<GroupLevel> m_groups;
    GridFilterList m_filter;
    bool m_filterActive = false;
    bool m_groupFooters = false;
    QHash<int, GridSummaryKind> m_summaries;
    QHash<int, QString> m_captions;
    QHash<int, QVariant> m_headerFonts;

    Node m_root;
    std::vector<Node> m_nodes;     // the group nodes under m_root, made in one go per rebuild
    std::vector<int> m_rows;       // row order: dataset rows, when not the identity
    std::vector<int> m_positionOf; // dataset row -> position in m_rows, -1 when filtered out
    std::vector<Node*> m_leaves;   // leaf groups in order (the root alone without grouping)
    bool m_grouped = false;        // the rows are grouped: the view shows m_lines
    std::vector<Line> m_lines;
    std::vector<int> m_lineOf; // position -> line, -1 inside a closed group (grouped only)
    int m_sourceRows = 0;
    // Pending structural change of the identity mapping.
    bool m_forwarding = false;
    mutable std::map<std::pair<const Node*, int>, GridSummary> m_summaryCache;
    // Sort keys by source column, made when a sort or grouping first needs them.
    std::vector<std::unique_ptr<SortColumn>> m_sortKeys;
    std::vector<std::unique_ptr<SortColumn>> m_spareKeys; // forgotten keys, kept for their memory
    // The keys m_rows was last sorted by, while it holds that order of the same rows: a rebuild
    // by the same keys (grouping by the sorted column, or taking that grouping away) keeps it.
    QList<SortKey> m_orderKeys;
    bool m_orderValid = false;
    // Flags of data cells by column: the same for every row, asked for every row.
    mutable std::vector<Qt::ItemFlags> m_flags;
    int m_columnCount = 0;
    int m_resetRows = 0, m_resetColumns = 0;
    bool m_resetIdentity = false;
    bool m_removeReset = false;
};
