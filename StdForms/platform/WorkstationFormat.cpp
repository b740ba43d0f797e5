#include "WorkstationFormat.h"

#include <cmath>
#include <cstdio>

WorkstationFormat& Workstation() {
    // There is one instance for the whole program, created on the first call; changes made through
    // the returned reference are seen by every later call.
    static WorkstationFormat f;
    return f;
}

QString WorkstationFormat::dateText(const QDate& d) const {
    return d.toString(shortDateFormat);
}

QString WorkstationFormat::timeText(const QTime& t) const {
    return t.toString(longTimeFormat);
}

QString WorkstationFormat::dateTimeText(const QDateTime& dt) const {
    if (dt.time() == QTime(0, 0)) return dateText(dt.date());
    return dateText(dt.date()) + u' ' + timeText(dt.time());
}

QString WorkstationFormat::floatText(double value, int significant) const {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    // For example, 0.00001 prints as 1E-05, which the rewrite below turns into 1E-5. 1.5e20 prints
    // as 1.5E+20 and ends up as 1,5E20 with the Turkish separator.
    std::snprintf(buf, sizeof buf, "%.*G", significant, value);
    QString s = QString::fromLatin1(buf);
    // %G gives exponents as E+05; Delphi's general format writes E20 and E-5: no plus sign, no
    // leading zeros.
    qsizetype e = s.indexOf(u'E');
    QString mant = e < 0 ? s : s.left(e);
    QString exp = e < 0 ? QString() : s.mid(e);
    if (mant.contains(u'.')) {
        while (mant.endsWith(u'0'))
            mant.chop(1);
        if (mant.endsWith(u'.')) mant.chop(1);
    }
    if (!exp.isEmpty()) {
        const bool negative = exp.size() > 1 && exp[1] == u'-';
        QString digits = exp.mid(2);
        // At least one digit is kept, so an exponent of 00 becomes 0.
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        exp = (negative ? QStringLiteral("E-") : QStringLiteral("E")) + digits;
    }
    // The separator swap comes last because the trailing-zero trim above looks for '.'.
    mant.replace(u'.', decimalSeparator);
    return mant + exp;
}

QString WorkstationFormat::numberText(double value, int decimals) const {
    double scale = std::pow(10.0, decimals);
    // The magnitude is rounded and the sign is put back by hand. So -2.5 with 0 decimals gives -3,
    // and a value that rounds to zero, such as -0.001 at 2 decimals, prints 0,00 without a minus.
    double r = std::round(std::fabs(value) * scale) / scale; // std::round: halves away from zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    QString s = QString::fromLatin1(buf);
    QString intPart = s.section(u'.', 0, 0);
    QString frac = decimals > 0 ? s.section(u'.', 1, 1) : QString();
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        // A separator goes before digit i when the number of digits from i onward is a multiple of
        // three, so 1234567 becomes 1.234.567 and 1234.5 at 2 decimals becomes 1.234,50.
        if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += thousandSeparator;
        grouped += intPart[i];
    }
    QString out = (value < 0 && r != 0 ? QStringLiteral("-") : QString()) + grouped;
    if (decimals > 0) out += decimalSeparator + frac;
    return out;
}

QString WorkstationFormat::currencyText(double value, int decimals) const {
    return numberText(value, decimals) + u' ' + currencyString;
}

QDate WorkstationFormat::parseDate(const QString& text, bool* ok) const {
    // The pattern is tried first. The split fallback below also accepts one-digit days and months
    // and two-digit years.
    QDate d = QDate::fromString(text.trimmed(), shortDateFormat);
    if (!d.isValid()) {
        // Day and month may be written with one digit.
        QStringList p = text.trimmed().split(dateSeparator);
        if (p.size() == 3) {
            bool a, b, c;
            int dd = p[0].toInt(&a), mm = p[1].toInt(&b), yy = p[2].toInt(&c);
            if (a && b && c) {
                // Years written with at most two digits pivot at 50: 49 gives 2049 and 50 gives
                // 1950.
                if (p[2].size() <= 2) yy += yy < 50 ? 2000 : 1900;
                // QDate rejects impossible days and months, such as day 31 in month 2, so ok ends
                // up false.
                d = QDate(yy, mm, dd);
            }
        }
    }
    if (ok) *ok = d.isValid();
    return d;
}

QTime WorkstationFormat::parseTime(const QString& text, bool* ok) const {
    QString t = text.trimmed();
    QTime r = QTime::fromString(t, longTimeFormat);
    // Looser patterns are tried in turn, accepting 9:05:30, then 9:05, then 09:05.
    if (!r.isValid()) r = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!r.isValid()) r = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!r.isValid()) r = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (ok) *ok = r.isValid();
    return r;
}

namespace {

// Whole-part digits grouped in threes by sep: 1 to 3 digits, then groups of exactly 3.
bool wellGrouped(QStringView digits, QChar sep) {
    // With '.' as sep, 12.345 splits into 12 and 345 and passes. 1.00 has a second group of two
    // digits and fails, and 1..000 has an empty group and fails.
    const QList<QStringView> groups = digits.split(sep);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringView part = groups[g];
        if (part.isEmpty() || part.size() > 3 || (g > 0 && part.size() != 3)) return false;
        for (QChar c : part)
            if (!c.isDigit()) return false;
    }
    return true;
}

} // namespace

double WorkstationFormat::parseFloat(const QString& text, bool* ok) const {
    // ok is cleared first, so every early return below leaves it false.
    if (ok) *ok = false;
    QString t = text.trimmed();
    // A null separator, or one equal to the decimal separator, turns grouping off, and the text
    // goes straight to the decimal swap.
    const bool grouping = !thousandSeparator.isNull() && thousandSeparator != decimalSeparator;
    if (grouping && t.contains(thousandSeparator)) {
        // The separator groups the whole part only, in threes; anywhere else (1.00, 1,000.5 in
        // a format whose decimal separator is ',') the text is no number of this workstation.
        const qsizetype decimal = t.indexOf(decimalSeparator);
        QStringView whole = QStringView(t).left(decimal < 0 ? t.size() : decimal);
        if (whole.startsWith(u'-') || whole.startsWith(u'+')) whole = whole.mid(1);
        // Any thousands separator after the decimal one rejects the text; with the Turkish
        // separators, 1,000.5 has a '.' after the ',' and returns 0.
        if (decimal >= 0 && t.indexOf(thousandSeparator, decimal) >= 0) return 0.0;
        if (!wellGrouped(whole, thousandSeparator)) return 0.0;
        // Tracing 1.234,5: the whole part 1.234 is well grouped, removing '.' leaves 1234,5, and
        // the swap below gives 1234.5.
        t.remove(thousandSeparator);
    }
    t.replace(decimalSeparator, u'.');
    bool good = false;
    double v = t.toDouble(&good);
    if (ok) *ok = good;
    return good ? v : 0.0;
}
