// Grouping and summaries: the grouped columns, the group-by box and the headers dragged into
// it, the footer.

#include "StdGridView.h"

#include "Errors.h"
#include "GridFooter.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

// Stores grouping on the columns as m_groupIndex: -1 means not grouped, and 0, 1, … give the group
// level. Each change renumbers the grouped columns densely from 0. applyGrouping then passes the
// levels and sort keys to the proxy, and applyColumns hides grouped columns from the header.
// Groups are opened, closed and walked by key through the proxy, and summaries are set per section
// on the proxy and shown in the footer. Dragging a header section out shows a floating label and a
// drop mark in the group-by box. A drop inside the box groups the column; a box item dropped
// elsewhere is ungrouped and may be placed before the header column under the drop point.
QList<StdGridColumn*> StdGridView::groupedColumns() const {
    QList<StdGridColumn*> out;
    for (StdGridColumn* c : m_columns)
        if (c->m_groupIndex >= 0) out << c;
    std::sort(out.begin(), out.end(),
              [](StdGridColumn* a, StdGridColumn* b) { return a->m_groupIndex < b->m_groupIndex; });
    return out;
}

void StdGridView::groupByColumn(StdGridColumn* column, int groupIndex) {
    // Columns not in this grid are ignored.
    if (!column || !m_columns.contains(column)) return;
    QList<StdGridColumn*> groups = groupedColumns();
    groups.removeOne(column);
    // A negative or too large index appends. For example, regrouping C of [A, B, C] at 0 removes
    // it to give [A, B], inserts it to give [C, A, B], and renumbers them 0, 1, 2.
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

void StdGridView::ungroupColumn(StdGridColumn* column) {
    if (!column || column->m_groupIndex < 0) return;
    column->m_groupIndex = -1;
    // Renumbering closes the gap: ungrouping B from A0, B1, C2 leaves A0, C1. The column keeps its
    // sort order.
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
    // Nothing is grouped, so no rebuild happens and no signals are sent.
    if (groups.isEmpty()) return;
    for (StdGridColumn* c : std::as_const(groups))
        c->m_groupIndex = -1;
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    emit groupingChanged();
}

void StdGridView::applyGrouping() {
    QList<GridProxyModel::GroupLevel> levels;
    for (StdGridColumn* c : groupedColumns())
        if (c->m_section >= 0) levels << GridProxyModel::GroupLevel{c->m_section, c->Caption()};
    setRootIsDecorated(false);
    // One rebuild for the new order and groups; its reset expands the groups.
    QList<GridProxyModel::SortKey> keys = markSortedColumns();
    // In server mode no sort keys are passed with the levels.
    m_proxy->setGroupLevels(levels, m_serverMode ? nullptr : &keys);
    relayoutBars();
}

bool StdGridView::isGroupExpanded(const QModelIndex& groupRow) const {
    return m_proxy->isExpanded(groupRow);
}

void StdGridView::setGroupExpanded(const QModelIndex& groupRow, bool open) {
    // Closing the group of the focused record leaves the record current in the dataset and
    // the focus on the group's row; it does not open the group again.
    ++m_syncing;
    m_proxy->setExpanded(groupRow, open);
    --m_syncing;
}

// Worked numbers with an indentation of 20: a data row at level 1 gets 20, a group footer row at
// level 1 gets 40, and a group row gets 0. Only the first shown section is indented.
int StdGridView::groupIndent(const QModelIndex& index) const {
    if (m_proxy->groupLevels().isEmpty() || !index.isValid()) return 0;
    // The leftmost column that shows carries the indent, as a tree's first column does.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical)) continue;
        // Returns 0 when the first unhidden section in visual order is not this cell's column.
        if (logical != index.column()) return 0;
        break;
    }
    const auto kind = m_proxy->rowKind(index);
    if (kind == GridProxyModel::GroupRow) return 0;
    int level = m_proxy->data(index, GridProxyModel::GroupLevelRole).toInt();
    if (kind == GridProxyModel::GroupFooterRow) ++level;
    return level * indentation();
}

QRect StdGridView::groupBranchRect(const QModelIndex& groupRow, const QRect& row) const {
    const int level = m_proxy->data(groupRow, GridProxyModel::GroupLevelRole).toInt();
    // Level 2 with an indentation of 20 and a horizontal offset of 5 gives x = 35 and a width of
    // 20.
    return QRect(level * indentation() - horizontalOffset(), row.top(), indentation(), row.height());
}

