// The pieces of statement text the program builds itself: column names in brackets, the ORDER
// BY list in each dialect, and SQL Server's text literals in Unicode form.
#include "SqlDialect.h"
#include "SqlServerText.h"

#include <QtTest>

class tst_StatementText : public QObject {
    Q_OBJECT
private slots:
    void columnNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::newRow("reserved word") << "NOT"
                                       << "[NOT]";
        QTest::newRow("function name") << "USER"
                                       << "[USER]";
        QTest::newRow("plain") << "MADI1"
                               << "[MADI1]";
        QTest::newRow("Turkish letters") << "ÖZELKOD"
                                         << "[ÖZELKOD]";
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
        QTest::newRow("one name") << "ADISOYADI"
                                  << "[ADISOYADI]"
                                  << "[ADISOYADI] COLLATE TURKISH";
        QTest::newRow("reserved word, descending") << "NOT DESC"
                                                   << "[NOT] DESC"
                                                   << "[NOT] COLLATE TURKISH DESC";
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
        QTest::newRow("commas inside a call") << "ISNULL(A,0) DESC"
                                              << "ISNULL(A,0) DESC"
                                              << "ISNULL(A,0) DESC";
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

    void wideTextLiterals_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::newRow("values") << "INSERT INTO T (A,B) VALUES ('ışğ','İŞĞ')"
                                << "INSERT INTO T (A,B) VALUES (N'ışğ',N'İŞĞ')";
        QTest::newRow("doubled quote inside") << "WHERE A='O''Brien' AND B=''"
                                              << "WHERE A=N'O''Brien' AND B=N''";
        QTest::newRow("already Unicode") << "OBJECT_ID(N'X')"
                                         << "OBJECT_ID(N'X')";
        QTest::newRow("names in brackets and quotes") << "SELECT [it's], \"a'b\" FROM T WHERE X LIKE 'a%'"
                                                      << "SELECT [it's], \"a'b\" FROM T WHERE X LIKE N'a%'";
        QTest::newRow("comments") << "SELECT 1 -- don't\nWHERE A='x' /* it's */"
                                  << "SELECT 1 -- don't\nWHERE A=N'x' /* it's */";
        QTest::newRow("first character") << "'a'"
                                         << "N'a'";
        QTest::newRow("no literal") << "SET DATEFORMAT mdy"
                                    << "SET DATEFORMAT mdy";
        QTest::newRow("unclosed stays as it is") << "WHERE A='x"
                                                 << "WHERE A=N'x";
    }
    void wideTextLiterals() {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        QCOMPARE(WideTextLiterals(sql), sent);
    }
};

QTEST_GUILESS_MAIN(tst_StatementText)
#include "tst_StatementText.moc"
