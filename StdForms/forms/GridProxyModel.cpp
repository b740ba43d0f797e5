/*
 * Sits between the dataset model and the grid. When local it filters and sorts the records itself;
 * it also groups them into a tree of nodes and can add footer rows that show group summaries.
 * rebuildRows makes m_rows (the record order), m_positionOf (its inverse) and the tree, whose
 * leaves cover consecutive ranges of that order; each index keeps its parent node as internal
 * pointer and its row inside that node. With no filter, sort or groups the proxy is an identity
 * and keeps no order. Source changes pass on as exact inserts, removes and data changes where the
 * tree allows and as resets otherwise, and cached sort keys and summaries are dropped on them.
 */
#include "GridProxyModel.h"

#include "DataSetModel.h"
#include "StdGridView.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TurkishText.h"

#include <algorithm>
#include <numeric>

// The sort keys of one column for every row of the dataset.
struct GridProxyModel::SortColumn {
    // The enum order is the comparison order: in an ascending sort nulls come first, then numbers,
    // then texts.
    enum Kind : char { Null, Number, Text };
    // Holds one kind per dataset row. number and text get that size only when their first value
    // arrives, so a column of texts keeps no number array.
    std::vector<Kind> kind;
    std::vector<double> number;
    // Text keys, one after the other in one buffer: no allocation per row.
    std::u16string keys;
    std::vector<std::pair<uint32_t, uint32_t>> text; // start and length in keys
    size_t texts = 0;                                // rows with a text key

    explicit SortColumn(size_t rows) : kind(rows, Null) {}
    // Empty again, for as many rows, its memory kept.
    void reset(size_t rows) {
        kind.assign(rows, Null);
        number.clear();
        keys.clear();
        text.clear();
        texts = 0;
    }
    // Numbers, dates and flags compare as numbers; texts by their Turkish sort key.
    void set(int row, const QVariant& v, bool numeric) {
        const size_t r = size_t(row);
        if (v.isNull()) return;
        auto num = [&](double x) {
            if (number.empty()) number.resize(kind.size());
            kind[r] = Number;
            number[r] = x;
        };
        if (numeric) return num(v.toDouble());
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return num(double(v.toDateTime().toMSecsSinceEpoch()));
        case QMetaType::QDate:
            return num(double(v.toDate().toJulianDay()));
        case QMetaType::QTime:
            return num(double(v.toTime().msecsSinceStartOfDay()));
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return num(v.toDouble());
        default:
            setText(row, [&] { AppendTurkishSortKey(v.toString(), keys); });
        }
    }
    // A text cell read where it lies.
    void set(int row, const DbCells::TextRef& cell) {
        setText(row, [&] {
            if (cell.string)
                AppendTurkishSortKey(*cell.string, keys);
            else
                AppendTurkishSortKey(cell.utf8, cell.bytes, keys);
        });
    }
    template <typename Append> void setText(int row, Append append) {
        if (text.empty()) text.resize(kind.size());
        // A row that already had a text key is not counted twice.
        if (kind[size_t(row)] != Text) ++texts;
        kind[size_t(row)] = Text;
        const size_t at = keys.size();
        append();
        // Example: with 2 units already in keys, a 3-unit key is recorded as start 2, length 3.
        text[size_t(row)] = {uint32_t(at), uint32_t(keys.size() - at)};
    }
    QStringView keyOf(int row) const {
        const auto [at, length] = text[size_t(row)];
        return QStringView(keys.data() + at, qsizetype(length));
    }
    int compare(int a, int b) const {
        // When every row has a text key, no kind check is needed.
        if (texts == kind.size()) return keyOf(a).compare(keyOf(b));
        const Kind ka = kind[size_t(a)], kb = kind[size_t(b)];
        if (ka != kb) return ka < kb ? -1 : 1;
        if (ka == Number) {
            const double x = number[size_t(a)], y = number[size_t(b)];
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        if (ka == Text) return keyOf(a).compare(keyOf(b));
        return 0;
    }
};

GridProxyModel::GridProxyModel(QObject* parent) : QAbstractProxyModel(parent) {}

GridProxyModel::~GridProxyModel() = default;

// A column of the sort in its direction.
struct GridProxyModel::SortBy {
    const SortColumn* keys;
    int column;
    bool descending;
    // compare ignores descending; the sort's comparator flips the result.
    int compare(int a, int b) const { return keys->compare(a, b); }
};

