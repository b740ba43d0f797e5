#include "Counters.h"

#include "Clock.h"
#include "ErrorHandling.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "TFSDM.h"

#include <cmath>

namespace {

qint64 drawCounter(const QString& name, TMorvaneDB* db, bool logStatements) {
    // Only for a failure before any number was read.
    qint64 result = qint64(std::floor(DateTimeToSerial(ClockNow())));
    if (!db) return result;
    const QString quoted = QuoteSql(name);
    const QString select = "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = " + quoted;
    // SQL Server's form on both engines: a NULL counter counts as 0 instead of staying NULL.
    const QString update = "UPDATE SAYACLAR SET SIRANO = " + Dialect().isNull(QStringLiteral("SIRANO"), "0") +
                           " + 1 WHERE [TABLENAME] = " + quoted;
    const QString insert = "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(" + quoted + ",2)";
    auto exec = [&](const QString& sql) {
        if (logStatements) AppendSqlActionLog(sql);
        db->Execute(sql);
    };
    for (int attempt = 0;; ++attempt) {
        bool own = false;
        try {
            if (!db->InTransaction()) {
                db->BeginTrans(true);
                own = true;
            }
            // Increment first: the row stays locked until the commit, so nobody reads the
            // number between our read and our increment.
            exec(update);
            DbResult r = db->Query(select);
            qint64 drawn;
            if (r.rowCount() == 0) {
                exec(insert);
                drawn = 1;
            } else {
                drawn = r.value(0, 0).toLongLong() - 1;
            }
            if (own) db->CommitTrans();
            return drawn;
        } catch (const std::exception& e) {
            if (own) {
                try {
                    db->RollbackTrans();
                } catch (const std::exception&) {
                }
            }
            // Another program created the counter between our update and our insert.
            auto* dbe = dynamic_cast<const EDatabaseError*>(&e);
            if (own && attempt == 0 && dbe && dbe->kind() == DbErrorKind::Constraint) continue;
            HandleError("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(" +
                        ExceptionMessage(e) + ")");
            return result;
        }
    }
}

} // namespace

qint64 NextCounter(const QString& counterName, TMorvaneDB* connection) {
    return drawCounter(counterName, connection ? connection : (FSDM ? FSDM->DB.data() : nullptr), false);
}

qint64 NextCounterQ(const QString& counterName) {
    return drawCounter(counterName, FSDM ? FSDM->DB : nullptr, true);
}
