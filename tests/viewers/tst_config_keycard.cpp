// The key-card window's settings button: the lock settings list of this program, edited and
// closed, and the next Inhova card sent to locksim carries the new client id.
#include "AppHome.h"
#include "Clock.h"
#include "DbParameters.h"
#include "FormsLibrary.h"
#include "InhovaFrame.h"
#include "IniFile.h"
#include "LockServerConnection.h"
#include "LockSimProcess.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFConfig.h"
#include "TFConfirmMsgForm.h"
#include "TFOstrel.h"
#include "TFSDM.h"
#include "TField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

using testsupport::LockSim;

namespace {

// The day the fixed clock stands at; the reservation inserted in init checks in on this day at
// 14:00 and leaves two days later.
const QDate kToday(2026, 12, 14);

// Turns a request recorded by the simulator back into bytes by decoding its "hex" string; a
// missing key gives an empty array, which matches no frame.
QByteArray hexOf(const QJsonObject& r) {
    return QByteArray::fromHex(r.value(QStringLiteral("hex")).toString().toLatin1());
}

} // namespace

// Drives the key-card window against a local lock simulator: the settings button opens the config
// list, the test edits two per-computer values there, and the next card request is checked to
// carry them.
class TestConfigKeycard : public QObject {
    Q_OBJECT
    ScriptedUiServices m_ui;
    // Pinned at 10:00 on kToday, so the dates the window derives from today do not depend on when
    // the test runs.
    FixedClock m_clock{QDateTime(kToday, QTime(10, 0))};
    // Program folder for the run; init puts the database copy and Database.ini under it, and it is
    // removed with the test object.
    QTemporaryDir m_home;
    QString m_db;
    // Owned here so that cleanup can free them in order: the window first, then the data module,
    // then the simulator.
    std::unique_ptr<TFSDM> m_fsdm;
    std::unique_ptr<TFOstrel> m_form;
    std::unique_ptr<LockSim> m_sim;

