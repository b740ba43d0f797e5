/*
 * Implements the shared text helpers for lock messages: conversion to the lock's code page with a
 * byte limit, zero padding, bracket stripping, bracketed-field lookup, XML escaping and hex
 * display.
 */
#include "LockText.h"

#include "Win1254.h"

namespace LockText {

QByteArray toLock(const QString& text, qsizetype maxBytes) {
    QByteArray bytes = Win1254::encode(text.normalized(QString::NormalizationForm_C));
    // A negative maxBytes keeps every byte; the limit counts encoded bytes, not characters of the
    // text.
    if (maxBytes >= 0 && bytes.size() > maxBytes) bytes.truncate(maxBytes);
    return bytes;
}

QString asSent(const QString& text, qsizetype maxChars) {
    // Round-trips through the code page, so the caller sees the text after the cut as the lock
    // gets it; maxChars is passed on as a byte limit.
    return Win1254::decode(toLock(text, maxChars));
}

QString pad2(int value) {
    // Field width 2 pads but never truncates: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString bracketSafe(const QString& text) {
    QString out = text;
    out.remove(u'<');
    out.remove(u'>');
    return out;
}

QString fieldAfter(const QString& text, const QString& tag, qsizetype* tagPos) {
    const qsizetype at = text.indexOf(tag);
    // tagPos gets the tag's position, or -1 when absent, even when no field follows the tag.
    if (tagPos) *tagPos = at;
    if (at < 0) return {};
    const qsizetype open = at + tag.size();
    // The field must open right after the tag: tag "R" in "R<12>" gives "12", in "R <12>" gives
    // empty.
    if (open >= text.size() || text[open] != u'<') return {};
    const qsizetype close = text.indexOf(u'>', open + 1);
    if (close < 0) return {};
    return text.mid(open + 1, close - open - 1);
}

QString xmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString xmlUnescape(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // &amp; goes last, so "&amp;lt;" becomes "&lt;" and not "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

} // namespace LockText
