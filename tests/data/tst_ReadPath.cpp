// The read path of the connection: SQL composed with typed text runs as one statement that only
// reads, on the SQLite file (the check, then the engine's own word on the prepared statement) and
// on SQL Server (the check, before anything is sent). The program's own batches keep Execute.
#include "SqlDialect.h"
#include "SqlServerText.h"
#include "SqliteBackend.h"
#include "SqliteFile.h"
#include "TMorvaneDB.h"
#include "TypedSqlCheck.h"
#include "TypedSqlPayloads.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// SQL Server as far as the read path goes: what reaches it is logged, nothing runs.
class SentLog : public DbBackend {
public:
    explicit SentLog(QStringList* sent) : m_sent(sent) {}
    void open(const QString&, int) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    DbResult run(const QString& sql, const QVariantList&, bool) override {
        *m_sent << sql;
        return {};
    }
    std::unique_ptr<DbStatement> prepare(const QString&) override { return nullptr; }
    qint64 lastInsertId() override { return 0; }
    void setCommandTimeout(int) override {}
    void begin(bool) override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }

private:
    QStringList* m_sent;
    bool m_open = false;
};

const char* kRes = "CREATE TABLE RES (KNO INTEGER PRIMARY KEY, MADI1 TEXT, ODA INTEGER, CITARIHI DATETIME);"
                   "INSERT INTO RES VALUES (5001, 'Ali Veli', 1, NULL);";

} // namespace

class TestReadPath : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    QStringList m_sent;

    QString state() const {
        return testsupport::SqliteValue(m_path, testsupport::TypedSqlTargetState()).toString();
    }

