#pragma once
#include "SqlDialect.h"
#include "TurkishText.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

// SQL literals in the dialect of the current database, filters built from code lists, and
// the number texts of the reports.

// The date part as a literal: SQL Server 'mm.dd.yyyy'; SQLite 'yyyy-mm-dd'.
QString SqlDate(const QDate& date);
// SQL Server: the time formatted with format (a Qt pattern such as "HH:mm:ss") in quotes;
// SQLite: 'HH:mm:ss', the form its time columns hold (format is not used there).
QString SqlTime(const QString& format, const QTime& time);
// SqlDate of the program date.
QString SqlProgramDate();
// The value in the general number format with '.' as the decimal point.
QString FloatToSqlText(double value);
// Condition on SUBEID for a comma list of branch codes; " 1=1 " for no codes.
QString BranchFilterSql(const QString& codes);
// Condition matching a column that holds a comma list (",A,B,") against a comma list of
// codes, each found whole and exactly (a code is never a pattern); a NULL or empty column
// matches too. Empty for no codes. Written for the dialect of the connection the condition
// goes to.
QString ListLikeFilter(const QString& codes, const QString& fieldName, const SqlDialect& dialect);
QString ListLikeFilter(const QString& codes, const QString& fieldName);
// Absolute value with thousands separators and decimals, then " (B)" debit, " (A)" credit
// or " (-)" for zero.
QString BalanceText(int decimals, double value);
// Lira and kuruş in words: "<lira words>TL-<kuruş words>KR". The double is taken as money
// (four decimals, as the currency type keeps it) so 12,995 is twelve lira 99,50 kuruş.
// Above kMaxLiraInWords lira (the words go to fifteen digits) AmountTooLargeText instead.
QString AmountInWordsTL(double amount);
// The same for an amount in ten-thousandths of a lira.
QString AmountInWordsTLScaled(qint64 amount);
inline constexpr qint64 kMaxLiraInWords = 999'999'999'999'999;
// The lira converter's own text for an amount it cannot convert.
QString AmountTooLargeText();

// Where the program date comes from: the program-date service installs its reader at
// start-up. Without one, or while the reader itself is running (it may execute statements
// that are logged under the program date), the clock's date is used.
void SetProgramDateSource(std::function<QDate()> source);
QDate CurrentProgramDate();
