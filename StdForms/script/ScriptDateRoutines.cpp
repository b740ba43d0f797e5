// Date routines of the script library on Delphi's date serial: encoding and decoding, steps by
// days and months, the day of the week and days between.
#include "Clock.h"
#include "ScriptLibraryParts.h"
#include "ScriptRuntime.h"
#include "WorkstationFormat.h"

#include <cmath>

using namespace ScriptLibraryDetail;

namespace {
using V = ScriptValue;

// Converts argument i from a serial to a QDateTime and passes an invalid result to convertError
// with the argument's text.
QDateTime dateTimeOf(const ScriptCall& c, int i) {
    const QDateTime dt = SerialToDateTime(c.arg(i).toDateTime());
    if (!dt.isValid()) convertError(QStringLiteral("Invalid date: %1").arg(c.arg(i).toString()));
    return dt;
}

V serialOf(const QDateTime& dt) {
    return V::dateTime(DateTimeToSerial(dt));
}
} // namespace

void InstallDateRoutines(ScriptRuntime& lib) {
    // proc registers a routine with false and may carry a var-parameter mask; func registers one
    // with true and no var parameters.
    auto proc = [&](const char* name, int mn, int mx, quint32 vars, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, false, std::move(f), vars);
    };
    auto func = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f));
    };

    func("EncodeDate", 3, 3, [](ScriptCall& c) {
        // Reading into qint64 lets the range checks run before anything is narrowed to int.
        const qint64 y = c.arg(0).toInt(), m = c.arg(1).toInt(), d = c.arg(2).toInt();
        // The range checks keep out-of-range values away from QDate; a day the month lacks, such
        // as 2023, 2, 29, still yields an invalid QDate and so the error.
        const QDate date = y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31
                               ? QDate(int(y), int(m), int(d))
                               : QDate();
        if (!date.isValid()) convertError(QStringLiteral("Invalid argument to date encode"));
        return serialOf(QDateTime(date, QTime(0, 0)));
    });
    func("EncodeTime", 4, 4, [](ScriptCall& c) {
        const qint64 h = c.arg(0).toInt(), n = c.arg(1).toInt(), s = c.arg(2).toInt(), ms = c.arg(3).toInt();
        if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
            convertError(QStringLiteral("Invalid argument to time encode"));
        // Milliseconds of the day over the 86,400,000 in a day: 12, 30, 0, 0 gives 45,000,000 ms,
        // a serial of about 0.5208333.
        return V::dateTime(double(((h * 60 + n) * 60 + s) * 1000 + ms) / 86400000.0);
    });
    // Mask 0b1110 marks arguments 1 to 3 as var parameters that receive year, month and day;
    // argument 0 is the date read.
    proc("DecodeDate", 4, 4, 0b1110, [](ScriptCall& c) {
        const QDate d = dateTimeOf(c, 0).date();
        c.var(1) = V(qint64(d.year()));
        c.var(2) = V(qint64(d.month()));
        c.var(3) = V(qint64(d.day()));
        return V();
    });
    // Mask 0b11110 marks arguments 1 to 4 as var parameters for hour, minute, second and
    // millisecond.
    proc("DecodeTime", 5, 5, 0b11110, [](ScriptCall& c) {
        const QTime t = dateTimeOf(c, 0).time();
        c.var(1) = V(qint64(t.hour()));
        c.var(2) = V(qint64(t.minute()));
        c.var(3) = V(qint64(t.second()));
        c.var(4) = V(qint64(t.msec()));
        return V();
    });
    func("IncDay", 1, 2, [](ScriptCall& c) {
        // The step is read through toInt as a whole number; without a second argument it is one
        // day.
        const double days = c.count > 1 ? double(c.arg(1).toInt()) : 1.0;
        return V::dateTime(c.arg(0).toDateTime() + days);
    });
    // The day stays, or becomes the last day of a shorter month; the time stays.
    func("IncMonth", 1, 2, [](ScriptCall& c) {
        const QDateTime dt = dateTimeOf(c, 0);
        const qint64 months = c.count > 1 ? c.arg(1).toInt() : 1;
        // Bounding the count before int(months) keeps that conversion in range; 120,000 months
        // already span more than the years 1 to 9999.
        if (std::llabs(months) > 12 * 10000) convertError(QStringLiteral("Invalid argument to date encode"));
        const QDate moved = dt.date().addMonths(int(months));
        // The year check keeps the moved date within 1 to 9999, the same range EncodeDate accepts.
        if (!moved.isValid() || moved.year() < 1 || moved.year() > 9999)
            convertError(QStringLiteral("Invalid argument to date encode"));
        return serialOf(QDateTime(moved, dt.time()));
    });
    // 1 for Sunday to 7 for Saturday.
    func("DayOfWeek", 1, 1,
         [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().dayOfWeek() % 7 + 1)); });
    // Whole days apart, either way round; half a millisecond absorbs the serial's rounding.
    func("DaysBetween", 2, 2, [](ScriptCall& c) {
        const double span = std::fabs(c.arg(0).toDateTime() - c.arg(1).toDateTime());
        // Half a millisecond, expressed in days, is added before truncating, so a span stored as
        // 2.9999999999 days for three days counts as 3.
        return V(qint64(std::trunc(span + 0.5 / 86400000.0)));
    });
    func("YearOf", 1, 1, [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().year())); });
    func("MonthOf", 1, 1, [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().month())); });
    func("DayOf", 1, 1, [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().day())); });
    func("DaysInMonth", 1, 1, [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().daysInMonth())); });
    func("IsLeapYear", 1, 1, [](ScriptCall& c) {
        const qint64 y = c.arg(0).toInt();
        // Gregorian rule on the number alone: 2000 is a leap year, 1900 is not.
        return V(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
    });
    func("DateOf", 1, 1,
         [](ScriptCall& c) { return serialOf(QDateTime(dateTimeOf(c, 0).date(), QTime(0, 0))); });
    func("TimeOf", 1, 1, [](ScriptCall& c) {
        const double s = c.arg(0).toDateTime();
        // Only the fractional part remains; fabs makes the time of a negative serial such as -1.25
        // read as 0.25.
        return V::dateTime(std::fabs(s - std::trunc(s)));
    });
    func("StartOfTheMonth", 1, 1, [](ScriptCall& c) {
        const QDate d = dateTimeOf(c, 0).date();
        return serialOf(QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)));
    });
    // The month's last millisecond, as Delphi's.
    func("EndOfTheMonth", 1, 1, [](ScriptCall& c) {
        const QDate d = dateTimeOf(c, 0).date();
        return serialOf(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999)));
    });
    // -1, 0 or 1 by the dates alone.
    func("CompareDate", 2, 2, [](ScriptCall& c) {
        const QDate a = dateTimeOf(c, 0).date(), b = dateTimeOf(c, 1).date();
        // Comparing QDate values ignores the time, so two moments on one day give 0.
        return V(qint64(a < b ? -1 : a > b ? 1 : 0));
    });
    func("CompareDateTime", 2, 2, [](ScriptCall& c) {
        const double a = c.arg(0).toDateTime(), b = c.arg(1).toDateTime();
        // Differences under half a millisecond count as equal so that serials differing only by
        // rounding compare as 0.
        return V(qint64(std::fabs(a - b) < 0.5 / 86400000.0 ? 0 : a < b ? -1 : 1));
    });
    // Whole hours apart, either way round; YearsBetween counts years of 365.25 days, as Delphi.
    func("HoursBetween", 2, 2, [](ScriptCall& c) {
        const double span = std::fabs(c.arg(0).toDateTime() - c.arg(1).toDateTime()) * 24;
        // The half-millisecond allowance is written in hours here to match the scale of span.
        return V(qint64(std::trunc(span + 0.5 / 3600000.0)));
    });
    func("MinutesBetween", 2, 2, [](ScriptCall& c) {
        const double span = std::fabs(c.arg(0).toDateTime() - c.arg(1).toDateTime()) * 1440;
        return V(qint64(std::trunc(span + 0.5 / 60000.0)));
    });
    func("YearsBetween", 2, 2, [](ScriptCall& c) {
        const double span = std::fabs(c.arg(0).toDateTime() - c.arg(1).toDateTime()) / 365.25;
        // Example: 1 January 2000 to 1 January 2004 is 1461 days, exactly 4.0 years of 365.25
        // days.
        return V(qint64(std::trunc(span + 0.5 / 86400000.0)));
    });
    // The ISO 8601 week: weeks start on Monday, week 1 holds the year's first Thursday.
    func("WeekOf", 1, 1, [](ScriptCall& c) { return V(qint64(dateTimeOf(c, 0).date().weekNumber())); });
    func("StrToTime", 1, 1, [](ScriptCall& c) {
        bool ok = false;
        const QString s = c.arg(0).toString();
        const QTime t = Workstation().parseTime(s, &ok);
        if (!ok) convertError(QStringLiteral("'%1' is not a valid time").arg(s));
        // The parsed time becomes a fraction of a day with no date part, so 06:00 gives 0.25.
        return V::dateTime(t.msecsSinceStartOfDay() / 86400000.0);
    });
    // A date, optionally followed by a blank and a time.
    func("StrToDateTime", 1, 1, [](ScriptCall& c) {
        const QString s = c.arg(0).toString().trimmed();
        // Only the first blank splits; everything after it must parse as a time.
        const qsizetype blank = s.indexOf(u' ');
        bool ok = false;
        const QDate d = Workstation().parseDate(blank < 0 ? s : s.left(blank), &ok);
        QTime t(0, 0);
        // The time is parsed only when the date part parsed; without a blank it stays midnight.
        if (ok && blank >= 0) t = Workstation().parseTime(s.mid(blank + 1), &ok);
        if (!ok) convertError(QStringLiteral("'%1' is not a valid date and time").arg(c.arg(0).toString()));
        return serialOf(QDateTime(d, t));
    });
}
