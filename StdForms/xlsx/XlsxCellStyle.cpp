/*
 * Layers partial cell styles and settles them into one complete style per cell. mergeFrom lays the
 * parts another partial style sets over this one, and apply does the same onto a resolved style.
 * key gives a text that equal resolved styles share.
 */
#include "XlsxCellStyle.h"

namespace {
template <class T> void take(std::optional<T>& to, const std::optional<T>& from) {
    // An unset part never clears a part that is already set.
    if (from) to = from;
}
} // namespace

void XlsxCellStyle::mergeFrom(const XlsxCellStyle& o) {
    take(fontName, o.fontName);
    take(fontSize, o.fontSize);
    take(fontColor, o.fontColor);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(fill, o.fill);
    take(border, o.border);
    take(borderColor, o.borderColor);
    take(rotation, o.rotation);
    take(wrap, o.wrap);
    take(align, o.align);
    take(numberFormat, o.numberFormat);
}

bool XlsxCellStyle::isEmpty() const {
    // True only when no part is set, so merging such a style changes nothing.
    return !fontName && !fontSize && !fontColor && !bold && !italic && !underline && !fill && !border &&
           !borderColor && !rotation && !wrap && !align && !numberFormat;
}

void XlsxResolvedStyle::apply(const XlsxCellStyle& s) {
    if (s.fontName) fontName = *s.fontName;
    if (s.fontSize) fontSize = *s.fontSize;
    if (s.fontColor) fontColor = *s.fontColor;
    if (s.bold) bold = *s.bold;
    if (s.italic) italic = *s.italic;
    if (s.underline) underline = *s.underline;
    if (s.fill) fill = *s.fill;
    if (s.border) border = *s.border;
    if (s.borderColor) borderColor = *s.borderColor;
    if (s.rotation) rotation = *s.rotation;
    if (s.wrap) wrap = *s.wrap;
    if (s.align) align = *s.align;
    if (s.numberFormat) numberFormat = *s.numberFormat;
}

bool XlsxResolvedStyle::isDefault() const {
    // True when every field still holds its resolved default: empty texts, zero size and rotation,
    // -1 colours, no border and General alignment.
    return fontName.isEmpty() && fontSize == 0 && fontColor < 0 && !bold && !italic && !underline &&
           fill < 0 && border == XlsxCellStyle::Border::None && rotation == 0 && !wrap &&
           align == XlsxCellStyle::HAlign::General && numberFormat.isEmpty();
}

QString XlsxResolvedStyle::key() const {
    // borderColor only counts where there is a border.
    const qint64 bc = border == XlsxCellStyle::Border::None ? -1 : borderColor;
    // Bold, italic and underline are written as 0 or 1 side by side. numberFormat is added after
    // the arg chain, so its text goes in as it is.
    return QStringLiteral("%1|%2|%3|%4%5%6|%7|%8|%9|%10|%11|%12|")
               .arg(fontName)
               .arg(fontSize)
               .arg(fontColor)
               .arg(int(bold))
               .arg(int(italic))
               .arg(int(underline))
               .arg(fill)
               .arg(int(border))
               .arg(bc)
               .arg(rotation)
               .arg(int(wrap))
               .arg(int(align)) +
           numberFormat;
}