private slots:
    void initTestCase() {
        TMorvaneDB::SetBackendFactory([this](const TMorvaneDB& db) -> std::unique_ptr<DbBackend> {
            if (!db.IsSqlServerProvider()) return nullptr;
            return std::make_unique<SentLog>(&m_sent);
        });
    }
    void cleanupTestCase() { TMorvaneDB::SetBackendFactory(nullptr); }
    void init() {
        m_path = m_dir.filePath(QStringLiteral("read.db"));
        QFile::remove(m_path);
        QVERIFY(
            testsupport::ExecSqlite(m_path, QString::fromLatin1(kRes) + testsupport::TypedSqlTargetSql()));
        m_sent.clear();
    }

    void readPath_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");  // on the file; -1: refused or failed
        QTest::addColumn<bool>("sent"); // to SQL Server
        // Quoted or commented out, the rest is one harmless statement: SQLite takes an unknown
        // "name" as text, and knows no column [a;...].
        const QHash<QString, QPair<int, bool>> harmless{{QStringLiteral("';' in double quotes"), {0, true}},
                                                        {QStringLiteral("';' in brackets"), {-1, true}},
                                                        {QStringLiteral("';' after --"), {2, true}}};
        for (const auto& [name, text] : testsupport::TypedSqlPayloads()) {
            const QPair<int, bool> outcome = harmless.value(name, {-1, false});
            QTest::addRow("%s", qPrintable(name))
                << "SELECT KNO FROM RES WHERE " + text << outcome.first << outcome.second;
        }
        QTest::newRow("DELETE alone") << "DELETE FROM HESAP" << -1 << false;
        QTest::newRow("a CTE that deletes") << "WITH H AS (SELECT 1) DELETE FROM HESAP" << -1 << false;
        QTest::newRow("an UPDATE that fires a trigger") << "UPDATE RES SET ODA=ODA" << -1 << false;
        QTest::newRow("PRAGMA alone") << "PRAGMA user_version=7" << -1 << false;
        QTest::newRow("ATTACH alone") << "ATTACH DATABASE ':memory:' AS X" << -1 << false;
        QTest::newRow("an unclosed quote") << "SELECT KNO FROM RES WHERE MADI1='a" << -1 << false;
        QTest::newRow("a comment left open") << "SELECT KNO FROM RES /* ; DELETE FROM HESAP" << -1 << false;
        QTest::newRow("';' inside a literal") << "SELECT KNO FROM RES WHERE MADI1='a;b'" << 1 << true;
        QTest::newRow("';' inside a quoted name") << "SELECT KNO AS \"a;b\" FROM RES" << 2 << true;
        QTest::newRow("one closing ';' and a comment") << "SELECT KNO FROM RES; -- the list" << 2 << true;
        QTest::newRow("a subquery") << "SELECT KNO FROM RES WHERE KNO IN (SELECT KNO FROM RES)" << 2 << true;
        // Each engine's own quoting: ]] inside a bracketed name and nested comments on SQL Server,
        // backticks on SQLite only.
        QTest::newRow("]] inside a bracketed name")
            << "SELECT KNO AS [a]];DELETE FROM HESAP;--] FROM RES" << -1 << true;
        QTest::newRow("a nested comment")
            << "SELECT KNO FROM RES /* /* */ ' */ ; DELETE FROM HESAP --'" << 2 << false;
        QTest::newRow("';' inside backticks") << "SELECT KNO AS `a;b` FROM RES" << 2 << false;
        QTest::newRow("a CTE that reads") << "WITH R AS (SELECT KNO FROM RES) SELECT KNO FROM R" << 2 << true;
        // T-SQL needs no ';': a statement's first word at the top level starts the next one.
        for (const auto& [name, text] : testsupport::SortStatementPayloads())
            QTest::addRow("no ';': %s", qPrintable(name))
                << "SELECT KNO FROM RES ORDER BY " + text << -1 << false;
        QTest::newRow("no ';': SET after a WHERE")
            << "SELECT KNO FROM RES WHERE KNO>0 SET IMPLICIT_TRANSACTIONS ON" << -1 << false;
        QTest::newRow("no ';': a second CTE statement")
            << "WITH R AS (SELECT KNO FROM RES) SELECT KNO FROM R WITH H AS (SELECT 1) SELECT 1" << -1
            << false;
        // What one SELECT itself holds at the top level.
        QTest::newRow("UNION ALL SELECT") << "SELECT KNO FROM RES UNION ALL SELECT KNO FROM RES" << 4 << true;
        QTest::newRow("CASE ... END")
            << "SELECT CASE WHEN KNO>0 THEN 1 ELSE 0 END AS K FROM RES" << 2 << true;
        QTest::newRow("SET inside a literal") << "SELECT KNO FROM RES WHERE MADI1<>'SET USE'" << 2 << true;
        QTest::newRow("ORDER BY inside OVER")
            << "SELECT KNO, ROW_NUMBER() OVER (ORDER BY KNO) AS SIRA FROM RES ORDER BY KNO DESC" << 2 << true;
    }
    // Nothing but the one reading statement runs, whichever engine is behind the connection.
    void readPath() {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(bool, sent);
        TMorvaneDB file;
        file.setConnectionString("Provider=SQLite;Data Source=" + m_path);
        int got = -1;
        try {
            got = int(file.QueryRead(sql).rowCount());
        } catch (const EDatabaseError& e) {
            QVERIFY2(rows < 0, qPrintable(e.message()));
        }
        QCOMPARE(got, rows);
        QCOMPARE(state(), QString(testsupport::kTypedSqlTargetIntact));

        // The server would run every statement of what it is sent.
        TMorvaneDB server;
        server.setConnectionString("Provider=SQLOLEDB;Data Source=127.0.0.1;Initial Catalog=OTEL");
        try {
            server.QueryRead(sql);
        } catch (const EDatabaseError&) {
        }
        // What was checked is what is sent: the text with its literals in Unicode form.
        QCOMPARE(m_sent, sent ? QStringList{WideTextLiterals(sql)} : QStringList{});
    }

    void engineAlone_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows"); // -1: refused
        QTest::newRow("a tail") << "SELECT KNO FROM RES; DELETE FROM HESAP" << -1;
        QTest::newRow("a second SELECT") << "SELECT KNO FROM RES; SELECT * FROM HESAP" << -1;
        QTest::newRow("DELETE") << "DELETE FROM HESAP" << -1;
        QTest::newRow("a CTE that deletes") << "WITH H AS (SELECT 1) DELETE FROM HESAP" << -1;
        QTest::newRow("an UPDATE that fires a trigger") << "UPDATE RES SET ODA=ODA" << -1;
        QTest::newRow("ATTACH, read-only to SQLite but no rows") << "ATTACH DATABASE ':memory:' AS X" << -1;
        QTest::newRow("a blank and commented tail") << "SELECT KNO FROM RES; /* end */ -- list\n" << 2;
        QTest::newRow("one SELECT") << "SELECT KNO FROM RES WHERE MADI1='a;b'" << 1;
    }
    // The engine judges the statement it prepared, before it steps it, whatever came before.
    void engineAlone() {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        SqliteBackend engine;
        engine.open(m_path, 5);
        int got = -1;
        try {
            got = int(engine.runRead(sql, {}).rowCount());
        } catch (const EDatabaseError& e) {
            QVERIFY2(rows < 0, qPrintable(e.message()));
        }
        engine.close();
        QCOMPARE(got, rows);
        QCOMPARE(state(), QString(testsupport::kTypedSqlTargetIntact));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("X"))));
    }

    // A sort is judged by what it may hold: names, numbers and expressions with ASC or DESC.
    void sortHoldsASortOnly_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("passes");
        for (const auto& [name, text] : testsupport::SortStatementPayloads())
            QTest::addRow("%s", qPrintable(name)) << text << false;
        QTest::newRow("a clause") << "KNO FROM RES" << false;
        QTest::newRow("a sub-select") << "(SELECT MAX(KNO) FROM RES)" << false;
        QTest::newRow("a bare direction") << "DESC" << false;
        QTest::newRow("an empty item") << "KNO,,ODA" << false;
        QTest::newRow("a name") << "KNO" << true;
        QTest::newRow("names both ways") << "ODANO,MADI1 DESC" << true;
        QTest::newRow("bracketed and qualified") << "[R].[KNO] ASC, R.ODA" << true;
        QTest::newRow("column numbers") << "2 DESC,1" << true;
        QTest::newRow("a call and arithmetic") << "ISNULL(ODA,0)*2 DESC" << true;
        QTest::newRow("a cast") << "CAST(ODANO AS INT)" << true;
        QTest::newRow("a case") << "CASE WHEN MADI1='a;b' THEN 0 ELSE 1 END, KNO DESC" << true;
        QTest::newRow("a case with IS NULL") << "CASE WHEN ODA IS NOT NULL THEN ODA END" << true;
    }
    void sortHoldsASortOnly() {
        QFETCH(QString, sort);
        QFETCH(bool, passes);
        for (const bool server : {true, false}) {
            const QString why = TypedSqlCheck::Sort(sort, DialectFor(server));
            QVERIFY2(why.isEmpty() == passes, qPrintable(why));
        }
    }

    // The program's own batch still runs every statement.
    void programBatchRunsWhole() {
        TMorvaneDB file;
        file.setConnectionString("Provider=SQLite;Data Source=" + m_path);
        file.Execute(QStringLiteral("DELETE FROM HESAP WHERE ID > 10; PRAGMA user_version=3"));
        QCOMPARE(state(), QStringLiteral("10/3"));
    }
};

QTEST_GUILESS_MAIN(TestReadPath)
#include "tst_ReadPath.moc"
