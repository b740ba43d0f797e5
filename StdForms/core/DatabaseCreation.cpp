#include "DatabaseCreation.h"

#include "DbParameters.h"
#include "SqlDialect.h"
#include "TFSDM.h"

bool IsValidDatabaseName(const QString& name) {
    if (name.isEmpty() || name.size() > 100) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

bool CreateSqlDatabase(const QString& name) {
    if (!IsValidDatabaseName(name)) return false;
    TMorvaneDB master;
    BuildConnectionString(master, QStringLiteral("master"));
    try {
        DbResult r = master.Query(QStringLiteral("SELECT name FROM master..sysdatabases WHERE name = ") + QuoteSql(name));
        if (r.rowCount() > 0) return true;
        master.Execute("CREATE DATABASE [" + name + "]");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