const GridProxyModel::SortColumn& GridProxyModel::sortKeysOf(int column, TField* field) {
    if (m_sortKeys.size() <= size_t(column)) m_sortKeys.resize(size_t(column) + 1);
    std::unique_ptr<SortColumn>& keys = m_sortKeys[size_t(column)];
    if (!keys) {
        // Made once, for every row, and kept until the rows or their values change: sorting
        // again, the other way or with another key, only compares.
        if (m_spareKeys.empty()) {
            keys = std::make_unique<SortColumn>(size_t(m_sourceRows));
        } else {
            keys = std::move(m_spareKeys.back());
            m_spareKeys.pop_back();
            keys->reset(size_t(m_sourceRows));
        }
        const bool numeric = field->IsNumeric();
        // Text cells are read where they lie, no value made of them.
        TDataSet* ds = numeric ? nullptr : m_source->Source() ? m_source->Source()->DataSet() : nullptr;
        DbCells::TextRef cell;
        if (ds) {
            // The plain keys of the texts in one block of their size, not grown by copying.
            size_t units = 0;
            // textAt runs twice per row: once here to size the buffer and once below to fill it.
            for (int r = 0; r < m_sourceRows; ++r)
                if (ds->textAt(m_source->dataSetRow(r), field, &cell))
                    units += size_t(cell.string ? cell.string->size() : cell.bytes) + 1;
            keys->keys.reserve(units);
        }
        for (int r = 0; r < m_sourceRows; ++r) {
            // A cell that textAt does not give as text falls back to the model's value.
            if (ds && ds->textAt(m_source->dataSetRow(r), field, &cell))
                keys->set(r, cell);
            else
                keys->set(r, m_source->valueAt(r, field), numeric);
        }
    }
    return *keys;
}

void GridProxyModel::forgetKeys() {
    // Their memory serves the next keys: the rows read again are sorted again.
    for (std::unique_ptr<SortColumn>& keys : m_sortKeys)
        if (keys) m_spareKeys.push_back(std::move(keys));
    m_sortKeys.clear();
    // With the order invalid, the next rebuildRows sorts again instead of reusing m_rows.
    m_orderValid = false;
}

DataSetModel* GridProxyModel::dataSetModel() const {
    return m_source.data();
}

// Replaces the source within one reset: old connections are cut, cached and spare keys are
// dropped, the tree's signals are reconnected, and header changes are passed straight on.
void GridProxyModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    // Reset and removal flags left over from the old source are cleared.
    m_resetting = false;
    m_removeReset = false;
    for (const auto& c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_source = qobject_cast<DataSetModel*>(source);
    forgetKeys();
    m_spareKeys.clear();
    QAbstractProxyModel::setSourceModel(m_source);
    if (m_source) {
        DataSetModel* s = m_source;
        m_links << connect(s, &QAbstractItemModel::modelAboutToBeReset, this,
                           &GridProxyModel::sourceAboutToReset);
        m_links << connect(s, &QAbstractItemModel::modelReset, this, &GridProxyModel::sourceReset);
        m_links << connect(s, &QAbstractItemModel::dataChanged, this, &GridProxyModel::sourceDataChanged);
        m_links << connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           &GridProxyModel::sourceRowsAboutToBeInserted);
        m_links << connect(s, &QAbstractItemModel::rowsInserted, this, &GridProxyModel::sourceRowsInserted);
        m_links << connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                           &GridProxyModel::sourceRowsAboutToBeRemoved);
        m_links << connect(s, &QAbstractItemModel::rowsRemoved, this, &GridProxyModel::sourceRowsRemoved);
        m_links << connect(s, &QAbstractItemModel::layoutChanged, this, &GridProxyModel::sourceLayoutChanged);
        m_links << connect(s, &QAbstractItemModel::headerDataChanged, this,
                           &QAbstractItemModel::headerDataChanged);
    }
    rebuildRows();
    endResetModel();
    emit summariesChanged();
}

// Local means this proxy does the filtering and sorting; switching it invalidates the order and
// rebuilds.
void GridProxyModel::setLocal(bool on) {
    if (on == m_local) return;
    m_local = on;
    m_orderValid = false;
    rebuild();
}

void GridProxyModel::setSortKeys(const QList<SortKey>& keys) {
    if (keys == m_sort) return;
    m_sort = keys;
    // Outside local mode the keys are only stored.
    if (!m_local) return;
    if (m_groups.isEmpty() && m_root.leaf() && m_source) {
        // Flat rows in a new order: as many rows as before, so the view keeps its layout and
        // only repaints (a reset would lay out every row again).
        rebuildRows();
        emit rowsRenewed();
        emit summariesChanged();
        return;
    }
    rebuild();
}

