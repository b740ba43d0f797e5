#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// How a memo shows the values of its expressions. Numeric formats are either printf-like
// ("%2.2f", "%2.0f", "%n", "%g") or FormatFloat patterns ("###,###.##", "#,##0.00"); date-time
// formats are written the Delphi way ("dd.mm.yyyy", "HH:MM" is hours:minutes, "hh:nn:ss").
// Separators are the workstation's.
class ReportDisplayFormat {
public:
    enum class Kind { Text, Numeric, DateTime };

    ReportDisplayFormat() = default;
    ReportDisplayFormat(Kind k, QString f) : kind(k), format(std::move(f)) {}

    Kind kind = Kind::Text;
    QString format;

    // The value as text: formatted when it is of the format's kind, else plainly.
    QString apply(const QVariant& value) const;

    // A value without a format: numbers in the general format, dates the workstation's way.
    static QString plainText(const QVariant& value);
    static QString formatNumber(double value, const QString& format);
    static QString formatDateTime(const QDateTime& value, const QString& format);
    static bool isNumber(const QVariant& value);
    static bool isDateTime(const QVariant& value);

    bool operator==(const ReportDisplayFormat& o) const { return kind == o.kind && format == o.format; }
};
