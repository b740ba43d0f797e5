#pragma once
#include <QDateTime>
#include <QString>

// Writes one row of the audit table LOG on the main connection: today, the time, the table,
// the user ("<user code, 5>(<computer name, 8>)"), the action (25 characters), the record key
// and the change text (quotes removed, 100 characters), through the one writer of LOG rows.
// A failure is shown, never raised.
void AuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change);
// The statement AuditLog runs, for the same values at the given moment.
QString AuditLogSql(const QString& table, const QString& recordNo, const QString& action,
                    const QString& change, const QDateTime& at);
