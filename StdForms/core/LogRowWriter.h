#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

class SqlDialect;
class TMorvaneDB;

// One row of the audit table LOG: the dataset's rows, AuditLog's and the slow-statement rows
// are all written from this, each value as its writer cut it.
struct LogRow {
    QString user;
    QString action;
    QString table;
    QString recordNo;
    QString change;
    std::optional<QString> content; // ICERIK1; left out when unset
    // AuditLog's own statement, as the suite's other programs write it: [TABLE] before [USER].
    bool auditForm = false;
};

// The one writer of LOG rows. Every value passes the secret mask (a connection string's
// password never reaches the row), a NUL is written as \0, and TARIH and SAAT are both taken
// from the one instant given, so a row written at midnight keeps its day.
QString LogRowSql(const LogRow& row, const QDateTime& at, const SqlDialect& dialect);
// Runs LogRowSql on the connection; raises what the insert raises.
void WriteLogRow(TMorvaneDB& db, const LogRow& row, const QDateTime& at, const SqlDialect& dialect);
