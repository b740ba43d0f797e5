/*
 * Paints a fixed Size-square icon for a non-visual component: a button-colored fill, a dark
 * one-pixel frame and the class glyph centered on it. Mouse events pass through to the overlay,
 * and the QPointer makes Component() return null once the component is destroyed.
 */
#include "TComponentContainer.h"

#include "PaletteGlyphs.h"

#include <QPainter>

TComponentContainer::TComponentContainer(QWidget* overlay, QObject* component)
    : QWidget(overlay), m_component(component),
      m_glyph(PaletteGlyphs::Glyph(QString::fromLatin1(component->metaObject()->className()))) {
    // The overlay hit-tests the icons itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(Size, Size);
    setToolTip(component->objectName());
}

TComponentContainer::~TComponentContainer() = default;

void TComponentContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::Dark));
    // Shrinking by one keeps the frame's right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Centers the glyph: a 16-pixel glyph in the 28-pixel square lands at offset 6.
    p.drawPixmap((width() - m_glyph.width()) / 2, (height() - m_glyph.height()) / 2, m_glyph);
}