bool StdGridView::groupKey(const QModelIndex& groupRow, int key) {
    // Returns true when the key was handled, and only for group rows.
    if (!groupRow.isValid() || m_proxy->rowKind(groupRow) != GridProxyModel::GroupRow) return false;
    const bool open = m_proxy->isExpanded(groupRow);
    switch (key) {
    // Plus always opens the group; Right opens a closed group and, on an open one, moves to the
    // row just below.
    case Qt::Key_Plus:
    case Qt::Key_Right:
        if (open && key == Qt::Key_Right) {
            // An open group: on to its first line.
            QModelIndex next = m_proxy->index(groupRow.row() + 1, groupRow.column());
            if (next.isValid()) setCurrentIndex(next);
        } else {
            setGroupExpanded(groupRow, true);
        }
        return true;
    // Minus always closes the group; Left closes an open group and, on a closed one, moves up to
    // the nearest group row of a lower level.
    case Qt::Key_Minus:
    case Qt::Key_Left:
        if (!open && key == Qt::Key_Left) {
            // A closed group: up to the group it lies in.
            const int level = m_proxy->data(groupRow, GridProxyModel::GroupLevelRole).toInt();
            // A top-level group (level 0) has no parent, so Left on it moves nowhere but still
            // counts as handled.
            for (int r = groupRow.row() - 1; level > 0 && r >= 0; --r) {
                QModelIndex up = m_proxy->index(r, groupRow.column());
                if (m_proxy->rowKind(up) == GridProxyModel::GroupRow &&
                    m_proxy->data(up, GridProxyModel::GroupLevelRole).toInt() < level) {
                    setCurrentIndex(up);
                    break;
                }
            }
        } else {
            setGroupExpanded(groupRow, false);
        }
        return true;
    default:
        return false;
    }
}

void StdGridView::setSummary(StdGridColumn* column, GridSummaryKind kind) {
    if (!column) return;
    // The kind is kept on the column even when it has no section; only bound columns pass it to
    // the proxy.
    column->Summary = kind;
    if (column->m_section >= 0) m_proxy->setSummary(column->m_section, kind);
    m_footer->update();
}

QString StdGridView::footerText(StdGridColumn* column) const {
    if (!column || column->m_section < 0) return QString();
    // Passing the invalid root index asks the proxy for the whole grid's summary, not a group's.
    return m_proxy->summaryText(QModelIndex(), column->m_section);
}

void StdGridView::dragOutStarted(int section, const QPoint& global) {
    StdGridColumn* c = columnForSection(section);
    if (!c) return;
    // The label is made on first use and reused for later drags.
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

void StdGridView::dragOutMoved(int, const QPoint& global) {
    // The label follows the cursor, offset 8 pixels right and down. The drop mark is -1 when the
    // cursor is outside the box.
    if (m_dragLabel) m_dragLabel->move(mapFromGlobal(global) + QPoint(8, 8));
    if (m_groupByBoxVisible) {
        QPoint local = m_groupBox->mapFromGlobal(global);
        m_groupBox->setDropMark(m_groupBox->rect().contains(local) ? m_groupBox->groupIndexAt(local) : -1);
    }
}

void StdGridView::dragOutFinished(int section, const QPoint& global) {
    if (m_dragLabel) m_dragLabel->hide();
    m_groupBox->setDropMark(-1);
    StdGridColumn* c = columnForSection(section);
    // The drop groups the column only when the box is shown and the release point is inside it.
    if (!c || !m_groupByBoxVisible) return;
    QPoint local = m_groupBox->mapFromGlobal(global);
    if (m_groupBox->rect().contains(local))
        RunGuarded([&] { groupByColumn(c, m_groupBox->groupIndexAt(local)); });
}

void StdGridView::groupBoxDrop(StdGridColumn* column, const QPoint& global) {
    RunGuarded([&] {
        QPoint inBox = m_groupBox->mapFromGlobal(global);
        if (m_groupBox->rect().contains(inBox)) {
            int at = m_groupBox->groupIndexAt(inBox);
            // groupByColumn removes the column before it inserts it, so a slot after its own
            // position is shifted back by one. Dragging A of [A0, B1, C2] to slot 2 gives 1 and
            // the order [B, A, C].
            if (at > column->m_groupIndex) --at;
            groupByColumn(column, at);
            return;
        }
        // Dropped on the header (or anywhere outside the box): the column comes back there.
        QPoint inHeader = m_header->mapFromGlobal(global);
        ungroupColumn(column);
        if (m_header->rect().contains(inHeader)) {
            StdGridColumn* before = columnForSection(m_header->logicalIndexAt(inHeader.x()));
            // Placed at the list index of the column under the drop point, which puts it just
            // before that column.
            if (before && before != column) moveColumn(column, columnIndex(before));
        }
    });
}
