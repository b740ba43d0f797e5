#pragma once
#include <QString>

// Once-only schema steps on SQL Server. Each step remembers in CONFIG that it was done, so
// later starts skip it without asking the database. On a file database they do nothing: the
// template database already has every table and view.
//
// A flag is written only when the object exists after the step, so a step that failed is
// tried again at the next start.

void CreateViewOnce(const QString& version, const QString& viewName, const QString& selectSql,
                    bool alwaysWarn, bool dropFirst);
// columnsSql: the column list of the CREATE TABLE with its closing parenthesis and filegroup.
void CreateTableOnce(const QString& table, const QString& keyColumn, const QString& columnsSql);
void AddColumnOnce(const QString& table, const QString& column, const QString& typeSql);

// FORMLAR, FORMDETAY, TDMENU and TDCONNSTR, then the columns the forms read that older
// layouts of those tables lack.
void CreateFrameworkTables();
// ERISIM, OTEL and USER.USERID.
void UpgradeAccessTables();

// The statement texts, shared with the tests.
QString CreateTableOnceSql(const QString& table, const QString& columnsSql);
QString TableKeyConstraintsSql(const QString& table, const QString& keyColumn);
QString AddColumnOnceSql(const QString& table, const QString& column, const QString& typeSql);
