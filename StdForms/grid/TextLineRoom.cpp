/*
 * Measures how far the tight ink box of two sample strings reaches past the font's ascent and
 * descent, using metrics for the given device or the font's own when there is none. The larger
 * overhang is then turned into a whole-pixel cell height.
 */
#include "TextLineRoom.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace {

QFontMetricsF metricsOf(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

const QString& tallest() {
    static const QString s = QStringLiteral("ÖÜİÇŞĞÂÎÛÁÅ");
    return s;
}

const QString& deepest() {
    static const QString s = QStringLiteral("gjpqyğşçŞÇ,;");
    return s;
}

} // namespace

qreal TextLineRoom::overhangAbove(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF fm = metricsOf(font, device);
    // tightBoundingRect's top is negative above the baseline, so -top is the ink height; less the
    // ascent, a font whose ink stays within its metrics gives zero.
    return std::max<qreal>(0, -fm.tightBoundingRect(tallest()).top() - fm.ascent());
}

qreal TextLineRoom::overhangBelow(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF fm = metricsOf(font, device);
    return std::max<qreal>(0, fm.tightBoundingRect(deepest()).bottom() - fm.descent());
}

int TextLineRoom::centredLineHeight(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF fm = metricsOf(font, device);
    const qreal overhang = std::max(overhangAbove(font, device), overhangBelow(font, device));
    // For example, height 15.2 with overhang 1.3 gives ceil(17.8) = 18.
    return int(std::ceil(fm.height() + 2 * overhang));
}
