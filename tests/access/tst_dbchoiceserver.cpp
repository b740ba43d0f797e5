// The database choice dialog's SQL Server page against a recording server: what the listing,
// the trial of a choice, the reopened main connection and the creation of a database send.
#include "AccessFixture.h"
#include "Golden.h"

#include "DbParameters.h"
#include "FormOpeners.h"
#include "IniFile.h"
#include "RecordingBackend.h"
#include "TFDYSec.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

using namespace accesstest;

namespace {

// Fills the server page and runs action while the dialog shows.
int onServerPage(AccessFixture& f, const std::function<void(TFDYSec*)>& action) {
    // The handler runs when the form named FDYSec is shown. It picks entry 1 of the type box,
    // which these tests use as the SQL Server page, and fills server, user and a password
    // containing a semicolon, so every connection string must brace that value. It then passes the
    // dialog to action and returns whatever modal result action left on it.
    f.ui.handlers["FDYSec"] = [&](TFormML* form) {
        auto* d = static_cast<TFDYSec*>(form);
        d->CBType->setCurrentIndex(1);
        d->EServer->setText("127.0.0.1");
        d->EUser->setText("sa");
        d->EPassword->setText("pw;x");
        action(d);
        return d->ModalResult();
    };
    // The handler above must be registered before this call, because ShowFormModal drives the
    // dialog through it; the value returned here is the handler's modal result.
    QPointer<TFDYSec> d;
    return ShowFormModal(d);
}

// Statements one per line against tests/access/golden/<name>.txt; OSTREL_UPDATE_GOLDEN rewrites it.
void compareGolden(const QStringList& log, const QString& name) {
    // s is a copy, so log is left as recorded. CRLF is replaced before bare LF; the other order
    // would leave a stray CR in each line. The home folder and the parenthesised computer name
    // become placeholders, so the golden file holds on any machine and in any folder.
    QStringList lines;
    for (QString s : log)
        lines << s.replace("\r\n", "\\n")
                     .replace("\n", "\\n")
                     .replace(AppHome::dir(), "<home>/")
                     .replace("'(" + ComputerName() + ")'", "'(<PC>)'");
    // qEnvironmentVariable gives an empty string when OSTREL_SOURCE_DIR is unset, and the path
    // then starts at /tests.
    const QString path = qEnvironmentVariable("OSTREL_SOURCE_DIR") + "/tests/access/golden/" + name + ".txt";
    testsupport::CompareGolden(lines, path);
}

} // namespace

// engine is a member that lives across all slots: init installs it fresh before each test and
// cleanup removes it, so no recorded statement, open or responder carries over to the next test.
class tst_dbchoiceserver : public QObject {
    Q_OBJECT
    RecordingEngine engine;

private slots:
    void init() {
        // Assigning a default-built engine drops the previous test's log, opens, responder and
        // failure settings.
        engine = RecordingEngine();
        InstallRecordingEngine(&engine);
        // Any statement containing this text gets these two rows, in this order: row 0 is OTEL2025
        // and row 1 is MUHASEBE, which the tests select by index.
        engine.answerRows("FROM sysdatabases", {"name"}, {{"OTEL2025"}, {"MUHASEBE"}});
    }
    void cleanup() { InstallRecordingEngine(nullptr); }

    void selectOnServerPage() {
        AccessFixture f;
        TFSDM* m = f.fsdm.get();
        // Routes the main connection's pre-connect step to the data module, so opening DB goes
        // through the program's own connect code and its connection string can be checked below.
        f.fsdm->DB->BeforeConnect = [m](TMorvaneDB& c) { m->DBBeforeConnect(c); };
        QStringList listed;
        const int r = onServerPage(f, [&](TFDYSec* d) {
            d->BtnShowDBs->click();
            for (int i = 0; i < d->DBGrid1->count(); ++i)
                listed << d->DBGrid1->item(i)->text();
            // Row 0 is OTEL2025; Select first tries it on ADOConnection1, then reopens the main
            // connection on it.
            d->DBGrid1->setCurrentRow(0);
            d->BtnSelect->click();
        });
        QCOMPARE(f.ui.errors(), QStringList());
        QCOMPARE(r, int(mrOk));
        QCOMPARE(listed, QStringList({"OTEL2025", "MUHASEBE"}));
        // The listing on master, the trial of the choice on it, then the main connection.
        QCOMPARE(engine.log.mid(0, 3),
                 QStringList({"ADOConnection1: SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                              "(N'MASTER',N'MODEL',N'MSDB',N'TEMPDB',N'PUBS',N'TEMPDB')",
                              "ADOConnection1: SELECT COUNT(*) FROM CONFIG", "DB: SELECT HOST_ID()"}));
        // Values holding ; are braced; the main connection logs in as the trial did.
        QCOMPARE(
            engine.opens,
            QStringList(
                {"ADOConnection1: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=master;Data Source=127.0.0.1;Driver=FreeTDS;",
                 "ADOConnection1: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=OTEL2025;Data Source=127.0.0.1;Driver=FreeTDS;",
                 "DB: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=OTEL2025;Data Source=127.0.0.1;Driver=FreeTDS"}));
        // A successful choice writes four keys to Database.ini: SQL Server switched on as "1",
        // then the server, database and login read back below.
        IniFile ini(f.home.path() + "/Database.ini");
        QCOMPARE(ini.value("Database", "SQL Server 2000"), QString("1"));
        QCOMPARE(ini.value("SQL Server Params", "Server Name"), QString("127.0.0.1"));
        QCOMPARE(ini.value("SQL Server Params", "Database Name"), QString("OTEL2025"));
        QCOMPARE(ini.value("SQL Server Params", "Login Name"), QString("sa"));
        QVERIFY(f.fsdm->DB->IsSqlServerProvider());
        // The next open reads the file and logs in the same way.
        f.fsdm->DB->Close();
        f.fsdm->DB->Open();
        // value(2) is the third recorded open, the main connection's during the choice (after the
        // listing's and the trial's), so equality shows the string rebuilt from the file is
        // identical, braced password included.
        QCOMPARE(engine.opens.last(), engine.opens.value(2));
    }