// Rebuilds even when the levels are unchanged; sortKeys, when given, replace the sort keys in the
// same rebuild.
void GridProxyModel::setGroupLevels(const QList<GroupLevel>& levels, const QList<SortKey>* sortKeys) {
    m_groups = levels;
    if (sortKeys) m_sort = *sortKeys;
    rebuild();
}

void GridProxyModel::setFilter(const GridFilterList& filter, bool active) {
    if (filter == m_filter && active == m_filterActive) return;
    m_filter = filter;
    m_filterActive = active;
    m_orderValid = false;
    // Outside local mode the filter is only stored.
    if (m_local) rebuild();
}

void GridProxyModel::setGroupFooters(bool on) {
    if (on == m_groupFooters) return;
    m_groupFooters = on;
    // Footers exist only under groups, so without groups the tree stays as it is.
    if (!m_groups.isEmpty()) rebuild();
}

void GridProxyModel::setSummary(int column, GridSummaryKind kind) {
    if (kind == GridSummaryKind::None)
        m_summaries.remove(column);
    else
        m_summaries.insert(column, kind);
    m_summaryCache.clear();
    if (m_groupFooters && !m_groups.isEmpty() && rowCount() > 0) {
        // Footer rows show the new kind: tell the view about every row under the root.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        // The dataChanged range covers top-level rows only; layoutChanged reaches the nested
        // footers.
        emit layoutChanged();
    }
    emit summariesChanged();
}

void GridProxyModel::setHeaderCaption(int column, const QString& caption) {
    auto it = m_captions.constFind(column);
    if (it != m_captions.cend() && *it == caption) return;
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridProxyModel::setHeaderFont(int column, const QVariant& font) {
    if (m_headerFonts.value(column) == font) return;
    // An invalid font removes the override, so the source's header font shows again.
    if (font.isValid())
        m_headerFonts.insert(column, font);
    else
        m_headerFonts.remove(column);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridProxyModel::refresh() {
    rebuild();
}

void GridProxyModel::rebuild() {
    beginResetModel();
    rebuildRows();
    endResetModel();
    emit summariesChanged();
}

TField* GridProxyModel::fieldOf(int column) const {
    return m_source ? m_source->fieldAt(column) : nullptr;
}

QVariant GridProxyModel::valueOf(int row, int column) const {
    TField* f = fieldOf(column);
    return f ? m_source->valueAt(row, f) : QVariant();
}

// Rebuilds the order and the tree from the source and the settings without telling views: callers
// wrap it in a reset or follow it with rowsRenewed. Sort keys cached for a different row count are
// dropped first.
void GridProxyModel::rebuildRows() {
    m_summaryCache.clear();
    if (m_source && m_source->rowCount() != m_sourceRows) forgetKeys();
    m_flags.clear();
    m_columnCount = m_source ? m_source->columnCount() : 0;
    m_leaves.clear();
    m_root.children.clear();
    m_nodes.clear();
    if (m_groups.isEmpty()) m_nodes.shrink_to_fit();
    m_root.first = 0;
    m_sourceRows = m_source ? m_source->rowCount() : 0;
    const bool filtering = m_local && m_filterActive && !m_filter.isEmpty();
    const bool sorting = m_local && (!m_sort.isEmpty() || !m_groups.isEmpty());
    m_identity = !filtering && !sorting && m_groups.isEmpty();
    // In identity mode the root is the only leaf and positions equal dataset rows, so m_rows and
    // m_positionOf are left empty.
    if (m_identity) {
        m_rows.clear();
        m_positionOf.clear();
        m_orderValid = false;
        m_root.count = m_sourceRows;
        m_leaves.push_back(&m_root);
        return;
    }
    // Grouped columns lead, in the direction their sort key gives, ascending otherwise; in
    // server mode their keys only find the runs of equal values.
    QList<SortKey> keys;
    for (const GroupLevel& g : std::as_const(m_groups)) {
        SortKey k{g.column, false};
        for (const SortKey& s : std::as_const(m_sort))
            if (s.column == g.column) k.descending = s.descending;
        keys << k;
    }
    for (const SortKey& s : std::as_const(m_sort)) {
        bool grouped = std::any_of(m_groups.begin(), m_groups.end(),
                                   [&](const GroupLevel& g) { return g.column == s.column; });
        if (!grouped && sorting) keys << s;
    }
    std::vector<SortBy> cols;
    for (const SortKey& k : std::as_const(keys))
        if (TField* f = fieldOf(k.column)) cols.push_back({&sortKeysOf(k.column, f), k.column, k.descending});
    // The last order is reused when it was a local sort by the same keys and has not been
    // invalidated since, as when only the footers or the group captions change.
    if (!(sorting && m_orderValid && keys == m_orderKeys)) {
        const int n = m_sourceRows;
        TDataSet* ds = m_source && m_source->Source() ? m_source->Source()->DataSet() : nullptr;
        m_rows.clear();
        m_rows.reserve(size_t(n));
        if (filtering && ds) {
            // Filter field names are resolved once and matched ignoring case; a name with no field
            // yields a null field and a null value.
            QHash<QString, TField*> fields;
            for (const QString& name : m_filter.fieldNames())
                fields.insert(name.toUpper(), ds->FindField(name));
            int row = 0;
            // value reads the row the loop below is on, through the captured row.
            GridFilterList::ValueOf value = [&](const QString& name, const TField** field) -> QVariant {
                TField* f = fields.value(name.toUpper());
                *field = f;
                return f ? m_source->valueAt(row, f) : QVariant();
            };
            for (row = 0; row < n; ++row)
                if (m_filter.matches(value)) m_rows.push_back(row);
        } else {
            m_rows.resize(size_t(n));
            std::iota(m_rows.begin(), m_rows.end(), 0);
        }
        if (sorting)
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                for (const SortBy& c : cols)
                    if (int d = c.compare(a, b)) return c.descending ? d > 0 : d < 0;
                return false;
            });
        // Rows the filter dropped keep position -1.
        m_positionOf.assign(size_t(n), -1);
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_positionOf[size_t(m_rows[i])] = int(i);
        m_orderKeys = keys;
        m_orderValid = sorting;
    }
    m_root.count = int(m_rows.size());
    if (!m_groups.isEmpty()) buildGroups(cols);
    collectLeaves(&m_root);
}

