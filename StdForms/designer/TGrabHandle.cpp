/*
 * Draws the small square grab handles shown on an overlay around a designed control. Mouse events
 * pass through a handle to whatever lies beneath it. Place centres the handle on one of eight
 * points of a rectangle. paintEvent fills it black, or white with a grey border when locked.
 */
#include "TGrabHandle.h"

#include <QPainter>

TGrabHandle::TGrabHandle(QWidget* overlay, QWidget* control, Position position)
    : QWidget(overlay), m_control(control), m_position(position) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(Size, Size);
}

void TGrabHandle::SetLocked(bool locked) {
    // Repainting happens only when the state actually changes.
    if (m_locked == locked) return;
    m_locked = locked;
    update();
}

void TGrabHandle::Place(const QRect& r) {
    const int midX = r.left() + r.width() / 2;
    const int midY = r.top() + r.height() / 2;
    QPoint c;
    switch (m_position) {
    case TopLeft:
        c = r.topLeft();
        break;
    case Top:
        c = {midX, r.top()};
        break;
    case TopRight:
        // QRect::right() is left + width - 1, so adding 1 gives the true edge. For example, a
        // rectangle at x 10 with width 20 has right() 29, and the handle is centred on 30.
        c = {r.right() + 1, r.top()};
        break;
    case Right:
        c = {r.right() + 1, midY};
        break;
    case BottomRight:
        c = {r.right() + 1, r.bottom() + 1};
        break;
    case Bottom:
        c = {midX, r.bottom() + 1};
        break;
    case BottomLeft:
        c = {r.left(), r.bottom() + 1};
        break;
    case Left:
        c = {r.left(), midY};
        break;
    }
    move(c.x() - Size / 2, c.y() - Size / 2);
}

void TGrabHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The rectangle is shrunk by one so that the outline stays inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_locked) {
        p.fillRect(r, Qt::white);
        p.setPen(Qt::darkGray);
        p.drawRect(r);
    } else {
        p.fillRect(rect(), Qt::black);
    }
}
