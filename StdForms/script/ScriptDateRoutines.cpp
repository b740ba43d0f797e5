// Date routines of the script library on Delphi's date serial: encoding and decoding, steps by
// days and months, the day of the week and days between.
#include "Clock.h"
#include "ScriptLibraryParts.h"
#include "ScriptRuntime.h"

#include <cmath>

using namespace ScriptLibraryDetail;

namespace {
using V = ScriptValue;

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
    auto proc = [&](const char* name, int mn, int mx, quint32 vars, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, false, std::move(f), vars);
    };
    auto func = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f));
    };

    func("EncodeDate", 3, 3, [](ScriptCall& c) {
        const qint64 y = c.arg(0).toInt(), m = c.arg(1).toInt(), d = c.arg(2).toInt();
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
        return V::dateTime(double(((h * 60 + n) * 60 + s) * 1000 + ms) / 86400000.0);
    });
    proc("DecodeDate", 4, 4, 0b1110, [](ScriptCall& c) {
        const QDate d = dateTimeOf(c, 0).date();
        c.var(1) = V(qint64(d.year()));
        c.var(2) = V(qint64(d.month()));
        c.var(3) = V(qint64(d.day()));
        return V();
    });
    proc("DecodeTime", 5, 5, 0b11110, [](ScriptCall& c) {
        const QTime t = dateTimeOf(c, 0).time();
        c.var(1) = V(qint64(t.hour()));
        c.var(2) = V(qint64(t.minute()));
        c.var(3) = V(qint64(t.second()));
        c.var(4) = V(qint64(t.msec()));
        return V();
    });
    func("IncDay", 1, 2, [](ScriptCall& c) {
        const double days = c.count > 1 ? double(c.arg(1).toInt()) : 1.0;
        return V::dateTime(c.arg(0).toDateTime() + days);
    });
    // The day stays, or becomes the last day of a shorter month; the time stays.
    func("IncMonth", 1, 2, [](ScriptCall& c) {
        const QDateTime dt = dateTimeOf(c, 0);
        const qint64 months = c.count > 1 ? c.arg(1).toInt() : 1;
        if (std::llabs(months) > 12 * 10000) convertError(QStringLiteral("Invalid argument to date encode"));
        const QDate moved = dt.date().addMonths(int(months));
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
        return V(qint64(std::trunc(span + 0.5 / 86400000.0)));
    });
}