void GridProxyModel::buildGroups(const std::vector<SortBy>& keys) {
    const int levels = int(m_groups.size());
    const int n = int(m_rows.size());
    // A group is a run of rows whose grouped keys are equal up to its level. One pass finds,
    // for each row, the first level at which it differs from the row before (levels: none);
    // the nodes are then made in one go, in one block.
    std::vector<const SortBy*> by(size_t(levels), nullptr);
    for (int l = 0; l < levels; ++l)
        for (const SortBy& c : keys)
            if (c.column == m_groups[l].column) {
                by[size_t(l)] = &c;
                break;
            }
    std::vector<int> differs(size_t(n), 0);
    std::vector<int> runs(size_t(levels), n > 0 ? 1 : 0);
    // Example with two levels and rows (A,x) (A,x) (A,y) (B,y): differs is 0, 2, 1, 0 and runs
    // ends as 2 at level 0 and 3 at level 1, so five nodes are made.
    for (int pos = 1; pos < n; ++pos) {
        const int a = rowAt(pos - 1), b = rowAt(pos);
        int l = 0;
        // A level whose column has no field counts as equal, so it never splits its parent.
        while (l < levels && (!by[size_t(l)] || by[size_t(l)]->compare(a, b) == 0))
            ++l;
        differs[size_t(pos)] = l;
        for (int k = l; k < levels; ++k)
            ++runs[size_t(k)];
    }
    size_t total = 0;
    for (int r : runs)
        total += size_t(r);
    m_nodes.reserve(total); // no node moves while they are linked
    m_root.children.reserve(size_t(runs.empty() ? 0 : runs[0]));
    std::vector<Node*> open(size_t(levels), nullptr);
    for (int pos = 0; pos < n; ++pos) {
        // A row that differs at level l closes the open nodes of l and deeper, fixing their
        // counts, and opens new ones under the node open one level up. Row 0 opens every level,
        // because its differs entry is 0.
        for (int l = differs[size_t(pos)]; l < levels; ++l) {
            if (Node* done = open[size_t(l)]) done->count = pos - done->first;
            Node* parent = l == 0 ? &m_root : open[size_t(l - 1)];
            Node* child = &m_nodes.emplace_back();
            child->parent = parent;
            child->rowInParent = int(parent->children.size());
            child->level = l;
            child->first = pos;
            // The key is the first record's value; the heading text is made from it only when it
            // is shown.
            child->key = valueOf(rowAt(pos), m_groups[l].column);
            parent->children.push_back(child);
            open[size_t(l)] = child;
        }
    }
    // Nodes still open at the end run to the last row.
    for (Node* done : open)
        if (done) done->count = n - done->first;
}

