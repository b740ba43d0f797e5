#pragma once
#include <QDateTime>
#include <QString>

// Spreadsheet number format codes, in the neutral syntax files store ('.' decimal point,
// ',' thousands): enough of them to show a value as a reader would, for widths and CSV.
namespace XlsxNumberFormat {
// True for a code that shows dates or times (d, m, y, h, s outside quotes).
bool isDateFormat(const QString& code);
QString dateFormat();     // "dd.mm.yyyy"
QString dateTimeFormat(); // "dd.mm.yyyy hh:mm:ss"
QString timeFormat();     // "hh:mm:ss"
// A number as the code shows it; General for an empty code and "@".
QString formatNumber(double value, const QString& code);
QString formatDateTime(const QDateTime& value, const QString& code);
} // namespace XlsxNumberFormat
