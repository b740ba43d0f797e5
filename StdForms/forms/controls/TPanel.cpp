/*
 * Paints a raised one-pixel panel. When a caption is set, it is drawn over the panel in the window
 * text colour, dimmed while disabled.
 */
#include "TPanel.h"

#include <QPainter>

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPanel::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    // With an empty caption only the frame is drawn.
    if (m_caption.isEmpty()) return;
    QPainter p(this);
    // The text is inset 4 pixels on each side of the contents and placed by Alignment.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // An ampersand is shown as it stands: panel captions have no accelerators.
    p.drawText(contentsRect().adjusted(4, 0, -4, 0), int(Alignment) | Qt::TextSingleLine, m_caption);
}