    // The trial opens, the main connection does not: Database.ini still names the old choice
    // and the main connection comes back on it.
    void mainOpenFailsKeepsDatabaseIni() {
        AccessFixture f;
        TFSDM* m = f.fsdm.get();
        f.fsdm->DB->BeforeConnect = [m](TMorvaneDB& c) { m->DBBeforeConnect(c); };
        // Seeds an older choice (SQL Server off, another database and login, and the module's file
        // database under DB\); a failed choice must leave exactly this behind.
        WriteDbIni("Database", "SQL Server 2000", "0");
        WriteDbIni("SQL Server Params", "Server Name", "127.0.0.1");
        WriteDbIni("SQL Server Params", "Database Name", "ESKI");
        WriteDbIni("SQL Server Params", "Login Name", "eski");
        const QString dbFile = QFileInfo(f.db).fileName();
        WriteDbIni(ModuleSection, "Veri Tabanı Dosyası", "DB\\" + dbFile);
        // Reads the whole file raw, or nothing when it is missing, so any changed byte shows, not
        // only the four keys.
        auto iniText = [&] {
            QFile in(f.home.path() + "/Database.ini");
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        // Starting at "?" makes the comparison fail if the action never ran, instead of passing on
        // two empty reads.
        QByteArray before = "?";
        // The server refuses every open after the trial's statement.
        engine.responder = [this](const QString& connection,
                                  const QString& sql) -> std::optional<RecordingEngine::Answer> {
            // Returning nullopt lets the engine answer normally, so the trial statement itself
            // succeeds; failOpen is set only once that statement is seen, so every later open, the
            // main connection's, is refused.
            if (connection == "ADOConnection1" && sql.contains("FROM CONFIG")) engine.failOpen = true;
            return std::nullopt;
        };
        bool stayedOpen = false;
        onServerPage(f, [&](TFDYSec* d) {
            d->BtnShowDBs->click();
            d->DBGrid1->setCurrentRow(0);
            before = iniText();
            d->BtnSelect->click();
            // Checked right after Select: still visible with no modal result means the failure
            // kept the user on the page. Cancel then closes the dialog so ShowFormModal can
            // return.
            stayedOpen = d->isVisible() && d->ModalResult() == 0;
            d->BtnCancel->click();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(iniText(), before);
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY2(f.ui.errors().first().contains("OTEL2025"), qPrintable(f.ui.errors().first()));
        QVERIFY2(!f.ui.errors().first().contains("pw;x"), qPrintable(f.ui.errors().first()));
        // The refused main open is still recorded, and it is the last one, on OTEL2025.
        QCOMPARE(engine.opens.last(),
                 QString("DB: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                         "Initial Catalog=OTEL2025;Data Source=127.0.0.1;Driver=FreeTDS"));
        // IsSqlServer stays false, and a fresh open falls back to the file database named in the
        // seeded file, where user ALI exists.
        QVERIFY(!IsSqlServer);
        f.fsdm->DB->Open();
        QVERIFY(f.fsdm->DB->IsFileProvider());
        QCOMPARE(f.fsdm->DB->Query("SELECT COUNT(*) FROM [USER] WHERE KODU='ALI'").value(0, 0).toInt(), 1);
    }

    // Create: the listing, the presence check, the creation script on master, then the main
    // connection on the new database with the setup database made on it.
    void createOnServerPage() {
        AccessFixture f;
        TFSDM* m = f.fsdm.get();
        f.fsdm->DB->BeforeConnect = [m](TMorvaneDB& c) { m->DBBeforeConnect(c); };
        FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        SetAppClock(&clock);
        // The guard resets the clock even when a QCOMPARE below returns from the test early.
        auto restoreClock = qScopeGuard([] { SetAppClock(nullptr); });
        // Stands in for the server's catalogue. The responder answers presence checks from it and
        // adds any name it sees created, so a check for GRAND2 finds nothing before creation and
        // finds it afterwards.
        QSet<QString> databases{"master", "OTEL2025", "MUHASEBE"};
        engine.responder = [&databases](const QString&,
                                        const QString& sql) -> std::optional<RecordingEngine::Answer> {
            // Static, so each pattern is compiled once; the optional bracket lets the creation
            // script write the name either bare or as [GRAND2.
            static const QRegularExpression presence("FROM master\\.dbo\\.sysdatabases WHERE name=N'(\\w+)'"),
                createDb("CREATE DATABASE \\[?(\\w+)");
            if (auto p = presence.match(sql); p.hasMatch()) {
                RecordingEngine::Answer a;
                // For GRAND2 before creation this is an empty row set; after CREATE DATABASE
                // [GRAND2 it is one row holding "GRAND2".
                a.result = RecordingEngine::rows({"name"}, databases.contains(p.captured(1))
                                                               ? QList<QVariantList>{{p.captured(1)}}
                                                               : QList<QVariantList>{});
                return a;
            }
            if (auto c = createDb.match(sql); c.hasMatch()) databases.insert(c.captured(1));
            return std::nullopt;
        };
        // No listing or Select here: typing the name and clicking Create drives the whole path and
        // still ends the dialog with mrOk.
        const int r = onServerPage(f, [&](TFDYSec* d) {
            d->ENewDb->setText("GRAND2");
            d->BtnCreate->click();
        });
        // The success text arrives through the same errors list the failure tests read, and it
        // must be the only entry there.
        QCOMPARE(f.ui.errors(), QStringList{"GRAND2 Named Database Successfully Created."});
        QCOMPARE(r, int(mrOk));
        QVERIFY(databases.contains("GRAND2"));
        compareGolden(engine.log, "dbchoice_create");
        IniFile ini(f.home.path() + "/Database.ini");
        QCOMPARE(ini.value("SQL Server Params", "Database Name"), QString("GRAND2"));
        QCOMPARE(ini.value("SQL Server Params", "Login Name"), QString("sa"));
        QVERIFY(engine.opens.contains(
            "DB: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
            "Initial Catalog=GRAND2;Data Source=127.0.0.1;Driver=FreeTDS"));
    }

    // A server that cannot be listed: the provider's words in the message box, only the
    // password inside them masked.
    void listingFailureSaysWhy_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain words") << "Login failed for user 'sa'."
                                     << "Login failed for user 'sa'.";
        QTest::newRow("a connection string inside")
            << "Cannot open Provider=SQLOLEDB;User ID=sa;Password={pw;x};Data Source=127.0.0.1: refused"
            << "Cannot open Provider=SQLOLEDB;User ID=sa;Password=***;Data Source=127.0.0.1: refused";
    }
    void listingFailureSaysWhy() {
        QFETCH(QString, provider);
        QFETCH(QString, shown);
        AccessFixture f;
        // The listing statement fails with the provider's text; the grid must stay empty, and
        // Cancel closes the dialog.
        engine.failOn("FROM sysdatabases", provider);
        onServerPage(f, [&](TFDYSec* d) {
            d->BtnShowDBs->click();
            QCOMPARE(d->DBGrid1->count(), 0);
            d->BtnCancel->click();
        });
        QCOMPARE(f.ui.errors(), QStringList{shown});
    }

    // The trial on MUHASEBE (row 1) fails: one message names the database, Database.ini is
    // unchanged, and the log stops after the trial, so the main connection is never attempted.
    void refusedTrialWritesNothing() {
        AccessFixture f;
        engine.failOn("SELECT COUNT(*) FROM CONFIG", "no CONFIG here");
        auto iniText = [&] {
            QFile in(f.home.path() + "/Database.ini");
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        QByteArray before = "?";
        onServerPage(f, [&](TFDYSec* d) {
            d->BtnShowDBs->click();
            d->DBGrid1->setCurrentRow(1);
            before = iniText();
            d->BtnSelect->click();
            d->BtnCancel->click();
        });
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY2(f.ui.errors().first().contains("MUHASEBE"), qPrintable(f.ui.errors().first()));
        QCOMPARE(iniText(), before);
        QCOMPARE(engine.log,
                 QStringList({"ADOConnection1: SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                              "(N'MASTER',N'MODEL',N'MSDB',N'TEMPDB',N'PUBS',N'TEMPDB')",
                              "ADOConnection1: SELECT COUNT(*) FROM CONFIG"}));
    }
};

QTEST_MAIN(tst_dbchoiceserver)
#include "tst_dbchoiceserver.moc"
