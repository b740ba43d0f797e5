/*
 * Extends the horizontal header with per-column title colours, sort marks and filter marks, and
 * with click and drag signals for the grid. Colours come from the parent StdGridView through
 * columnOf. Sort and filter state is pushed in through setSortMarks and setFilteredSections, and
 * these only repaint. A press well inside a section that is dragged far enough above or below the
 * header cancels the header's own move. From then until release, it is reported through
 * dragOutStarted, dragOutMoved and dragOutFinished. Double-clicks inside a section are handled as
 * presses.
 */
#include "GridHeaderView.h"

#include "StdGridView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // sectionClicked carries no modifiers, so the keys saved by mousePressEvent are attached.
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int logical) { emit sectionClickedWith(logical, m_pressModifiers); });
}

QSize GridHeaderView::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.rheight() += m_extra;
    return s;
}

void GridHeaderView::setSortMarks(const QHash<int, SortMark>& marks, int sortedCount) {
    m_marks = marks;
    m_sortedCount = sortedCount;
    viewport()->update();
}

void GridHeaderView::setFilteredSections(const QList<int>& sections) {
    m_filtered = sections;
    viewport()->update();
}

const StdGridColumn* GridHeaderView::columnOf(int logicalIndex) const {
    // Null whenever the parent widget is not a StdGridView.
    auto* view = qobject_cast<StdGridView*>(parentWidget());
    return view ? view->columnForSection(logicalIndex) : nullptr;
}

void GridHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // A column's own title colours: its background and its font.
    if (const StdGridColumn* c = columnOf(logicalIndex)) {
        // An invalid colour leaves the style's colour. Both Button and Window are set so that
        // whichever role the style fills from shows the colour.
        if (c->HeaderColor.isValid()) {
            option->palette.setColor(QPalette::Button, c->HeaderColor);
            option->palette.setColor(QPalette::Window, c->HeaderColor);
        }
        if (c->HeaderTextColor.isValid()) option->palette.setColor(QPalette::ButtonText, c->HeaderTextColor);
    }
    auto it = m_marks.constFind(logicalIndex);
    option->sortIndicator = it == m_marks.cend() ? QStyleOptionHeader::None
                            : it->descending     ? QStyleOptionHeader::SortDown
                                                 : QStyleOptionHeader::SortUp;
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const StdGridColumn* column = columnOf(logicalIndex);
    if (column && column->HeaderColor.isValid()) {
        // A title of its own colour is painted flat in it, whatever shading the style gives
        // its buttons.
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        painter->save();
        // Only the right and bottom edges are drawn, in Dark, as separators. The label and arrow
        // then use the style's own sub-element rectangles, so text placement matches ordinary
        // sections.
        painter->fillRect(rect, column->HeaderColor);
        painter->setPen(opt.palette.color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QStyleOptionHeader label = opt;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        if (opt.sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeader arrow = opt;
            arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        }
        painter->restore();
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->save();
    auto it = m_marks.constFind(logicalIndex);
    // Numbers show only when more than one column is sorted. For example, the second of three
    // sorted columns shows a small 2 at its top right, at three quarters of the font size.
    if (it != m_marks.cend() && m_sortedCount > 1) {
        QFont f = painter->font();
        f.setPointSizeF(f.pointSizeF() * 0.75);
        painter->setFont(f);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(0, 1, -3, 0), Qt::AlignRight | Qt::AlignTop,
                          QString::number(it->position));
    }
    if (m_filtered.contains(logicalIndex)) {
        // A small funnel mark: the column takes part in the filter.
        QRect r(rect.left() + 2, rect.top() + 2, 6, 6);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x30, 0x70, 0xC0));
        painter->drawPolygon(QPolygon({r.topLeft(), r.topRight(), QPoint(r.center().x(), r.bottom())}));
    }
    painter->restore();
}

void GridHeaderView::mousePressEvent(QMouseEvent* e) {
    m_pressModifiers = e->modifiers();
    m_draggingOut = false;
    m_pressPos = e->position().toPoint();
    // A value of -1 means no drag-out is possible: a press that is not left, a press outside the
    // sections, or a press within 4 pixels of a section edge, where the header resizes. For
    // example, with a section spanning 100 to 180, a press at 102 is cleared.
    m_pressed = e->button() == Qt::LeftButton ? logicalIndexAt(m_pressPos) : -1;
    // A press on a section's edge resizes; only a press inside may be dragged out.
    if (m_pressed >= 0) {
        int pos = orientation() == Qt::Horizontal ? m_pressPos.x() : m_pressPos.y();
        int start = sectionViewportPosition(m_pressed), end = start + sectionSize(m_pressed);
        if (pos - start < 4 || end - pos < 4) m_pressed = -1;
    }
    // The base class still gets every press, so clicks, moves and resizes keep working.
    QHeaderView::mousePressEvent(e);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    if (m_draggingOut) {
        emit dragOutMoved(m_pressed, global);
        return;
    }
    // The press must leave the header upwards by more than the drag distance, or downwards by more
    // than twice it past the bottom. For example, with a distance of 10 and a height of 24, that
    // is y < -10 or y > 44.
    if (m_pressed >= 0 && (e->buttons() & Qt::LeftButton) &&
        (pos.y() < -QApplication::startDragDistance() ||
         pos.y() > height() + 2 * QApplication::startDragDistance())) {
        // Leaving the header upwards or downwards: the header's own move ends where it began.
        QMouseEvent back(QEvent::MouseMove, QPointF(m_pressPos), mapToGlobal(QPointF(m_pressPos)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // A move back to the press point followed by a synthetic release puts the section back
        // where it started. Signals are blocked during that release so it reports no click.
        QHeaderView::mouseMoveEvent(&back);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pressPos), mapToGlobal(QPointF(m_pressPos)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        blockSignals(true);
        QHeaderView::mouseReleaseEvent(&release);
        blockSignals(false);
        m_draggingOut = true;
        emit dragOutStarted(m_pressed, global);
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* e) {
    if (m_draggingOut) {
        m_draggingOut = false;
        // The release is not passed to the base class, whose press already ended with the
        // synthetic release.
        int section = m_pressed;
        m_pressed = -1;
        emit dragOutFinished(section, e->globalPosition().toPoint());
        return;
    }
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(e);
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent* e) {
    // A quick second click on a section is a click of its own (it reverses the sort); only
    // the edge between sections keeps its double-click.
    const QPoint pos = e->position().toPoint();
    int section = logicalIndexAt(pos);
    if (section >= 0) {
        int at = orientation() == Qt::Horizontal ? pos.x() : pos.y();
        int start = sectionViewportPosition(section), end = start + sectionSize(section);
        if (at - start >= 4 && end - at >= 4) {
            // The same 4-pixel edge rule as in mousePressEvent decides. The press path records the
            // modifiers and drag state as for a first press.
            mousePressEvent(e);
            return;
        }
    }
    QHeaderView::mouseDoubleClickEvent(e);
}
