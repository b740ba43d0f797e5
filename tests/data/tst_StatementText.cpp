// The pieces of statement text the program builds itself: column names in brackets, the ORDER
// BY list in each dialect, and SQL Server's text literals in Unicode form.
#include "SqlDialect.h"
#include "SqlServerText.h"
#include "SqliteTurkishCollation.h"

#include <QtTest>

#include <sqlite3.h>

// Each _data slot fills a table of rows that QtTest feeds, one run per row, to the slot of the
// same name, which compares the built text with the expected column exactly.
class tst_StatementText : public QObject {
    Q_OBJECT
private slots:
    void columnNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        // A bare name gets brackets whether or not it is a reserved word or a function name, so
        // NOT and USER can stand as column names.
        QTest::newRow("reserved word") << "NOT"
                                       << "[NOT]";
        QTest::newRow("function name") << "USER"
                                       << "[USER]";
        QTest::newRow("plain") << "MADI1"
                               << "[MADI1]";
        QTest::newRow("Turkish letters") << "ÖZELKOD"
                                         << "[ÖZELKOD]";
        // This row and the two after it expect the input back unchanged: a name already in
        // brackets, a qualified name with a dot, and an expression with parentheses are all left
        // as written.
        QTest::newRow("already bracketed") << "[NOT]"
                                           << "[NOT]";
        QTest::newRow("qualified") << "R.KNO"
                                   << "R.KNO";
        QTest::newRow("expression") << "ISNULL(A,0)"
                                    << "ISNULL(A,0)";
    }
    void columnNames() {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QCOMPARE(SqlColumn(name), sql);
    }

    void orderByList_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        // In the SQLite dialect each name or column number takes COLLATE TURKISH before its
        // direction; the SQL Server dialect only adds brackets.
        QTest::newRow("one name") << "ADISOYADI"
                                  << "[ADISOYADI]"
                                  << "[ADISOYADI] COLLATE TURKISH";
        QTest::newRow("reserved word, descending") << "NOT DESC"
                                                   << "[NOT] DESC"
                                                   << "[NOT] COLLATE TURKISH DESC";
        // Traced: the list splits at commas into "TARIH desc" and "SAAT  Desc", each trimmed, each
        // name bracketed, each direction upper-cased, and the items are joined with a bare comma.
        QTest::newRow("two, mixed case direction")
            << "TARIH desc, SAAT  Desc"
            << "[TARIH] DESC,[SAAT] DESC"
            << "[TARIH] COLLATE TURKISH DESC,[SAAT] COLLATE TURKISH DESC";
        QTest::newRow("bracketed") << "[USER] ASC"
                                   << "[USER] ASC"
                                   << "[USER] COLLATE TURKISH ASC";
        QTest::newRow("column numbers") << "2 DESC,1"
                                        << "2 DESC,1"
                                        << "2 COLLATE TURKISH DESC,1 COLLATE TURKISH";
        QTest::newRow("an expression stays as written, a name beside it does not")
            << "CASE WHEN A=1 THEN 0 ELSE 1 END, B"
            << "CASE WHEN A=1 THEN 0 ELSE 1 END,[B]"
            << "CASE WHEN A=1 THEN 0 ELSE 1 END,[B] COLLATE TURKISH";
        // The comma inside ISNULL(A,0) does not split the list, and an item with a call gets no
        // collation in either dialect.
        QTest::newRow("commas inside a call") << "ISNULL(A,0) DESC"
                                              << "ISNULL(A,0) DESC"
                                              << "ISNULL(A,0) DESC";
        // An item that already names a collation keeps it and gets no second one.
        QTest::newRow("a collation already given") << "ADI COLLATE NOCASE"
                                                   << "ADI COLLATE NOCASE"
                                                   << "ADI COLLATE NOCASE";
    }
    void orderByList() {
        QFETCH(QString, order);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        QCOMPARE(OrderByList(order, SqlServerDialect()), sqlServer);
        QCOMPARE(OrderByList(order, SqliteDialect()), sqlite);
    }

    // A column known to hold no text is sorted without the text collation, so that the file
    // database walks its key or index in order instead of sorting every row.
    void noCollationWhereNoText() {
        // Names not listed fall to Unknown, which is still collated, as DIGER shows in the
        // expected text below.
        auto kindOf = [](const QString& name) {
            if (name == "KNO") return DbFieldType::AutoInc;
            if (name == "CITARIHI") return DbFieldType::DateTime;
            if (name == "TUTAR") return DbFieldType::Float;
            if (name == "MADI1") return DbFieldType::WideString;
            return DbFieldType::Unknown;
        };
        // Only the WideString and Unknown columns take COLLATE TURKISH; the AutoInc, DateTime and
        // Float columns are bracketed only.
        QCOMPARE(OrderByList("KNO DESC,MADI1,CITARIHI,TUTAR,DIGER", SqliteDialect(), kindOf),
                 QString("[KNO] DESC,[MADI1] COLLATE TURKISH,[CITARIHI],[TUTAR],[DIGER] COLLATE TURKISH"));

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The collation must be registered before any statement naming TURKISH is prepared, or the
        // prepare fails.
        InstallTurkishCollation(db);
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TABLE RES (ID INTEGER PRIMARY KEY, KNO INTEGER, MADI1 TEXT);"
                              "CREATE INDEX RESKNO ON RES (KNO)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // plan gathers column 3 of each EXPLAIN QUERY PLAN row, followed by ';'. If the prepare
        // fails, the text stays empty and finalizing a null statement does nothing.
        auto plan = [&](const QString& order) {
            const QByteArray sql = ("EXPLAIN QUERY PLAN SELECT * FROM RES ORDER BY " + order).toUtf8();
            sqlite3_stmt* st = nullptr;
            QString text;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    text +=
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + ';';
            sqlite3_finalize(st);
            return text;
        };
        // [KNO] without a collation matches the BINARY order of index RESKNO, so SQLite walks the
        // index and builds no temporary B-tree. On failure the plan text is shown.
        QVERIFY2(!plan(OrderByList("KNO", SqliteDialect(), kindOf)).contains("TEMP B-TREE"),
                 qPrintable(plan(OrderByList("KNO", SqliteDialect(), kindOf))));
        // Without the kinds, KNO gets COLLATE TURKISH, which the index cannot serve, so SQLite
        // sorts through a temporary B-tree.
        QVERIFY(plan(OrderByList("KNO", SqliteDialect())).contains("TEMP B-TREE"));
        sqlite3_close(db);
    }

    void wideTextLiterals_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::newRow("values") << "INSERT INTO T (A,B) VALUES ('ışğ','İŞĞ')"
                                << "INSERT INTO T (A,B) VALUES (N'ışğ',N'İŞĞ')";
        // A doubled quote stays inside its literal, so 'O''Brien' gets a single N, and the empty
        // literal gets one too.
        QTest::newRow("doubled quote inside") << "WHERE A='O''Brien' AND B=''"
                                              << "WHERE A=N'O''Brien' AND B=N''";
        // A literal that already has N before it is not marked a second time.
        QTest::newRow("already Unicode") << "OBJECT_ID(N'X')"
                                         << "OBJECT_ID(N'X')";
        // Quotes inside brackets or inside double-quoted names start no literal, and neither do
        // quotes inside the comments in the next row.
        QTest::newRow("names in brackets and quotes") << "SELECT [it's], \"a'b\" FROM T WHERE X LIKE 'a%'"
                                                      << "SELECT [it's], \"a'b\" FROM T WHERE X LIKE N'a%'";
        QTest::newRow("comments") << "SELECT 1 -- don't\nWHERE A='x' /* it's */"
                                  << "SELECT 1 -- don't\nWHERE A=N'x' /* it's */";
        QTest::newRow("first character") << "'a'"
                                         << "N'a'";
        QTest::newRow("no literal") << "SET DATEFORMAT mdy"
                                    << "SET DATEFORMAT mdy";
        // A literal left unclosed still gets its N, and the rest of the text is kept as it is.
        QTest::newRow("unclosed stays as it is") << "WHERE A='x"
                                                 << "WHERE A=N'x";
    }
    void wideTextLiterals() {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        QCOMPARE(WideTextLiterals(sql), sent);
    }
};

// The main this builds has no GUI application object, and the moc include supplies the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(tst_StatementText)
#include "tst_StatementText.moc"
