#pragma once
// Whether drawn text shows whole glyphs: the ink found in a picture of a widget, a grid row or
// a report page, set against the same text drawn unclipped with the same font. The dots of
// İ, Ö and Ü stand highest, the tails of g, y, p and the cedillas of Ç and Ş lowest: a cut at
// either end makes the ink shorter than the unclipped one.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace testsupport {

// Capitals with dots and cedillas, tails, and an amount whose comma must not read as a dot.
inline QString InkSample() {
    return QStringLiteral("Özge Ümit İpek Şahin Çağ gyp 1.234,50");
}

// The ink of text in one area of a picture.
struct GlyphInk {
    QRect box;         // the smallest rectangle holding every ink pixel; null when none
    int pixels = 0;    // how many pixels are ink
    QColor background; // the area's commonest colour
    QColor strongest;  // the ink pixel that stands furthest from the background
};

// Relative luminance in WCAG terms, 0..1.
inline double Luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The contrast ratio of two colours, 1..21.
inline double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink within area: pixels whose luminance differs from the commonest colour by more than
// a quarter of the way to the strongest ink, so edge smoothing counts alike on any device.
inline GlyphInk InkIn(const QImage& picture, QRect area = {}) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? img.rect() : area.intersected(img.rect());
    GlyphInk ink;
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[img.pixel(x, y)];
    if (counts.empty()) return ink;
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    ink.background = QColor::fromRgb(common->first);
    const double back = Luminance(ink.background);
    double far = 0;
    for (const auto& [rgb, n] : counts) {
        const double d = std::abs(Luminance(QColor::fromRgb(rgb)) - back);
        if (d > far) {
            far = d;
            ink.strongest = QColor::fromRgb(rgb);
        }
    }
    if (far < 0.05) return ink;
    const double threshold = far / 4;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(Luminance(QColor::fromRgb(img.pixel(x, y))) - back) <= threshold) continue;
            ++ink.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (ink.pixels) ink.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

// text drawn black on white with font, with room all round, on a picture of dpi dots per inch
// (a widget's logicalDpiY, so points come out the size they show); scale as the painter of a
// page uses it (device pixels per unit).
inline GlyphInk UnclippedInk(const QString& text, const QFont& font, int dpi = 96, qreal scale = 1) {
    QImage img(QSize(8, 8), QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    const QFontMetricsF fm(font, &img);
    const QSize size(int((fm.horizontalAdvance(text) + 4 * fm.height()) * scale) + 8,
                     int(4 * fm.height() * scale) + 8);
    img = QImage(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.scale(scale, scale);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(2 * fm.height(), 2 * fm.height()), text);
    }
    return InkIn(img);
}

// Empty when seen shows the whole of what whole shows: the same height of ink (a pixel of
// give for where the baseline falls) and nearly all of its pixels; else what is missing.
inline QString CompareInk(const GlyphInk& seen, const GlyphInk& whole) {
    if (whole.box.isNull()) return QStringLiteral("the unclipped text shows no ink");
    if (seen.box.isNull()) return QStringLiteral("no ink at all");
    if (seen.box.height() < whole.box.height() - 1)
        return QStringLiteral("ink %1 px high, unclipped %2 px: glyphs cut")
            .arg(seen.box.height())
            .arg(whole.box.height());
    if (seen.pixels < whole.pixels * 85 / 100)
        return QStringLiteral("%1 ink pixels, unclipped %2").arg(seen.pixels).arg(whole.pixels);
    return {};
}

// A widget as it shows on screen, at one device pixel per pixel.
inline QImage Grab(QWidget* w, QRect area = {}) {
    QImage img = (area.isNull() ? w->grab() : w->grab(area)).toImage();
    if (img.devicePixelRatio() != 1) {
        img = img.scaled(img.size() / img.devicePixelRatio());
        img.setDevicePixelRatio(1);
    }
    return img;
}

} // namespace testsupport
