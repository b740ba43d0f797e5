#pragma once
#include <QByteArray>
#include <QString>

// Windows-1254 (Turkish ANSI). Every byte round-trips: the seven undefined bytes map to the
// C1 control code point of the same value, as Windows itself does.
namespace Win1254 {
QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);
char16_t toUnicode(unsigned char byte);
// Returns -1 when the character has no byte in the code page.
int fromUnicode(char16_t ch);
// Whether every character of text has a byte in the code page.
bool canEncode(const QString& text);
} // namespace Win1254

// Code page 857 (Turkish DOS), used for dot-matrix printers.
namespace Cp857 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
} // namespace Cp857
