/*
 * Tests the SQL execution routines against an SQLite file from SdmFixture: ExecOrOpenSql and its
 * Quiet, Q2, Q3 and L forms, the report-query openers, OpenNewDataSet, SqlLookup and RunSqlScript.
 * FlakyBackend, installed through TMorvaneDB's backend factory, throws one armed error from the
 * global g_failure to act like a dropped link. LockHolder runs a separate python3 process that
 * holds the file's write lock. logEntries and errorLogText read Errors/ErrorLog.Txt. The cleanup
 * slot resets the factory, the failure record and the clock after each test so no test leaks into
 * the next. The checks cover which dataset opened, the time-out applied, what f.ui showed and what
 * was logged.
 */
#include "ActionLog.h"
#include "Clock.h"
#include "ConnectionString.h"
#include "ErrorHandling.h"
#include "IniFile.h"
#include "SdmFixture.h"
#include "SqlExecution.h"
#include "SqliteBackend.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TField.h"
#include "Watchdog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

// An SQLite file whose next command fails the way a dropped network link does.
struct Failure {
    // When true, the next run or runRead throws once and sets this back to false.
    bool armed = false;
    // The error kind, SQLSTATE and text that the thrown EDatabaseError carries.
    DbErrorKind kind = DbErrorKind::Other;
    QString sqlState;
    QString message;
};
// Global because the factory lambda below captures nothing, so the backend can only read the
// failure from here.
Failure g_failure;

// An SQLite backend that throws the armed failure before its next command, then behaves normally.
class FlakyBackend : public SqliteBackend {
public:
    void open(const QString& connectionString, int timeout) override {
        // Only the Data Source value of the connection string is passed to the base open.
        SqliteBackend::open(ConnValue(connectionString, "Data Source"), timeout);
    }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override {
        failOnce();
        return SqliteBackend::run(sql, params, wantRows);
    }
    DbResult runRead(const QString& sql, const QVariantList& params) override {
        failOnce();
        return SqliteBackend::runRead(sql, params);
    }

private:
    // The flag is cleared before the throw, so exactly one command fails and the next one runs.
    // The reconnect test depends on this.
    static void failOnce() {
        if (!g_failure.armed) return;
        g_failure.armed = false;
        throw EDatabaseError(g_failure.kind, g_failure.sqlState, 0, g_failure.message);
    }
};

// T holds two rows, (1,'bir') and (2,'iki'). T2 starts empty, so its row count shows what the
// tested statements inserted.
const char* kTables = "CREATE TABLE T (A INTEGER, B VARCHAR(20));"
                      "INSERT INTO T VALUES (1, 'bir'), (2, 'iki');"
                      "CREATE TABLE T2 (A INTEGER);";

// Reads the error log as an INI file and counts the keys across all sections.
int logEntries(const SdmFixture& f) {
    IniFile ini(f.path("Errors/ErrorLog.Txt"));
    int n = 0;
    for (const QString& s : ini.sections())
        n += int(ini.keys(s).size());
    return n;
}

// Everything the error log holds, as text.
QString errorLogText(const SdmFixture& f) {
    // Returns an empty string when there is no log file.
    QFile file(f.path("Errors/ErrorLog.Txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A second program holding the file's write lock for a while: another process, as another
// workstation on the same file would be.
struct LockHolder {
    QProcess process;
    bool start(const QString& file, double seconds) {
        // isolation_level=None keeps Python from opening its own transaction, so BEGIN EXCLUSIVE
        // takes the lock at once. The script prints 'locked', sleeps the given seconds, then
        // commits.
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sqlite3, sys, time\n"
                                      "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                      "c.execute('BEGIN EXCLUSIVE')\n"
                                      "print('locked', flush=True)\n"
                                      "time.sleep(float(sys.argv[2]))\n"
                                      "c.execute('COMMIT')\n"),
                       file, QString::number(seconds)});
        if (!process.waitForStarted(10000)) return false;
        // Waits for the 'locked' line so the test's statement starts only while the lock is held.
        // Returns false after 10 s with no output.
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000)) return false;
        return process.readLine().trimmed() == "locked";
    }
    ~LockHolder() {
        // Waits up to 60 s for the holder to end, then kills it, so a failed test does not leave
        // the process running.
        if (!process.waitForFinished(60000)) process.kill();
    }
};

