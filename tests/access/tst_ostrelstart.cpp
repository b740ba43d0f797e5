// The key-card program started on a Database.ini that names a missing file: the database
// choice dialog comes up through the hook the forms library registers, the choice is taken,
// and the main window opens with nobody logged in.
#include "AccessFixture.h"

#include "Errors.h"
#include "IniFile.h"
#include "OstrelProgram.h"
#include "QtUiServices.h"
#include "SmallDisk.h"
#include "SqlExecution.h"
#include "SqliteFile.h"
#include "StatusText.h"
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
    // Globals, the config cache and the workstation format are reset before AppHome points at the
    // fresh folder, so nothing from an earlier test reaches this start-up; the same reset runs
    // again at the end.
    void missingFileShowsChoiceThenWindow() {
        QTemporaryDir home;
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        QDir(home.path()).mkpath("DB");
        // The template is copied under DB as MORVANE.MDB, the file the choice dialog is later told
        // to pick; the owner is given read and write whatever mode the template carried.
        QVERIFY(QFile::copy(testsupport::TemplateDatabase(), home.path() + "/DB/MORVANE.MDB"));
        QFile::setPermissions(home.path() + "/DB/MORVANE.MDB", QFile::ReadOwner | QFile::WriteOwner);
        {
            // Database.ini names DB\YOK.MDB, which is never created, so the start-up meets a
            // missing file; the inner block ends the IniFile after save, before the program reads
            // the file.
            IniFile ini(home.path() + "/Database.ini");
            ini.setValue("Database", "SQL Server 2000", "0");
            ini.setValue("Hotel", "Veri Tabanı Dosyası", "DB\\YOK.MDB");
            ini.save();
        }
        OstrelProgram::SetIdentity();
        // The library is registered before the scripted services are set, so
        // CurrentDatabaseChooser in the hook below finds its dialog; with no chooser the hook
        // answers mrCancel instead.
        RegisterFormsLibrary();
        AccessUi ui;
        SetUi(&ui);
        // The scripted services hand the choice to the dialog the library registered.
        ui.onChooseDatabase = [] {
            const DatabaseChooser chooser = CurrentDatabaseChooser();
            return chooser ? chooser() : int(mrCancel);
        };
        // The handler picks the first type, selects MORVANE.MDB in the file list when it is
        // listed, clicks Select and returns whatever modal result that click left on the dialog.
        ui.handlers["FDYSec"] = [](TFormML* form) {
            auto* d = static_cast<TFDYSec*>(form);
            d->CBType->setCurrentIndex(0);
            const auto items = d->FileListBox1->findItems("MORVANE.MDB", Qt::MatchFixedString);
            if (!items.isEmpty()) d->FileListBox1->setCurrentItem(items.first());
            d->BtnSelect->click();
            return d->ModalResult();
        };
        {
            // The program lives in its own block so it is destroyed before the services are unset
            // and the globals reset below.
            OstrelProgram program;
            QVERIFY(program.MainWindow());
            QVERIFY(QTest::qWaitForWindowExposed(program.MainWindow()));
            // FDYSec must be the one form shown; nobody is logged in, so the login flag is false
            // and the user code empty.
            QCOMPARE(ui.shownForms, QStringList({"FDYSec"}));
            QVERIFY(!ProgramHasLogin);
            QCOMPARE(FSDM->UserCode, QString());
            QVERIFY(FSDM->DB->Connected());
            QVERIFY(FSDM->DB->DataSource().endsWith("MORVANE.MDB", Qt::CaseInsensitive));
            // Database.ini is read afresh: the chosen file is expected to have been written back
            // into it.
            IniFile ini(home.path() + "/Database.ini");
            QVERIFY(ini.value("Hotel", "Veri Tabanı Dosyası", QString())
                        .contains("MORVANE.MDB", Qt::CaseInsensitive));
        }
        SetUi(nullptr);
        DestroyConfigCache();
        ResetGlobals();
    }

    // A file without the program's tables is refused as the program starts: one message
    // naming it, the database choice as for a missing file, and the file left as it was.
    void deadDatabaseFileRefused_data() {
        // Any value other than "empty" is run as SQL on a new SQLite file.
        QTest::addColumn<QString>("ddl"); // "empty": a file of no bytes
        QTest::addColumn<bool>("choose"); // the template database chosen, else cancelled
        QTest::newRow("empty file, another chosen") << "empty" << true;
        QTest::newRow("empty file, cancelled") << "empty" << false;
        QTest::newRow("another program's tables, another chosen")
            << "CREATE TABLE RES (KNO INTEGER);" << true;
        QTest::newRow("no tables, cancelled") << "PRAGMA user_version = 7;" << false;
        QTest::newRow("another program's CONFIG table, another chosen")
            << "CREATE TABLE CONFIG (ID INTEGER PRIMARY KEY, AYAR TEXT, DEGER TEXT);"
               " CREATE TABLE STOK (KOD TEXT);"
            << true;
        QTest::newRow("settings table missing a column, cancelled")
            << "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50),"
               " SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200));"
            << false;
    }
    // Each row builds BOS.MDB from ddl, or as an empty file, points Database.ini at it and starts
    // the program; the dialog then picks the template or is cancelled.
    void deadDatabaseFileRefused() {
        QFETCH(QString, ddl);
        QFETCH(bool, choose);
        QTemporaryDir home;
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        QDir(home.path()).mkpath("DB");
        QVERIFY(QFile::copy(testsupport::TemplateDatabase(), home.path() + "/DB/MORVANE.MDB"));
        QFile::setPermissions(home.path() + "/DB/MORVANE.MDB", QFile::ReadOwner | QFile::WriteOwner);
        const QString dead = home.path() + "/DB/BOS.MDB";
        if (ddl == "empty") {
            QFile f(dead);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            testsupport::ExecSqlite(dead, ddl);
        }
        // Reads the whole file, or the marker "<missing>" when it cannot be opened, so a deleted
        // file never compares equal to the bytes read before.
        const auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        // The contents and the modification time taken now are compared after the run to show the
        // refused file was not touched.
        const QByteArray before = bytes(dead);
        const QDateTime modified = QFileInfo(dead).lastModified();
        {
            IniFile ini(home.path() + "/Database.ini");
            ini.setValue("Database", "SQL Server 2000", "0");
            ini.setValue("Hotel", "Veri Tabanı Dosyası", "DB\\BOS.MDB");
            ini.save();
        }
        OstrelProgram::SetIdentity();
        RegisterFormsLibrary();
        AccessUi ui;
        SetUi(&ui);
        ui.onChooseDatabase = [] {
            const DatabaseChooser chooser = CurrentDatabaseChooser();
            return chooser ? chooser() : int(mrCancel);
        };
        ui.handlers["FDYSec"] = [choose](TFormML* form) {
            auto* d = static_cast<TFDYSec*>(form);
            if (!choose) {
                d->BtnCancel->click();
                return d->ModalResult();
            }
            d->CBType->setCurrentIndex(0);
            const auto items = d->FileListBox1->findItems("MORVANE.MDB", Qt::MatchFixedString);
            if (!items.isEmpty()) d->FileListBox1->setCurrentItem(items.first());
            d->BtnSelect->click();
            return d->ModalResult();
        };
        int exitCode = -1;
        // When the choice is taken the constructor returns and the window must be on the template;
        // when it is cancelled the start-up must throw EProgramExit, so reaching QVERIFY(choose)
        // with choose false fails the row.
        try {
            OstrelProgram program;
            QVERIFY(choose);
            QVERIFY(program.MainWindow());
            QVERIFY(FSDM->DB->Connected());
            QVERIFY(FSDM->DB->DataSource().endsWith("MORVANE.MDB", Qt::CaseInsensitive));
        } catch (const EProgramExit& e) {
            exitCode = e.code();
        }
        // -1 stays only when no EProgramExit came; a cancelled choice must end the program with
        // exit code 0.
        QCOMPARE(exitCode, choose ? -1 : 0);
        QCOMPARE(ui.shownForms, QStringList({"FDYSec"}));
        // The one message; the choice dialog's own question (the default company) aside.
        const QStringList shown = ui.errors();
        QVERIFY2(shown.size() == 1, qPrintable(shown.join("\n---\n")));
        // No information message may contain the text "no such".
        QVERIFY2(ui.infos.filter("no such").isEmpty(), qPrintable(ui.infos.join("\n---\n")));
        // The one error must contain the Turkish phrase and end with the full path of the refused
        // file.
        QVERIFY2(shown.first().contains("programın tabloları yok") && shown.first().endsWith(dead),
                 qPrintable(shown.first()));
        QCOMPARE(bytes(dead), before);
        QCOMPARE(QFileInfo(dead).lastModified(), modified);
        // Besides unchanged bytes and time, none of SQLite's journal, WAL or shared-memory side
        // files may exist beside the refused file.
        for (const char* side : {"-journal", "-wal", "-shm"})
            QVERIFY(!QFileInfo::exists(dead + side));
        SetUi(nullptr);
        DestroyConfigCache();
        ResetGlobals();
    }

    // A database on a disk that takes no write: the start-up's writes of the program date fail,
    // the clerk reads once that the file is read-only, without the statements, and the window
    // opens on the data; later writes are refused without a box.
    void readOnlyDiskToldOnce_data() {
        QTest::addColumn<bool>("wholeFolder"); // the program folder on the disk too, else the file only
        QTest::newRow("database file on a read-only disk") << false;
        QTest::newRow("program folder on a read-only disk") << true;
    }
    void readOnlyDiskToldOnce() {
        QFETCH(bool, wholeFolder);
        // The test is skipped, with the disk's reason, when the small disk cannot be mounted.
        SmallDisk disk("8m");
        if (!disk.mounted()) QSKIP(qPrintable(disk.why()));
        QTemporaryDir other;
        // With wholeFolder the program folder and its Database.ini are on the disk too; otherwise
        // only the database is there and home is a separate temporary folder.
        const QString home = wholeFolder ? disk.path() : other.path();
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home);
        AppHome::setProgramArgs({});
        const QString db = disk.path() + "/DB/MORVANE.MDB";
        QVERIFY(QDir(disk.path()).mkpath("DB"));
        QVERIFY(QFile::copy(testsupport::TemplateDatabase(), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        // The program date table empty, so the start-up writes today's date.
        QVERIFY(testsupport::ExecSqlite(db, "DELETE FROM PTARIH"));
        {
            IniFile ini(home + "/Database.ini");
            ini.setValue("Database", "SQL Server 2000", "0");
            // The ini takes the database's absolute path, since the file may lie outside the
            // program folder.
            ini.setValue("Hotel", "Veri Tabanı Dosyası", db);
            QVERIFY(ini.save());
        }
        // Every file is written before this remount; from here on the disk is expected to take no
        // write.
        QVERIFY(disk.remount(true));
        OstrelProgram::SetIdentity();
        RegisterFormsLibrary();
        AccessUi ui;
        SetUi(&ui);
        // The guard unsets the services and resets the globals however the function is left,
        // including the early return of a failed check.
        auto cleanUp = qScopeGuard([] {
            SetUi(nullptr);
            DestroyConfigCache();
            ResetGlobals();
        });
        // Any database choice is cancelled; none is expected, as boxes() must hold the one message
        // only.
        ui.onChooseDatabase = [] { return int(mrCancel); };
        // The exact text expected once as a box at start-up and later on the status line.
        const QString told = "Veri tabanı dosyasına yazılamıyor (salt okunur): " + db +
                             ". Dosyanın ve klasörünün yazma iznini denetleyin ya da sistem "
                             "yöneticinize başvurun.";
        // Errors, infos and shown forms in one list, so a single comparison proves one box came up
        // and nothing else.
        const auto boxes = [&ui] { return ui.errors() + ui.infos + ui.shownForms; };
        try {
            OstrelProgram program;
            QVERIFY(program.MainWindow());
            QVERIFY(QTest::qWaitForWindowExposed(program.MainWindow()));
            QVERIFY2(boxes() == QStringList({told}), qPrintable(boxes().join("\n---\n")));
            QVERIFY(FSDM->DB->Connected());
            // A read still succeeds on the read-only file.
            QVERIFY(OpenQRapor("SELECT COUNT(*) AS N FROM CONFIG"));
            // A later write is refused without another box: the status line says why.
            StatusText(QString(), 0);
            QVERIFY(!ExecOrOpenSql("UPDATE PTARIH SET TARIH=NULL"));
            QCOMPARE(LastStatusText(0), told);
            QVERIFY2(boxes() == QStringList({told}), qPrintable(boxes().join("\n---\n")));
        } catch (const EProgramExit& e) {
            // Any program exit here fails the row, reported with its exit code.
            QFAIL(qPrintable(QStringLiteral("the program ended (%1)").arg(e.code())));
        }
    }
};

QTEST_MAIN(tst_ostrelstart)
#include "tst_ostrelstart.moc"
