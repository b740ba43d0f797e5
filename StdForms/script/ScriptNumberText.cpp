/*
 * Reads script number text into a double by rewriting it in C notation and checking that nothing
 * is left over. The two formatting functions pass their arguments straight to the shared
 * number-pattern and FloatToStrF helpers.
 */
#include "ScriptNumberText.h"

#include "NumberPattern.h"
#include "WorkstationFormat.h"

#include <cmath>

bool ScriptTextToFloat(const QString& text, double* out) {
    const QChar decimal = Workstation().decimalSeparator;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype k) { return text[k].unicode() <= ' '; };
    auto digit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && blank(i))
        ++i;
    QString c; // the number in C notation
    if (i < n && (text[i] == u'-' || text[i] == u'+')) c += text[i++];
    int digits = 0;
    while (digit(i)) {
        c += text[i++];
        ++digits;
    }
    // Only the workstation's decimal separator is read, and it is written as '.': with ',' as the
    // separator, " 1,5 " becomes "1.5". The text "1.5" stops at its '.' and is refused by the i !=
    // n test.
    if (i < n && text[i] == decimal) {
        c += u'.';
        ++i;
        while (digit(i)) {
            c += text[i++];
            ++digits;
        }
    }
    // A sign or separator with no digit, such as "-" or ",", is refused before any exponent is
    // read.
    if (digits == 0) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        c += u'e';
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) c += text[i++];
        if (!digit(i)) return false;
        while (digit(i))
            c += text[i++];
    }
    while (i < n && blank(i))
        ++i;
    if (i != n) return false;
    bool ok = false;
    const double v = c.toDouble(&ok); // C notation, whatever the locale
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

QString ScriptFormatFloat(const QString& format, double value) {
    return FormatNumberPattern(format, value);
}

QString ScriptFloatToStrF(double value, int format, int precision, int digits) {
    return FloatToStrFText(value, format, precision, digits);
}
