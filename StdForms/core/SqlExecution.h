#pragma once
#include <QString>

class TDDSet;
class TMorvaneDB;

// Ad-hoc SQL of the framework on the shared data module's scratch datasets. A text is a
// query when "SELECT" (upper case) starts at character 1, 2 or 3; anything else is executed
// as a statement. A routine that opens a query leaves its dataset open for the caller to
// read; the next call on the same dataset closes it.

bool IsSqlQuery(const QString& sql);
// "Raporlar"/"Zaman Asimi Suresi" in seconds; raises EUserError when it is not an integer.
int SqlTimeoutSetting();
// One line in the statement action log while SqlActionLog is on.
void AppendSqlActionLog(const QString& sql);

// On q. Failures go to HandleError; a connection failure of a query closes DB. True when the
// statement ran or the query opened.
bool ExecOrOpenSql(const QString& sql);
// On q as ExecOrOpenSql, but sql always opens as a query, whatever its first word: one
// statement that only reads, or refused.
bool OpenSqlQuery(const QString& sql);
// On qL, with the datasets' own time-outs.
void ExecOrOpenSqlL(const QString& sql);
// On q; statement failures go to the status line, query failures are dropped.
void ExecOrOpenSqlQuiet(const QString& sql);
// On q2 / q3; a failing statement raises to the caller, a failing query is shown.
void ExecOrOpenSqlQ2(const QString& sql);
void ExecOrOpenSqlQ3(const QString& sql);

// Open a query on qRapor / qRapor2 / qRaporTarih; true when it has rows.
bool OpenQRapor(const QString& sql);
bool OpenQRapor2(const QString& sql);
bool OpenQRaporTarih(const QString& sql);
// On qRapor with every failure on the status line.
bool OpenQRaporQuiet(const QString& sql);
// A new dataset (owned by the caller, stored in dataSet first, also on failure) opened on
// the connection (DB when none); true when it has rows.
bool OpenNewDataSet(TDDSet*& dataSet, const QString& sql, TMorvaneDB* connection = nullptr);
// First field of the first row as text; empty when there is none.
QString SqlLookup(const QString& sql);
// Runs a script file in batches ended by lines that begin with "GO"; lines after the last
// "GO" line are not run. Failures are shown only with showErrors.
void RunSqlScript(const QString& fileName, TMorvaneDB* connection = nullptr, bool showErrors = true);