    // Runs SQL straight on the SQLite file; QVERIFY only returns from this helper, so a failing
    // statement marks the test failed while the caller goes on.
    void exec(const QString& sql) { QVERIFY(testsupport::ExecSqlite(m_db, sql)); }
    // Deletes any row with the same section and key before inserting, so repeated calls leave one
    // HOTEL row per section and key.
    void setting(const QString& section, const QString& key, const QString& value) {
        exec(QStringLiteral(
                 "DELETE FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='%1' AND KEYNAME='%2';"
                 "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','%1','%2','%3')")
                 .arg(section, key, value));
    }
    // Fetches one row per query: first the count, then each row by OFFSET in CONFIGID order. Three
    // matching rows cost one COUNT and three single-row selects, giving "section/key" strings.
    QStringList rows(const QString& where) {
        QStringList out;
        const int n = testsupport::SqliteValue(m_db, "SELECT COUNT(*) FROM CONFIG WHERE " + where).toInt();
        for (int i = 0; i < n; ++i)
            out << testsupport::SqliteValue(m_db,
                                            QStringLiteral("SELECT SECTIONSTR||'/'||KEYNAME FROM CONFIG "
                                                           "WHERE %1 ORDER BY CONFIGID LIMIT 1 OFFSET %2")
                                                .arg(where)
                                                .arg(i))
                       .toString();
        return out;
    }

private slots:
    // Gives each test a fresh program state: globals and config cache reset, the scripted UI and
    // fixed clock installed, and a copy of the template database in the program folder.
    void init() {
        ResetGlobals();
        DestroyConfigCache();
        ProgName = "HOTEL";
        m_ui.clear();
        SetUi(&m_ui);
        SetAppClock(&m_clock);
        TFOstrel::CommandPacingMs = 30;
        AppHome::set(m_home.path());
        AppHome::setProgramArgs({});
        QDir(m_home.path()).mkpath(QStringLiteral("DB"));
        m_db = m_home.path() + QStringLiteral("/DB/MORVANE.MDB");
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
        QFile::remove(m_db);
        QVERIFY(QFile::copy(testsupport::TemplateDatabase(), m_db));
        // Gives the owner read and write on the copy, so that both the program and exec can change
        // it.
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        // Points the program at the SQLite file: the server option is 0, and the hotel database
        // path is given relative to the program folder.
        IniFile ini(m_home.path() + QStringLiteral("/Database.ini"));
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                     QStringLiteral("DB\\MORVANE.MDB"));
        ini.save();
        // One reservation, 5001 in room 101, checking in today; WMSelectReservation loads it
        // later.
        exec("DELETE FROM RES; DELETE FROM REZKISI;"
             "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,CISAATI,COUTTARIHI,COSAATI) VALUES "
             "(5001,'101','Ali Veli','R',1,'2026-12-14','2026-12-14 14:00:00','2026-12-16','2026-12-16 "
             "12:00:00');"
             "INSERT INTO REZKISI (KNO,SIRA) VALUES (5001,1);");
        // Rows the list must leave out: another program's, and the card sections.
        exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
             "('MUHASEBE','Kapi Kilit','Client ID','9')");
        RegisterFormsLibrary();
    }
    // Frees the window before the data module and simulator it uses, then drops the cache, the
    // clock and the UI hooks so the next init starts clean.
    void cleanup() {
        if (m_form) m_form->close();
        m_form.reset();
        m_fsdm.reset();
        m_sim.reset();
        DestroyConfigCache();
        SetAppClock(nullptr);
        SetUi(nullptr);
    }

    void settingsButtonEditsTheNextInhovaCard() {
        m_sim = std::make_unique<LockSim>();
        QVERIFY(m_sim->start());
        // The card settings are written before TFSDM and the window are made, so the window
        // connects to the simulator's port.
        setting("Kapi Kart", "Inhova TCP Aktif", "1");
        setting("Kapi Kart", "Server IP Adresi", "127.0.0.1");
        setting("Kapi Kart", "Server Port", QString::number(m_sim->port()));
        m_fsdm = std::make_unique<TFSDM>();
        m_fsdm->DB->Open();
        m_fsdm->DataModuleCreate();
        QVERIFY(ConfigCacheOn); // the settings are read through the cache
        RightsActive = true;
        m_form = std::make_unique<TFOstrel>();
        m_form->create();
        m_form->show();
        // The window opens its connection while it is shown; QTRY waits for that before anything
        // is sent.
        QTRY_VERIFY(m_form->SckClient->isOpen());
        const QString pcSection = ComputerName() + "-Kapi Kilit";

        QStringList listed;
        QString caption;
        bool rightsOff = false;
        // Answers the dialog the settings button opens. It records the title, the listed rows and
        // whether rights were already off, edits two values, and closes the dialog. Any other
        // dialog is cancelled.
        m_ui.onModal([&](QDialog* d) {
            auto* f = qobject_cast<TFConfig*>(d);
            if (!f) return int(mrCancel);
            rightsOff = !RightsActive;
            caption = f->windowTitle();
            TDataSet* list = f->listData();
            for (list->First(); !list->Eof(); list->Next())
                listed << list->FieldByName("SECTIONSTR")->AsString() + '/' +
                              list->FieldByName("KEYNAME")->AsString();
            // Finds a row by section and key, edits its value and posts it; a failed QVERIFY only
            // leaves the lambda, but it still fails the test.
            auto set = [&](const char* key, const char* value) {
                QVERIFY(list->Locate("SECTIONSTR;KEYNAME", QVariantList{pcSection, QLatin1String(key)}));
                list->Edit();
                list->FieldByName("VALUESTR")->setAsString(QLatin1String(value));
                list->Post();
            };
            set("Client ID Ekle", "1");
            set("Client ID", "7");
            f->close();
            return int(mrCancel);
        });
        QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Konfigürasyon Tablosu"));
        QVERIFY(rightsOff);
        QVERIFY(!RightsActive); // off for the rest of the run
        // Takes in every HOTEL section containing Kapi Kilit, including the per-computer one. It
        // leaves out the MUHASEBE row from init and the Kapi Kart rows.
        const QString where = "SECTIONSTR LIKE '%Kapi Kilit%' AND PROGNAME='HOTEL'";
        QStringList expected = rows(where);
        QVERIFY(expected.contains(pcSection + "/Client ID"));
        QVERIFY(expected.contains("Kapi Kilit/Cevap Bekleme Suresi (ms)"));
        QVERIFY(expected.contains("Kapi Kilit/Log Dosyasi Siniri (KB)"));
        // Both lists are sorted, because the dialog's order need not be CONFIGID order.
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        // No card-section row may be listed, even though HOTEL has Kapi Kart rows.
        for (const QString& r : std::as_const(listed))
            QVERIFY2(!r.contains("Kapi Kart"), qPrintable(r));

        // The next card carries the new id.
        QVERIFY(m_form->WMSelectReservation(5001) == ReservationSelectServer::Ok);
        LockCardRequest r;
        r.room = m_form->cbOdaNo->currentText();
        r.guestName = m_form->LMisafir->text();
        r.checkIn = QDateTime(m_form->deCin->date(), m_form->teCinSaati->time());
        r.checkOut = QDateTime(m_form->deCout->date(), m_form->teCoutSaati->time());
        r.cardCount = 1;
        r.cardType = m_form->cbKartTipi->currentText();
        // Any dialog the print button raises is answered OK.
        m_ui.onModal([](QDialog*) { return int(mrOk); });
        m_form->btnKartBas->click();
        // Waits for two requests on the simulator; only the last one is compared with the expected
        // check-in frame.
        QVERIFY(m_sim->waitForRequests(2));
        // The window must be idle before the comparison and before cleanup closes it.
        QTRY_VERIFY(!m_form->Busy());
        // The expected frame carries client id 7 with the add flag set, the two values posted in
        // the dialog.
        InhovaFrame::Settings s;
        s.addClientId = true;
        s.clientId = QStringLiteral("7");
        QCOMPARE(hexOf(m_sim->requests().last()), InhovaFrame::Checkin(r, s, Workstation()));
    }
};

QTEST_MAIN(TestConfigKeycard)
#include "tst_config_keycard.moc"