void writeScript(const QString& path, const QByteArray& text) {
    // Creates the parent folders first, such as DBSQL in scriptBatches.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this helper only, not from the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestSqlExecution : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs cleanup after every test function.
    void cleanup() {
        TMorvaneDB::SetBackendFactory(nullptr);
        g_failure = Failure();
        SetAppClock(nullptr);
    }

    // Leading blanks and case decide the choice. Up to two blanks or a line break before an
    // upper-case SELECT opens a query. Three blanks, lower case or any other first word runs a
    // statement.
    void queryOrStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("rowsInT2");
        QTest::newRow("select") << "SELECT A FROM T" << true << 0;
        QTest::newRow("one blank") << " SELECT A FROM T" << true << 0;
        QTest::newRow("two blanks") << "  SELECT A FROM T" << true << 0;
        QTest::newRow("line break") << "\nSELECT A FROM T" << true << 0;
        QTest::newRow("three blanks") << "   SELECT A FROM T" << false << 0;
        QTest::newRow("lower case") << "select A from T" << false << 0;
        QTest::newRow("insert from select") << "INSERT INTO T2 SELECT A FROM T" << false << 2;
        QTest::newRow("update") << "UPDATE T SET B='x'" << false << 0;
    }
    void queryOrStatement() {
        QFETCH(QString, sql);
        QFETCH(bool, opened);
        QFETCH(int, rowsInT2);
        SdmFixture f(kTables);
        ExecOrOpenSql(sql);
        QCOMPARE(f.fsdm->q->Active(), opened);
        if (opened) QCOMPARE(f.fsdm->q->RecordCount(), 2);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM T2").toInt(), rowsInT2);
        QVERIFY(f.ui.calls().isEmpty());
        QCOMPARE(f.fsdm->q->CommandText(), sql);
        // A query that opens gets a 90 s command time-out. A statement that runs gets 300 s.
        QCOMPARE(f.fsdm->DB->CommandTimeout, opened ? 90 : 300);
    }

    // A query opens through the dataset's read path, no caller asking: one statement that only
    // reads, or refused with nothing run. OpenSqlQuery opens whatever the first word.
    void queriesOnlyRead_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("always"); // OpenSqlQuery rather than ExecOrOpenSql
        QTest::addColumn<bool>("opened");
        QTest::newRow("one SELECT") << "SELECT A FROM T" << false << true;
        QTest::newRow("two blanks") << "  SELECT A FROM T" << false << true;
        // A second statement after the SELECT is refused with or without a ';', and nothing runs,
        // so T2 stays empty.
        QTest::newRow("a second statement")
            << "SELECT A FROM T; INSERT INTO T2 SELECT A FROM T" << false << false;
        QTest::newRow("a second statement, no ';'")
            << "SELECT A FROM T INSERT INTO T2 SELECT A FROM T" << false << false;
        QTest::newRow("always: lower case") << "select A from T" << true << true;
        QTest::newRow("always: three blanks") << "   SELECT A FROM T" << true << true;
        QTest::newRow("always: insert from select") << "INSERT INTO T2 SELECT A FROM T" << true << false;
        QTest::newRow("always: a second statement")
            << "select A from T; INSERT INTO T2 SELECT A FROM T" << true << false;
    }
    void queriesOnlyRead() {
        QFETCH(QString, sql);
        QFETCH(bool, always);
        QFETCH(bool, opened);
        SdmFixture f(kTables);
        always ? OpenSqlQuery(sql) : ExecOrOpenSql(sql);
        QCOMPARE(f.fsdm->q->Active(), opened);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM T2").toInt(), 0);
        // A refusal shows one message. A query that opens shows none.
        QCOMPARE(f.ui.calls().isEmpty(), opened);
    }

    // A statement on a file another program has locked waits up to the command time-out
    // (the setting), not a fixed 10 s; past it the clerk reads what to do in Turkish and the
    // driver's own words go to the error log.
    void lockedFileWaitsForTheTimeOut_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("written");
        // Locked for 12 s with a 40 s time-out, the update waits past 10 s and succeeds. Locked
        // for 8 s with a 2 s time-out, it gives up well before the lock ends.
        QTest::newRow("held past 10 s, within the time-out") << 12.0 << 40 << true;
        QTest::newRow("held past the time-out") << 8.0 << 2 << false;
    }
    void lockedFileWaitsForTheTimeOut() {
        QFETCH(double, held);
        QFETCH(int, timeout);
        QFETCH(bool, written);
        SdmFixture f(kTables);
        WriteConfig("Raporlar", "Zaman Asimi Suresi", QString::number(timeout));
        // Read before the lock is taken: the later reads come from the cache.
        for (const char* key : {"Error Mesajlarini Goster", "Error Mesajlarini Kaydet"})
            QCOMPARE(ReadConfig("Error Handling", key, "1"), QString("1"));
        // This read puts the written time-out in the cache before the lock is taken.
        QCOMPARE(ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString::number(timeout));
        QVERIFY(f.fsdm->DB->Connected());
        LockHolder other;
        QVERIFY2(other.start(f.file, held), qPrintable(other.process.readAllStandardError()));
        QElapsedTimer clock;
        clock.start();
        // The update waits here while the other process holds the lock.
        ExecOrOpenSql("UPDATE T SET B='yeni' WHERE A=1");
        const qint64 waited = clock.elapsed();
        QVERIFY(other.process.waitForFinished(60000));
        if (written) {
            QVERIFY2(f.ui.calls().isEmpty(), qPrintable(f.ui.calls().value(0).text));
            QCOMPARE(f.scalar("SELECT B FROM T WHERE A=1").toString(), QString("yeni"));
            // The lock lasts 12 s, so success after at least 10000 ms shows the wait was not cut
            // off at 10 s.
            QVERIFY(waited >= 10000);
        } else {
            QCOMPARE(f.ui.calls().size(), 1);
            const QString shown = f.ui.calls()[0].text;
            QVERIFY2(shown.startsWith(
                         "Veri tabanı başka bir program ya da iş istasyonu tarafından kullanılıyor "
                         "(kilitli); 2 sn beklendi. Diğer işlemin bitmesini bekleyip yeniden deneyin."),
                     qPrintable(shown));
            // The driver's English text is kept out of the message and appears in the error log
            // instead.
            QVERIFY(!shown.contains("database is locked"));
            QVERIFY2(errorLogText(f).contains("database is locked"), qPrintable(errorLogText(f)));
            QCOMPARE(f.scalar("SELECT B FROM T WHERE A=1").toString(), QString("bir"));
            // 7000 ms leaves room above the 2 s time-out but stays below the 8 s the lock is held.
            QVERIFY(waited < 7000);
        }
    }

    // The file's own conditions reach the clerk as Turkish texts that say what to do; what
    // SQLite said is kept in the error log.
    void fileConditionsInTurkish_data() {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("shown");  // %1: the file
        QTest::addColumn<QString>("logged"); // empty: SQLite said nothing
        QTest::newRow("read-only")
            << "readonly"
            << "Veri tabanı dosyasına yazılamıyor (salt okunur): %1. Dosyanın ve klasörünün "
               "yazma iznini denetleyin ya da sistem yöneticinize başvurun."
            << "attempt to write a readonly database";
        QTest::newRow("disk full")
            << "full"
            << "Disk dolu; veri tabanına yazılamadı: %1. Diskte yer açıp işlemi yeniden "
               "deneyin."
            << "database or disk is full";
        QTest::newRow("not a database") << "garbage"
                                        << "Veri tabanı dosyası okunamıyor (bozuk ya da veri tabanı dosyası "
                                           "değil): %1. Yedekten geri yükleyin "
                                           "ya da veri tabanı seçiminden başka bir veri tabanı seçin."
                                        << "file is not a database";
        QTest::newRow("missing file")
            << "missing"
            << "Veri tabanı dosyası bulunamadı: %1. Dosyanın yerini denetleyin ya da veri "
               "tabanı seçiminden başka bir veri tabanı seçin."
            << "";
    }
    void fileConditionsInTurkish() {
        QFETCH(QString, condition);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        SdmFixture f(kTables);
        for (const char* key : {"Error Mesajlarini Goster", "Error Mesajlarini Kaydet"})
            QCOMPARE(ReadConfig("Error Handling", key, "1"), QString("1"));
        QCOMPARE(ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString("300"));
        QString sql = "INSERT INTO T VALUES (3, 'uc')";
        if (condition == "readonly") {
            // query_only makes SQLite refuse every write as a read-only database.
            f.fsdm->DB->Execute("PRAGMA query_only = 1");
        } else if (condition == "full") {
            // max_page_count is capped at the current page count, so the 1,000,000-byte zeroblob
            // cannot fit and SQLite reports the disk as full.
            const int pages = f.fsdm->DB->Query("PRAGMA page_count").value(0, 0).toInt();
            f.fsdm->DB->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            sql = "INSERT INTO T VALUES (3, zeroblob(1000000))";
        } else {
            // The connection is closed before the file is removed, so the next statement has to
            // open a missing or damaged file.
            f.fsdm->DB->Close();
            QVERIFY(QFile::remove(f.file));
            if (condition == "garbage") {
                QFile file(f.file);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // 4096 'x' bytes have no SQLite header, so opening them gives "file is not a
                // database".
                file.write(QByteArray(4096, 'x'));
            }
        }
        ExecOrOpenSql(sql);
        QCOMPARE(f.ui.calls().size(), 1);
        const QString text = f.ui.calls()[0].text;
        // A read-only file is no fault of the statement: the clerk is not shown it.
        if (condition == "readonly")
            QCOMPARE(text, shown.arg(f.file));
        else
            QVERIFY2(text.startsWith(shown.arg(f.file) + " "), qPrintable(text));
        // The missing-file row has no SQLite text, so only the shown message is checked.
        if (!logged.isEmpty()) {
            QVERIFY2(!text.contains(logged), qPrintable(text));
            QVERIFY2(errorLogText(f).contains(logged), qPrintable(errorLogText(f)));
        }
    }

    // A database that takes no write is told once, whichever routine meets it first: the
    // later refusals go to the status line and the error log. Another database is told again.
    void readOnlyToldOncePerDatabase_data() {
        QTest::addColumn<int>("first"); // 0: ExecOrOpenSql, 1: ExecOrOpenSqlL
        QTest::addColumn<int>("later");
        QTest::newRow("statement, statement") << 0 << 0;
        QTest::newRow("statement, lookup connection") << 0 << 1;
        QTest::newRow("lookup connection, statement") << 1 << 0;
        QTest::newRow("lookup connection, lookup connection") << 1 << 1;
    }
    void readOnlyToldOncePerDatabase() {
        QFETCH(int, first);
        QFETCH(int, later);
        SdmFixture f(kTables);
        for (const char* key : {"Error Mesajlarini Goster", "Error Mesajlarini Kaydet"})
            QCOMPARE(ReadConfig("Error Handling", key, "1"), QString("1"));
        QCOMPARE(ReadConfig("Raporlar", "Zaman Asimi Suresi", "300"), QString("300"));
        // Routine 0 must return false on the refused write. ExecOrOpenSqlL's result is not
        // checked.
        const auto write = [](int routine, const QString& sql) {
            if (routine == 0)
                QVERIFY(!ExecOrOpenSql(sql));
            else
                ExecOrOpenSqlL(sql);
        };
        const auto told = [](const QString& file) {
            return "Veri tabanı dosyasına yazılamıyor (salt okunur): " + file +
                   ". Dosyanın ve klasörünün yazma iznini denetleyin ya da sistem yöneticinize "
                   "başvurun.";
        };
        f.fsdm->DB->Execute("PRAGMA query_only = 1");
        write(first, "INSERT INTO T VALUES (3, 'uc')");
        StatusText(QString(), 0);
        write(later, "UPDATE T SET B='yeni' WHERE A=1");
        write(later, "DELETE FROM T2");
        // Only the first refusal reached the clerk. The two later ones went to the status line and
        // to the log.
        QCOMPARE(f.ui.texts(), QStringList({told(f.file)}));
        QCOMPARE(LastStatusText(0), told(f.file));
        const QString log = errorLogText(f);
        QVERIFY2(log.contains("UPDATE T SET B='yeni' WHERE A=1") && log.contains("DELETE FROM T2"),
                 qPrintable(log));
        // T still holds its two rows, so no write got through.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM T").toInt(), 2);

        const QString other = f.path("other.db");
        CreateSqliteFile(other, kTables);
        f.fsdm->DB->Close();
        f.fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + other);
        // A second read-only file gets its own message, whichever routine meets it first.
        f.fsdm->DB->Open();
        f.fsdm->DB->Execute("PRAGMA query_only = 1");
        write(later, "INSERT INTO T VALUES (3, 'uc')");
        write(first, "INSERT INTO T VALUES (4, 'dort')");
        QCOMPARE(f.ui.texts(), QStringList({told(f.file), told(other)}));
    }

    // An ordinary SQL error shows one "Query Calismadi" message, writes one log entry and leaves
    // the connection open.
    void failingQueryReportedOnce() {
        SdmFixture f(kTables);
        ExecOrOpenSql("SELECT * FROM NOSUCH");
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(f.ui.calls()[0].text.startsWith("Query Calismadi : "));
        QVERIFY(f.ui.calls()[0].text.contains("NOSUCH"));
        QCOMPARE(logEntries(f), 1);
        QVERIFY(f.fsdm->DB->Connected());
    }

    void failingStatementCarriesTheStatement() {
        SdmFixture f(kTables);
        ExecOrOpenSql("INSERT INTO NOSUCH VALUES (1)");
        QCOMPARE(f.ui.calls().size(), 1);
        // The message ends with a blank followed by the failing statement.
        QVERIFY(f.ui.calls()[0].text.endsWith(" INSERT INTO NOSUCH VALUES (1)"));
        QCOMPARE(logEntries(f), 1);
    }

    void connectionFailureClosesAndReconnects_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("message");
        // Three ways a lost link is recognised: by the message text alone, by the Connection kind,
        // or by an SQLSTATE in class 08.
        QTest::newRow("driver wording") << int(DbErrorKind::Other) << "HY000"
                                        << "Bağlantı koptu (ağ hatası)";
        QTest::newRow("connection kind") << int(DbErrorKind::Connection) << ""
                                         << "Communication link failure";
        QTest::newRow("sqlstate 08") << int(DbErrorKind::Other) << "08S01"
                                     << "link failure";
    }
    void connectionFailureClosesAndReconnects() {
        QFETCH(int, kind);
        QFETCH(QString, sqlState);
        QFETCH(QString, message);
        SdmFixture f(kTables);
        // Connections opened from now on use FlakyBackend. cleanup resets the factory.
        TMorvaneDB::SetBackendFactory([](const TMorvaneDB&) { return std::make_unique<FlakyBackend>(); });
        // Reading the settings first fills the cache, so the armed failure hits the query and not
        // a settings read.
        ReadConfig("Error Handling", "Error Mesajlarini Goster", "1");
        ReadConfig("Error Handling", "Error Mesajlarini Kaydet", "1");
        ReadConfig("Raporlar", "Zaman Asimi Suresi", "300");
        QVERIFY(f.fsdm->DB->Connected());
        g_failure = {true, DbErrorKind(kind), sqlState, message};
        ExecOrOpenSql("SELECT A FROM T");
        // The lost link closes the connection and shows the driver's message as it is.
        QVERIFY(!f.fsdm->DB->Connected());
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].text, message); // not the "Query Calismadi" form
        // The failure was used up, so this call reconnects and opens both rows.
        ExecOrOpenSql("SELECT A FROM T");
        QVERIFY(f.fsdm->DB->Connected());
        QCOMPARE(f.fsdm->q->RecordCount(), 2);
        // The report queries close silently.
        g_failure = {true, DbErrorKind(kind), sqlState, message};
        f.ui.clear();
        // OpenQRapor returns false and closes the connection, but shows no message.
        QVERIFY(!OpenQRapor("SELECT A FROM T"));
        QVERIFY(!f.fsdm->DB->Connected());
        QVERIFY(f.ui.calls().isEmpty());
        QVERIFY(OpenQRapor("SELECT A FROM T"));
    }

    void reportQueries() {
        SdmFixture f(kTables);
        // A query with no rows returns false, yet leaves qRapor open and empty.
        QVERIFY(!OpenQRapor("SELECT A FROM T WHERE A > 5"));
        QVERIFY(f.fsdm->qRapor->Active());
        QVERIFY(f.fsdm->qRapor->IsEmpty());
        // A colon is taken literally.
        QVERIFY(OpenQRapor("SELECT B || ':x' AS C FROM T WHERE B = 'bir'"));
        QCOMPARE(f.fsdm->qRapor->FieldByName("C")->AsString(), QString("bir:x"));
        QVERIFY(OpenQRapor2("SELECT A FROM T"));
        QVERIFY(OpenQRaporTarih("SELECT A FROM T"));
        // qRaporTarih runs on the main connection DB.
        QCOMPARE(f.fsdm->qRaporTarih->Connection(), f.fsdm->DB);
        QVERIFY(f.ui.calls().isEmpty());
        QVERIFY(!OpenQRapor2("SELECT * FROM NOSUCH"));
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(f.ui.calls()[0].text.startsWith("Query Calismadi : "));
        f.ui.clear();
        QVERIFY(!OpenQRaporQuiet("SELECT * FROM NOSUCH2"));
        QVERIFY(f.ui.calls().isEmpty());
        QVERIFY(LastStatusText(0).contains("NOSUCH2"));
    }

    void quietRoutine() {
        SdmFixture f(kTables);
        // A failing quiet statement goes to the status line, with no message and no log entry.
        ExecOrOpenSqlQuiet("INSERT INTO NOSUCH VALUES (1)");
        QVERIFY(LastStatusText(0).contains("NOSUCH"));
        ExecOrOpenSqlQuiet("SELECT * FROM NOSUCH");
        QVERIFY(f.ui.calls().isEmpty());
        QCOMPARE(logEntries(f), 0);
        ExecOrOpenSqlQuiet("SELECT A FROM T");
        QCOMPARE(f.fsdm->q->RecordCount(), 2);
    }

    void q2RaisesStatementsAndShowsQueries() {
        SdmFixture f(kTables);
        // Q2 throws on a failing statement instead of showing it, and takes its override cursor
        // back off on the way out.
        QVERIFY_THROWS_EXCEPTION(std::exception, ExecOrOpenSqlQ2("INSERT INTO NOSUCH VALUES (1)"));
        QVERIFY(!QGuiApplication::overrideCursor()); // restored on the way out
        QVERIFY(f.ui.calls().isEmpty());
        // Q3 shows a failing query through the modal confirm form and writes nothing to the log.
        ExecOrOpenSqlQ3("SELECT * FROM NOSUCH");
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].kind, QString("runModal"));
        QVERIFY(FConfirmMsgForm && FConfirmMsgForm->MessageText.startsWith("Query Calismadi : "));
        QCOMPARE(logEntries(f), 0);
        ExecOrOpenSqlQ2("SELECT A FROM T");
        QCOMPARE(f.fsdm->q2->RecordCount(), 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void timeoutSettingMustBeANumber() {
        SdmFixture f(kTables);
        WriteConfig("Raporlar", "Zaman Asimi Suresi", "beş dakika");
        // A time-out setting that is not a number makes the timed routines throw EUserError.
        // OpenNewDataSet instead returns false, still creates ds, and shows one message.
        QVERIFY_THROWS_EXCEPTION(EUserError, ExecOrOpenSql("SELECT A FROM T"));
        QVERIFY_THROWS_EXCEPTION(EUserError, ExecOrOpenSqlQ2("SELECT A FROM T"));
        TDDSet* ds = nullptr;
        QVERIFY(!OpenNewDataSet(ds, "SELECT A FROM T"));
        QVERIFY(ds);
        delete ds;
        QCOMPARE(f.ui.calls().size(), 1);
        // The routines without a time-out do not read it.
        ExecOrOpenSqlL("SELECT A FROM T");
        QCOMPARE(f.fsdm->qL->RecordCount(), 2);
        WriteConfig("Raporlar", "Zaman Asimi Suresi", "45");
        ExecOrOpenSql("SELECT A FROM T");
        // A numeric setting becomes the query's command time-out in seconds.
        QCOMPARE(f.fsdm->q->CommandTimeout, 45);
    }

    void newDataSet() {
        SdmFixture f(kTables);
        TDDSet* ds = nullptr;
        QVERIFY(OpenNewDataSet(ds, "SELECT A, B FROM T ORDER BY A"));
        // The new dataset has eDontExc set and no parent, so the caller owns it and must delete
        // it.
        QVERIFY(ds && ds->eDontExc && !ds->parent());
        QCOMPARE(ds->FieldByName("B")->AsString(), QString("bir"));
        delete ds;
        ds = nullptr;
        // No rows gives false, but the dataset is still open.
        QVERIFY(!OpenNewDataSet(ds, "SELECT A FROM T WHERE A = 99"));
        QVERIFY(ds && ds->Active());
        delete ds;
        ds = nullptr;
        QVERIFY(!OpenNewDataSet(ds, "SELECT * FROM NOSUCH"));
        QVERIFY(ds);
        delete ds;
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(OpenQRapor("SELECT A FROM T")); // and opened again by the next use
    }

    void lookup() {
        SdmFixture f(kTables);
        // SqlLookup returns the first column of the first row and closes qL afterwards. It returns
        // empty when there is no row or on an error, and the error shows one message.
        QCOMPARE(SqlLookup("SELECT B FROM T WHERE A = 2"), QString("iki"));
        QVERIFY(!f.fsdm->qL->Active());
        QCOMPARE(SqlLookup("SELECT B FROM T WHERE A = 99"), QString());
        QCOMPARE(SqlLookup("SELECT * FROM NOSUCH"), QString());
        QCOMPARE(f.ui.calls().size(), 1);
    }

    void scriptBatches_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("shown");
        // Only an upper-case GO at the start of a line ends a batch, and a count after it is
        // allowed. Text after the last GO does not run.
        QTest::newRow("last batch without GO is not run")
            << QByteArray("INSERT INTO T2 VALUES (1)\nGO\nINSERT INTO T2 VALUES (2)\n") << "1" << 0;
        QTest::newRow("GO first runs an empty batch")
            << QByteArray("GO\nINSERT INTO T2 VALUES (1)\nGO\n") << "1" << 0;
        QTest::newRow("several lines, CR LF, GO with a count")
            << QByteArray("INSERT INTO T2\r\nVALUES (1);\r\nINSERT INTO T2 VALUES (2)\r\nGO 1\r\n"
                          "INSERT INTO T2 VALUES (3)\r\nGO\r\n")
            << "1,2,3" << 0;
        QTest::newRow("lower-case go is part of the batch")
            << QByteArray("INSERT INTO T2 VALUES (1)\ngo\nGO\nINSERT INTO T2 VALUES (2)\nGO\n") << "2" << 1;
        QTest::newRow("indented GO is part of the batch")
            << QByteArray("INSERT INTO T2 VALUES (1)\n GO\nGO\n") << "" << 1;
        QTest::newRow("a failing batch does not stop the rest")
            << QByteArray("INSERT INTO NOSUCH VALUES (1)\nGO\nINSERT INTO T2 VALUES (5)\nGO\n") << "5" << 1;
    }
    void scriptBatches() {
        QFETCH(QByteArray, script);
        QFETCH(QString, rows);
        QFETCH(int, shown);
        for (bool showErrors : {true, false}) {
            SdmFixture f(kTables);
            writeScript(f.path("DBSQL/up.sql"), script);
            // The file is written under DBSQL but named here with a lower-case folder. The
            // expected rows show it is found all the same.
            RunSqlScript(f.path("dbsql/up.sql"), nullptr, showErrors);
            // A separate connection reads the results, independent of the fixture's own.
            TMorvaneDB db;
            db.setConnectionString("Provider=SQLite;Data Source=" + f.file);
            DbResult r = db.Query("SELECT A FROM T2 ORDER BY A");
            QStringList got;
            for (qsizetype i = 0; i < r.rowCount(); ++i)
                got << r.value(i, 0).toString();
            QCOMPARE(got.join(u','), rows);
            // Messages appear only with showErrors set, and script errors never reach the error
            // log.
            QCOMPARE(int(f.ui.calls().size()), showErrors ? shown : 0);
            QCOMPARE(logEntries(f), 0);
        }
    }

    // A NUL byte outside quotes ends the batch with an error instead of a hang.
    void nulByteInAStatementIsReported() {
        SdmFixture f(kTables);
        testsupport::Watchdog dog("ExecOrOpenSql of a text with a NUL byte", std::chrono::seconds(60));
        // The 27 bytes are 26 characters of the statement followed by a NUL, which the message
        // reports as position 27.
        const QString sql = QString::fromUtf8(QByteArray("INSERT INTO T2 VALUES (1);\0", 27));
        ExecOrOpenSql(sql);
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY2(f.ui.calls()[0].text.startsWith("unexpected character U+0000 at position 27 "),
                 qPrintable(f.ui.calls()[0].text));
        QCOMPARE(logEntries(f), 1);
        // The statement before the NUL still ran, inserting one row.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM T2").toInt(), 1);
    }

    void nulByteInAScriptIsReported() {
        SdmFixture f(kTables);
        // 34 bytes: the 29-character statement, a NUL, CR LF and GO.
        const QByteArray script("INSERT INTO T2 VALUES (7777);\0\r\nGO", 34);
        writeScript(f.path("s.sql"), script);
        testsupport::Watchdog dog("RunSqlScript of a script with a NUL byte", std::chrono::seconds(60));
        RunSqlScript(f.path("s.sql"), nullptr, true);
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY2(f.ui.calls()[0].text.startsWith("unexpected character U+0000"),
                 qPrintable(f.ui.calls()[0].text));
        QCOMPARE(f.scalar("SELECT A FROM T2").toInt(), 7777);
    }

    void scriptInTheAnsiCodePage() {
        SdmFixture f(kTables);
        // A script with no byte-order mark that is not valid UTF-8 is read in the ANSI code page.
        // A missing script file throws EUserError.
        writeScript(f.path("s.sql"), "INSERT INTO T VALUES (3, '\xDE\xFD\xFEl\xFD')\r\nGO\r\n");
        RunSqlScript(f.path("s.sql"));
        QCOMPARE(f.scalar("SELECT B FROM T WHERE A = 3").toString(), QString("Şışlı"));
        QVERIFY_THROWS_EXCEPTION(EUserError, RunSqlScript(f.path("missing.sql")));
    }

    // What Windows editors save as "Unicode": UTF-16 (or UTF-32) behind a byte-order mark.
    void scriptInUtf16_data() {
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-16 LE") << int(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 BE") << int(QStringConverter::Utf16BE);
        QTest::newRow("UTF-32 LE") << int(QStringConverter::Utf32LE);
    }
    void scriptInUtf16() {
        QFETCH(int, encoding);
        SdmFixture f(kTables);
        // WriteBom puts the byte-order mark at the start of the file, which is the case this test
        // covers.
        QStringEncoder encode(QStringConverter::Encoding(encoding), QStringConverter::Flag::WriteBom);
        writeScript(f.path("s.sql"),
                    encode(QString::fromUtf8("INSERT INTO T VALUES (3, 'Şışlı')\r\nGO\r\n"
                                             "INSERT INTO T VALUES (4, 'Ödeme')\r\nGO\r\n")));
        RunSqlScript(f.path("s.sql"));
        QVERIFY(f.ui.calls().isEmpty());
        QCOMPARE(f.scalar("SELECT B FROM T WHERE A = 3").toString(), QString::fromUtf8("Şışlı"));
        QCOMPARE(f.scalar("SELECT B FROM T WHERE A = 4").toString(), QString::fromUtf8("Ödeme"));
    }

    void scriptOnAnotherConnection() {
        SdmFixture f(kTables);
        QString other = f.path("setup.db");
        CreateSqliteFile(other, "CREATE TABLE X (A INTEGER);");
        TMorvaneDB setup;
        setup.setConnectionString("Provider=SQLite;Data Source=" + other);
        writeScript(f.path("s.sql"), "INSERT INTO X VALUES (7)\nGO\n");
        // Given a connection, the script runs on it, and the fixture's connection records no
        // statements.
        RunSqlScript(f.path("s.sql"), &setup, true);
        QCOMPARE(setup.Query("SELECT A FROM X").value(0, 0).toInt(), 7);
        QVERIFY(f.statements.isEmpty());
    }

    void statementActionLog() {
        SdmFixture f(kTables);
        // The fixed clock sets the date used in the log file name SQL14.12.2026.
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        f.fsdm->UserCode = "ALI";
        ExecOrOpenSql("UPDATE T SET B='x'");
        // Without SqlActionLog set, no action log file is written.
        QVERIFY(!QFile::exists(f.path("Actions/SQL14.12.2026")));
        SqlActionLog = true;
        ExecOrOpenSql("UPDATE T SET B='y'\nWHERE A=1");
        ExecOrOpenSql("SELECT A FROM T");
        ExecOrOpenSqlQ2("UPDATE T SET B='z'");
        IniFile ini(f.path("Actions/SQL14.12.2026"));
        QStringList keys = ini.keys("Liste");
        // Two entries: the two UPDATEs. The SELECT is not logged. The line break became a blank,
        // and a blank follows each statement inside the quotes.
        QCOMPARE(keys.size(), 2);
        // The profile rules trim the leading blank when the value is read back.
        QCOMPARE(ini.value("Liste", keys[0]), "Program : " + QCoreApplication::applicationFilePath() +
                                                  " Kullanıcı : ALI \"UPDATE T SET B='y' WHERE A=1 \"");
        QVERIFY(ini.value("Liste", keys[1]).endsWith("\"UPDATE T SET B='z' \""));
    }
};

// QTEST_MAIN creates the QApplication the cursor checks need and runs every slot. The moc include
// is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestSqlExecution)
#include "tst_sqlexecution.moc"
