/*
 * Tests the database layer and the message forms. They cover how the database parameters are
 * resolved from Database.ini or from the command line, how TFSDM's connections open and reopen,
 * how slow statements are logged, how statements are echoed to a memo on the main form, how dates
 * are parsed, and how the confirmation form behaves. init gives each test a fresh temporary
 * program home, resets the globals and the config cache, and installs a scripted UI whose recorded
 * calls and preset answers the tests read. cleanup removes the UI, clock and translation service
 * before deleting the home. Several tests set globals such as UserLevel or LongSqlLog and set them
 * back before their checks.
 */
#include "AppHome.h"
#include "Clock.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

void makeDb(const QString& path) {
    // Creates the parent folder, then a SQLite file with CONFIG and LOG tables and an empty table
    // T for the tests' own statements.
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::ExecSqlite(
        path,
        "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50), SECTIONSTR VARCHAR(200),"
        " KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
        "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20), [USER] VARCHAR(30),"
        " ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25), DEGISIKLIK VARCHAR(100), ICERIK1 "
        "TEXT);"
        "CREATE TABLE T (A INTEGER);");
}

// Hands out the given instants one per call.
class SteppingClock : public Clock {
public:
    explicit SteppingClock(QList<QDateTime> t) : m_times(std::move(t)) {}
    // Each call removes and returns the first instant until only one is left, which is then
    // returned on every later call. For example, {t0, t0+3500 ms} gives t0 first and t0+3500 ms on
    // the second and every later call. m_times is mutable because now() is const.
    QDateTime now() const override { return m_times.size() > 1 ? m_times.takeFirst() : m_times.first(); }

private:
    mutable QList<QDateTime> m_times;
};

class Upper : public TranslationService {
public:
    // The "EN:" prefix shows in the recorded texts whether a message went through the translation
    // service.
    QString translate(const QString& t) override { return "EN:" + t; }
};

} // namespace

class TestFsdm : public QObject {
    Q_OBJECT
    QTemporaryDir* m_home = nullptr;
    ScriptedUiServices m_ui;

    // The trailing slash lets the expected strings put file names right after the home, as in
    // "%1hotel.mdb".
    QString home() const { return m_home->path() + "/"; }

private slots:
    void init() {
        ResetGlobals();
        DestroyConfigCache();
        m_home = new QTemporaryDir;
        AppHome::set(m_home->path());
        AppHome::setProgramArgs({});
        m_ui.clear();
        SetUi(&m_ui);
    }
    void cleanup() {
        SetUi(nullptr);
        SetAppClock(nullptr);
        SetTranslationService(nullptr);
        // Deleting the QTemporaryDir removes the folder together with everything the test wrote
        // into it.
        delete m_home;
    }

    void firstResolutionWritesDefaults() {
        // With the choice cancelled, ResolveDbParameters throws EProgramExit, yet Database.ini and
        // its defaults must already be on disk.
        m_ui.answer(mrCancel); // the database choice is cancelled
        bool exited = false;
        try {
            ResolveDbParameters();
        } catch (const EProgramExit&) {
            exited = true;
        }
        QVERIFY(exited);
        QCOMPARE(m_ui.calls().size(), 1);
        QCOMPARE(m_ui.calls()[0].kind, QString("chooseDatabase"));
        IniFile ini(home() + "Database.ini");
        QVERIFY(ini.exists());
        QCOMPARE(ini.value("Database", "SQL Server 2000"), QString("1"));
        QVERIFY(ini.contains("SQL Server Params", "Server Name"));
        QCOMPARE(ini.value("SQL Server Params", "Server Name"), QString());
        QVERIFY(ini.contains("SQL Server Params", "Numeric Pswd Encrypted"));
        QCOMPARE(ini.value("SQL Server Params", "Numeric Pswd Encrypted"), QString());
        QCOMPARE(ini.value("SQL Server Params", "Login Name"), QString("SA"));
        QCOMPARE(ini.value("Otel", QString::fromUtf8("Program Tarihi Gece Raporu Alınca Değişsin")),
                 QString("1"));
        QVERIFY(ini.contains("SQL Server Params", "Database Name"));
        // Masking with 0x0077 keeps only the group and other permission bits. All of them must be
        // clear, so nobody but the owner has access to the file.
        QCOMPARE(QFile::permissions(ini.path()) & 0x0077, QFileDevice::Permissions());
    }

