// A prepared statement kept past its connection's close, on each engine: it refuses to run
// with the connection error, frees nothing twice, and a statement of the reopened connection
// is not mistaken for it.
#include "OdbcBackend.h"
#include "SqliteBackend.h"
#include "SqliteFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class tst_StatementLife : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    QString target(const QString& kind) {
        const QString file = m_dir.filePath(QStringLiteral("life%1.db").arg(++m_files));
        testsupport::ExecSqlite(file, QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        return kind == QLatin1String("odbc") ? "Driver=SQLite3;Database=" + file : file;
    }
    static std::unique_ptr<DbBackend> make(const QString& kind) {
        if (kind == QLatin1String("odbc")) return std::make_unique<OdbcBackend>(false);
        return std::make_unique<SqliteBackend>();
    }
    static void refusedClosed(const std::function<void()>& f) {
        try {
            f();
            QFAIL("ran on a closed connection");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::Connection);
            QCOMPARE(e.message(), QStringLiteral("Bağlantı kapalı."));
        }
    }

private slots:
    void keptPastClose_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file database") << "sqlite";
        QTest::newRow("odbc") << "odbc";
    }
    void keptPastClose() {
        QFETCH(QString, kind);
        const QString db = target(kind);
        auto be = make(kind);
        be->open(db, 5);
        auto insert = be->prepare("INSERT INTO T VALUES (?)");
        auto select = be->prepare("SELECT ID FROM T ORDER BY ID");
        insert->bindValue(0, 1);
        insert->execute();
        select->execute();
        QVERIFY(select->fetch()); // a cursor left open over the close
        be->close();

        refusedClosed([&] { insert->execute(); });
        refusedClosed([&] { select->fetch(); });
        select->release();

        // The reopened connection's statements work beside the old ones, which stay refused.
        be->open(db, 5);
        auto again = be->prepare("INSERT INTO T VALUES (?)");
        again->bindValue(0, 2);
        again->execute();
        refusedClosed([&] { insert->execute(); });
        insert.reset();
        select.reset();
        again->bindValue(0, 3);
        again->execute();
        const DbResult r = be->run("SELECT COUNT(*) FROM T", {}, true);
        QCOMPARE(r.value(0, 0).toInt(), 3);

        // A statement outliving its backend is freed without it.
        auto orphan = be->prepare("SELECT ID FROM T");
        be.reset();
        refusedClosed([&] { orphan->execute(); });
        orphan.reset();
    }
};

QTEST_GUILESS_MAIN(tst_StatementLife)
#include "tst_StatementLife.moc"
