// The database choice dialog's SQL Server page against a recording server: what the listing,
// the trial of a choice, the reopened main connection and the creation of a database send.
#include "AccessFixture.h"

#include "FormOpeners.h"
#include "IniFile.h"
#include "RecordingBackend.h"
#include "TFDYSec.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace accesstest;

namespace {

// Fills the server page and runs action while the dialog shows.
int onServerPage(AccessFixture& f, const std::function<void(TFDYSec*)>& action) {
    f.ui.handlers["FDYSec"] = [&](TFormML* form) {
        auto* d = static_cast<TFDYSec*>(form);
        d->CBType->setCurrentIndex(1);
        d->EServer->setText("127.0.0.1");
        d->EUser->setText("sa");
        d->EPassword->setText("pw;x");
        action(d);
        return d->ModalResult();
    };
    QPointer<TFDYSec> d;
    return ShowFormModal(d);
}

} // namespace

class tst_dbchoiceserver : public QObject {
    Q_OBJECT
    RecordingEngine engine;

private slots:
    void init() {
        engine = RecordingEngine();
        InstallRecordingEngine(&engine);
        engine.answerRows("FROM sysdatabases", {"name"}, {{"OTEL2025"}, {"MUHASEBE"}});
    }
    void cleanup() { InstallRecordingEngine(nullptr); }

    void selectOnServerPage() {
        AccessFixture f;
        TFSDM* m = f.fsdm.get();
        f.fsdm->DB->BeforeConnect = [m](TMorvaneDB& c) { m->DBBeforeConnect(c); };
        QStringList listed;
        const int r = onServerPage(f, [&](TFDYSec* d) {
            d->BtnShowDBs->click();
            for (int i = 0; i < d->DBGrid1->count(); ++i)
                listed << d->DBGrid1->item(i)->text();
            d->DBGrid1->setCurrentRow(0);
            d->BtnSelect->click();
        });
        QCOMPARE(f.ui.errors(), QStringList());
        QCOMPARE(r, int(mrOk));
        QCOMPARE(listed, QStringList({"OTEL2025", "MUHASEBE"}));
        // The listing on master, the trial of the choice on it, then the main connection.
        QCOMPARE(engine.log.mid(0, 3),
                 QStringList({"ADOConnection1: SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                              "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')",
                              "ADOConnection1: SELECT COUNT(*) FROM CONFIG", "DB: SELECT HOST_ID()"}));
        // Values holding ; are braced; the main connection logs in with the stored login name,
        // which only Create writes.
        QCOMPARE(
            engine.opens,
            QStringList(
                {"ADOConnection1: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=master;Data Source=127.0.0.1;Driver=FreeTDS;",
                 "ADOConnection1: Provider=SQLOLEDB;User ID=sa;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=OTEL2025;Data Source=127.0.0.1;Driver=FreeTDS;",
                 "DB: Provider=SQLOLEDB;User ID=SA;Password={pw;x};Persist Security Info=True;"
                 "Initial Catalog=OTEL2025;Data Source=127.0.0.1;Driver=FreeTDS"}));
        IniFile ini(f.home.path() + "/Database.ini");
        QCOMPARE(ini.value("Database", "SQL Server 2000"), QString("1"));
        QCOMPARE(ini.value("SQL Server Params", "Server Name"), QString("127.0.0.1"));
        QCOMPARE(ini.value("SQL Server Params", "Database Name"), QString("OTEL2025"));
        QVERIFY(f.fsdm->DB->IsSqlServerProvider());
    }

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
                              "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')",
                              "ADOConnection1: SELECT COUNT(*) FROM CONFIG"}));
    }
};

QTEST_MAIN(tst_dbchoiceserver)
#include "tst_dbchoiceserver.moc"