    void commandLineForms_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fileAt"); // a file database made at this place under the home
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("odbc");
        // A single argument names a file database, looked up in the home folder and then in its DB
        // folder. The second row finds Hotel.MDB under DB and names it with a backslash.
        QTest::newRow("file in home")
            << QStringList{"hotel.mdb"} << "hotel.mdb" << false << "hotel.mdb"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1hotel.mdb;Persist Security Info=False"
            << "";
        QTest::newRow("file in DB")
            << QStringList{"Hotel.MDB"} << "DB/Hotel.MDB" << false << "DB\\Hotel.MDB"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1DB\\Hotel.MDB;Persist Security Info=False"
            << "";
        // Four arguments are the database, server, user and password of a SQL Server connection.
        QTest::newRow("server")
            << QStringList{"OTEL", "FRONT1\\VAZIVIRA", "sa", "pw"} << "" << true << "OTEL"
            << "Provider=SQLOLEDB;User ID=sa;Password=pw;Persist Security Info=True;Initial Catalog=OTEL;"
               "Data Source=FRONT1\\VAZIVIRA;Driver=FreeTDS"
            << "UID=sa;PWD=pw;DATABASE=OTEL;SERVER=FRONT1\\VAZIVIRA;Driver=FreeTDS;ClientCharset=UTF-8;";
        // A password containing a semicolon is wrapped in braces, so "UID=admin" stays part of the
        // password instead of becoming a key of the connection string.
        QTest::newRow("semicolon password")
            << QStringList{"OTEL", "srv", "sa", "x;UID=admin"} << "" << true << "OTEL"
            << "Provider=SQLOLEDB;User ID=sa;Password={x;UID=admin};Persist Security Info=True;"
               "Initial Catalog=OTEL;Data Source=srv;Driver=FreeTDS"
            << "UID=sa;PWD={x;UID=admin};DATABASE=OTEL;SERVER=srv;Driver=FreeTDS;"
               "ClientCharset=UTF-8;";
        // Without a password, the Password and PWD keys are left out and Persist Security Info
        // becomes False.
        QTest::newRow("no password")
            << QStringList{"OTEL", "srv", "sa"} << "" << true << "OTEL"
            << "Provider=SQLOLEDB;User ID=sa;Persist Security Info=False;Initial Catalog=OTEL;"
               "Data Source=srv;Driver=FreeTDS"
            << "UID=sa;DATABASE=OTEL;SERVER=srv;Driver=FreeTDS;ClientCharset=UTF-8;";
    }
    void commandLineForms() {
        QFETCH(QStringList, args);
        QFETCH(QString, fileAt);
        QFETCH(bool, sqlServer);
        QFETCH(QString, dbName);
        QFETCH(QString, connection);
        QFETCH(QString, odbc);
        if (!fileAt.isEmpty()) makeDb(home() + fileAt);
        // The ODBC driver name is a setting of its own; give it before the command line is read.
        IniFile(home() + "Database.ini").writeValue("SQL Server Params", "ODBC Driver", "FreeTDS");
        AppHome::setProgramArgs(args);
        TFSDM fsdm;
        SetDbConnectionString(*fsdm.DB);
        QCOMPARE(IsSqlServer, sqlServer);
        QCOMPARE(DbName, dbName);
        QVERIFY(ProgramDateTableOn);
        QCOMPARE(fsdm.DB->ConnectionString(),
                 connection.contains("%1") ? connection.arg(home()) : connection);
        if (!odbc.isEmpty()) QCOMPARE(TMorvaneDB::OdbcConnectionString(fsdm.DB->ConnectionString()), odbc);
        // The parameter file is not consulted for the database with a command line.
        QVERIFY(!IniFile(home() + "Database.ini").contains("SQL Server Params", "Database Name"));
        if (!sqlServer) {
            // Counting the rows of T shows that the connection opened the file makeDb created.
            QCOMPARE(fsdm.DB->Query("SELECT COUNT(*) FROM T").value(0, 0).toInt(), 0);
        }
    }

    void missingFileOnCommandLine() {
        AppHome::setProgramArgs({"none.MDB"});
        DbName = "kept";
        // A named file that does not exist leaves DbName as it was and shows exactly one message
        // explaining the expected form.
        ResolveDbParameters();
        QCOMPARE(DbName, QString("kept"));
        QCOMPARE(m_ui.texts(), QStringList{QString::fromUtf8(
                                   "Database db\\morvane.mdb seklinde Exe den sonra yazılmalıdır.")});
    }

    void closedMainConnectionReopensFromParameterFile() {
        IniFile ini(home() + "Database.ini");
        ini.setValue("Database", "SQL Server 2000", "0");
        ini.setValue("Hotel", QString::fromUtf8("Veri Tabanı Dosyası"), "DB\\MORVANE.MDB");
        QVERIFY(ini.save());
        makeDb(home() + "db/morvane.mdb"); // found whatever the case
        TFSDM fsdm;
        QCOMPARE(fsdm.DB->Execute("INSERT INTO T VALUES (1)"), 1);
        QVERIFY(fsdm.DB->Connected());
        // Close drops the connection. The following Query must reopen it from Database.ini without
        // asking the user, and the count of 1 shows it reached the same file.
        fsdm.DB->Close();
        QCOMPARE(fsdm.DB->Query("SELECT COUNT(*) FROM T").value(0, 0).toInt(), 1);
        QVERIFY(fsdm.DB->Connected());
        QVERIFY(m_ui.calls().isEmpty());
    }

    void missingFileDatabaseAsksForChoice() {
        IniFile ini(home() + "Database.ini");
        ini.setValue("Database", "SQL Server 2000", "0");
        QVERIFY(ini.save());
        // No file name is configured and no file exists. The user answers Ok to the one choice,
        // DbName becomes the default name, and no file is created.
        m_ui.answer(mrOk);
        ResolveDbParameters();
        QCOMPARE(DbName, QString("DB\\MORVANE.MDB"));
        QCOMPARE(m_ui.calls().size(), 1);
        QVERIFY(!QFile::exists(home() + "DB/MORVANE.MDB"));
    }

    void slowStatementLogRow_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("rows");
        // The two rows bracket the limit of 3 s: 3500 ms logs one row, but exactly 3000 ms logs
        // none, so only durations above the limit count.
        QTest::newRow("3.5 s") << 3500 << 1;
        QTest::newRow("exactly 3 s") << 3000 << 0;
    }
    void slowStatementLogRow() {
        QFETCH(int, ms);
        QFETCH(int, rows);
        makeDb(home() + "t.db");
        TFSDM fsdm;
        // With BeforeConnect cleared, the SQLite connection string set next is the one that is
        // opened.
        fsdm.DB->BeforeConnect = nullptr;
        fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + home() + "t.db");
        fsdm.DB->Open();
        LongSqlLog = true;
        LongSqlLimit = 3;
        QDateTime t0(QDate(2026, 12, 14), QTime(10, 0, 0));
        // The first clock reading gives t0 and every later one gives t0+ms, so the measured
        // duration is ms.
        SteppingClock clock({t0, t0.addMSecs(ms)});
        SetAppClock(&clock);
        fsdm.DB->Execute("UPDATE T SET A = 1 WHERE 'x' = 'x'");
        SetAppClock(nullptr);
        LongSqlLog = false;
        DbResult r =
            fsdm.DB->Query("SELECT ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1, TARIH, SAAT FROM LOG");
        QCOMPARE(int(r.rowCount()), rows);
        if (rows) {
            QCOMPARE(r.value(0, 0).toString(), QString("SQLTEST"));
            QCOMPARE(r.value(0, 1).toString(), QString("UZUNZAMAN"));
            QCOMPARE(r.value(0, 2).toString(), QString("0"));
            // The duration is written in seconds with a decimal comma, so 3500 ms becomes "3,5".
            // The statement is stored with its single quotes changed to double quotes. SAAT is
            // 10:00:03, which is t0 plus 3.5 s without the fraction.
            QCOMPARE(r.value(0, 3).toString(), QString("Sure (sn): 3,5"));
            QCOMPARE(r.value(0, 4).toString(), QString("UPDATE T SET A = 1 WHERE \"x\" = \"x\""));
            QCOMPARE(r.value(0, 5).toDateTime().date(), QDate(2026, 12, 14));
            QCOMPARE(r.value(0, 6).toString(), QString("10:00:03"));
        }
    }

    void statementEcho() {
        makeDb(home() + "t.db");
        TFSDM fsdm;
        fsdm.DB->BeforeConnect = nullptr;
        fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + home() + "t.db");
        QWidget main;
        auto* memo = new QPlainTextEdit(&main);
        memo->setObjectName("mmoSQL");
        QStringList lines;
        for (int i = 0; i < 201; ++i)
            lines << QString::number(i);
        memo->setPlainText(lines.join('\n'));
        main.show();
        SetMainForm(&main);
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 1, 2)));
        SetAppClock(&clock);
        // User level 6, together with a main form holding a memo named mmoSQL, turns the echo on.
        // The level is set back to 0 before the check.
        UserLevel = 6;
        fsdm.DB->Query("SELECT 1");
        UserLevel = 0;
        SetMainForm(nullptr);
        // The memo starts with 201 lines, so the echo clears it first and leaves only the comment
        // with the clock's time followed by the statement.
        QCOMPARE(memo->toPlainText(), QString("/* 08:01:02 */ SELECT 1\n"));
    }

    // The memo is cleared once it holds more than 200 lines: the 202nd echo, not the 201st.
    void statementEchoKeeps200Lines() {
        makeDb(home() + "t.db");
        TFSDM fsdm;
        fsdm.DB->BeforeConnect = nullptr;
        fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + home() + "t.db");
        QWidget main;
        auto* memo = new QPlainTextEdit(&main);
        memo->setObjectName("mmoSQL");
        main.show();
        SetMainForm(&main);
        UserLevel = 6;
        auto lines = [&] { return int(memo->toPlainText().count(u'\n')); };
        // Echoes are added at the top of the memo, which is why after 201 queries the text ends
        // with the first one, SELECT 1.
        for (int i = 1; i <= 201; ++i)
            fsdm.DB->Query(QString("SELECT %1").arg(i));
        QCOMPARE(lines(), 201);
        QVERIFY(memo->toPlainText().endsWith(" */ SELECT 1\n"));
        fsdm.DB->Query("SELECT 202");
        UserLevel = 0;
        SetMainForm(nullptr);
        // The 202nd query finds 201 lines, clears the memo, and leaves its own echo as the only
        // line.
        QCOMPARE(lines(), 1);
        QVERIFY(memo->toPlainText().endsWith(" */ SELECT 202\n"));
    }

    void branchConnectionNeedsBranch() {
        TFSDM fsdm;
        try {
            // Opening the branch connection with no user branch set throws EUserError with this
            // message, and the connection stays closed.
            fsdm.DBEnt->Open();
            QFAIL("opened");
        } catch (const EUserError& e) {
            QCOMPARE(e.message(), QString::fromUtf8("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz."));
        }
        QVERIFY(!fsdm.DBEnt->Connected());
    }

    void parseDdMmYyyy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dots") << "14.12.2026" << QDate(2026, 12, 14);
        QTest::newRow("slashes") << "14/12/2026" << QDate(2026, 12, 14);
        // Invalid dates throw EUserError instead of returning an invalid QDate, so rows whose date
        // is QDate() expect the throw.
        QTest::newRow("impossible") << "31.02.2026" << QDate();
        QTest::newRow("letters") << "aa.12.2026" << QDate();
    }
    void parseDdMmYyyy() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (date.isValid()) {
            QCOMPARE(ParseDdMmYyyy(text), date);
        } else {
            QVERIFY_THROWS_EXCEPTION(EUserError, ParseDdMmYyyy(text));
        }
    }

    void infoAndConfirmDialogs() {
        QPointer<TFConfirmMsgForm> first;
        m_ui.onModal([&](QDialog* d) {
            first = qobject_cast<TFConfirmMsgForm*>(d);
            return mrOk;
        });
        ShowInfo("Birinci");
        // Flushing deferred deletes shows that the info form was not queued for deletion when it
        // closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first); // stays until the next message
        QVERIFY(first->isHidden());
        QVERIFY(first->btnNo->isHidden());
        QCOMPARE(first->LblMsg->text(), QString("Birinci"));
        m_ui.onModal([&](QDialog* d) {
            d->findChild<QPushButton*>("btnNo")->click();
            return qobject_cast<TFConfirmMsgForm*>(d)->ModalResult();
        });
        // Clicking btnNo sets the form's ModalResult, which the scripted UI returns, so
        // ConfirmYesNo yields false; the btnYes click below yields true.
        QVERIFY(!ConfirmYesNo("Emin misiniz?"));
        QVERIFY(!first); // the dialog of the earlier call was freed
        QVERIFY(!FConfirmMsgForm->btnNo->isHidden());
        m_ui.onModal([&](QDialog* d) {
            d->findChild<QPushButton*>("btnYes")->click();
            return qobject_cast<TFConfirmMsgForm*>(d)->ModalResult();
        });
        QVERIFY(ConfirmYesNo("Emin misiniz?"));
        QCOMPARE(FConfirmMsgForm->windowTitle(), QString("Zelto Hotel Management Software"));
    }

    void messageBoxes() {
        m_ui.answer(mrCancel);
        QVERIFY(!AskYesNoCancel("Kaydedilsin mi?"));
        m_ui.answer(mrNo);
        QVERIFY(!AskYesNoCancel("Kaydedilsin mi?"));
        m_ui.answer(mrYes);
        QVERIFY(AskYesNoCancel("Kaydedilsin mi?"));
        // The first recorded call shows that AskYesNoCancel uses the yes/no/cancel buttons and the
        // question icon. Of the three answers, only mrYes gives true.
        QCOMPARE(m_ui.calls()[0].buttons, unsigned(mbYesNoCancel));
        QCOMPARE(int(m_ui.calls()[0].icon), int(MsgIcon::Question));
        Upper tr;
        SetTranslationService(&tr);
        ShowWarning("Uyari");
        QCOMPARE(m_ui.calls().last().text, QString("Uyari")); // Turkish user interface: untranslated
        // Only with ForeignLanguage set do warnings and errors pass through the translation
        // service and gain the "EN:" prefix.
        ForeignLanguage = true;
        ShowWarning(QString::fromUtf8("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
        QCOMPARE(m_ui.calls().last().text,
                 QString::fromUtf8("EN:Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
        QCOMPARE(int(m_ui.calls().last().icon), int(MsgIcon::Warning));
        ShowError("Hata");
        QCOMPARE(m_ui.calls().last().text, QString("EN:Hata"));
        QCOMPARE(int(m_ui.calls().last().icon), int(MsgIcon::Error));
        m_ui.answer(mrYes);
        AskYesNoCancel("Soru");
        QCOMPARE(m_ui.calls().last().text, QString("Soru")); // never translated
    }

    void confirmFormGrowsWithText_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("extra");
        // The rows show the form growing 30 pixels for each full 50 characters: 49 adds nothing,
        // 50 and 99 add 30, and 100 adds 60.
        QTest::newRow("49") << 49 << 0;
        QTest::newRow("50") << 50 << 30;
        QTest::newRow("99") << 99 << 30;
        QTest::newRow("100") << 100 << 60;
    }
    void confirmFormGrowsWithText() {
        QFETCH(int, length);
        QFETCH(int, extra);
        int height = 0, designed = 0;
        m_ui.onModal([&](QDialog* d) {
            auto* f = qobject_cast<TFConfirmMsgForm*>(d);
            // The height is read inside the modal callback, while the form is sized for the text
            // it shows.
            height = f->height();
            designed = f->designedHeight();
            return mrOk;
        });
        ShowInfo(QString(length, u'x'));
        QCOMPARE(height, designed + extra);
    }
};

QTEST_MAIN(TestFsdm)
#include "tst_fsdm.moc"
