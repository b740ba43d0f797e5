#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The regional settings of the workstation the system was made for. Text that goes into SQL,
// files or protocols is formatted through this, never through the system locale.
struct WorkstationFormat {
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy"); // Qt pattern
    QString longTimeFormat = QStringLiteral("HH:mm:ss");    // Qt pattern
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QString currencyString = QStringLiteral("TL");

    QString dateText(const QDate& d) const;
    QString timeText(const QTime& t) const;
    // Delphi's DateTimeToStr: the time is left out at midnight.
    QString dateTimeText(const QDateTime& dt) const;
    // General number format: up to 15 significant digits, no thousands separators.
    QString floatText(double value, int significant = 15) const;
    // Number with thousands separators and a fixed count of decimals, halves away from zero.
    QString numberText(double value, int decimals) const;
    // Money as the currency format writes it: the amount, a blank, the currency ("1.234,50 TL",
    // "-5,00 TL").
    QString currencyText(double value, int decimals = 2) const;

    // Strict parsers; ok is false on anything that is not a valid value. A number may group its
    // whole part by thousandSeparator in threes (1.000,50 and 12.345.678 in the Turkish format);
    // a separator placed otherwise (1.00, 1,000.5) makes it no number, never a decimal point.
    QDate parseDate(const QString& text, bool* ok = nullptr) const;
    QTime parseTime(const QString& text, bool* ok = nullptr) const;
    double parseFloat(const QString& text, bool* ok = nullptr) const;
};

// The format in force; tests may change it.
WorkstationFormat& Workstation();
