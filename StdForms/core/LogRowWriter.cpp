/*
 * Builds the INSERT statement for one LOG row and runs it on a connection. Each text column passes
 * through the value helper. TARIH comes from the dialect's date literal and SAAT from the
 * workstation time format, both taken from the one instant given.
 */
#include "LogRowWriter.h"

#include "SecretMask.h"
#include "SqlDialect.h"
#include "TMorvaneDB.h"
#include "WorkstationFormat.h"

namespace {

// The order is mask, then NUL marking, then quoting, so the quotes go around the final text.
QString value(const QString& text) {
    return QuoteSql(VisibleNul(SecretMask::MaskConnectionPasswords(text)));
}

} // namespace

QString LogRowSql(const LogRow& row, const QDateTime& at, const SqlDialect& dialect) {
    QStringList columns{QStringLiteral("TARIH"), QStringLiteral("SAAT")};
    QStringList values{dialect.dateLiteral(at.date()), QuoteSql(Workstation().timeText(at.time()))};
    auto add = [&](const char* column, const QString& text) {
        columns << QLatin1String(column);
        values << value(text);
    };
    // The two forms differ only in the order of their first three columns; the values are the
    // same.
    if (row.auditForm) {
        add("[TABLE]", row.table);
        add("[USER]", row.user);
        add("ISLEM", row.action);
    } else {
        add("[USER]", row.user);
        add("ISLEM", row.action);
        add("[TABLE]", row.table);
    }
    add("KAYITNO", row.recordNo);
    add("DEGISIKLIK", row.change);
    if (row.content) add("ICERIK1", *row.content);
    // The audit form puts two spaces before VALUES and the other form one, so the two statements
    // differ in text as well as in column order.
    return "INSERT INTO LOG (" + columns.join(u',') + (row.auditForm ? ") VALUES  (" : ") VALUES (") +
           values.join(u',') + u')';
}

void WriteLogRow(TMorvaneDB& db, const LogRow& row, const QDateTime& at, const SqlDialect& dialect) {
    db.Execute(LogRowSql(row, at, dialect));
}
