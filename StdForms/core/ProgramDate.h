#pragma once
#include <QDate>
#include <QString>

class TDataSet;

// The program date, currencies, company data and access tracking.

// The date from PTARIH (the hotel closes its day with the night report), or the clock's date
// when the table is off or cannot be read. An empty table gets today's date.
QDate ProgramDate();
// The rate of a currency on a date; 1 when there is none or it cannot be read.
double CurrencyRate(const QString& code, const QString& rateType, const QDate& date);
// The rate column a rate type names (KUR1..KUR4), empty for any other.
QString RateColumn(const QString& rateType);
// The company code from OTEL; a demonstration row is added to an empty table. Raises when
// OTEL cannot be read.
QString HotelCode();
// One ERISIM row per user with the last status, its date, time and branch (SQL Server).
void TrackAccess(const QString& status);

QDate FirstDayOfMonth(const QDate& date);
QDate FirstDayOfYear(const QDate& date);
QDate LastDayOfYear(const QDate& date);
QDate LastDayOfMonth(const QDate& date);

// Sum of field (minus minusField) over every record; the cursor and open state are kept.
double SumField(TDataSet& dataSet, const QString& fieldName, const QString& minusFieldName = QString());
// "Borç :<debit>  Alacak :<credit>  Bakiye :<balance>" in the currency format.
QString DebitCreditText(TDataSet& dataSet, const QString& debitField, const QString& creditField);
// Money as the currency format writes it: "1.234,56 TL".
QString CurrencyText(double value);

// Handlers of the module's table components.
void tDovizAfterOpen(TDataSet& tDoviz);
void tDovizDNewRecord(TDataSet& tDovizD);
void tKurGirNewRecord(TDataSet& tKurGir);
void tMesajNewRecord(TDataSet& tMesaj);
void tUserNewRecord(TDataSet& tUser);
// Asks, then deletes the user's USERD rows in a transaction that the dataset's delete ends
// with the user row; a No, or a failure of either delete, keeps both.
void tUserBeforeDelete(TDataSet& tUser);
// Deletes the USERD rows of the current USER row's code without asking, in the transaction
// the dataset's delete ends: a user or group made later under the same code starts with none.
void DeleteUserRights(TDataSet& user);
// The handlers of the shared tUser on a USER dataset: new rows at level 7, deletes asked and
// taken with their rights rows.
void BindUserHandlers(TDataSet& user);
void ExcelRprGetFieldCount(int count);
