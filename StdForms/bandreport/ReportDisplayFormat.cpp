/*
 * Turns a memo's values into text: apply picks a number path, a date-time path or plain text from
 * the format's kind and the value's type. Numbers go through a printf-like reader when the format
 * holds a '%' it can read, else through a pattern formatter. Dates go through a scanner of
 * Delphi-style letter runs that writes the workstation's separators, with day and month names from
 * the Turkish locale.
 */
#include "ReportDisplayFormat.h"

#include "NumberPattern.h"
#include "WorkstationFormat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString fixedText(double value, int decimals, bool thousands) {
    return FixedNumberText(value, decimals, thousands);
}

// "%[-][width][.precision]type" with type d, f, n, m, g or e.
QString printfNumber(double value, const QString& format, bool* ok) {
    *ok = false;
    // Text before the first '%' is kept as a prefix and text after the type letter as a suffix:
    // "Total: %8.2f kg" gives prefix "Total: ", width 8, precision 2, type f and suffix " kg".
    qsizetype i = format.indexOf(u'%');
    if (i < 0) return {};
    const QString prefix = format.left(i);
    ++i;
    bool leftAlign = false;
    if (i < format.size() && format[i] == u'-') {
        leftAlign = true;
        ++i;
    }
    int width = 0;
    while (i < format.size() && format[i].isDigit())
        width = width * 10 + format[i++].digitValue();
    // -1 means no precision was written; a '.' with no digits after it gives precision 0.
    int precision = -1;
    if (i < format.size() && format[i] == u'.') {
        ++i;
        precision = 0;
        while (i < format.size() && format[i].isDigit())
            precision = precision * 10 + format[i++].digitValue();
    }
    // A '%' with nothing after it fails here, and formatNumber then falls back to the pattern.
    if (i >= format.size()) return {};
    // The type letter is matched in any case, so "%F" works like "%f".
    const QChar type = format[i].toLower();
    const QString suffix = format.mid(i + 1);
    QString body;
    switch (type.unicode()) {
    case 'd':
        body = fixedText(value, 0, false);
        break;
    case 'f':
        body = fixedText(value, precision < 0 ? 2 : precision, false);
        break;
    case 'n':
        body = fixedText(value, precision < 0 ? 2 : precision, true);
        break;
    case 'm':
        body = fixedText(value, precision < 0 ? 2 : precision, true) + u' ' + Workstation().currencyString;
        break;
    case 'g':
        // A precision of 0 or none gives 15 digits.
        body = Workstation().floatText(value, precision > 0 ? precision : 15);
        break;
    case 'e': {
        // QString::number always writes '.', so it is swapped for the workstation's decimal
        // separator; 'E' gives an uppercase exponent.
        body = QString::number(value, 'E', precision < 0 ? 15 : precision);
        body.replace(u'.', Workstation().decimalSeparator);
        break;
    }
    default:
        return {};
    }
    // Width only pads with spaces, on the left unless '-' was given; a longer body is kept whole.
    if (body.size() < width) body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    *ok = true;
    return prefix + body + suffix;
}

} // namespace

// Bool, text and char values are not numbers here, so a numeric format shows a bool as True or
// False.
bool ReportDisplayFormat::isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool ReportDisplayFormat::isDateTime(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}

// Invalid and null values both give an empty string; floating values and dates use the
// workstation's text, other types QVariant::toString.
QString ReportDisplayFormat::plainText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return Workstation().floatText(v.toDouble());
    case QMetaType::QDate:
        return Workstation().dateText(v.toDate());
    case QMetaType::QTime:
        return Workstation().timeText(v.toTime());
    case QMetaType::QDateTime:
        return Workstation().dateTimeText(v.toDateTime());
    default:
        return v.toString();
    }
}

