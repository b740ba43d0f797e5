#pragma once
#include <QColor>
#include <QtGlobal>

// Colours are stored as the designs hold them: BGR in the low three bytes ($00BBGGRR), with
// one value that means "no colour" (a transparent fill).
namespace ReportColor {
constexpr quint32 None = 0x1FFFFFFF;
constexpr quint32 Black = 0x000000;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Maroon = 0x000080;
constexpr quint32 Navy = 0x800000;
constexpr quint32 Silver = 0xC0C0C0;
constexpr quint32 Gray = 0x808080;
// Invalid for None.
QColor toQColor(quint32 bgr);
// None for an invalid or fully transparent colour.
quint32 fromQColor(const QColor& color);
} // namespace ReportColor
