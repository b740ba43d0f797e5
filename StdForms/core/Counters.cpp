#include "Counters.h"

#include "Clock.h"
#include "ErrorHandling.h"
#include "Errors.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "TFSDM.h"
#include "Translate.h"

#include <cmath>
#include <limits>

namespace {

qint64 drawCounter(const QString& name, TMorvaneDB* db, bool logStatements) {
    // Only for a failure before any number was read.
    qint64 result = qint64(std::floor(DateTimeToSerial(ClockNow())));
    if (!db) return result;
    const QString quoted = QuoteSql(name);
    const qint64 limit = CounterColumnLimit(*db);
    const QString select = "SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = " + quoted;
    // SQL Server's form on both engines: a NULL counter counts as 0 instead of staying NULL.
    // A counter at the end of its column's range is left alone rather than overflowing.
    const QString update = "UPDATE SAYACLAR SET SIRANO = " + Dialect().isNull(QStringLiteral("SIRANO"), "0") +
                           " + 1 WHERE [TABLENAME] = " + quoted + " AND (SIRANO IS NULL OR SIRANO < " +
                           QString::number(limit) + ")";
    const QString insert = "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(" + quoted + ",2)";
    auto exec = [&](const QString& sql) {
        if (logStatements) AppendSqlActionLog(sql);
        return db->Execute(sql);
    };
    bool exhausted = false;
    for (int attempt = 0;; ++attempt) {
        bool own = false;
        try {
            if (!db->InTransaction()) {
                db->BeginTrans(true);
                own = true;
            }
            // Increment first: the row stays locked until the commit, so nobody reads the
            // number between our read and our increment.
            const qint64 changed = exec(update);
            DbResult r = db->Query(select);
            qint64 drawn;
            if (r.rowCount() == 0) {
                exec(insert);
                drawn = 1;
            } else {
                bool whole = false;
                const qint64 stored = r.value(0, 0).toLongLong(&whole);
                // Left alone by the update: the counter stands at the end of its range.
                if (changed <= 0 && (!whole || stored >= limit)) {
                    exhausted = true;
                    if (own) db->RollbackTrans();
                    break;
                }
                drawn = stored - 1;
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
    // Neither a number handed out before nor a wrapped one: no number at all.
    if (exhausted) throw EUserError(CounterExhaustedMessage(name));
    return result;
}

} // namespace

qint64 CounterColumnLimit(const TMorvaneDB& db) {
    // SIRANO is an int on SQL Server, a 64-bit INTEGER on the file database.
    return db.IsSqlServerProvider() ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint64>::max();
}

QString CounterExhaustedMessage(const QString& counterName) {
    return Translate(QStringLiteral("%1 Sayacı Son Değerine Ulaştı; Yeni Numara Verilemiyor. Sayaclar "
                                    "Dosyasına Bakım Yaptırınız."))
        .arg(counterName.trimmed());
}

qint64 NextCounter(const QString& counterName, TMorvaneDB* connection) {
    return drawCounter(counterName, connection ? connection : (FSDM ? FSDM->DB.data() : nullptr), false);
}

qint64 NextCounterQ(const QString& counterName) {
    return drawCounter(counterName, FSDM ? FSDM->DB : nullptr, true);
}
