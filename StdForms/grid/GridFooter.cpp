/*
 * Paints the summary strip under the rows and lets its context menu choose each column's summary
 * kind. Each box is placed from the view's header section, so the boxes follow column moves,
 * resizes and horizontal scrolling. The text comes from the view's footerText, and a menu choice
 * goes back to the view through setSummary.
 */
#include "GridFooter.h"

#include "GridHeaderView.h"
#include "StdGridView.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

GridFooter::GridFooter(StdGridView* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("footer"));
}

StdGridColumn* GridFooter::columnAt(const QPoint& pos) const {
    if (!m_view) return nullptr;
    GridHeaderView* h = m_view->gridHeader();
    // Only the x coordinate matters: the header section under that x picks the column.
    return m_view->columnForSection(h->logicalIndexAt(pos.x()));
}

void GridFooter::paintEvent(QPaintEvent*) {
    if (!m_view) return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    GridHeaderView* h = m_view->gridHeader();
    for (StdGridColumn* c : m_view->visibleColumns()) {
        // Each box leaves 2 pixels above and below the cell and 1 pixel at each side of its
        // section.
        QRect cell(h->sectionViewportPosition(c->section()), 2, h->sectionSize(c->section()), height() - 4);
        QRect box = cell.adjusted(1, 0, -1, 0);
        p.fillRect(box, palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        QString text = m_view->footerText(c);
        if (text.isEmpty()) continue;
        p.setPen(palette().color(QPalette::Text));
        p.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

void GridFooter::contextMenuEvent(QContextMenuEvent* e) {
    StdGridColumn* c = columnAt(e->pos());
    if (!c || !m_view) return;
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    for (GridSummaryKind k : {GridSummaryKind::None, GridSummaryKind::Sum, GridSummaryKind::Count,
                              GridSummaryKind::Min, GridSummaryKind::Max, GridSummaryKind::Average}) {
        QAction* a = menu.addAction(GridSummary::kindName(k));
        a->setCheckable(true);
        a->setChecked(c->Summary == k);
        // Kinds that do not suit the column's field stay listed but greyed out. The exclusive
        // group, owned by the menu, shows the column's current kind checked.
        a->setEnabled(GridSummary::suits(k, c->Field()));
        group->addAction(a);
        connect(a, &QAction::triggered, m_view, [v = m_view, c, k] { v->setSummary(c, k); });
    }
    menu.exec(e->globalPos());
}
