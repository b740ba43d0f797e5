/*
 * Turns an audit entry into a LOG row. It either writes the row on the main connection or returns
 * its SQL. Both paths build the row through auditRow, so the statement shown matches the one run.
 */
#include "AuditLog.h"

#include "Clock.h"
#include "DbParameters.h"
#include "FsdmGlobals.h"
#include "LogRowWriter.h"
#include "SqlDialect.h"
#include "TFSDM.h"
#include "UiServices.h"

namespace {

LogRow auditRow(const QString& table, const QString& recordNo, const QString& action, const QString& change) {
    QString text = change;
    // Quotes are removed before the cut to 100, so the limit counts the characters left. The user
    // field is at most 15 characters: 5 plus 8 plus the brackets.
    text.remove(u'\'');
    text.remove(u'"');
    const QString userCode = FSDM ? FSDM->UserCode : QString();
    return LogRow{userCode.left(5) + u'(' + ComputerName().left(8) + u')',
                  action.left(25),
                  table,
                  recordNo,
                  text.left(100),
                  std::nullopt,
                  true};
}

} // namespace

QString AuditLogSql(const QString& table, const QString& recordNo, const QString& action,
                    const QString& change, const QDateTime& at) {
    return LogRowSql(auditRow(table, recordNo, action, change), at, Dialect());
}

void AuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change) {
    // Without the data module no row is written and nothing is reported.
    if (!FSDM) return;
    try {
        WriteLogRow(*FSDM->DB, auditRow(table, recordNo, action, change), ClockNow(), Dialect());
    } catch (const std::exception& e) {
        Ui().showMessage(ExceptionMessage(e));
    }
}
