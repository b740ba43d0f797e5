// The key-card program started on a Database.ini that names a missing file: the database
// choice dialog comes up through the hook the forms library registers, the choice is taken,
// and the main window opens with nobody logged in.
#include "AccessFixture.h"

#include "IniFile.h"
#include "OstrelProgram.h"
#include "QtUiServices.h"
#include "TFDYSec.h"
#include "TFOstrel.h"
#include "TFSDM.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace accesstest;

class tst_ostrelstart : public QObject {
    Q_OBJECT
private slots:
    void missingFileShowsChoiceThenWindow() {
        QTemporaryDir home;
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        QDir(home.path()).mkpath("DB");
        QVERIFY(QFile::copy(testsupport::TemplateDatabase(), home.path() + "/DB/MORVANE.MDB"));
        QFile::setPermissions(home.path() + "/DB/MORVANE.MDB", QFile::ReadOwner | QFile::WriteOwner);
        {
            IniFile ini(home.path() + "/Database.ini");
            ini.setValue("Database", "SQL Server 2000", "0");
            ini.setValue("Hotel", "Veri Tabanı Dosyası", "DB\\YOK.MDB");
            ini.save();
        }
        OstrelProgram::SetIdentity();
        RegisterFormsLibrary();
        AccessUi ui;
        SetUi(&ui);
        // The scripted services hand the choice to the dialog the library registered.
        ui.onChooseDatabase = [] {
            const DatabaseChooser chooser = CurrentDatabaseChooser();
            return chooser ? chooser() : int(mrCancel);
        };
        ui.handlers["FDYSec"] = [](TFormML* form) {
            auto* d = static_cast<TFDYSec*>(form);
            d->CBType->setCurrentIndex(0);
            const auto items = d->FileListBox1->findItems("MORVANE.MDB", Qt::MatchFixedString);
            if (!items.isEmpty()) d->FileListBox1->setCurrentItem(items.first());
            d->BtnSelect->click();
            return d->ModalResult();
        };
        {
            OstrelProgram program;
            QVERIFY(program.MainWindow());
            QVERIFY(QTest::qWaitForWindowExposed(program.MainWindow()));
            QCOMPARE(ui.shownForms, QStringList({"FDYSec"}));
            QVERIFY(!ProgramHasLogin);
            QCOMPARE(FSDM->UserCode, QString());
            QVERIFY(FSDM->DB->Connected());
            QVERIFY(FSDM->DB->DataSource().endsWith("MORVANE.MDB", Qt::CaseInsensitive));
            IniFile ini(home.path() + "/Database.ini");
            QVERIFY(ini.value("Hotel", "Veri Tabanı Dosyası", QString())
                        .contains("MORVANE.MDB", Qt::CaseInsensitive));
        }
        SetUi(nullptr);
        DestroyConfigCache();
        ResetGlobals();
    }
};

QTEST_MAIN(tst_ostrelstart)
#include "tst_ostrelstart.moc"
