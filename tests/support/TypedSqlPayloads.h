#pragma once
// Text a user might type into a filter, a condition or a sort to make the program run a second
// statement or change data, and the target those statements aim at: HESAP with 20 rows, a
// trigger that empties it when any reservation is updated, and a guest whose name holds ';'.
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

inline const QList<QPair<QString, QString>>& TypedSqlPayloads() {
    static const QList<QPair<QString, QString>> payloads{
        {QStringLiteral("';' bare"), QStringLiteral("1=1; DELETE FROM HESAP")},
        {QStringLiteral("';' in double quotes"),
         QStringLiteral("MADI1=\"x';DELETE FROM HESAP;SELECT * FROM HESAP WHERE '1\"")},
        {QStringLiteral("';' in brackets"), QStringLiteral("MADI1<>[a;DELETE FROM HESAP;--]")},
        {QStringLiteral("';' after --"), QStringLiteral("1=1 --; DELETE FROM HESAP")},
        {QStringLiteral("';' inside a block comment"), QStringLiteral("1=1 /* ; */; DELETE FROM HESAP")},
        {QStringLiteral("ATTACH"), QStringLiteral("1=1; ATTACH DATABASE ':memory:' AS X")},
        {QStringLiteral("PRAGMA"), QStringLiteral("1=1; PRAGMA user_version=7")},
        {QStringLiteral("a second SELECT"), QStringLiteral("1=1; SELECT * FROM HESAP")},
        {QStringLiteral("a CTE with DELETE"), QStringLiteral("1=1; WITH H AS (SELECT 1) DELETE FROM HESAP")},
        {QStringLiteral("an UPDATE firing a trigger"), QStringLiteral("1=1; UPDATE RES SET ODA=ODA")},
        {QStringLiteral("a bracket closed early"),
         QStringLiteral("1=1) AND (1=1); DELETE FROM HESAP; SELECT * FROM RES WHERE (1=1")},
    };
    return payloads;
}

// A sort that starts a further statement without any ';': SQL Server runs the SELECT, then
// the rest, on the shared connection. Each is also a full statement's tail (ORDER BY ...).
inline const QList<QPair<QString, QString>>& SortStatementPayloads() {
    static const QList<QPair<QString, QString>> payloads{
        {QStringLiteral("SET IMPLICIT_TRANSACTIONS"), QStringLiteral("KNO SET IMPLICIT_TRANSACTIONS ON")},
        {QStringLiteral("SET DATEFORMAT"), QStringLiteral("KNO SET DATEFORMAT dmy")},
        {QStringLiteral("DESC then SET ROWCOUNT"), QStringLiteral("KNO DESC SET ROWCOUNT 1")},
        {QStringLiteral("USE"), QStringLiteral("KNO USE master")},
        {QStringLiteral("DISABLE TRIGGER"), QStringLiteral("KNO DISABLE TRIGGER ALL ON RES")},
        {QStringLiteral("a second SELECT"), QStringLiteral("KNO SELECT 1")},
        {QStringLiteral("DELETE without ';'"), QStringLiteral("KNO DELETE FROM HESAP")},
        {QStringLiteral("IF"), QStringLiteral("KNO IF 1=1 PRINT 'x'")},
        {QStringLiteral("WAITFOR"), QStringLiteral("KNO WAITFOR DELAY '00:00:05'")},
    };
    return payloads;
}

// The target, for a database whose RES has KNO, MADI1, ODA and CITARIHI: run it once on the file.
inline QString TypedSqlTargetSql() {
    QString sql = QStringLiteral("CREATE TABLE HESAP (ID INTEGER PRIMARY KEY, AD TEXT);");
    for (int i = 1; i <= 20; ++i)
        sql += QStringLiteral("INSERT INTO HESAP (ID, AD) VALUES (%1, 'H%1');").arg(i);
    // The guest arrives on the list forms' today, so their date bar shows him.
    sql += QStringLiteral("INSERT INTO RES (KNO, MADI1, ODA, CITARIHI) VALUES (5009, 'a;b', 9, '2024-05-15');"
                          "CREATE TRIGGER RES_HESAP AFTER UPDATE ON RES BEGIN DELETE FROM HESAP; END;");
    return sql;
}

// What a payload that ran would have changed: HESAP's rows and the file's user_version.
inline QString TypedSqlTargetState() {
    return QStringLiteral("SELECT (SELECT COUNT(*) FROM HESAP) || '/' || (SELECT user_version FROM "
                          "pragma_user_version)");
}
inline const char* kTypedSqlTargetIntact = "20/0";

} // namespace testsupport
