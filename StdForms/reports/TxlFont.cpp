/*
 * Converts between a font's size in points and its negative pixel height at 96 dots per inch, and
 * copies every setting from one font into another.
 */
#include "TxlFont.h"

#include <cstdlib>

namespace {
// a * b / c rounded to the nearest, halves away from zero.
int mulDiv(int a, int b, int c) {
    const long long p = (long long)a * b;
    // For Height at size 8: p = 768, q = (1536 + 72) / 144 = 11, so Height() is -11;
    // setHeight(-11) gives (1584 + 96) / 192 = 8 again.
    const long long q = (std::llabs(p) * 2 + c) / (2LL * c);
    return int(p < 0 ? -q : q);
}
constexpr int kPixelsPerInch = 96;
} // namespace

TxlFont::TxlFont(QObject* parent) : QObject(parent) {}

int TxlFont::Height() const {
    return -mulDiv(m_size, kPixelsPerInch, 72);
}

void TxlFont::setHeight(int pixels) {
    m_size = mulDiv(std::abs(pixels), 72, kPixelsPerInch);
}

void TxlFont::Assign(const TxlFont& o) {
    Name = o.Name;
    m_size = o.m_size;
    Color = o.Color;
    Bold = o.Bold;
    Italic = o.Italic;
    Underline = o.Underline;
    StrikeOut = o.StrikeOut;
    Alignment = o.Alignment;
    WrapText = o.WrapText;
    Orientation = o.Orientation;
}
