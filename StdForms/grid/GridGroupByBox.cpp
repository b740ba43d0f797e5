/*
 * Paints the grouped columns as a staircase of chips, each showing its caption and sort arrow, and
 * turns drags of a chip into calls on the view. All geometry is recomputed from the view's grouped
 * column list and the header's natural height, so chipRect, groupIndexAt and columnAt agree with
 * what paintEvent draws. A left press on a chip arms a drag. Past the platform drag distance,
 * moves show a drop mark, and the release hands the column and the global point to the view's
 * groupBoxDrop.
 */
#include "GridGroupByBox.h"

#include "GridHeaderView.h"
#include "PromptColor.h"
#include "StdGridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>

GridGroupByBox::GridGroupByBox(StdGridView* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("groupByBox"));
}

// Each chip after the first steps down by half a chip height. For example, three groups with a
// 24-pixel chip give 10 + 24 + 2 * 12 = 58. With no groups, room for one chip is still kept, and
// the prompt text sits there.
int GridGroupByBox::preferredHeight() const {
    if (!m_view) return 30;
    int n = std::max<int>(1, int(m_view->groupedColumns().size()));
    int chip = m_view->gridHeader()->realHeight();
    return 10 + chip + (n - 1) * (chip / 2);
}

// Chips run left to right, each 24 pixels wider than its caption and 8 pixels apart, and each sits
// half a chip lower than the one before. For example, with chipH 24 and captions 40 and 60 wide,
// chip 0 is (6,5,64,24) and chip 1 is (78,17,84,24). An index outside the list gives a null
// rectangle.
QRect GridGroupByBox::chipRect(int groupIndex) const {
    if (!m_view) return QRect();
    QList<StdGridColumn*> groups = m_view->groupedColumns();
    int chipH = m_view->gridHeader()->realHeight();
    int x = 6;
    for (int i = 0; i < groups.size(); ++i) {
        int w = fontMetrics().horizontalAdvance(groups[i]->Caption()) + 24;
        QRect r(x, 5 + i * (chipH / 2), w, chipH);
        if (i == groupIndex) return r;
        x += w + 8;
    }
    return QRect();
}

// The slot is the first chip whose centre lies right of the point, so a drop on a chip's left half
// goes before that chip. A point right of every centre gives n, the end.
int GridGroupByBox::groupIndexAt(const QPoint& pos) const {
    if (!m_view) return 0;
    const int n = int(m_view->groupedColumns().size());
    for (int i = 0; i < n; ++i)
        if (pos.x() < chipRect(i).center().x()) return i;
    return n;
}

StdGridColumn* GridGroupByBox::columnAt(const QPoint& pos) const {
    if (!m_view) return nullptr;
    QList<StdGridColumn*> groups = m_view->groupedColumns();
    for (int i = 0; i < groups.size(); ++i)
        if (chipRect(i).contains(pos)) return groups[i];
    return nullptr;
}

void GridGroupByBox::setDropMark(int groupIndex) {
    m_dropMark = groupIndex;
    update();
}

void GridGroupByBox::paintEvent(QPaintEvent*) {
    if (!m_view) return;
    QPainter p(this);
    const QColor back = palette().color(QPalette::Dark).lighter(150);
    p.fillRect(rect(), back);
    QList<StdGridColumn*> groups = m_view->groupedColumns();
    if (groups.isEmpty()) {
        p.setPen(PromptColor(palette(), back));
        p.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_view->text(StdGridView::GroupByBoxText));
    }
    for (int i = 0; i < groups.size(); ++i) {
        QRect r = chipRect(i);
        if (i > 0) {
            // The connector from the group above.
            QRect prev = chipRect(i - 1);
            p.setPen(palette().color(QPalette::Shadow));
            p.drawLine(prev.left() + 8, prev.bottom(), prev.left() + 8, r.center().y());
            p.drawLine(prev.left() + 8, r.center().y(), r.left(), r.center().y());
        }
        // A chip: the column's caption with its sort direction.
        p.setPen(palette().color(QPalette::Shadow));
        p.setBrush(palette().color(QPalette::Button));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r.adjusted(6, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, groups[i]->Caption());
        const bool down = groups[i]->SortOrder() == GridSortOrder::Descending;
        const QPoint c(r.right() - 9, r.center().y());
        QPolygon arrow = down ? QPolygon({c + QPoint(-4, -2), c + QPoint(4, -2), c + QPoint(0, 3)})
                              : QPolygon({c + QPoint(-4, 2), c + QPoint(4, 2), c + QPoint(0, -3)});
        p.setBrush(palette().color(QPalette::ButtonText));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
    }
    if (m_dropMark >= 0) {
        // A mark at or past the end is drawn after the last chip. With no chips, chipRect(-1) is
        // null and the mark sits at the left margin, x = 6.
        QRect r = m_dropMark < groups.size() ? chipRect(m_dropMark) : chipRect(int(groups.size()) - 1);
        int x = m_dropMark < groups.size() ? r.left() - 4 : (r.isNull() ? 6 : r.right() + 4);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(x, 2, x, height() - 2);
    }
}

void GridGroupByBox::mousePressEvent(QMouseEvent* e) {
    // Any press other than a left press on a chip clears m_pressed, so the moves that follow are
    // ignored.
    m_pressed = e->button() == Qt::LeftButton ? columnAt(e->position().toPoint()) : nullptr;
    m_pressPos = e->position().toPoint();
    m_dragging = false;
}

void GridGroupByBox::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed) return;
    if (!m_dragging &&
        (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging)
        setDropMark(rect().contains(e->position().toPoint()) ? groupIndexAt(e->position().toPoint()) : -1);
}

void GridGroupByBox::mouseReleaseEvent(QMouseEvent* e) {
    // The state is read and cleared before the view is called. The mark is hidden in every case,
    // and a release after a plain click, with no drag, calls nothing.
    StdGridColumn* c = m_pressed;
    bool dragged = m_dragging;
    m_pressed = nullptr;
    m_dragging = false;
    setDropMark(-1);
    if (!c || !dragged || !m_view) return;
    m_view->groupBoxDrop(c, e->globalPosition().toPoint());
}

void GridGroupByBox::contextMenuEvent(QContextMenuEvent* e) {
    StdGridColumn* c = columnAt(e->pos());
    if (!c || !m_view) return;
    QMenu menu(this);
    // The first action ungroups this column and the second clears all grouping. Empty space
    // between chips gives no menu.
    menu.addAction(QStringLiteral("Gruplamayı Kaldır"), m_view, [v = m_view, c] { v->ungroupColumn(c); });
    menu.addAction(QStringLiteral("Tüm Gruplamayı Kaldır"), m_view, [v = m_view] { v->clearGrouping(); });
    menu.exec(e->globalPos());
}