// Sets first for every node from the counts, depth first, so that after counts change the leaves'
// ranges follow one another again.
void GridProxyModel::renumber(Node* node, int& position) {
    node->first = position;
    if (node->leaf()) {
        position += node->count;
        return;
    }
    for (Node* c : node->children)
        renumber(c, position);
}

void GridProxyModel::collectLeaves(Node* node) {
    if (node->leaf()) {
        m_leaves.push_back(node);
        return;
    }
    for (Node* c : node->children)
        collectLeaves(c);
}

// Each group node other than the root gets one extra last row, its footer, when footers are on.
int GridProxyModel::childCount(const Node* node) const {
    int n = node->leaf() ? node->count : int(node->children.size());
    if (m_groupFooters && node != &m_root) ++n;
    return n;
}

// Gives the node of a group row, which is a child of the node the index stores; data and footer
// rows give nullptr.
GridProxyModel::Node* GridProxyModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    auto* p = static_cast<Node*>(index.internalPointer());
    if (!p || p->leaf() || index.row() >= int(p->children.size())) return nullptr;
    return p->children[size_t(index.row())];
}

// Finds the last leaf starting at or before position by binary search over the leaves in position
// order: leaves at 0, 3 and 7 with position 5 give the leaf at 3. Before the first leaf the first
// one is returned; with no leaves, nullptr.
GridProxyModel::Node* GridProxyModel::leafAt(int position) const {
    auto it = std::upper_bound(m_leaves.begin(), m_leaves.end(), position,
                               [](int pos, const Node* n) { return pos < n->first; });
    if (it == m_leaves.begin()) return m_leaves.empty() ? nullptr : m_leaves.front();
    return *(it - 1);
}

QModelIndex GridProxyModel::indexOfNode(const Node* node) const {
    if (!node || node == &m_root) return QModelIndex();
    return createIndex(node->rowInParent, 0, node->parent);
}

// An invalid index counts as a data row. Under a group node, rows past its children are the
// footer; under a leaf, rows past its record count are.
GridProxyModel::RowKind GridProxyModel::rowKind(const QModelIndex& index) const {
    if (!index.isValid()) return DataRow;
    auto* p = static_cast<Node*>(index.internalPointer());
    if (p == &m_root && m_identity) return DataRow;
    if (!p->leaf()) return index.row() < int(p->children.size()) ? GroupRow : GroupFooterRow;
    return index.row() < p->count ? DataRow : GroupFooterRow;
}

// Gives the dataset row behind a data index: its leaf's first position plus its row, mapped
// through the order.
int GridProxyModel::recordRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || rowKind(index) != DataRow) return -1;
    auto* p = static_cast<Node*>(index.internalPointer());
    return rowAt(p->first + index.row());
}

QModelIndex GridProxyModel::indexForRecord(int recordRow, int column) const {
    if (!m_source || recordRow < 0) return QModelIndex();
    return mapFromSource(m_source->index(recordRow, std::max(column, 0)));
}

int GridProxyModel::recordCount() const {
    return m_identity ? m_root.count : int(m_rows.size());
}

int GridProxyModel::recordAt(int position) const {
    return rowAt(position);
}

int GridProxyModel::positionOfRecord(int recordRow) const {
    if (recordRow < 0) return -1;
    if (m_identity) return recordRow < m_root.count ? recordRow : -1;
    return recordRow < int(m_positionOf.size()) ? m_positionOf[size_t(recordRow)] : -1;
}

// Computed over the node's range of positions and cached per node and column until a change clears
// the cache; a column with no field adds no values.
const GridSummary& GridProxyModel::summaryOf(const Node* node, int column) const {
    auto key = std::make_pair(node, column);
    auto it = m_summaryCache.find(key);
    if (it != m_summaryCache.end()) return it->second;
    TField* f = fieldOf(column);
    GridSummary s(m_summaries.value(column, GridSummaryKind::None), f);
    if (f)
        for (int pos = node->first; pos < node->first + node->count; ++pos)
            s.add(m_source->valueAt(rowAt(pos), f));
    return m_summaryCache.emplace(key, s).first->second;
}

