/*
 * Turns stored spreadsheet number format codes into the text a reader would show. Each public
 * function first cuts the code down to its first section with firstSection, which also drops
 * quoted text and backslash escapes. formatNumber reads decimals, zero padding, grouping and
 * percent from that section, and formatDateTime rewrites its letters into a Qt pattern.
 * isDateFormat looks for date letters in the same section, and general mimics the General format's
 * ten significant digits.
 */
#include "XlsxNumberFormat.h"

#include <cmath>

namespace XlsxNumberFormat {

namespace {
// The code up to its first section separator, without quoted text and escapes.
QString firstSection(const QString& code, QString* literalSuffix = nullptr) {
    QString out;
    bool quoted = false;
    // Quotes toggle a literal run; quoted and escaped characters go to literalSuffix instead of
    // the result, and only an unquoted ';' ends the section, so "0;-0" gives "0".
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            if (literalSuffix) *literalSuffix += ch;
            continue;
        }
        if (ch == u'\\' && i + 1 < code.size()) {
            if (literalSuffix) *literalSuffix += code[++i];
            continue;
        }
        if (ch == u';') break;
        out += ch;
    }
    return out;
}

QString general(double v) {
    if (v == 0) return QStringLiteral("0");
    const double a = std::fabs(v);
    // Very large or tiny magnitudes switch to scientific form with five decimals, so 1.5e12 gives
    // "1.50000E+12".
    if (a >= 1e11 || a < 1e-9) return QString::number(v, 'E', 5);
    QString s = QString::number(v, 'f', 10);
    // Ten significant digits at most, trailing zeros dropped.
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
    // Decimals fill up to ten digits after the integer part: 123.456 has three integer digits, so
    // seven decimals give "123.4560000", trimmed below to "123.456".
    s = QString::number(v, 'f', std::max(0, 10 - intDigits));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}
} // namespace

bool isDateFormat(const QString& code) {
    const QString s = firstSection(code).toLower();
    if (s == QLatin1String("general")) return false;
    // Quoted text is already gone here, so a code such as 0" days" does not count as a date.
    for (QChar ch : s)
        if (ch == u'd' || ch == u'm' || ch == u'y' || ch == u'h' || ch == u's') return true;
    return false;
}

QString dateFormat() {
    return QStringLiteral("dd.mm.yyyy");
}
QString dateTimeFormat() {
    return QStringLiteral("dd.mm.yyyy hh:mm:ss");
}
QString timeFormat() {
    return QStringLiteral("hh:mm:ss");
}

QString formatNumber(double value, const QString& code) {
    QString literal;
    const QString s = firstSection(code, &literal);
    if (s.isEmpty() || s == u'@' || s.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return general(value);
    // For "#,##0.00" and 1234.5: decimals is 2, grouping is on, minInt is 1, digits is "1234.50",
    // and the grouping loop below makes "1,234.50".
    const qsizetype dot = s.indexOf(u'.');
    const QString intPart = dot < 0 ? s : s.left(dot);
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < s.size() && (s[i] == u'0' || s[i] == u'#'); ++i)
            ++decimals;
    const bool grouping = intPart.contains(u',');
    int minInt = 0;
    for (QChar ch : intPart)
        if (ch == u'0') ++minInt;
    const bool percent = s.contains(u'%');
    double v = percent ? value * 100 : value;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    QString intDigits = digits.section(u'.', 0, 0);
    const QString frac = digits.section(u'.', 1);
    // With no '0' in the integer part a zero integer is left out, so "#.00" shows 0.5 as ".50".
    if (intDigits == u'0' && minInt == 0) intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (grouping)
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, u',');
    QString out = intDigits;
    if (decimals) out += u'.' + frac;
    if (percent) out += u'%';
    // The sign goes on last and never onto empty text, so "#" shows -0.3 as an empty string rather
    // than "-".
    if (v < 0 && !out.isEmpty()) out.prepend(u'-');
    // Quoted and escaped text of the section is added after the number, wherever it stood in the
    // code.
    return out + literal;
}

QString formatDateTime(const QDateTime& value, const QString& code) {
    // Spreadsheet codes to Qt patterns: m is the month except next to h or s.
    const QString s = firstSection(code);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < s.size();) {
        // Letters are read in runs of the same letter, case ignored, so "yyyy" is one step with n
        // = 4.
        const QChar ch = s[i].toLower();
        qsizetype n = 1;
        while (i + n < s.size() && s[i + n].toLower() == ch)
            ++n;
        if (ch == u'd') {
            out += QString(n, u'd');
        } else if (ch == u'y') {
            out += n > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else if (ch == u'h') {
            out += QString(std::min<qsizetype>(n, 2), u'H');
        } else if (ch == u's') {
            out += QString(std::min<qsizetype>(n, 2), u's');
        } else if (ch == u'm') {
            // An m run means minutes right after an h run, or when an s comes later before any
            // other letter: "hh:mm" gives "HH:mm", "mm:ss" gives "mm:ss", and "dd.mm.yyyy" gives
            // "dd.MM.yyyy".
            bool minutes = lastWasHour;
            for (qsizetype j = i + n; j < s.size() && !minutes; ++j) {
                if (s[j].toLower() == u's') minutes = true;
                if (s[j].isLetter() && s[j].toLower() != u's') break;
            }
            out +=
                minutes ? QString(std::min<qsizetype>(n, 2), u'm') : QString(std::min<qsizetype>(n, 4), u'M');
        } else if (ch.isLetter()) {
            // Any other letter is quoted so that QDateTime::toString does not read it as a pattern
            // letter.
            out += u'\'' + QString(n, s[i]) + u'\'';
        } else {
            out += QString(n, s[i]);
        }
        // Only letters update the flag, so the ':' in "h:mm" still leaves the m next to the hour.
        if (ch.isLetter()) lastWasHour = ch == u'h';
        i += n;
    }
    return value.toString(out);
}

} // namespace XlsxNumberFormat
