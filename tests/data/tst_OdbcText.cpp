// Text parameters through ODBC, run on the SQLite ODBC driver with the driver manager's trace
// on: wide (UTF-16 into nvarchar) where the backend speaks to SQL Server, so no database
// collation can lose ı, ş, ğ, İ, Ş or Ğ; UTF-8 into varchar otherwise.
#include "OdbcBackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sql.h>
#include <sqlext.h>

class tst_OdbcText : public QObject {
    Q_OBJECT
private slots:
    // OdbcBackend's constructor flag sets the default binding: true gives wide text and false
    // gives narrow text.
    void sqlServerBindsWide() {
        QVERIFY(OdbcBackend(true).wideText());
        QVERIFY(!OdbcBackend(false).wideText());
    }

    void textParameters_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cType");
        QTest::addColumn<QString>("sqlType");
        // Six characters are just the Turkish letters. Past 4000 characters, the expected SQL type
        // in the trace changes from -9 to -10 and has no name after it.
        QTest::newRow("wide") << true << 6 << "C Type = -8 SQL_C_WCHAR"
                              << "SQL Type = -9 SQL_WVARCHAR";
        QTest::newRow("wide, past 4000 characters") << true << 4002 << "C Type = -8 SQL_C_WCHAR"
                                                    << "SQL Type = -10";
        QTest::newRow("narrow") << false << 6 << "C Type = 1 SQL_C_CHAR"
                                << "SQL Type = 12 SQL_VARCHAR";
    }
    void textParameters() {
        QFETCH(bool, wide);
        QFETCH(int, length);
        QFETCH(QString, cType);
        QFETCH(QString, sqlType);
        QTemporaryDir dir;
        const QString file = dir.path() + "/odbc.db";
        const QString trace = dir.path() + "/trace.log";
        // The backend is built with false, so the row's flag passed to setWideText alone decides
        // how the text is bound.
        OdbcBackend be(false);
        be.setWideText(wide);
        be.open("Driver=SQLite3;Database=" + file, 5);
        const QByteArray tracePath = trace.toLocal8Bit();
        // SQL_NTS marks the path as null-terminated. The trace file is set before tracing is
        // switched on.
        SQLSetConnectAttr(be.dbc(), SQL_ATTR_TRACEFILE, const_cast<char*>(tracePath.constData()), SQL_NTS);
        SQLSetConnectAttr(be.dbc(), SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
        be.run("CREATE TABLE T (ID INTEGER, A NVARCHAR(4010))", {}, false);
        QString text = QString::fromUtf8("ışğİŞĞ");
        // This pads the six letters with 'ş' up to the row's length; for 4002 it adds 3996 of
        // them.
        while (text.size() < length)
            text += QChar(u'ş');
        // The text is bound through two routes, the run parameters here and the prepared
        // statement's bindValue below, so each expected marker must appear twice.
        be.run("INSERT INTO T VALUES (1, ?)", {text}, false);
        auto st = be.prepare("INSERT INTO T VALUES (2, ?)");
        st->bindValue(0, text);
        st->execute();
        // Tracing stops before the SELECT, so the log covers just the two inserts.
        SQLSetConnectAttr(be.dbc(), SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
        const DbResult r = be.run("SELECT A FROM T ORDER BY ID", {}, true);
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 0).toString(), text);
        QCOMPARE(r.value(1, 0).toString(), text);
        be.close();
        QFile log(trace);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Latin-1 maps each byte to one character, so the ASCII markers are found whatever other
        // bytes the log holds.
        const QString bound = QString::fromLatin1(log.readAll());
        QCOMPARE(bound.count(cType), 2);
        QCOMPARE(bound.count(sqlType), 2);
    }
};

QTEST_GUILESS_MAIN(tst_OdbcText)
#include "tst_OdbcText.moc"