// An invalid group means the root, which gives the grand total. A column without a summary, or an
// index that names no group, gives nothing; summaryValue below answers the same cases with the raw
// value.
QString GridProxyModel::summaryText(const QModelIndex& group, int column) const {
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    if (!n || !m_summaries.contains(column)) return QString();
    return summaryOf(n, column).text();
}

QVariant GridProxyModel::summaryValue(const QModelIndex& group, int column) const {
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    if (!n || !m_summaries.contains(column)) return QVariant();
    return summaryOf(n, column).result();
}

int GridProxyModel::groupRowCount(const QModelIndex& group) const {
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    return n ? n->count : 0;
}

// A row is valid up to childCount of the parent node, footer included; the stored node pointer
// lasts only until the tree is rebuilt.
QModelIndex GridProxyModel::index(int row, int column, const QModelIndex& parent) const {
    Node* p = parent.isValid() ? nodeOf(parent) : const_cast<Node*>(&m_root);
    if (!p || row < 0 || column < 0 || row >= childCount(p) || column >= columnCount()) return QModelIndex();
    return createIndex(row, column, p);
}

QModelIndex GridProxyModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    auto* p = static_cast<Node*>(child.internalPointer());
    if (!p || p == &m_root) return QModelIndex();
    return createIndex(p->rowInParent, 0, p->parent);
}

QModelIndex GridProxyModel::sibling(int row, int column, const QModelIndex& idx) const {
    if (!idx.isValid()) return QModelIndex();
    auto* p = static_cast<Node*>(idx.internalPointer());
    if (row < 0 || column < 0 || row >= childCount(p) || column >= columnCount()) return QModelIndex();
    return createIndex(row, column, p);
}

int GridProxyModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return childCount(&m_root);
    if (parent.column() > 0) return 0;
    Node* n = nodeOf(parent);
    return n ? childCount(n) : 0;
}

int GridProxyModel::columnCount(const QModelIndex&) const {
    return m_columnCount;
}

bool GridProxyModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    RowKind kind = rowKind(index);
    // The row kind is answered for every index before any other role.
    if (role == RowKindRole) return int(kind);
    auto* p = static_cast<Node*>(index.internalPointer());
    switch (kind) {
    case DataRow:
        if (role == RecordRowRole) return recordRow(index);
        // Data rows report one more than their parent node's level, which puts them a level below
        // the heading above them.
        if (role == GroupLevelRole) return p->level + 1;
        return m_source->data(mapToSource(index), role);
    case GroupRow: {
        Node* n = nodeOf(index);
        if (role == GroupLevelRole) return n->level;
        // Made when shown: a grid of many groups shows few of them.
        if (role == Qt::DisplayRole && index.column() == 0)
            return m_groups[n->level].caption + QStringLiteral(" : ") +
                   StdGridView::cellText(fieldOf(m_groups[n->level].column), n->key) + QStringLiteral(" (") +
                   QString::number(n->count) + u')';
        return QVariant();
    }
    case GroupFooterRow:
        // A footer reports its group's level, shows the group's summary in summarised columns, and
        // takes the alignment of the column's first source cell.
        if (role == GroupLevelRole) return p->level;
        if (role == Qt::DisplayRole && m_summaries.contains(index.column()))
            return summaryOf(p, index.column()).text();
        if (role == Qt::TextAlignmentRole) return m_source->data(m_source->index(0, index.column()), role);
        return QVariant();
    }
    return QVariant();
}

bool GridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only data rows write through to the source; headings and footers refuse.
    if (rowKind(index) != DataRow) return false;
    return m_source->setData(mapToSource(index), value, role);
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_captions.contains(section))
        return m_captions.value(section);
    if (orientation == Qt::Horizontal && role == Qt::FontRole && m_headerFonts.contains(section))
        return m_headerFonts.value(section);
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

