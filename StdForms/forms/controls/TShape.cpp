/*
 * Paints one of six outlines, filled white and drawn in the window text colour; a new shape starts
 * at 65x65.
 */
#include "TShape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    resize(65, 65);
}

void TShape::setShape(int shape) {
    m_shape = shape;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::white);
    // Shrunk by one pixel so the pen's right and bottom edges stay inside.
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        // In a 100x60 rect the side is 60 and the square moves right by 20.
        const int side = qMin(r.width(), r.height());
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    if (m_shape == stEllipse || m_shape == stCircle)
        p.drawEllipse(r);
    else if (m_shape == stRoundRect || m_shape == stRoundSquare)
        p.drawRoundedRect(r, 8, 8);
    else
        p.drawRect(r);
}
