#include "ColumnAdding.h"

#include "SqlDialect.h"
#include "TMorvaneDB.h"

bool ColumnExists(TMorvaneDB& db, const QString& table, const QString& column) {
    return db.Query(DialectFor(db).columnExistsSql(table, column)).rowCount() > 0;
}

bool AddColumnIfMissing(TMorvaneDB& db, const QString& table, const QString& column, const QString& typeSql,
                        const std::function<void(const QString& sql)>& run, bool lookFirst) {
    if (lookFirst && ColumnExists(db, table, column)) return false;
    // "ADD" without COLUMN is the form both engines take.
    const QString sql = QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") +
                        SqlColumn(column) + u' ' + typeSql;
    try {
        if (run)
            run(sql);
        else
            db.Execute(sql);
    } catch (const std::exception&) {
        // Another program may have added it between the look and the ALTER.
        bool there = false;
        try {
            there = ColumnExists(db, table, column);
        } catch (const std::exception&) {
        }
        if (there) return false;
        throw;
    }
    return true;
}
