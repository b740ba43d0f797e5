#pragma once
#include <QDateTime>

// Where the system gets the time of day. Tests install a fixed or stepping clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

const Clock& AppClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetAppClock(const Clock* clock);
QDateTime ClockNow();
QDate ClockToday();

// Delphi date serial: days since 30 December 1899, time as the fraction.
double DateTimeToSerial(const QDateTime& dt);
QDateTime SerialToDateTime(double serial);