QString ReportDisplayFormat::formatNumber(double value, const QString& format) {
    // A printf-like format when it reads as one; else a pattern, where '%' is plain text.
    if (format.contains(u'%')) {
        // "%d" on 12.6 is read the printf way; "100%" has no type letter after '%', so the whole
        // format goes to the pattern formatter.
        bool ok = false;
        const QString s = printfNumber(value, format, &ok);
        if (ok) return s;
    }
    return FormatNumberPattern(format, value);
}

QString ReportDisplayFormat::formatDateTime(const QDateTime& dt, const QString& format) {
    const WorkstationFormat& w = Workstation();
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool afterHour = false; // "m" right after an hour is minutes
    // Counts the run of the same letter, in any case, starting at i; the run's length picks the
    // token's form.
    auto count = [&](qsizetype i, QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar l = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote copies to the end of the
        // format.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // '/' and ':' become the workstation's separators; other punctuation is copied by the
        // default branch.
        if (c == u'/') {
            out += w.dateSeparator;
            ++i;
            continue;
        }
        if (c == u':') {
            out += w.timeSeparator;
            ++i;
            continue;
        }
        // n is at least 1 because format[i] matches itself, so the scan always moves forward.
        const qsizetype n = count(i, l);
        switch (l.unicode()) {
        case 'd':
            if (n >= 5)
                out += w.dateText(d);
            else if (n == 4)
                out += QLocale(QLocale::Turkish).dayName(d.dayOfWeek());
            else if (n == 3)
                out += QLocale(QLocale::Turkish).dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::asprintf("%02d", d.day()) : QString::number(d.day());
            afterHour = false;
            break;
        case 'm':
            // An m run of one or two letters after an hour is minutes, so "hh:mm" gives hours and
            // minutes; the ':' and other non-letters do not reset afterHour, since they are
            // handled before the switch or in the default branch.
            if (afterHour && n <= 2) {
                out += n == 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
            } else if (n >= 4) {
                out += QLocale(QLocale::Turkish).monthName(d.month());
            } else if (n == 3) {
                out += QLocale(QLocale::Turkish).monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += n == 2 ? QString::asprintf("%02d", d.month()) : QString::number(d.month());
            }
            afterHour = false;
            break;
        case 'n':
            out += n >= 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
            afterHour = false;
            break;
        case 'y':
            // One or two letters give the year's last two digits; three or more give the full
            // year.
            out += n <= 2 ? QString::asprintf("%02d", d.year() % 100) : QString::number(d.year());
            afterHour = false;
            break;
        case 'h':
            out += n >= 2 ? QString::asprintf("%02d", t.hour()) : QString::number(t.hour());
            afterHour = true;
            break;
        case 's':
            out += n >= 2 ? QString::asprintf("%02d", t.second()) : QString::number(t.second());
            afterHour = false;
            break;
        case 'z':
            out += n >= 3 ? QString::asprintf("%03d", t.msec()) : QString::number(t.msec());
            break;
        case 'c':
            out += w.dateTimeText(dt);
            break;
        case 't':
            // A single t gives zero-padded hours and minutes; tt or longer gives the workstation's
            // time text.
            out += n >= 2 ? w.timeText(t)
                          : QString::asprintf("%02d", t.hour()) + w.timeSeparator +
                                QString::asprintf("%02d", t.minute());
            break;
        default:
            // Any other run, letters included, is copied as written.
            out += format.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

QString ReportDisplayFormat::apply(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) return {};
    if (kind == Kind::Numeric && !format.isEmpty()) {
        if (isNumber(value)) return formatNumber(value.toDouble(), format);
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = value.toString().toDouble(&ok);
            if (ok) return formatNumber(d, format);
        }
    }
    if (kind == Kind::DateTime && !format.isEmpty() && isDateTime(value)) {
        QDateTime dt;
        // A date gets midnight and a time a fixed date, so formatDateTime always receives a full
        // QDateTime.
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), value.toTime());
        else
            dt = value.toDateTime();
        return formatDateTime(dt, format);
    }
    return plainText(value);
}
