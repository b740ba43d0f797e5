/*
 * Works out a colour for prompt text that stays readable on a given background. The palette's
 * placeholder colour is blended onto the background, and the contrast between the two is measured.
 * If it is too low, the colour is moved in 5% steps towards whichever of the text colour, black or
 * white contrasts most with the background, until the contrast reaches 4.5.
 */
#include "PromptColor.h"

#include <QPalette>

#include <cmath>

namespace {

constexpr double kReadable = 4.5;

// Relative luminance: each sRGB channel is converted to linear light, then the channels are
// weighted green heaviest and blue lightest.
double luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// Blends the two colours channel by channel, with t = 0 giving from and t = 1 giving to. The
// result is always opaque.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour's luminance goes on top, so the order of the arguments does not matter.
    // Black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor PromptColor(const QPalette& palette, const QColor& background) {
    const QColor back = background.toRgb();
    QColor hint = palette.color(QPalette::PlaceholderText).toRgb();
    // The placeholder colour is often the text colour at half strength: what shows is the mix.
    hint = mix(back, QColor(hint.red(), hint.green(), hint.blue()), hint.alphaF());
    if (ContrastRatio(hint, back) >= kReadable) return hint;
    // Towards whichever of the text colour, black and white stands furthest from the background.
    QColor target = palette.color(QPalette::Text).toRgb();
    // The text colour is kept unless black or white contrasts strictly more with the background.
    for (const QColor& c : {QColor(Qt::black), QColor(Qt::white)})
        if (ContrastRatio(c, back) > ContrastRatio(target, back)) target = c;
    for (int step = 1; step <= 20; ++step) {
        const QColor c = mix(hint, target, step / 20.0);
        if (ContrastRatio(c, back) >= kReadable) return c;
    }
    // Used only if none of the 20 steps reached 4.5.
    return target;
}
