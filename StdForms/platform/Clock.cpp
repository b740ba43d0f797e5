/*
 * Supplies the time through a replaceable clock: AppClock returns the installed one, else a
 * function-static system clock, and ClockNow and ClockToday read through it. The serial form
 * counts days from the epoch, with the time of day as the fraction.
 */
#include "Clock.h"

#include <cmath>

namespace {
const Clock* g_clock = nullptr;
const QDate kSerialEpoch(1899, 12, 30);
} // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

const Clock& AppClock() {
    static SystemClock sys;
    return g_clock ? *g_clock : sys;
}

void SetAppClock(const Clock* clock) {
    g_clock = clock;
}
QDateTime ClockNow() {
    return AppClock().now();
}
QDate ClockToday() {
    return AppClock().now().date();
}

double DateTimeToSerial(const QDateTime& dt) {
    double days = double(kSerialEpoch.daysTo(dt.date()));
    double frac = double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the fraction is subtracted, so 29 December 1899 at 06:00 is -1 - 0.25 =
    // -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDateTime(double serial) {
    double whole = std::trunc(serial);
    // Beyond a day count's range (or not a number) there is no date: invalid, not a wrapped cast.
    if (!(whole > -9.2e18 && whole < 9.2e18)) return {};
    // fabs reads that back the same way: -1.25 gives whole -1 and fraction 0.25, six in the
    // morning.
    double frac = std::fabs(serial - whole);
    QDate d = kSerialEpoch.addDays(qint64(whole));
    // The modulo turns a fraction that rounds up to a full day into midnight of the same date.
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400000.0)) % 86400000));
}
