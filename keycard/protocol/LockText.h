#pragma once
#include <QByteArray>
#include <QString>

// Small text helpers shared by the message builders.
namespace LockText {
// The one conversion of a text going to a lock: composed (a guest name from a booking channel
// may carry its accents as combining marks, which the code page has no byte for), then in the
// workstation's code page, then cut to maxBytes bytes (-1: whole).
QByteArray toLock(const QString& text, qsizetype maxBytes = -1);
// The same text as the lock receives it, for messages built as text.
QString asSent(const QString& text, qsizetype maxChars = -1);
// Two-digit, zero-padded decimal.
QString pad2(int value);
// A value going between angle brackets: "<" and ">" would open or close a field.
QString bracketSafe(const QString& text);
// The first bracketed field that follows tag in text; empty when none follows directly.
QString fieldAfter(const QString& text, const QString& tag, qsizetype* tagPos = nullptr);
// Element text for an XML document.
QString xmlEscape(const QString& text);
QString xmlUnescape(const QString& text);
// Bytes as lower-case hexadecimal digits.
QString hex(const QByteArray& bytes);
} // namespace LockText
