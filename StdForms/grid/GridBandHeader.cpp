/*
 * Draws a row of band captions above the column header, each caption spanning the horizontal
 * extent of the visible columns assigned to that band, and opens a band menu on any mouse press.
 * bandRect derives each band's span from the grid header's section positions; bandAt hit-tests
 * against it, and paintEvent and showMenu both walk the view's band list by index. The view is
 * held through a QPointer, so every method returns a neutral value or does nothing once the view
 * is gone.
 */
#include "GridBandHeader.h"

#include "GridHeaderView.h"
#include "StdGridView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridBandHeader::GridBandHeader(StdGridView* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("bandHeader"));
    setToolTip(view->text(StdGridView::BandsCustomizeText));
}

int GridBandHeader::preferredHeight() const {
    // Follows the grid header's real height so the band row lines up with it; 20 is used only when
    // the view no longer exists.
    return m_view ? m_view->gridHeader()->realHeight() : 20;
}

QRect GridBandHeader::bandRect(int band) const {
    if (!m_view) return QRect();
    GridHeaderView* h = m_view->gridHeader();
    // Sentinels: the loop narrows them to the leftmost section start and the rightmost section end
    // of the band's visible columns.
    int left = INT_MAX, right = INT_MIN;
    for (StdGridColumn* c : m_view->visibleColumns()) {
        if (c->Band() != band) continue;
        int x = h->sectionViewportPosition(c->section());
        left = std::min(left, x);
        // Example: band columns at x 0 (width 80) and x 80 (width 60) give left 0 and right 140,
        // so the rect is (0, 0, 140, height).
        right = std::max(right, x + h->sectionSize(c->section()));
    }
    // A band with no visible column gets a null rect, which paintEvent skips and bandAt never
    // matches.
    if (left == INT_MAX) return QRect();
    return QRect(left, 0, right - left, height());
}

int GridBandHeader::bandAt(const QPoint& pos) const {
    if (!m_view) return -1;
    // The first band whose rect holds the point wins.
    for (int b = 0; b < m_view->bands().size(); ++b)
        if (bandRect(b).contains(pos)) return b;
    return -1;
}

void GridBandHeader::paintEvent(QPaintEvent*) {
    if (!m_view) return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QStringList bands = m_view->bands();
    for (int b = 0; b < bands.size(); ++b) {
        QRect r = bandRect(b);
        if (r.isNull()) continue;
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.text = bands[b];
        opt.textAlignment = Qt::AlignCenter;
        opt.orientation = Qt::Horizontal;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
}

void GridBandHeader::mousePressEvent(QMouseEvent* e) {
    // A press outside every band still opens the menu with band -1, which offers only the
    // visibility toggles.
    showMenu(bandAt(e->position().toPoint()), e->globalPosition().toPoint());
}

void GridBandHeader::showMenu(int band, const QPoint& global) {
    if (!m_view) return;
    QMenu menu(this);
    const QStringList bands = m_view->bands();
    for (int b = 0; b < bands.size(); ++b) {
        QAction* a = menu.addAction(bands[b]);
        a->setCheckable(true);
        a->setChecked(m_view->bandVisible(b));
        // The view pointer and band index are captured by value, and the connection's context is
        // the view, so it is dropped if the view goes away.
        connect(a, &QAction::toggled, m_view, [v = m_view, b](bool on) { v->setBandVisible(b, on); });
    }
    if (band >= 0) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Sola Taşı"), m_view,
                       [v = m_view, band] { v->moveBand(band, band - 1); });
        menu.addAction(QStringLiteral("Sağa Taşı"), m_view,
                       [v = m_view, band] { v->moveBand(band, band + 1); });
    }
    // exec blocks until the menu closes; the menu and its actions are local and vanish on return.
    menu.exec(global);
}