// Data-cell flags are cached per column. An empty entry means not yet computed, which works
// because computed flags always include ItemIsSelectable. The cache restarts whenever the column
// count no longer matches.
Qt::ItemFlags GridProxyModel::dataFlags(int column) const {
    if (column < 0 || column >= m_columnCount) return Qt::NoItemFlags;
    if (m_flags.size() == size_t(m_columnCount) && m_flags[size_t(column)]) return m_flags[size_t(column)];
    if (m_flags.size() != size_t(m_columnCount)) m_flags.assign(size_t(m_columnCount), Qt::ItemFlags());
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    TField* f = fieldOf(column);
    TDataSource* src = m_source ? m_source->Source() : nullptr;
    TDataSet* ds = src ? src->DataSet() : nullptr;
    // Editing needs an auto-editing data source over a modifiable dataset and a writable data
    // field.
    if (f && ds && src->AutoEdit && ds->CanModify()) {
        if (f->FieldKind == fkData && !f->ReadOnly) fl |= Qt::ItemIsEditable;
        // A lookup cell is edited through its key field.
        if (f->FieldKind == fkLookup) {
            TField* key = ds->FindField(f->KeyFields);
            if (key && key->FieldKind == fkData && !key->ReadOnly) fl |= Qt::ItemIsEditable;
        }
    }
    m_flags[size_t(column)] = fl;
    return fl;
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Group rows can be selected but never edited; footer rows cannot even be selected.
    switch (rowKind(index)) {
    case DataRow:
        return dataFlags(index.column());
    case GroupRow:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
}

QModelIndex GridProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!m_source || rowKind(proxyIndex) != DataRow || !proxyIndex.isValid()) return QModelIndex();
    auto* p = static_cast<Node*>(proxyIndex.internalPointer());
    return m_source->index(rowAt(p->first + proxyIndex.row()), proxyIndex.column());
}

QModelIndex GridProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
    // While the source resets, nothing maps, because positions still describe the old rows.
    if (!sourceIndex.isValid() || m_resetting) return QModelIndex();
    int r = sourceIndex.row();
    // Example: source row 12 at position 30, with leaves starting at 0 and 25, maps to row 5 of
    // the second leaf; a filtered-out row maps to nothing.
    int pos = m_identity ? r : (r < int(m_positionOf.size()) ? m_positionOf[size_t(r)] : -1);
    if (pos < 0 || pos >= recordCount()) return QModelIndex();
    Node* leaf = leafAt(pos);
    if (!leaf) return QModelIndex();
    return createIndex(pos - leaf->first, sourceIndex.column(), leaf);
}

// ---------------------------------------------------------------------------------------
// Changes of the dataset model

void GridProxyModel::sourceAboutToReset() {
    // Whether this can be told as a change of every cell is known once the new rows are there.
    m_resetIdentity = m_identity;
    m_resetRows = m_sourceRows;
    m_resetColumns = m_columnCount;
    // m_resetting holds off mapFromSource and sourceDataChanged until the new rows are in.
    m_resetting = true;
}

void GridProxyModel::sourceReset() {
    forgetKeys();
    const int rows = m_source ? m_source->rowCount() : 0;
    const int columns = m_source ? m_source->columnCount() : 0;
    // The quiet path needs an identity proxy over the same nonzero counts of rows and columns, no
    // groups, and no local sort or filter. Then every position still names the same row and only
    // values changed, so the view repaints without a reset.
    if (m_resetIdentity && rows == m_resetRows && columns == m_resetColumns && rows > 0 && columns > 0 &&
        m_groups.isEmpty() && !(m_local && (!m_sort.isEmpty() || (m_filterActive && !m_filter.isEmpty())))) {
        m_resetting = false;
        m_summaryCache.clear();
        m_flags.clear();
        // Not one dataChanged over every cell: the tree measures each cell of such a range.
        // The grid, this proxy's one view, repaints on rowsRenewed.
        emit rowsRenewed();
        emit summariesChanged();
        return;
    }
    // Otherwise a full reset runs; m_resetting stays set until rebuildRows is done.
    beginResetModel();
    rebuildRows();
    m_resetting = false;
    endResetModel();
    emit summariesChanged();
}

void GridProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    // Ignored during a reset. Rows do not move when values change, but the keys are dropped and
    // the order is marked stale, so the next rebuild sorts by the new values.
    if (m_resetting || !topLeft.isValid()) return;
    m_summaryCache.clear();
    forgetKeys();
    m_flags.clear();
    // Each source row is mapped on its own, because neighbouring source rows may lie far apart in
    // the proxy or be filtered out.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        QModelIndex a = mapFromSource(m_source->index(r, topLeft.column()));
        QModelIndex b = mapFromSource(m_source->index(r, bottomRight.column()));
        if (a.isValid() && b.isValid()) emit dataChanged(a, b, roles);
    }
    emit summariesChanged();
}

void GridProxyModel::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    // Only an identity proxy forwards the insertion as announced; otherwise the rows are placed
    // once the source holds them.
    if (parent.isValid() || !m_identity) return;
    beginInsertRows(QModelIndex(), first, last);
    m_forwarding = true;
}

