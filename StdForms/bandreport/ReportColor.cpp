/*
 * Converts between the stored BGR integer and QColor: the low byte is red, so 0x000080 gives
 * QColor(128, 0, 0), and alpha is dropped.
 */
#include "ReportColor.h"

namespace ReportColor {

QColor toQColor(quint32 bgr) {
    if (bgr == None) return {};
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& color) {
    if (!color.isValid() || color.alpha() == 0) return None;
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace ReportColor
