/*
 * Tests the database layer: connection-string parsing and masking, and TMorvaneDB over its SQLite
 * and ODBC backends. Most tests build a fresh SQLite file in a temporary directory with makeDb and
 * kDdl, point a TMorvaneDB at it through a "Provider=SQLite;Data Source=" string, then read back
 * DbResult column metadata and values. Data-driven tests pair a _data slot that adds rows with a
 * slot that reads them through QFETCH. Failures arrive as EDatabaseError, whose kind, SQL state
 * and connection flag are checked. The connection's ExecuteComplete and BeforeConnect callbacks
 * are checked as well.
 */
#include "ConnectionString.h"
#include "SqlDialect.h"
#include "SqliteBackend.h"
#include "SqliteFile.h"
#include "TMorvaneDB.h"
#include "Watchdog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {
// Runs the DDL on the given path through testsupport::ExecSqlite and returns that same path, so a
// caller can build the file and use its name in one expression.
QString makeDb(const QString& path, const char* ddl) {
    testsupport::ExecSqlite(path, QString::fromUtf8(ddl));
    return path;
}

// One table whose declared types cover each mapping the type test checks, plus one row. ID, as
// INTEGER PRIMARY KEY, gets 1. NAD, NOT1, RESIM and BUYUK are not in the INSERT, so they stay
// NULL.
const char* kDdl =
    "CREATE TABLE T (ID INTEGER PRIMARY KEY, AD VARCHAR(30), NAD NVARCHAR(10), ADET SMALLINT,"
    " TUTAR MONEY, ORAN FLOAT, AKTIF BIT, TARIH DATETIME, GUN DATE, SAAT TIME, NOT1 TEXT, RESIM BLOB,"
    " BUYUK BIGINT);"
    "INSERT INTO T (AD, ADET, TUTAR, ORAN, AKTIF, TARIH, GUN, SAAT) VALUES"
    " ('Ali', 3, 12.5, 0.25, 1, '2026-12-14 09:30:00', '2026-12-14', '09:30:00');";
} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    // Each value holds a character that has meaning in a connection string. Left unquoted,
    // "pa;ss;UID=admin" would split off its own UID item and cut the password short.
    void connectionStringQuoting_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "secret";
        QTest::newRow("semicolon") << "pa;ss;UID=admin";
        QTest::newRow("braces") << "a}b{c";
        QTest::newRow("equals") << "x=y";
        QTest::newRow("blank-edges") << " x ";
    }
    void connectionStringQuoting() {
        QFETCH(QString, value);
        // Password goes through ConnBrace and User ID through ConnQuote, so both quoting styles
        // must parse back to the exact value, including the blanks at the edges.
        QString cs = "Provider=SQLOLEDB;Password=" + ConnBrace(value) + ";User ID=" + ConnQuote(value) +
                     ";Data Source=srv";
        ConnItems items = ParseConnectionString(cs);
        // Four items (Provider, Password, User ID, Data Source) show that no quoted value leaked
        // an extra key.
        QCOMPARE(items.size(), 4);
        // The keys are looked up in a different case than they were written, so ConnValue must
        // match keys without regard to case.
        QCOMPARE(ConnValue(cs, "password"), value);
        QCOMPARE(ConnValue(cs, "User ID"), value);
        QCOMPARE(ConnValue(cs, "data source"), QString("srv"));
        // The masked string is parsed again, so the mask must stay one well-formed item as well as
        // hide the value.
        QCOMPARE(ConnValue(MaskConnectionString(cs), "password"), QString("***"));
    }

    void sqliteReportsDeclaredTypes() {
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        // The last column, AD || 'x', is an expression with no declared type and must map to
        // Unknown. Every named column maps by its declaration.
        DbResult r = db.Query("SELECT ID, AD, NAD, ADET, TUTAR, ORAN, AKTIF, TARIH, GUN, SAAT, NOT1, RESIM, "
                              "BUYUK, AD || 'x' FROM T");
        QCOMPARE(r.rowCount(), 1);
        // The list follows the SELECT order. ID maps to AutoInc because it is INTEGER PRIMARY KEY,
        // MONEY maps to Currency and BIT to Boolean.
        QList<DbFieldType> want{DbFieldType::AutoInc,  DbFieldType::String,   DbFieldType::WideString,
                                DbFieldType::Smallint, DbFieldType::Currency, DbFieldType::Float,
                                DbFieldType::Boolean,  DbFieldType::DateTime, DbFieldType::Date,
                                DbFieldType::Time,     DbFieldType::Memo,     DbFieldType::Blob,
                                DbFieldType::Largeint, DbFieldType::Unknown};
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(int(r.columns[i].type), int(want[i]));
        // 30 comes from VARCHAR(30) in the declaration, and the table name comes from the column's
        // source table.
        QCOMPARE(r.columns[1].size, 30);
        QCOMPARE(r.columns[1].table, QString("T"));
        QVERIFY(r.columns[0].primaryKey);
        QCOMPARE(r.value(0, 6).toBool(), true);
        QCOMPARE(r.value(0, 7).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QCOMPARE(r.value(0, 8).toDate(), QDate(2026, 12, 14));
        QCOMPARE(r.value(0, 9).toTime(), QTime(9, 30));
        // NOT1 was never inserted, so it reads as a null QVariant, not as an empty text.
        QVERIFY(r.value(0, 10).isNull());
        QCOMPARE(r.value(0, 13).toString(), QString("Alix"));
    }

    // Each row stores a text in a temporal column and gives the value expected back. A valid text
    // in one of the listed forms becomes a QDateTime, QDate or QTime, chosen by the column's
    // declared type. An impossible day or hour, or any other form, comes back as the unchanged
    // QString.
    void sqliteTemporalTexts_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("read");
        const QDate day(2026, 3, 4);
        QTest::newRow("date") << "TARIH"
                              << "2026-03-04" << QVariant(QDateTime(day, QTime(0, 0)));
        QTest::newRow("date-time") << "TARIH"
                                   << "2026-03-04 09:30:05" << QVariant(QDateTime(day, QTime(9, 30, 5)));
        QTest::newRow("T between") << "TARIH"
                                   << "2026-03-04T09:30:05" << QVariant(QDateTime(day, QTime(9, 30, 5)));
        QTest::newRow("minutes only") << "TARIH"
                                      << "2026-03-04 09:30" << QVariant(QDateTime(day, QTime(9, 30)));
        QTest::newRow("milliseconds")
            << "TARIH"
            << "2026-03-04 09:30:05.250" << QVariant(QDateTime(day, QTime(9, 30, 5, 250)));
        // GUN is declared DATE, so the stored time part is dropped and only the day is read.
        QTest::newRow("date column") << "GUN"
                                     << "2026-03-04 09:30:05" << QVariant(day);
        // The 30th of February does not exist, so the text is returned as stored rather than
        // rolled over into March.
        QTest::newRow("no such day") << "TARIH"
                                     << "2026-02-30" << QVariant(QString("2026-02-30"));
        QTest::newRow("no such hour") << "TARIH"
                                      << "2026-03-04 25:00:00" << QVariant(QString("2026-03-04 25:00:00"));
        QTest::newRow("other form") << "TARIH"
                                    << "04.03.2026" << QVariant(QString("04.03.2026"));
        QTest::newRow("time") << "SAAT"
                              << "09:30:05" << QVariant(QTime(9, 30, 5));
    }
    void sqliteTemporalTexts() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QVariant, read);
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        // The value is written through ExecSqlite rather than TMorvaneDB, so the file holds the
        // exact text with no conversion by the code under test.
        testsupport::ExecSqlite(f, "UPDATE T SET " + column + " = '" + stored + "'");
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        const QVariant v = db.Query("SELECT " + column + " FROM T").value(0, 0);
        // The metatypes are compared first so that a QString that merely converts to the expected
        // date still fails.
        QCOMPARE(v.metaType(), read.metaType());
        QCOMPARE(v, read);
    }

    // LIKE folds case by the Turkish pairs, with the usual wildcards, ESCAPE and NULL.
    void sqliteLikeFoldsTurkishCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape"); // empty for none
        // A null QVariant here stands for an SQL NULL result.
        QTest::addColumn<QVariant>("result");
        // The pattern is in small letters and the text in capitals, so the match relies on the
        // Turkish letter pairs; the trailing % also matches an empty rest.
        QTest::newRow("Turkish capitals") << "Misafir Ğüşıöç"
                                          << "misafir ğüşıöç%"
                                          << "" << QVariant(1);
        QTest::newRow("Turkish small letters") << "misafir ğüşıöç"
                                               << "MİSAFİR ĞÜŞIÖÇ"
                                               << "" << QVariant(1);
        QTest::newRow("dotted i") << "İSMAİL"
                                  << "ismail"
                                  << "" << QVariant(1);
        QTest::newRow("dotted i is not dotless") << "ISMAIL"
                                                 << "ismail"
                                                 << "" << QVariant(0);
        QTest::newRow("dotless ı") << "ISMAIL"
                                   << "ısmaıl"
                                   << "" << QVariant(1);
        QTest::newRow("infix") << "Ayşe KAYA"
                               << "%kaya"
                               << "" << QVariant(1);
        QTest::newRow("one character") << "Ali"
                                       << "A_İ"
                                       << "" << QVariant(1);
        // _ takes exactly one character, so "A_" cannot cover the three letters of "Ali".
        QTest::newRow("one character is one") << "Ali"
                                              << "A_"
                                              << "" << QVariant(0);
        // The last % has to take "ab" so that d meets the final character of "abcabd".
        QTest::newRow("runs back-tracked") << "abcabd"
                                           << "%ab_%d"
                                           << "" << QVariant(1);
        QTest::newRow("escaped wildcard") << "a_b"
                                          << "a|_b"
                                          << "|" << QVariant(1);
        QTest::newRow("escaped wildcard is literal") << "axb"
                                                     << "a|_b"
                                                     << "|" << QVariant(0);
        QTest::newRow("escaped percent") << "100%"
                                         << "100!%"
                                         << "!" << QVariant(1);
        // A trailing escape with nothing after it makes the pattern fail to match, giving 0, not
        // an error.
        QTest::newRow("lone escape at the end") << "a"
                                                << "a|"
                                                << "|" << QVariant(0);
        // A NULL text must give NULL, not 0.
        QTest::newRow("null") << QString() << "a%"
                              << "" << QVariant();
    }
    void sqliteLikeFoldsTurkishCase() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(QVariant, result);
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        // A null QString is passed as a null QVariant so that it binds as SQL NULL rather than as
        // an empty text.
        QVariantList params{text.isNull() ? QVariant() : QVariant(text), pattern};
        QString sql = QStringLiteral("SELECT ? LIKE ?");
        // ESCAPE is added only when the row gives one, so the two-argument form of LIKE is tested
        // too.
        if (!escape.isEmpty()) {
            sql += QStringLiteral(" ESCAPE ?");
            params << escape;
        }
        const QVariant v = db.Query(sql, params).value(0, 0);
        // Null-ness is compared first because toInt of a null is 0, which would pass for a row
        // that expects 0.
        QCOMPARE(v.isNull(), result.isNull());
        if (!result.isNull()) QCOMPARE(v.toInt(), result.toInt());
    }

    // Over the rows of a table, where the pattern is compiled once; a pattern longer than
    // SQLite takes is refused as SQLite's own LIKE refuses it, a wrong escape likewise.
    void sqliteLikeOverRowsAndRefusals() {
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        db.Execute("INSERT INTO T (AD) VALUES ('İSMAİL'), ('ismail'), ('ISMAIL')");
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T WHERE AD LIKE 'İsma%'").value(0, 0).toInt(), 2);
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T WHERE AD NOT LIKE 'İsma%'").value(0, 0).toInt(), 2);
        // Returns the EDatabaseError message, or an empty string when the query ran, so the
        // contains() checks below fail if nothing was refused.
        auto refusal = [&](const QString& sql) {
            try {
                db.Query(sql);
            } catch (const EDatabaseError& e) {
                return e.message();
            }
            return QString();
        };
        // 100000 characters is longer than SQLite's limit on a LIKE pattern.
        QVERIFY(refusal("SELECT AD FROM T WHERE AD LIKE '" + QString(100000, u'a') + "'")
                    .contains("pattern too complex"));
        // The escape given here is two characters long, and it must be refused with the same
        // message SQLite's own LIKE uses.
        QVERIFY(refusal("SELECT AD FROM T WHERE AD LIKE 'a' ESCAPE 'ab'").contains("single character"));
    }

    void sqliteSeveralStatementsAndParameters() {
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        // Execute adds up the rows of every statement in the batch: 1 and 1 for the inserts, plus
        // 3 for the UPDATE over 'Ali', 'a' and 'b', giving 5.
        QCOMPARE(
            db.Execute(
                "INSERT INTO T (AD) VALUES ('a'); INSERT INTO T (AD) VALUES ('b'); UPDATE T SET ADET = 7"),
            5);
        // A quote inside a bound value needs no escaping. ID 1 is the kDdl row.
        QCOMPARE(db.Execute("UPDATE T SET AD = ? WHERE ID = ?", {QString("O'Brien"), 1}), 1);
        // The QDateTime parameter has to be bound in the same text form that kDdl stored, or the
        // equality in the WHERE would find no row.
        DbResult r = db.Query("SELECT AD, TARIH FROM T WHERE TARIH = ?",
                              {QDateTime(QDate(2026, 12, 14), QTime(9, 30))});
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("O'Brien"));
        db.Execute("INSERT INTO T (AD, GUN) VALUES (?, ?)",
                   {QString("c"), QDateTime(QDate(2026, 1, 2), QTime(0, 0))});
        // 4 because the kDdl row took ID 1 and the batch above added IDs 2 and 3.
        QCOMPARE(db.LastInsertId(), 4);
        // A midnight date-time is stored as a date, so it compares equal to a date literal.
        QCOMPARE(
            db.Query("SELECT COUNT(*) FROM T WHERE GUN = " + SqliteDialect().dateLiteral(QDate(2026, 1, 2)))
                .value(0, 0)
                .toInt(),
            1);
    }

    // The same SELECT text run again: with other parameters, on a changed or a missing table,
    // and leaving no lock behind for another connection's writer.
    void sqliteSameSelectRunAgain() {
        QTemporaryDir tmp;
        const QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f);
        const QString sql = "SELECT * FROM T WHERE ID >= ?";
        db.Execute("INSERT INTO T (AD) VALUES ('b')");
        // ID >= 1 finds the kDdl row and 'b', giving 2. The same text with 2 then finds only 'b',
        // so the new parameter must take effect.
        QCOMPARE(db.Query(sql, {1}).rowCount(), 2);
        DbResult r = db.Query(sql, {2});
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 1).toString(), QString("b"));
        // Another connection can take an exclusive lock only if the SELECT above has released its
        // read lock.
        QVERIFY2(testsupport::ExecSqlite(f, "BEGIN EXCLUSIVE; COMMIT;"), "a read lock was left behind");

        const int width = r.columnCount();
        // After the ALTER, the same SELECT must show the new column; a column list kept from the
        // earlier run would lack it.
        db.Execute("ALTER TABLE T ADD COLUMN YENI INTEGER DEFAULT 5");
        r = db.Query(sql, {1});
        QCOMPARE(r.columnCount(), width + 1);
        QCOMPARE(r.columns.last().name, QString("YENI"));
        // Row 1 is 'b', added after the ALTER took effect, so YENI holds its default of 5.
        QCOMPARE(r.value(1, width).toInt(), 5);

        // The table is replaced with one of another shape, and the types must come from the new
        // declaration, so GUN reads as a QDate.
        db.Execute("DROP TABLE T");
        db.Execute("CREATE TABLE T (ID INTEGER, GUN DATE)");
        db.Execute("INSERT INTO T VALUES (7, '2026-12-14')");
        r = db.Query(sql, {1});
        QCOMPARE(r.columnCount(), 2);
        QCOMPARE(int(r.columns[1].type), int(DbFieldType::Date));
        QCOMPARE(r.value(0, 1), QVariant(QDate(2026, 12, 14)));

        db.Execute("DROP TABLE T");
        // Querying a dropped table is an error, and the connection must still run the same text
        // once a table of that name exists again.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.Query(sql, {1}));
        testsupport::ExecSqlite(f, "CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (3);");
        r = db.Query(sql, {1});
        QCOMPARE(r.columnCount(), 1);
        QCOMPARE(r.value(0, 0).toInt(), 3);
        QVERIFY2(testsupport::ExecSqlite(f, "BEGIN EXCLUSIVE; COMMIT;"), "a read lock was left behind");
    }

    // Each row gives failing SQL with its expected kind and SQLSTATE. A missing table counts as
    // Syntax, like a misspelled keyword.
    void errorsCarryKindAndState_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("state");
        QTest::newRow("syntax") << "SELEC 1" << int(DbErrorKind::Syntax) << "42000";
        QTest::newRow("no table") << "SELECT * FROM NOPE" << int(DbErrorKind::Syntax) << "42000";
        // The kDdl row already holds ID 1, so this insert breaks the primary key.
        QTest::newRow("constraint") << "INSERT INTO T (ID) VALUES (1)" << int(DbErrorKind::Constraint)
                                    << "23000";
    }
    void errorsCarryKindAndState() {
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QFETCH(QString, state);
        QTemporaryDir tmp;
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + makeDb(tmp.path() + "/t.db", kDdl));
        QString seen;
        const EDatabaseError* err = nullptr;
        bool hadError = false;
        // ExecuteComplete must be called with the SQL text and a non-null error even when the
        // statement fails. The test records whether the error was set instead of using the pointer
        // afterwards.
        db.ExecuteComplete = [&](TMorvaneDB&, const QString& s, qint64, const EDatabaseError* e) {
            seen = s;
            err = e;
            hadError = e != nullptr;
        };
        try {
            db.Execute(sql);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.sqlState(), state);
            QVERIFY(!e.isConnectionError());
        }
        Q_UNUSED(err);
        QVERIFY(hadError);
        QCOMPARE(seen, sql);
        QVERIFY(db.Connected()); // not a connection error: stays open
    }

    // SQLite's reader stops at a NUL byte outside quotes without reading a statement; the
    // batch must fail there rather than ask for the same text again.
    void nulByteInABatchIsAnError_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<int>("rowsBefore"); // statements in front of the NUL still run
        // Position is one-based: a NUL as the first byte is reported as position 1.
        QTest::addColumn<int>("position");
        // The INSERT is 32 bytes, so the NUL sits at index 32 and is reported as position 33.
        QTest::newRow("after the last statement")
            << QByteArray("INSERT INTO T (AD) VALUES ('a');\0", 33) << 1 << 33;
        QTest::newRow("between statements")
            << QByteArray("INSERT INTO T (AD) VALUES ('a');\0\r\nINSERT INTO T (AD) VALUES ('b')", 66) << 1
            << 33;
        QTest::newRow("alone") << QByteArray("\0", 1) << 0 << 1;
        // The comment and the empty statement insert nothing. The NUL sits at index 9, so it is
        // reported as position 10.
        QTest::newRow("after a comment") << QByteArray("/* x */ ;\0SELECT 1", 18) << 0 << 10;
    }
    void nulByteInABatchIsAnError() {
        QFETCH(QByteArray, sql);
        QFETCH(int, rowsBefore);
        QFETCH(int, position);
        // Each row runs through both Execute and Query, since both must stop at the NUL.
        for (bool query : {false, true}) {
            QTemporaryDir tmp;
            QString f = makeDb(tmp.path() + "/t.db", kDdl);
            TMorvaneDB db;
            db.setConnectionString("Provider=SQLite;Data Source=" + f);
            const QString text = QString::fromUtf8(sql);
            // Equal sizes show the NUL survived the conversion into QString as one character.
            QCOMPARE(text.size(), sql.size());
            // If the batch keeps asking for the same text, the Watchdog fails the test after 60
            // seconds instead of letting it hang.
            testsupport::Watchdog dog("a batch with a NUL byte", std::chrono::seconds(60));
            try {
                if (query)
                    db.Query(text);
                else
                    db.Execute(text);
                QFAIL("no error");
            } catch (const EDatabaseError& e) {
                QCOMPARE(int(e.kind()), int(DbErrorKind::Syntax));
                QCOMPARE(e.message(), QString("unexpected character U+0000 at position %1").arg(position));
            }
            QVERIFY(db.Connected());
            // Statements before the NUL have already run and stay applied; rowsBefore counts them.
            QCOMPARE(db.Query("SELECT COUNT(*) FROM T WHERE AD = 'a'").value(0, 0).toInt(), rowsBefore);
        }
    }

    // SQLite copies a text whose given length stops short of its NUL, once per statement of a
    // batch: long batches then cost the square of their length. The copy shows in SQLite's
    // own memory high-water mark.
    void longBatchIsReadInPlace() {
        QTemporaryDir tmp;
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + makeDb(tmp.path() + "/t.db", kDdl));
        QString batch;
        for (int i = 0; i < 20; ++i)
            batch += QStringLiteral("INSERT INTO T (AD) VALUES ('r%1');\n").arg(i);
        // A 1 MiB comment at the end makes the batch long. Any copy of the text inside SQLite
        // would then show in its memory use.
        batch += "-- " + QString(1 << 20, u'x') + "\n";
        // A warm-up statement keeps one-time allocations from opening the file out of the
        // measurement.
        db.Execute("SELECT 1");
        const sqlite3_int64 before = sqlite3_memory_used();
        // Resets SQLite's high-water mark to its current use, so the peak read later belongs to
        // the batch alone.
        sqlite3_memory_highwater(1);
        QCOMPARE(db.Execute(batch), 20);
        const sqlite3_int64 peak = sqlite3_memory_highwater(0) - before;
        // 1 << 18 is 256 KiB, a quarter of the comment alone, so even one copy of the batch inside
        // SQLite would go over it.
        QVERIFY2(peak < (1 << 18), qPrintable(QString("SQLite held %1 bytes more").arg(peak)));
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T WHERE AD LIKE 'r%'").value(0, 0).toInt(), 20);
    }

    void commandTimeoutInterrupts() {
        QTemporaryDir tmp;
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + makeDb(tmp.path() + "/t.db", kDdl));
        // The recursive CTE never ends, so only the timeout can stop the query.
        db.CommandTimeout = 1;
        try {
            db.Query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT COUNT(*) FROM c");
            QFAIL("no timeout");
        } catch (const EDatabaseError& e) {
            QCOMPARE(int(e.kind()), int(DbErrorKind::Timeout));
            // HYT00 is the standard SQLSTATE for a timeout.
            QCOMPARE(e.sqlState(), QString("HYT00"));
        }
    }

    // Both the file and its DB directory are missing. Opening must fail as a connection error
    // naming the file, and must not create it.
    void missingFileIsNotCreated() {
        QTemporaryDir tmp;
        QString f = tmp.path() + "/DB/none.mdb";
        TMorvaneDB db;
        db.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + f +
                               ";Persist Security Info=False");
        try {
            db.Open();
            QFAIL("opened");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.isConnectionError());
            QVERIFY(e.message().contains("none.mdb"));
        }
        QVERIFY(!QFile::exists(f));
        QVERIFY(!db.Connected());
    }

    // The file's header is one the backend recognises as Access (Jet), and opening it must be
    // refused with a message that names that format.
    void jetFileRefused() {
        QTemporaryDir tmp;
        QString f = tmp.path() + "/old.mdb";
        QFile jet(f);
        QVERIFY(jet.open(QIODevice::WriteOnly));
        jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
        jet.close();
        TMorvaneDB db;
        db.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + f);
        try {
            db.Open();
            QFAIL("opened");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.message().contains("Access (Jet)"));
        }
    }

    // BeforeConnect supplies the connection string. Querying a closed connection opens it, and
    // each opening calls BeforeConnect: once at first, and once more after Close.
    void closedConnectionReopensThroughBeforeConnect() {
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/t.db", kDdl);
        TMorvaneDB db;
        int calls = 0;
        db.BeforeConnect = [&](TMorvaneDB& c) {
            ++calls;
            c.setConnectionString("Provider=SQLite;Data Source=" + f);
        };
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T").value(0, 0).toInt(), 1);
        QCOMPARE(calls, 1);
        db.Close();
        QVERIFY(!db.Connected());
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T").value(0, 0).toInt(), 1);
        QCOMPARE(calls, 2);
    }

    void transactionsRollBack() {
        QTemporaryDir tmp;
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + makeDb(tmp.path() + "/t.db", kDdl));
        db.BeginTrans(true);
        QVERIFY(db.InTransaction());
        db.Execute("DELETE FROM T");
        db.RollbackTrans();
        QVERIFY(!db.InTransaction());
        // The rollback restores the one kDdl row that the DELETE removed.
        QCOMPARE(db.Query("SELECT COUNT(*) FROM T").value(0, 0).toInt(), 1);
    }

    // Driver=SQLite3 under MSDASQL reads the same kind of file through ODBC. ConnQuote keeps the
    // path as one value whatever characters it contains.
    void odbcThroughSqliteDriver() {
        QTemporaryDir tmp;
        QString f = makeDb(tmp.path() + "/odbc.db", kDdl);
        TMorvaneDB db;
        db.setConnectionString("Provider=MSDASQL;Driver=SQLite3;Database=" + ConnQuote(f));
        DbResult r = db.Query("SELECT ID, AD, ADET, TUTAR, AKTIF, TARIH FROM T");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 1).toString(), QString("Ali"));
        QCOMPARE(r.value(0, 2).toInt(), 3);
        QCOMPARE(r.value(0, 3).toDouble(), 12.5);
        QCOMPARE(r.value(0, 5).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QCOMPARE(int(r.columns[1].type), int(DbFieldType::String));
        QCOMPARE(int(r.columns[2].type), int(DbFieldType::Smallint));
        QCOMPARE(db.Execute("UPDATE T SET AD = ? WHERE ADET = ?", {QString("Ayşe"), 3}), 1);
        QCOMPARE(db.Query("SELECT AD FROM T").value(0, 0).toString(), QString("Ayşe"));
        // Prepare, bind and ExecutePrepared run a statement that is then read with fetch. Only ID
        // 1 matches, so the second fetch returns false.
        auto st = db.Prepare("SELECT AD FROM T WHERE ID = ?");
        st->bindValue(0, 1);
        db.ExecutePrepared(*st, "SELECT AD FROM T WHERE ID = ?");
        QVERIFY(st->fetch());
        QCOMPARE(st->value(0).toString(), QString("Ayşe"));
        QVERIFY(!st->fetch());
        try {
            db.Execute("SELEC 1");
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QVERIFY(!e.isConnectionError());
            // An error coming through ODBC must still carry an SQL state.
            QVERIFY(!e.sqlState().isEmpty());
        }
    }

    // An unknown driver fails while connecting. Class 08 is the SQLSTATE class for connection
    // errors.
    void odbcConnectFailureIsConnectionError() {
        TMorvaneDB db;
        db.setConnectionString("Provider=MSDASQL;Driver=NoSuchDriver;Database=x");
        try {
            db.Open();
            QFAIL("connected");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.isConnectionError());
            QVERIFY(e.sqlState().startsWith("08"));
        }
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