void GridProxyModel::sourceRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    forgetKeys();
    const int n = last - first + 1;
    m_summaryCache.clear();
    if (m_forwarding) {
        m_forwarding = false;
        m_sourceRows += n;
        m_root.count += n;
        endInsertRows();
        emit summariesChanged();
        return;
    }
    // A new record shows where the dataset put it: before the row it pushed down, whether
    // or not it meets the filter, until the rows are built again.
    const int oldRows = m_sourceRows;
    // The position is that of the row now at first. If that row was filtered out, it is the one
    // after the previous row; failing that, the end. Example: new rows 5 and 6, where old row 5
    // stood at position 9, take positions 9 and 10, and old rows from 5 on become 7 and up.
    int pos = -1;
    if (first < oldRows) pos = m_positionOf[size_t(first)];
    if (pos < 0 && first > 0 && first - 1 < oldRows && m_positionOf[size_t(first - 1)] >= 0)
        pos = m_positionOf[size_t(first - 1)] + 1;
    if (pos < 0) pos = int(m_rows.size());
    for (int& r : m_rows)
        if (r >= first) r += n;
    // The new rows join the leaf holding that position at its local offset, or the root when there
    // is no leaf.
    Node* leaf = leafAt(pos);
    if (!leaf) leaf = &m_root;
    const int local = pos - leaf->first;
    beginInsertRows(indexOfNode(leaf), local, local + n - 1);
    std::vector<int> added(static_cast<size_t>(n));
    std::iota(added.begin(), added.end(), first);
    m_rows.insert(m_rows.begin() + pos, added.begin(), added.end());
    // Every ancestor counts the new records; positions are then renumbered and the inverse map is
    // rebuilt for the larger row count.
    for (Node* a = leaf; a; a = a->parent)
        a->count += n;
    int p = 0;
    renumber(&m_root, p);
    m_sourceRows += n;
    m_positionOf.assign(size_t(m_sourceRows), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_positionOf[size_t(m_rows[i])] = int(i);
    endInsertRows();
    emit summariesChanged();
}

// An identity proxy forwards the removal. Otherwise one visible row is removed in place, while
// several rows, or the last row of a group node, become a reset that is finished in
// sourceRowsRemoved.
void GridProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    if (m_identity) {
        beginRemoveRows(QModelIndex(), first, last);
        m_forwarding = true;
        return;
    }
    int pos = first == last && first < int(m_positionOf.size()) ? m_positionOf[size_t(first)] : -1;
    Node* leaf = pos >= 0 ? leafAt(pos) : nullptr;
    if (first != last || (leaf && leaf->count == 1 && leaf != &m_root)) {
        // Several rows, or a group that empties: build everything again afterwards.
        beginResetModel();
        m_resetting = true;
        m_removeReset = true;
        return;
    }
    // A single filtered-out row changes nothing shown; positions are corrected after the removal.
    if (!leaf) return; // filtered out: nothing shows it
    beginRemoveRows(indexOfNode(leaf), pos - leaf->first, pos - leaf->first);
    // The row leaves the order and the counts while views are told; the dataset rows after it are
    // renumbered once the source has removed it.
    m_rows.erase(m_rows.begin() + pos);
    for (Node* a = leaf; a; a = a->parent)
        a->count -= 1;
    int p = 0;
    renumber(&m_root, p);
    m_summaryCache.clear();
    endRemoveRows();
}

void GridProxyModel::sourceRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    forgetKeys();
    const int n = last - first + 1;
    m_summaryCache.clear();
    if (m_forwarding) {
        m_forwarding = false;
        m_sourceRows -= n;
        m_root.count -= n;
        endRemoveRows();
        emit summariesChanged();
        return;
    }
    // Completes the reset begun before the removal, building from the rows that remain.
    if (m_removeReset) {
        m_removeReset = false;
        rebuildRows();
        m_resetting = false;
        endResetModel();
        emit summariesChanged();
        return;
    }
    // Rows after the removed range move up by n, and the inverse map is rebuilt for the smaller
    // row count.
    for (int& r : m_rows)
        if (r > last) r -= n;
    m_sourceRows -= n;
    m_positionOf.assign(size_t(std::max(m_sourceRows, 0)), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_positionOf[size_t(m_rows[i])] = int(i);
    emit summariesChanged();
}

// Rows may have moved, so the keys, the order and the tree are rebuilt in a reset.
void GridProxyModel::sourceLayoutChanged() {
    forgetKeys();
    rebuild();
}
