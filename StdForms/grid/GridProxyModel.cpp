/*
 * Maps a DataSetModel's records to the rows of a flat grid, with local filtering, sorting on
 * several columns, grouping into a tree of Nodes, and summaries per group. rebuildRows is the
 * core: it either stays in identity mode, where a position is its source row, or fills m_rows
 * (position to source row) and m_positionOf (the inverse). Grouping then cuts m_rows into runs
 * (buildGroups), and buildLines flattens the open part of the tree into m_lines of data, group and
 * footer rows, with m_lineOf from positions to lines. Sort keys are cached per column in
 * SortColumns that forgetKeys recycles. Source signals are forwarded as they are in identity mode,
 * otherwise patched in place or answered with a reset.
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
    // The order of the kinds is their order in compare: nulls first, then numbers, then texts.
    enum Kind : char { Null, Number, Text };
    std::vector<Kind> kind;
    // number and text are sized to the row count only when the first key of that kind arrives, so
    // an all-text column holds no numbers.
    std::vector<double> number;
    // Text keys, one after the other in one buffer: no allocation per row.
    std::u16string keys;
    std::vector<std::pair<uint32_t, uint32_t>> text; // start and length in keys
    // Counts rows, not keys: setText adds one only when a row first becomes Text.
    size_t texts = 0;                                // rows with a text key

    explicit SortColumn(size_t rows) : kind(rows, Null) {}
    // Empty again, for as many rows, its memory kept.
    void reset(size_t rows) {
        // assign and clear keep capacity, which is why forgetKeys recycles columns instead of
        // freeing them.
        kind.assign(rows, Null);
        number.clear();
        keys.clear();
        text.clear();
        texts = 0;
    }
    // Numbers, dates and flags compare as numbers; texts by their Turkish sort key.
    void set(int row, const QVariant& v, bool numeric) {
        const size_t r = size_t(row);
        // A null value leaves the row Null, which sorts before every number and text.
        if (v.isNull()) return;
        auto num = [&](double x) {
            if (number.empty()) number.resize(kind.size());
            kind[r] = Number;
            number[r] = x;
        };
        // A numeric field is always a number, whatever the variant's type.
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
            // Every other type sorts as text by its string.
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
    // The key is appended at the end of keys; start and length are taken around append, so append
    // must only add to the end.
    template <typename Append> void setText(int row, Append append) {
        if (text.empty()) text.resize(kind.size());
        if (kind[size_t(row)] != Text) ++texts;
        kind[size_t(row)] = Text;
        const size_t at = keys.size();
        append();
        text[size_t(row)] = {uint32_t(at), uint32_t(keys.size() - at)};
    }
    QStringView keyOf(int row) const {
        const auto [at, length] = text[size_t(row)];
        return QStringView(keys.data() + at, qsizetype(length));
    }
    // True only when every row has a text key; compare then skips the kind checks.
    bool allText() const { return texts == kind.size(); }
    int compare(int a, int b) const {
        if (allText()) return keyOf(a).compare(keyOf(b));
        const Kind ka = kind[size_t(a)], kb = kind[size_t(b)];
        // Different kinds order by kind: a Null row against a Number row gives -1.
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
    // Ascending always; callers flip the result for a descending column.
    int compare(int a, int b) const { return keys->compare(a, b); }
};

// Built lazily per column index and sized for m_sourceRows, reusing a spare column when forgetKeys
// left one.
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
        // Numeric fields read values; other fields try the dataset's text first and fall back to
        // valueAt for a row it cannot give.
        const bool numeric = field->IsNumeric();
        // Text cells are read where they lie, no value made of them.
        TDataSet* ds = numeric ? nullptr : m_source->Source() ? m_source->Source()->DataSet() : nullptr;
        DbCells::TextRef cell;
        if (ds) {
            // The plain keys of the texts in one block of their size, not grown by copying.
            size_t units = 0;
            for (int r = 0; r < m_sourceRows; ++r)
                if (ds->textAt(m_source->dataSetRow(r), field, &cell))
                    units += size_t(cell.string ? cell.string->size() : cell.bytes) + 1;
            keys->keys.reserve(units);
        }
        // r is a row of the source model; dataSetRow turns it into the dataset's row for textAt.
        for (int r = 0; r < m_sourceRows; ++r) {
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
    // A cached order rests on these keys, so the next rebuild sorts again.
    m_orderValid = false;
}

DataSetModel* GridProxyModel::dataSetModel() const {
    return m_source.data();
}

void GridProxyModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    // Any reset or removal pending from the old source is abandoned.
    m_resetting = false;
    m_removeReset = false;
    for (const auto& c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    // Only a DataSetModel is taken; any other model leaves m_source null and the proxy empty.
    m_source = qobject_cast<DataSetModel*>(source);
    forgetKeys();
    // Spare keys are freed too: they were sized for the old source's rows.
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
    // Rows are built before endResetModel so the view reads the new counts.
    rebuildRows();
    endResetModel();
    emit summariesChanged();
}

void GridProxyModel::setLocal(bool on) {
    if (on == m_local) return;
    // In local mode this proxy filters and sorts itself; otherwise the filter and the sort keys
    // are stored but not applied here.
    m_local = on;
    m_orderValid = false;
    rebuild();
}

void GridProxyModel::setSortKeys(const QList<SortKey>& keys) {
    if (keys == m_sort) return;
    m_sort = keys;
    // Outside local mode the keys are only stored, with no rebuild.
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

// Always rebuilds, even for equal levels; sortKeys, when given, replaces the sort in the same
// rebuild so the view resets once.
void GridProxyModel::setGroupLevels(const QList<GroupLevel>& levels, const QList<SortKey>* sortKeys) {
    m_groups = levels;
    if (sortKeys) m_sort = *sortKeys;
    rebuild();
}

void GridProxyModel::setFilter(const GridFilterList& filter, bool active) {
    if (filter == m_filter && active == m_filterActive) return;
    m_filter = filter;
    m_filterActive = active;
    // Marked out of date even outside local mode, so turning local mode on later filters again.
    m_orderValid = false;
    if (m_local) rebuild();
}

void GridProxyModel::setGroupFooters(bool on) {
    if (on == m_groupFooters) return;
    m_groupFooters = on;
    // Footers exist only under groups, so an ungrouped grid needs no rebuild.
    if (!m_groups.isEmpty()) rebuild();
}

void GridProxyModel::setSummary(int column, GridSummaryKind kind) {
    if (kind == GridSummaryKind::None)
        m_summaries.remove(column);
    else
        m_summaries.insert(column, kind);
    // The cache holds results per node and column, so a new kind makes every entry stale.
    m_summaryCache.clear();
    if (m_groupFooters && !m_groups.isEmpty() && rowCount() > 0) {
        // Footer rows show the new kind: tell the view about every row under the root.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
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
    // An invalid font removes the override, and headerData falls back to the source's font.
    if (m_headerFonts.value(column) == font) return;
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

bool GridProxyModel::maskedAt(int row, const TField* field) const {
    // A cell counts as masked only when it is masked and has text to hide; an empty masked cell
    // shows as it is.
    return m_source->cellMasked(row, field) && !m_source->displayText(row, field).isEmpty();
}

QVariant GridProxyModel::valueOf(int row, int column) const {
    TField* f = fieldOf(column);
    return f ? m_source->valueAt(row, f) : QVariant();
}

void GridProxyModel::rebuildRows() {
    m_summaryCache.clear();
    // Checked before m_sourceRows is updated below: each SortColumn is sized for the old row
    // count.
    if (m_source && m_source->rowCount() != m_sourceRows) forgetKeys();
    m_flags.clear();
    m_columnCount = m_source ? m_source->columnCount() : 0;
    m_leaves.clear();
    m_root.children.clear();
    // Their memory is kept for the next grouping.
    m_nodes.clear();
    m_lines.clear();
    m_lineOf.clear();
    m_grouped = !m_groups.isEmpty();
    m_root.first = 0;
    m_sourceRows = m_source ? m_source->rowCount() : 0;
    const bool filtering = m_local && m_filterActive && !m_filter.isEmpty();
    const bool sorting = m_local && (!m_sort.isEmpty() || !m_groups.isEmpty());
    // Identity: nothing filters, sorts or groups, so m_rows and m_positionOf stay empty and the
    // root is the only leaf.
    m_identity = !filtering && !sorting && m_groups.isEmpty();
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
        // Other sort keys follow only while sorting; outside local mode keys holds the group
        // columns alone.
        if (!grouped && sorting) keys << s;
    }
    std::vector<SortBy> cols;
    for (const SortKey& k : std::as_const(keys))
        if (TField* f = fieldOf(k.column)) cols.push_back({&sortKeysOf(k.column, f), k.column, k.descending});
    // The order is reused when the same keys sorted it last and nothing since made it stale, as in
    // a rebuild after setGroupFooters.
    if (!(sorting && m_orderValid && keys == m_orderKeys)) {
        const int n = m_sourceRows;
        TDataSet* ds = m_source && m_source->Source() ? m_source->Source()->DataSet() : nullptr;
        m_rows.clear();
        m_rows.reserve(size_t(n));
        if (filtering && ds) {
            QHash<QString, TField*> fields;
            for (const QString& name : m_filter.fieldNames())
                fields.insert(name.toUpper(), ds->FindField(name));
            // row is declared before the lambda, which captures it by reference, so each matches
            // call reads the row the loop below is at.
            int row = 0;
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
        if (sorting && cols.size() == 1 && cols[0].keys->allText()) {
            // One column of texts, the common case: its keys compared directly.
            const SortColumn& k = *cols[0].keys;
            // Descending swaps the arguments instead of negating, so stable_sort keeps equal keys
            // in source order either way.
            if (cols[0].descending)
                std::stable_sort(m_rows.begin(), m_rows.end(),
                                 [&](int a, int b) { return k.keyOf(b).compare(k.keyOf(a)) < 0; });
            else
                std::stable_sort(m_rows.begin(), m_rows.end(),
                                 [&](int a, int b) { return k.keyOf(a).compare(k.keyOf(b)) < 0; });
        } else if (sorting) {
            // The first column that differs decides, flipped when descending; rows equal on every
            // column keep their source order.
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                for (const SortBy& c : cols)
                    if (int d = c.compare(a, b)) return c.descending ? d > 0 : d < 0;
                return false;
            });
        }
        // Rows filtered out keep -1. Five rows whose filter keeps 1 and 3, sorted as [3, 1], give
        // m_positionOf [-1, 1, -1, 0, -1].
        m_positionOf.assign(size_t(n), -1);
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_positionOf[size_t(m_rows[i])] = int(i);
        m_orderKeys = keys;
        // Only a sorted order counts as valid, so an unsorted filtered order is always made again.
        m_orderValid = sorting;
    }
    m_root.count = int(m_rows.size());
    if (m_grouped) buildGroups(cols);
    collectLeaves(&m_root);
    if (m_grouped) buildLines();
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
    // runs[l] counts groups at level l. Two levels over rows keyed (A,x), (A,y), (B,y) give
    // differs 0, 1, 0 and runs [2, 3]: groups A, B and A.x, A.y, B.y.
    std::vector<int> runs(size_t(levels), n > 0 ? 1 : 0);
    for (int pos = 1; pos < n; ++pos) {
        const int a = rowAt(pos - 1), b = rowAt(pos);
        int l = 0;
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
        // From the level where the row differs down to the deepest, the open group is closed at
        // this position and a new one opened; row 0 has differs 0, so it opens one group at every
        // level.
        for (int l = differs[size_t(pos)]; l < levels; ++l) {
            if (Node* done = open[size_t(l)]) done->count = pos - done->first;
            Node* parent = l == 0 ? &m_root : open[size_t(l - 1)];
            Node* child = &m_nodes.emplace_back();
            child->parent = parent;
            child->level = l;
            child->first = pos;
            parent->children.push_back(child);
            open[size_t(l)] = child;
        }
    }
    // The groups still open end at the last row.
    for (Node* done : open)
        if (done) done->count = n - done->first;
}

// Depth-first: only leaves use up positions, so every count must be right before this runs.
void GridProxyModel::renumber(Node* node, int& position) {
    node->first = position;
    if (node->leaf()) {
        position += node->count;
        return;
    }
    for (Node* c : node->children)
        renumber(c, position);
}

// Leaves are collected in position order, which the binary search in leafAt needs.
void GridProxyModel::collectLeaves(Node* node) {
    if (node->leaf()) {
        m_leaves.push_back(node);
        return;
    }
    for (Node* c : node->children)
        collectLeaves(c);
}

void GridProxyModel::buildLines() {
    m_lines.clear();
    // One group line per node, and one footer line per node when footers show.
    m_lines.reserve(m_rows.size() + m_nodes.size() * (m_groupFooters ? 2 : 1));
    appendLines(&m_root, m_lines);
    mapPositionsToLines();
}

// The lines under a group (for the root: every line), in the order they show; with allOpen
// also those of closed groups.
void GridProxyModel::appendLines(const Node* node, std::vector<Line>& out, bool allOpen) const {
    if (node->leaf()) {
        for (int pos = node->first; pos < node->first + node->count; ++pos)
            out.push_back({DataRow, pos});
    } else {
        for (const Node* c : node->children) {
            out.push_back({GroupRow, groupNumber(c)});
            if (allOpen || c->expanded) appendLines(c, out, allOpen);
        }
    }
    // The root gets no footer line.
    if (m_groupFooters && node != &m_root) out.push_back({GroupFooterRow, groupNumber(node)});
}

void GridProxyModel::mapPositionsToLines() {
    // Positions inside closed groups keep -1.
    m_lineOf.assign(m_rows.size(), -1);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == DataRow) m_lineOf[size_t(m_lines[i].ref)] = int(i);
}

int GridProxyModel::lineOfPosition(int position) const {
    if (position < 0) return -1;
    // Ungrouped, a line is its position.
    if (!m_grouped) return position < m_root.count ? position : -1;
    return position < int(m_lineOf.size()) ? m_lineOf[size_t(position)] : -1;
}

bool GridProxyModel::shown(const Node* node) const {
    // A node shows only when it and each of its ancestors below the root are expanded.
    for (; node && node != &m_root; node = node->parent)
        if (!node->expanded) return false;
    return true;
}

GridProxyModel::Node* GridProxyModel::nodeAt(int group) const {
    if (group < 0 || group >= int(m_nodes.size())) return nullptr;
    return const_cast<Node*>(&m_nodes[size_t(group)]);
}

GridProxyModel::Node* GridProxyModel::nodeOf(const QModelIndex& index) const {
    // Only group and footer lines have a node; their ref is the node's index in m_nodes.
    if (!m_grouped || !index.isValid() || index.model() != this || index.row() >= int(m_lines.size()))
        return nullptr;
    const Line& l = m_lines[size_t(index.row())];
    return l.kind == DataRow ? nullptr : nodeAt(l.ref);
}

QString GridProxyModel::groupText(int group) const {
    const Node* n = nodeAt(group);
    if (!n) return QString();
    const GroupLevel& g = m_groups[n->level];
    // A group's caption is its value: masked when any of its cells is.
    TField* f = fieldOf(g.column);
    bool masked = false;
    for (int pos = n->first; f && !masked && pos < n->first + n->count; ++pos)
        masked = maskedAt(rowAt(pos), f);
    // Caption, the value in the group's first row, and the row count, as "Name : value (12)".
    return g.caption + QStringLiteral(" : ") +
           (masked ? DataSetModel::MaskedText()
                   : StdGridView::cellText(f, valueOf(rowAt(n->first), g.column))) +
           QStringLiteral(" (") + QString::number(n->count) + u')';
}

// Every line as if every group were open: data lines give the deepest level and the record row,
// group and footer lines their node's level and number.
void GridProxyModel::walkAllLines(const std::function<void(RowKind, int, int)>& line) const {
    std::vector<Line> all;
    appendLines(&m_root, all, true);
    const int dataLevel = m_grouped ? int(m_groups.size()) : 0;
    for (const Line& l : all) {
        if (l.kind == DataRow)
            line(DataRow, dataLevel, rowAt(l.ref));
        else
            line(l.kind, nodeAt(l.ref)->level, l.ref);
    }
}

bool GridProxyModel::isExpanded(const QModelIndex& groupRow) const {
    const Node* n = rowKind(groupRow) == GroupRow ? nodeOf(groupRow) : nullptr;
    return n && n->expanded;
}

void GridProxyModel::setExpanded(const QModelIndex& groupRow, bool open) {
    Node* n = rowKind(groupRow) == GroupRow ? nodeOf(groupRow) : nullptr;
    if (!n || n->expanded == open) return;
    // The lines the group shows while open come or go below its row.
    std::vector<Line> below;
    // appendLines on the node gives exactly the lines it shows below itself while open: its
    // children's lines, those of open children within, and its footer.
    appendLines(n, below);
    const int first = groupRow.row() + 1, last = first + int(below.size()) - 1;
    if (open)
        beginInsertRows(QModelIndex(), first, last);
    else
        beginRemoveRows(QModelIndex(), first, last);
    // The flag and the lines change between begin and end, so the view reads the new row count
    // after the notification.
    n->expanded = open;
    if (open)
        m_lines.insert(m_lines.begin() + first, below.begin(), below.end());
    else
        m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
    mapPositionsToLines();
    if (open)
        endInsertRows();
    else
        endRemoveRows();
    const int line = groupRow.row();
    // The group row itself is redrawn for its new state.
    emit dataChanged(index(line, 0), index(line, std::max(columnCount() - 1, 0)));
}

bool GridProxyModel::revealRecord(int recordRow) {
    const int pos = positionOfRecord(recordRow);
    // False when the record is filtered out.
    if (pos < 0) return false;
    if (lineOfPosition(pos) >= 0) return true;
    // Outermost first: each group opened makes the row of the next one show.
    std::vector<Node*> closed;
    // leafAt gives the innermost group; the closed ones are collected going up and opened from the
    // outermost down.
    for (Node* n = leafAt(pos); n && n != &m_root; n = n->parent)
        if (!n->expanded) closed.push_back(n);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        const Line row{GroupRow, groupNumber(*it)};
        auto at = std::find_if(m_lines.begin(), m_lines.end(),
                               [&](const Line& l) { return l.kind == row.kind && l.ref == row.ref; });
        if (at == m_lines.end()) return false;
        setExpanded(index(int(at - m_lines.begin()), 0), true);
    }
    return lineOfPosition(pos) >= 0;
}

// The last leaf whose first position is at most position; a position before every leaf falls to
// the first leaf, and no leaves give null.
GridProxyModel::Node* GridProxyModel::leafAt(int position) const {
    auto it = std::upper_bound(m_leaves.begin(), m_leaves.end(), position,
                               [](int pos, const Node* n) { return pos < n->first; });
    if (it == m_leaves.begin()) return m_leaves.empty() ? nullptr : m_leaves.front();
    return *(it - 1);
}

GridProxyModel::RowKind GridProxyModel::rowKind(const QModelIndex& index) const {
    if (!index.isValid() || !m_grouped || index.row() >= int(m_lines.size())) return DataRow;
    return m_lines[size_t(index.row())].kind;
}

int GridProxyModel::recordRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.row() >= lineCount()) return -1;
    if (!m_grouped) return rowAt(index.row());
    const Line& l = m_lines[size_t(index.row())];
    // Group and footer lines have no record: -1.
    return l.kind == DataRow ? rowAt(l.ref) : -1;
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

// Cached per node and column until rows or summary kinds change; masked cells are counted through
// addMasked, not by their values.
const GridSummary& GridProxyModel::summaryOf(const Node* node, int column) const {
    auto key = std::make_pair(node, column);
    auto it = m_summaryCache.find(key);
    if (it != m_summaryCache.end()) return it->second;
    TField* f = fieldOf(column);
    GridSummary s(m_summaries.value(column, GridSummaryKind::None), f);
    if (f)
        for (int pos = node->first; pos < node->first + node->count; ++pos) {
            const int row = rowAt(pos);
            if (maskedAt(row, f))
                s.addMasked();
            else
                s.add(m_source->valueAt(row, f));
        }
    return m_summaryCache.emplace(key, s).first->second;
}

QString GridProxyModel::summaryText(const QModelIndex& group, int column) const {
    // An invalid index stands for the root, so the summary covers every record shown.
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    return n ? groupSummaryText(groupNumber(n), column) : QString();
}

QVariant GridProxyModel::summaryValue(const QModelIndex& group, int column) const {
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    return n ? groupSummaryValue(groupNumber(n), column) : QVariant();
}

QString GridProxyModel::groupSummaryText(int group, int column) const {
    // A negative group number stands for the root.
    const Node* n = group < 0 ? &m_root : nodeAt(group);
    if (!n || !m_summaries.contains(column)) return QString();
    return summaryOf(n, column).text();
}

QVariant GridProxyModel::groupSummaryValue(int group, int column) const {
    const Node* n = group < 0 ? &m_root : nodeAt(group);
    if (!n || !m_summaries.contains(column)) return QVariant();
    return summaryOf(n, column).result();
}

int GridProxyModel::groupRowCount(const QModelIndex& group) const {
    const Node* n = group.isValid() ? nodeOf(group) : &m_root;
    return n ? n->count : 0;
}

QModelIndex GridProxyModel::index(int row, int column, const QModelIndex& parent) const {
    // A flat list: any valid parent gets no index.
    if (parent.isValid() || row < 0 || column < 0 || row >= lineCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridProxyModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

QModelIndex GridProxyModel::sibling(int row, int column, const QModelIndex& idx) const {
    if (!idx.isValid()) return QModelIndex();
    return index(row, column);
}

int GridProxyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lineCount();
}

int GridProxyModel::columnCount(const QModelIndex&) const {
    return m_columnCount;
}

bool GridProxyModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && lineCount() > 0;
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    RowKind kind = rowKind(index);
    if (role == RowKindRole) return int(kind);
    switch (kind) {
    case DataRow:
        if (role == RecordRowRole) return recordRow(index);
        // Data rows are one level below the deepest group.
        if (role == GroupLevelRole) return m_grouped ? int(m_groups.size()) : 0;
        return m_source->data(mapToSource(index), role);
    case GroupRow: {
        Node* n = nodeOf(index);
        if (role == GroupLevelRole) return n->level;
        // Made when shown: a grid of many groups shows few of them.
        if (role == Qt::DisplayRole && index.column() == 0) return groupText(groupNumber(n));
        return QVariant();
    }
    case GroupFooterRow: {
        Node* p = nodeOf(index);
        if (role == GroupLevelRole) return p->level;
        if (role == Qt::DisplayRole && m_summaries.contains(index.column()))
            return summaryOf(p, index.column()).text();
        // Footer cells take the alignment of the source's first row in that column.
        if (role == Qt::TextAlignmentRole) return m_source->data(m_source->index(0, index.column()), role);
        return QVariant();
    }
    }
    return QVariant();
}

bool GridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only data rows can be edited; group and footer rows refuse.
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

Qt::ItemFlags GridProxyModel::dataFlags(int column) const {
    if (column < 0 || column >= m_columnCount) return Qt::NoItemFlags;
    // Cached per column in m_flags; a zero entry means not computed yet, which works because
    // computed flags always include ItemIsEnabled.
    if (m_flags.size() == size_t(m_columnCount) && m_flags[size_t(column)]) return m_flags[size_t(column)];
    if (m_flags.size() != size_t(m_columnCount)) m_flags.assign(size_t(m_columnCount), Qt::ItemFlags());
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    TField* f = fieldOf(column);
    TDataSource* src = m_source ? m_source->Source() : nullptr;
    TDataSet* ds = src ? src->DataSet() : nullptr;
    // Editable only while the data source edits automatically and the dataset can be modified.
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
    if (!m_source) return QModelIndex();
    const int row = recordRow(proxyIndex);
    return row < 0 ? QModelIndex() : m_source->index(row, proxyIndex.column());
}

QModelIndex GridProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
    // Invalid during a pending reset, for filtered-out rows, and for rows inside closed groups.
    if (!sourceIndex.isValid() || m_resetting) return QModelIndex();
    int r = sourceIndex.row();
    int pos = m_identity ? r : (r < int(m_positionOf.size()) ? m_positionOf[size_t(r)] : -1);
    if (pos < 0 || pos >= recordCount()) return QModelIndex();
    const int line = lineOfPosition(pos);
    if (line < 0 || sourceIndex.column() >= m_columnCount) return QModelIndex();
    return createIndex(line, sourceIndex.column());
}

// ---------------------------------------------------------------------------------------
// Changes of the dataset model

void GridProxyModel::sourceAboutToReset() {
    // Whether this can be told as a change of every cell is known once the new rows are there.
    m_resetIdentity = m_identity;
    m_resetRows = m_sourceRows;
    m_resetColumns = m_columnCount;
    m_resetting = true;
}

void GridProxyModel::sourceReset() {
    forgetKeys();
    const int rows = m_source ? m_source->rowCount() : 0;
    const int columns = m_source ? m_source->columnCount() : 0;
    // Same shape, identity mapping, no grouping and no local sort or filter: every row keeps its
    // place, so no reset is needed.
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
    beginResetModel();
    rebuildRows();
    // Cleared after the rows are rebuilt and before endResetModel, so the view's mapping requests
    // during the reset find the new rows.
    m_resetting = false;
    endResetModel();
    emit summariesChanged();
}

void GridProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    // Ignored during a pending reset, which renews the whole view anyway.
    if (m_resetting || !topLeft.isValid()) return;
    m_summaryCache.clear();
    // Keys go since values changed; the order shown is kept until the next rebuild.
    forgetKeys();
    m_flags.clear();
    // Forwarded row by row, since sorted rows are not next to each other in the proxy.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        QModelIndex a = mapFromSource(m_source->index(r, topLeft.column()));
        QModelIndex b = mapFromSource(m_source->index(r, bottomRight.column()));
        if (a.isValid() && b.isValid()) emit dataChanged(a, b, roles);
    }
    emit summariesChanged();
}

void GridProxyModel::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    // Forwarded only in identity mode, where proxy rows equal source rows; m_forwarding tells
    // sourceRowsInserted just to finish it.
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
    int pos = -1;
    if (first < oldRows) pos = m_positionOf[size_t(first)];
    if (pos < 0 && first > 0 && first - 1 < oldRows && m_positionOf[size_t(first - 1)] >= 0)
        pos = m_positionOf[size_t(first - 1)] + 1;
    if (pos < 0) pos = int(m_rows.size());
    // Source rows at or after first move down by the number inserted.
    for (int& r : m_rows)
        if (r >= first) r += n;
    Node* leaf = leafAt(pos);
    if (!leaf) leaf = &m_root;
    // The line the new rows take: before the row they push down, or after the group's last;
    // none inside a closed group.
    int line = pos;
    if (m_grouped && !m_lines.empty())
        line = !shown(leaf)                      ? -1
               : pos < leaf->first + leaf->count ? m_lineOf[size_t(pos)]
                                                 : m_lineOf[size_t(pos - 1)] + 1;
    if (line >= 0) beginInsertRows(QModelIndex(), line, line + n - 1);
    std::vector<int> added(static_cast<size_t>(n));
    std::iota(added.begin(), added.end(), first);
    m_rows.insert(m_rows.begin() + pos, added.begin(), added.end());
    // The leaf and each group above it grow by n.
    for (Node* a = leaf; a; a = a->parent)
        a->count += n;
    int p = 0;
    // Every later group's first position moves, so the whole tree is renumbered.
    renumber(&m_root, p);
    m_sourceRows += n;
    m_positionOf.assign(size_t(m_sourceRows), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_positionOf[size_t(m_rows[i])] = int(i);
    if (m_grouped) buildLines();
    if (line >= 0) endInsertRows();
    emit summariesChanged();
}

void GridProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    if (m_identity) {
        beginRemoveRows(QModelIndex(), first, last);
        m_forwarding = true;
        return;
    }
    // Only a single row is patched in place; its position is looked up before the source drops it.
    int pos = first == last && first < int(m_positionOf.size()) ? m_positionOf[size_t(first)] : -1;
    Node* leaf = pos >= 0 ? leafAt(pos) : nullptr;
    if (first != last || (leaf && leaf->count == 1 && leaf != &m_root)) {
        // Several rows, or a group that empties: build everything again afterwards.
        beginResetModel();
        m_resetting = true;
        m_removeReset = true;
        return;
    }
    // A row not in m_rows has no position, and the view sees no change.
    if (!leaf) return;                    // filtered out: nothing shows it
    const int line = lineOfPosition(pos); // -1 inside a closed group
    if (line >= 0) beginRemoveRows(QModelIndex(), line, line);
    // m_positionOf is made again in sourceRowsRemoved, once the source rows have moved.
    m_rows.erase(m_rows.begin() + pos);
    for (Node* a = leaf; a; a = a->parent)
        a->count -= 1;
    int p = 0;
    renumber(&m_root, p);
    if (m_grouped) buildLines();
    m_summaryCache.clear();
    if (line >= 0) endRemoveRows();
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
    // The reset begun in sourceRowsAboutToBeRemoved ends here, with rows built from the source as
    // it now is.
    if (m_removeReset) {
        m_removeReset = false;
        rebuildRows();
        m_resetting = false;
        endResetModel();
        emit summariesChanged();
        return;
    }
    // Source rows after the removed block move up by n; the removed row already left m_rows before
    // the removal.
    for (int& r : m_rows)
        if (r > last) r -= n;
    m_sourceRows -= n;
    m_positionOf.assign(size_t(std::max(m_sourceRows, 0)), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_positionOf[size_t(m_rows[i])] = int(i);
    emit summariesChanged();
}

void GridProxyModel::sourceLayoutChanged() {
    forgetKeys();
    rebuild();
}
