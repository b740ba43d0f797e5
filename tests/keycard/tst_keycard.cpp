// The key-card window end to end: a real database made from the template, locksim on
// loopback, the window driven as the clerk drives it.
#include "ActionLog.h"
#include "AppHome.h"
#include "BrascoMessage.h"
#include "Clock.h"
#include "InhovaFrame.h"
#include "IniFile.h"
#include "IniLogFile.h"
#include "KaleMessage.h"
#include "LockReplyClassifier.h"
#include "LockRequestQueue.h"
#include "LockServerConnection.h"
#include "LockSimProcess.h"
#include "Screenshots.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFOstrel.h"
#include "TFSDM.h"
#include "TypeText.h"
#include "VingCardRecord.h"
#include "Win1254.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTcpServer>
#include <QTimeEdit>
#include <QtTest>

#include <sqlite3.h>

using testsupport::LockSim;

namespace {

// Walks the folder named by OSTREL_BINARY_DIR and every subfolder below it, and returns the first
// file named RawHotel.MDB it meets. When the search finds nothing it returns an empty string, and
// initTestCase fails on that before any Hotel tries to copy from it.
QString templateFile() {
    QDirIterator it(qEnvironmentVariable("OSTREL_BINARY_DIR"), {QStringLiteral("RawHotel.MDB")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The one day every test runs on. init sets the clock to 10:00 on this day, and each stay is
// placed relative to it, so no date assertion depends on when the tests run.
const QDate kToday(2026, 12, 14);

// A home folder with a database made from the template and a few stays in it.
class Hotel {
public:
    // Points AppHome at a fresh temporary folder and copies the template into DB/MORVANE.MDB
    // there. It then writes Database.ini naming that file, empties RES and REZKISI, and adds three
    // stays. The copy must exist before exec runs SQL against it, and the deletes run before the
    // inserts, so the tests always start with exactly these three stays.
    Hotel() {
        AppHome::set(m_home.path());
        AppHome::setProgramArgs({});
        QDir(m_home.path()).mkpath(QStringLiteral("DB"));
        m_db = m_home.path() + QStringLiteral("/DB/MORVANE.MDB");
        // If templateFile returned an empty path this copy fails and leaves no file, which ok()
        // then reports to init.
        QFile::copy(templateFile(), m_db);
        // QFile::copy keeps the source file's permissions, so the copy is made readable and
        // writable by its owner before any SQL updates it.
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        IniFile ini(m_home.path() + QStringLiteral("/Database.ini"));
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        // The database file is named relative to the home folder, with a backslash as its
        // separator.
        ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                     QStringLiteral("DB\\MORVANE.MDB"));
        ini.save();
        // exec takes several statements in one string, separated by semicolons, as this call and
        // setting both rely on.
        exec("DELETE FROM RES; DELETE FROM REZKISI;");
        // Stay 5001 is a reservation ("R") that starts today at 14:00 and ends two days later at
        // 12:00. Most tests choose it, and with the clock at 10:00 its check-in is still ahead.
        addStay(5001, "101", "Ali Veli", "R", kToday, "14:00", kToday.addDays(2), "12:00");
        // Stay 5002 is checked in ("I"), began yesterday and ends tomorrow. It is listed only when
        // the checked-in stays are shown.
        addStay(5002, "102", "Ayşe Kaya", "I", kToday.addDays(-1), "14:00", kToday.addDays(1), "11:00");
        // Stay 5003 is a reservation starting tomorrow. It sorts after 5001 in the list, and tests
        // use it as the second guest that must not receive another guest's card.
        addStay(5003, "103", "Can Demir", "R", kToday.addDays(1), "16:00", kToday.addDays(3), "10:00");
    }
    // Ends with a slash, so callers append "Actions/..." or pass it as OSTREL_HOME without adding
    // a separator.
    QString home() const { return m_home.path() + u'/'; }
    // True only when the database copy exists, which init checks before any test body runs.
    bool ok() const { return QFile::exists(m_db); }

    // Runs SQL on the database file through its own connection, separate from the window's. This
    // is how stayReadAgainAtThePress changes a stay behind the window's back.
    void exec(const QString& sql) { testsupport::ExecSqlite(m_db, sql); }
    // Returns the first column of the first row of the query. card and keys turn it into a string
    // or an int.
    QVariant value(const QString& sql) { return testsupport::SqliteValue(m_db, sql); }
    // Deletes any CONFIG row for program HOTEL with the same section and key, then inserts the new
    // value. Calling it twice for one key therefore leaves a single row holding the last value.
    void setting(const QString& section, const QString& key, const QString& value) {
        exec(QStringLiteral(
                 "DELETE FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='%1' AND KEYNAME='%2';"
                 "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','%1','%2','%3')")
                 .arg(section, key, value));
    }
    // Inserts one RES row with ODA=1 and the matching first guest row in REZKISI (SIRA=1). The
    // time columns hold the date followed by the time, so in=kToday with inTime "14:00" stores
    // CITARIHI as the ISO date and CISAATI as that date plus " 14:00:00".
    void addStay(int kno, const char* room, const char* name, const char* state, QDate in, const char* inTime,
                 QDate out, const char* outTime) {
        // %5 and %7 appear twice each, so one date fills both the date column and the front of its
        // time column.
        exec(QStringLiteral(
                 "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,CISAATI,COUTTARIHI,COSAATI) VALUES "
                 "(%1,'%2','%3','%4',1,'%5','%5 %6:00','%7','%7 %8:00');"
                 "INSERT INTO REZKISI (KNO,SIRA) VALUES (%1,1);")
                 .arg(kno)
                 .arg(QString::fromLatin1(room), QString::fromUtf8(name), QString::fromLatin1(state),
                      in.toString(Qt::ISODate), QString::fromLatin1(inTime), out.toString(Qt::ISODate),
                      QString::fromLatin1(outTime)));
    }
    // MKARTNO of the first guest of the stay. A NULL converts to an empty string, which tests
    // compare with QString() to show that no card was stored.
    QString card(int kno) {
        return value(QStringLiteral("SELECT MKARTNO FROM REZKISI WHERE KNO=%1 AND SIRA=1").arg(kno))
            .toString();
    }
    // ANAHTAR, the stay's key count, which the window raises by one for each card it records. A
    // NULL reads as 0.
    int keys(int kno) {
        return value(QStringLiteral("SELECT ANAHTAR FROM RES WHERE KNO=%1").arg(kno)).toInt();
    }

private:
    // Deleting the Hotel removes this folder with the database and all logs. cleanup resets the
    // form and data module first, so the database is no longer in use when it goes.
    QTemporaryDir m_home;
    QString m_db;
};

// Turns each request locksim recorded into "protocol.kind". A record with protocol "p" and kind
// "checkin" becomes "p.checkin", so whole request sequences compare as string lists.
QStringList kinds(const QList<QJsonObject>& requests) {
    QStringList out;
    for (const QJsonObject& r : requests)
        out << r.value(QStringLiteral("protocol")).toString() + u'.' +
                   r.value(QStringLiteral("kind")).toString();
    return out;
}

// Turns the request's hex field back into the raw bytes that arrived, for comparison with what the
// message builders produce for the same LockCardRequest.
QByteArray hexOf(const QJsonObject& r) {
    return QByteArray::fromHex(r.value(QStringLiteral("hex")).toString().toLatin1());
}

// The program itself run with these words for a program folder: its exit code (-1 when it did
// not end in time), what it printed and what it complained.
struct Run {
    // Stays -1 unless the program was started and ended within the time allowed.
    int code = -1;
    QString out;
    QString err;
};
// Starts the built program with OSTREL_HOME set to the given home and waits for it by polling with
// QTest::qWait. qWait keeps this process's event loop running, and the window under test, which
// lives in this process, must answer the child's selection request. A blocking waitForFinished
// would stall both until the timeout.
Run runProgram(const QString& home, const QStringList& args, int timeoutMs = 15000) {
    Run r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTREL_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/keycard/ostrel"), args);
    // A program that never starts returns the default Run, with code -1 and no output.
    if (!p.waitForStarted(5000)) return r;
    QElapsedTimer t;
    t.start();
    // Polls every 10 ms until the program ends or timeoutMs passes. With the default of 15000 that
    // is up to about 1500 polls.
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    // A program still running after the timeout is killed, and its output is dropped so the -1
    // code alone reports the hang.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.code = p.exitCode();
    // Output is read only after the program has ended and is trimmed, so a reply of "OK" with a
    // line break compares equal to "OK".
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// Each reading of the clock is a millisecond later than the one before.
class TickingClock : public Clock {
public:
    // The first reading returns start itself.
    explicit TickingClock(QDateTime start) : m_next(std::move(start)) {}
    // Returns the stored time and moves it on by one millisecond. A start of 23:59:59.998 reads
    // .998, then .999, then midnight of the next day.
    QDateTime now() const override {
        const QDateTime t = m_next;
        m_next = m_next.addMSecs(1);
        return t;
    }

private:
    // mutable because now() is const in Clock but must move the time on at each call.
    mutable QDateTime m_next;
};

} // namespace

// Each test gets a fresh Hotel from init. startWindow builds the data module and window against
// it, and cleanup tears them down in reverse order. Every dialog goes through m_ui, which answers
// from queued handlers, and every time reading comes from m_clock unless a test installs another
// clock.
class TestKeycard : public QObject {
    Q_OBJECT
    ScriptedUiServices m_ui;
    // Set to 10:00 on kToday here and again in init, so a test that moved it does not affect the
    // next one.
    FixedClock m_clock{QDateTime(kToday, QTime(10, 0))};
    std::unique_ptr<Hotel> m_hotel;
    std::unique_ptr<TFSDM> m_fsdm;
    std::unique_ptr<TFOstrel> m_form;
    // The lock-server simulator. Tests without a server leave it null and pass port 0 to
    // startWindow.
    std::unique_ptr<LockSim> m_sim;

    // Writes "1" under section "Kapi Kart" for the given switch key, which turns on that lock
    // system or window option. Tests always call it before startWindow.
    void lockOn(const QString& key) { m_hotel->setting("Kapi Kart", key, "1"); }
    // Sets, in milliseconds, how long the window waits for a reply before it gives a request up
    // and reports that no reply came.
    void replyTimeout(int ms) {
        m_hotel->setting("Kapi Kilit", "Cevap Bekleme Suresi (ms)", QString::number(ms));
    }
    // Reads a log from the Actions folder of the home folder. A missing log gives an empty string,
    // so contains checks on it simply fail.
    QString logText(const QString& name) const {
        QFile f(m_hotel->home() + "Actions/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // File name of the dated exchange log for kToday and this workstation, as the window names it.
    static QString inhovaLog() { return InhovaFrame::LogFileName(kToday, Workstation()); }
    // Gets a free loopback port by listening on port 0 and returns its number. The probe is
    // destroyed on return, so nothing listens there afterwards. When listen fails it returns 0,
    // which startWindow turns into port 1.
    static quint16 closedPort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return 0;
        return probe.serverPort(); // closed again when probe goes
    }
    // True when any text that passed through the scripted UI services equals the given one
    // exactly.
    bool shown(const QString& text) const { return m_ui.texts().contains(text); }
    // The clerk: answers every box with OK (yes to each card asked for) and notes its text.
    QStringList m_boxes;
    // Queues one handler per expected dialog; 60 by default. Each handler answers OK and appends
    // the message of a TFConfirmMsgForm, or the object name of any other dialog, to m_boxes. The
    // count limits how many dialogs are answered, which is why repeatingServer asks for 3000.
    void clerk(int boxes = 60) {
        m_boxes.clear();
        for (int i = 0; i < boxes; ++i)
            m_ui.onModal([this](QDialog* d) {
                // qobject_cast yields null for dialogs that are not TFConfirmMsgForm, and those
                // are then recorded by object name.
                auto* f = qobject_cast<TFConfirmMsgForm*>(d);
                m_boxes << (f ? f->MessageText : d->objectName());
                return int(mrOk);
            });
    }
    // Counts the UI service calls that put a box in front of the clerk: modal forms, message boxes
    // and shown messages. repeatingServer uses it to show that an error repeated 2000 times
    // appears once.
    int boxesShown() const {
        return int(
            std::count_if(m_ui.calls().begin(), m_ui.calls().end(), [](const ScriptedUiServices::Call& c) {
                return c.kind == "runModal" || c.kind == "messageBox" || c.kind == "showMessage";
            }));
    }
    // The status-line start the window shows once a card is made and recorded.
    static QString ready() { return QString::fromUtf8("Kart Kullanıma Hazır."); }
    // The status-line start while a card request is out and its reply is awaited.
    static QString sent() { return QString::fromUtf8("Kart gönderildi, cevap bekleniyor..."); }
    // A card request that went out and lost its reply.
    static QString noReply() {
        return QString::fromUtf8("Cevap Gelmedi! Kart basılmış olabilir: kartı okutarak kontrol ediniz.");
    }
    // One row per lock system. The data tag is the short name cardAfterServerRestart looks its
    // expected requests up by, and the column is the CONFIG key lockOn writes.
    static void systemRows() {
        QTest::addColumn<QString>("switchKey");
        QTest::newRow("vingcard") << "Vings Kart Aktif";
        QTest::newRow("kale") << "Kale TCP Aktif";
        QTest::newRow("brasco") << "Brasco TCP Aktif";
        QTest::newRow("inhova") << "Inhova TCP Aktif";
        QTest::newRow("hafele") << "Hafele TCP Aktif";
    }

    // Starts the program's objects in their order, against locksim when it runs.
    bool startWindow(quint16 port) {
        // Both settings go in before the data module is created, so the window starts with this
        // server address and port.
        m_hotel->setting("Kapi Kart", "Server IP Adresi", "127.0.0.1");
        // Port 0 means no server: "1" is written instead, so the port setting is still a number.
        m_hotel->setting("Kapi Kart", "Server Port", port ? QString::number(port) : QStringLiteral("1"));
        m_fsdm = std::make_unique<TFSDM>();
        // The data module's database is opened and set up before the window is created, because
        // the window reads the stays and settings from it as it is built.
        m_fsdm->DB->Open();
        m_fsdm->DataModuleCreate();
        m_form = std::make_unique<TFOstrel>();
        m_form->create();
        m_form->show();
        // The result is always true. Tests that need a working connection check SckClient
        // themselves.
        return true;
    }
    bool startSim(const QString& script = {}) {
        m_sim = std::make_unique<LockSim>();
        // Starts locksim with the given script, whose lines name a request kind and what to do
        // with it; an empty script answers everything normally. Returns false when locksim could
        // not start.
        return m_sim->start(script);
    }
    // Selects a stay by its KNO through the same entry that selections from another program reach.
    // It expects Ok for every stay the tests choose.
    void choose(int kno) { QCOMPARE(m_form->WMSelectReservation(kno), ReservationSelectServer::Ok); }
    // Builds the request the window should send from what the window shows now: room, guest, both
    // date-times, card count and card type. Tests call it before pressing the card button, because
    // choosing another stay afterwards changes these widgets.
    LockCardRequest request() const {
        LockCardRequest r;
        r.room = m_form->cbOdaNo->currentText();
        r.guestName = m_form->LMisafir->text();
        r.checkIn = QDateTime(m_form->deCin->date(), m_form->teCinSaati->time());
        r.checkOut = QDateTime(m_form->deCout->date(), m_form->teCoutSaati->time());
        r.cardCount = m_form->cbAdet->currentText().toInt();
        r.cardType = m_form->cbKartTipi->currentText();
        return r;
    }

private slots:
    // Stops the whole run early when the build made no template, since every init would otherwise
    // fail one test at a time.
    void initTestCase() { QVERIFY2(!templateFile().isEmpty(), "the template database was not built"); }

    // Puts the program's globals and settings cache back to their start, installs the scripted UI
    // and the fixed clock, and only then builds the Hotel, so each test starts the same way
    // whatever the one before it did.
    void init() {
        ResetGlobals();
        DestroyConfigCache();
        ConfigCacheOn = false;
        ProgName = "HOTEL";
        VersionText = "V4.20140527";
        m_ui.clear();
        SetUi(&m_ui);
        SetAppClock(&m_clock);
        m_clock.set(QDateTime(kToday, QTime(10, 0)));
        // Short pacing between commands keeps sequences of several requests, such as three cards
        // or a retry after an error, to a few tenths of a second.
        TFOstrel::CommandPacingMs = 30;
        TFOstrel::BrascoRetryPacingMs = 30;
        m_hotel = std::make_unique<Hotel>();
        QVERIFY(m_hotel->ok());
    }
    // The window is closed first, while the data module and locksim still exist for whatever
    // closing does. The Hotel, and with it the temporary folder, goes last among the test objects.
    // Clock and UI are uninstalled after that, so no object is left pointing at them.
    void cleanup() {
        if (m_form) m_form->close();
        m_form.reset();
        m_fsdm.reset();
        m_sim.reset();
        m_hotel.reset();
        SetAppClock(nullptr);
        SetUi(nullptr);
    }

    // Columns: the request kinds locksim must see in order, the card number stored for stay 5001
    // (empty where none is written), the key count afterwards, and the box that follows a made
    // card (empty where none is checked). 100001 is the first card number locksim draws.
    void cardForEachSystem_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("vingcard") << "Vings Kart Aktif" << QStringList{"vingcard.login", "vingcard.checkin"}
                                  << "" << 0 << "";
        QTest::newRow("kale") << "Kale TCP Aktif" << QStringList{"kale.opening", "kale.checkin"} << "100001"
                              << 1 << "Anahtar Kullanıma Hazır!";
        QTest::newRow("brasco") << "Brasco TCP Aktif" << QStringList{"brasco.login", "brasco.checkin"}
                                << "100001" << 1 << "Anahtar Kullanıma Hazır!";
        QTest::newRow("inhova") << "Inhova TCP Aktif" << QStringList{"inhova.enq", "inhova.checkin"} << ""
                                << 0 << "Kart Basıldı.";
        QTest::newRow("hafele") << "Hafele TCP Aktif" << QStringList{"hafele.checkin"} << "100001" << 1
                                << "Kart Basıldı.";
    }
    // For each lock system: press the card button on stay 5001, check the request sequence and the
    // exact bytes of the last request, then check the box, the status line and what was written.
    // Stay 5003 must stay without a card.
    void cardForEachSystem() {
        QFETCH(QString, switchKey);
        QFETCH(QStringList, requests);
        QFETCH(QString, card);
        QFETCH(int, keys);
        QFETCH(QString, dialog);
        QVERIFY(startSim());
        lockOn(switchKey);
        QStringList shown;
        // Three OK answers are queued before the window starts, and each records its message, so
        // the success box can be found among whatever boxes come.
        for (int i = 0; i < 3; ++i)
            m_ui.onModal([&](QDialog* d) {
                shown << qobject_cast<TFConfirmMsgForm*>(d)->MessageText;
                return mrOk; // VingCard asks for the card
            });
        startWindow(m_sim->port());
        // One system opens its connection only when a request goes out, so the wait for an open
        // socket is skipped for it.
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        // Read before the press, so the bytes locksim receives can be rebuilt from the same
        // inputs.
        LockCardRequest r = request();
        QCOMPARE(r.room, QString("101"));
        m_form->btnKartBas->click();
        // Waiting for the count first, then retrying the comparison, allows for the last record
        // still being stored when the count is reached.
        QVERIFY(m_sim->waitForRequests(int(requests.size())));
        QTRY_COMPARE(kinds(m_sim->requests()), requests);
        QTRY_VERIFY(!m_form->Busy());
        const QJsonObject last = m_sim->requests().last();
        if (switchKey.startsWith("Vings")) {
            // The record is rebuilt with the controller names the window is expected to send.
            QCOMPARE(hexOf(last), VingCardRecord::CheckinRecord(r, [] {
                         VingCardRecord::Settings s;
                         s.controllerName = "RESEPSIYON";
                         s.controllerLastName = "OSTREL";
                         return s;
                     }()));
        } else if (switchKey.startsWith("Kale")) {
            QCOMPARE(hexOf(last), KaleMessage::KaleCheckinMessage(r, {}, Workstation()));
        } else if (switchKey.startsWith("Brasco")) {
            QCOMPARE(hexOf(last), BrascoMessage::Checkin(r, {}, Workstation()));
        } else if (switchKey.startsWith("Inhova")) {
            QCOMPARE(hexOf(last), InhovaFrame::Checkin(r, {}, Workstation()));
        } else {
            QCOMPARE(last.value("fields").toObject().value("RN").toString(), QString("101"));
        }
        if (!dialog.isEmpty()) {
            QTRY_VERIFY(shown.contains(dialog));
            // A made card shows ready followed by the text that came back.
            QVERIFY(m_form->LMsg->text().startsWith(ready() + "  Gelen Bilgi: "));
        }
        QTRY_COMPARE(m_hotel->card(5001), card);
        QTRY_COMPARE(m_hotel->keys(5001), keys);
        // The write goes only to the chosen stay.
        QCOMPARE(m_hotel->card(5003), QString());
    }

    // Three cards are asked for. The clerk says yes to the first box and no to the second, so one
    // check-in goes out, exactly two boxes are shown, and none follows the refusal.
    void vingCardStopsWhenTheClerkSaysNo() {
        QVERIFY(startSim());
        lockOn("Vings Kart Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->cbAdet->setCurrentText("3");
        m_ui.onModal([](QDialog*) { return mrOk; });
        m_ui.onModal([](QDialog*) { return mrCancel; });
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        // Gives any request sent after the refusal time to reach locksim before the list is
        // compared.
        QTest::qWait(200);
        QCOMPARE(kinds(m_sim->requests()), (QStringList{"vingcard.login", "vingcard.checkin"}));
        QStringList asked;
        for (const auto& c : m_ui.calls())
            if (c.kind == "runModal") asked << c.text;
        QCOMPARE(asked.size(), 2);
    }

    // Three cards become the opening request, one check-in and two copies. While the sequence runs
    // the window is busy and the card button disabled. The exchange log has three sent lines
    // starting with STX: the check-in and the two copies.
    void inhovaThreeCardsAreOneCheckInAndTwoCopies() {
        QVERIFY(startSim());
        lockOn("Inhova TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->cbAdet->setCurrentText("3");
        m_form->btnKartBas->click();
        QVERIFY(m_form->Busy()); // the buttons wait for the sequence
        QVERIFY(!m_form->btnKartBas->isEnabled());
        QTRY_VERIFY(!m_form->Busy());
        QVERIFY(m_sim->waitForRequests(4));
        QCOMPARE(kinds(m_sim->requests()),
                 (QStringList{"inhova.enq", "inhova.checkin", "inhova.copy", "inhova.copy"}));
        QFile log(m_hotel->home() + "Actions/" + InhovaFrame::LogFileName(kToday, Workstation()));
        QTRY_VERIFY(log.exists());
        // The lambda is called in place. QTRY_VERIFY evaluates the whole expression again at each
        // retry, so the log is read afresh each time.
        QTRY_VERIFY([&] {
            QFile f(log.fileName());
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll()).count("Giden:<STX>") == 3;
        }());
    }

    // With two systems on at once the window refuses to connect at all. It shows the refusal, and
    // no request reaches locksim.
    void vingCardAndKaleTogetherAreRefused() {
        QVERIFY(startSim());
        lockOn("Vings Kart Aktif");
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        // Leaves time for any connection attempt to start, so the check below would catch one.
        QTest::qWait(200);
        QVERIFY(!m_form->SckClient->isOpen() && !m_form->SckClient->isOpening());
        QVERIFY(m_ui.texts().contains(
            QString::fromUtf8("Aynı Anda Hem VingKart Hemde Kale TCP Aktif Olamaz!\rKontrol Ediniz!")));
        QVERIFY(m_sim->requests().isEmpty());
    }

    // The port setting is changed to text after the data module exists but before the window is
    // created. The window then falls back to port 3015 and keeps the configured host.
    void portThatIsNotANumber() {
        lockOn("Kale TCP Aktif");
        m_hotel->setting("Kapi Kart", "Server IP Adresi", "127.0.0.1");
        m_fsdm = std::make_unique<TFSDM>();
        m_hotel->setting("Kapi Kart", "Server Port", "abc");
        m_form = std::make_unique<TFOstrel>();
        m_form->create();
        m_form->show();
        QCOMPARE(m_form->SckClient->port(), quint16(3015));
        QCOMPARE(m_form->SckClient->host(), QString("127.0.0.1"));
    }

    // Expected check-in shown for stay 5001 against the clock. A stay that began on an earlier day
    // shows today at the clock's minute with the seconds dropped, so 10:00:40 shows 10:00. A stay
    // beginning today shows its own 14:00 while the clock is earlier, and 14:35 when the clock
    // reads 14:30:40. A stay beginning tomorrow shows its own date and hour.
    void roomChosenTimes_data() {
        QTest::addColumn<QDate>("checkIn");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QDate>("shownDate");
        QTest::addColumn<QTime>("shownTime");
        // A stay already begun opens from the clock's minute, never later.
        QTest::newRow("yesterday, before the hour")
            << kToday.addDays(-1) << QTime(10, 0, 40) << kToday << QTime(10, 0);
        QTest::newRow("yesterday, after the hour")
            << kToday.addDays(-1) << QTime(15, 0) << kToday << QTime(15, 0);
        QTest::newRow("yesterday, night arrival")
            << kToday.addDays(-1) << QTime(0, 30) << kToday << QTime(0, 30);
        QTest::newRow("a week ago") << kToday.addDays(-7) << QTime(9, 15) << kToday << QTime(9, 15);
        QTest::newRow("today, before the hour") << kToday << QTime(10, 0) << kToday << QTime(14, 0);
        QTest::newRow("today, after the hour") << kToday << QTime(14, 30, 40) << kToday << QTime(14, 35);
        QTest::newRow("tomorrow") << kToday.addDays(1) << QTime(18, 0) << kToday.addDays(1) << QTime(14, 0);
    }
    void roomChosenTimes() {
        QFETCH(QDate, checkIn);
        QFETCH(QTime, now);
        QFETCH(QDate, shownDate);
        QFETCH(QTime, shownTime);
        // Only the check-in date moves. CISAATI keeps 14:00 on the new date, which is why the
        // "tomorrow" row expects 14:00.
        m_hotel->exec(QStringLiteral("UPDATE RES SET CITARIHI='%1', CISAATI='%1 14:00:00' WHERE KNO=5001")
                          .arg(checkIn.toString(Qt::ISODate)));
        m_clock.set(QDateTime(kToday, now));
        // No lock server is needed to check what a choice shows.
        startWindow(0);
        choose(5001);
        QCOMPARE(m_form->deCin->date(), shownDate);
        QCOMPARE(m_form->teCinSaati->time(), shownTime);
        QCOMPARE(m_form->deCout->date(), kToday.addDays(2));
        QCOMPARE(m_form->teCoutSaati->time(), QTime(12, 0));
        QCOMPARE(m_form->LMisafir->text(), QString("Ali Veli"));
    }

    // The drop-down's model has five named columns and, with the checked-in stays left out, holds
    // only the two reservations, sorted by state and then room. So row 1 is stay 5003, with dates
    // shown as day.month.year. Clicking rows picks stays. Turning on the checked-in stays reloads
    // the list and clears the choice.
    void roomChosenFromTheDropDown() {
        startWindow(0);
        QAbstractItemModel* rooms = m_form->cbOdaNo->model();
        QStringList header;
        for (int c = 0; c < rooms->columnCount(); ++c)
            header << rooms->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(header, (QStringList{"ODANO", "MADI1", "CITARIHI", "COUTTARIHI", "DURUM"}));
        auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < rooms->columnCount(); ++c)
                cells << rooms->index(r, c).data().toString();
            return cells.join(u'|');
        };
        // The two rows are stays 5001 and 5003; stay 5002 is checked in and left out.
        QCOMPARE(rooms->rowCount(), 2); // reservations only
        QCOMPARE(row(1), QString("103|Can Demir|15.12.2026|17.12.2026|R"));
        // At start nothing is chosen and no guest is shown.
        QCOMPARE(m_form->cbOdaNo->currentIndex(), -1);
        QCOMPARE(m_form->LMisafir->text(), QString());

        // The clerk opens the drop-down and clicks a row, then another.
        auto pick = [&](int r) {
            m_form->cbOdaNo->showPopup();
            QTRY_VERIFY(m_form->cbOdaNoGrid->isVisible());
            const QRect cell = m_form->cbOdaNoGrid->visualRect(rooms->index(r, 1));
            QTest::mouseClick(m_form->cbOdaNoGrid->viewport(), Qt::LeftButton, {}, cell.center());
            QTRY_VERIFY(!m_form->cbOdaNoGrid->isVisible());
        };
        pick(1);
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("103"));
        // The window's current record follows the click, not just the combo text.
        QCOMPARE(m_form->tRez->FieldByName("KNO")->AsInteger(), 5003);
        QCOMPARE(m_form->LMisafir->text(), QString("Can Demir"));
        QCOMPARE(m_form->deCin->date(), kToday.addDays(1));
        QCOMPARE(m_form->teCinSaati->time(), QTime(16, 0));
        QCOMPARE(m_form->deCout->date(), kToday.addDays(3));
        QCOMPARE(m_form->teCoutSaati->time(), QTime(10, 0));
        pick(0);
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("101"));
        QCOMPARE(m_form->LMisafir->text(), QString("Ali Veli"));
        QCOMPARE(m_form->deCin->date(), kToday);
        QCOMPARE(m_form->teCinSaati->time(), QTime(14, 0));

        // With the checked-in stays the list is read again and nothing stays chosen.
        m_form->cbCin->click();
        QCOMPARE(rooms->rowCount(), 3);
        QCOMPARE(row(0), QString("102|Ayşe Kaya|13.12.2026|15.12.2026|I"));
        QCOMPARE(m_form->cbOdaNo->currentIndex(), -1);
        QCOMPARE(m_form->LMisafir->text(), QString());
        pick(0);
        QCOMPARE(m_form->tRez->FieldByName("KNO")->AsInteger(), 5002);
        // Stay 5002 began yesterday, so its check-in shows today, as roomChosenTimes expects for a
        // stay already begun.
        QCOMPARE(m_form->deCin->date(), kToday);
        QCOMPARE(m_form->deCout->date(), kToday.addDays(1));
    }

    // Runs a second copy of the program with --select-reservation against the same home while the
    // window runs in this process. A known stay answers OK with code 0, an unknown one NOTFOUND
    // with 1, and anything that is not a plain number ERR with 2.
    void selectionSocket() {
        startWindow(0);
        QString program = qEnvironmentVariable("OSTREL_BINARY_DIR") + "/keycard/ostrel";
        auto send = [&](const QString& arg, QString* out) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("OSTREL_HOME", m_hotel->home());
            p.setProcessEnvironment(env);
            p.start(program, {"--select-reservation", arg});
            if (!p.waitForStarted(5000)) return -1;
            QElapsedTimer t;
            t.start();
            // Polled with qWait, so the window in this process can answer the child while it
            // waits.
            while (p.state() != QProcess::NotRunning && t.elapsed() < 10000)
                QTest::qWait(10);
            *out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
            return p.exitCode();
        };
        QString out;
        QCOMPARE(send("5002", &out), 0);
        QCOMPARE(out, QString("OK"));
        // Choosing a checked-in stay turns on the checked-in list first, so the stay can be shown.
        QVERIFY(m_form->cbCin->isChecked()); // a checked-in stay lists the checked-in stays
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("102"));
        QCOMPARE(m_form->tRez->FieldByName("KNO")->AsInteger(), 5002);
        QCOMPARE(send("9999", &out), 1);
        QCOMPARE(out, QString("NOTFOUND"));
        // An unknown number clears whatever was chosen before.
        QCOMPARE(m_form->cbOdaNo->currentIndex(), -1);
        QCOMPARE(m_form->LMisafir->text(), QString());
        QCOMPARE(send("abc", &out), 2);
        QCOMPARE(out, QString("ERR"));
        // Text after the number makes the whole argument an error, not a selection of stay 5002.
        QCOMPARE(send("5002;DROP", &out), 2);
    }

    // The check-in reply is held back 400 ms, and the clerk chooses stay 5003 meanwhile. The card
    // and key still go to stay 5001, the stay the request was made for, and stay 5003 gets
    // nothing.
    void replyAfterAnotherRoomWasChosen() {
        QVERIFY(startSim("kale.checkin delay=400\n"));
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(2));
        choose(5003); // the clerk moves on before the reply
        QTRY_COMPARE(m_hotel->card(5001), QString("100001"));
        QCOMPARE(m_hotel->keys(5001), 1);
        QCOMPARE(m_hotel->card(5003), QString());
        QCOMPARE(m_hotel->keys(5003), 0);
    }

    // The probe's port is closed before the window connects, so the connection attempt fails. The
    // status line shows error 10061 from startup, and a press then gives an error, no ready line,
    // nothing stored, and a box that mentions the code.
    void serverNotRunning() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        quint16 port = probe.serverPort();
        probe.close();
        lockOn("Kale TCP Aktif");
        startWindow(port);
        QTRY_VERIFY(m_form->LMsg->text().startsWith("Hata Oluştu! Hata Kodu: 10061"));
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTRY_VERIFY(m_form->LMsg->text().contains("Hata Oluştu!"));
        QVERIFY(!m_form->LMsg->text().contains(QString::fromUtf8("Kart Kullanıma Hazır.")));
        QCOMPARE(m_hotel->card(5001), QString());
        QCOMPARE(m_hotel->keys(5001), 0);
        QVERIFY(std::any_of(m_ui.calls().begin(), m_ui.calls().end(),
                            [](const ScriptedUiServices::Call& c) { return c.text.contains("10061"); }));
    }

    // A success reply without a card number still counts a key, but the stored card number 777
    // stays.
    void emptyKaleCardKeepsTheStoredOne() {
        QVERIFY(startSim("kale.checkin reply=<CIOK>\n"));
        m_hotel->exec("UPDATE REZKISI SET MKARTNO='777' WHERE KNO=5001");
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_COMPARE(m_hotel->keys(5001), 1);
        QCOMPARE(m_hotel->card(5001), QString("777"));
    }

    // Every check-in is answered with error -18. The window then sends a checkout and tries the
    // check-in once more. The second failure shows the error box, so exactly four requests go out
    // and no key is counted.
    void brascoRetriesOnceAfterMinus18() {
        QVERIFY(startSim("brasco.checkin fail=-18 times=0\n"));
        lockOn("Brasco TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(m_ui.texts().join('|').contains(QString::fromUtf8("İşlem Gerçekleşmedi! Hata : ")));
        QTRY_VERIFY(!m_form->Busy());
        // Gives a third check-in, if one were sent, time to arrive before the list is compared.
        QTest::qWait(150);
        QCOMPARE(kinds(m_sim->requests()),
                 (QStringList{"brasco.login", "brasco.checkin", "brasco.checkout", "brasco.checkin"}));
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // Whatever happens to the first guest's request, the next guest's reply is written to the
    // next guest, and nothing reaches the first one.
    void wrongGuestNeverWritten_data() {
        // Each row sets the system, locksim's script for the first guest's check-in, whether a
        // card read comes first, how long to wait for a late reply, and the card numbers expected
        // afterwards for stays 5001 and 5003.
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<int>("settleMs"); // time for a late reply to come
        // locksim draws a card number for every check-in it answers, late, or not at all
        QTest::addColumn<QString>("card5001");
        QTest::addColumn<QString>("card5003");
        // A failure or a hang-up draws no number, so the next guest gets the first one, 100001; a
        // silent or late check-in draws one, so the next guest gets 100002.
        QTest::newRow("kale failure") << "Kale TCP Aktif"
                                      << "kale.checkin fail\n"
                                      << false << 0 << ""
                                      << "100001";
        QTest::newRow("kale silent") << "Kale TCP Aktif"
                                     << "kale.checkin silent\n"
                                     << false << 0 << ""
                                     << "100002";
        QTest::newRow("kale close") << "Kale TCP Aktif"
                                    << "kale.checkin close\n"
                                    << false << 0 << ""
                                    << "100001";
        // The reply comes at 1500 ms. The request is given up at 500 ms, and the 1200 ms settle
        // reaches about 1700 ms, so the late reply has come before stay 5003 is chosen.
        QTest::newRow("kale late") << "Kale TCP Aktif"
                                   << "kale.checkin delay=1500\n"
                                   << false << 1200 << ""
                                   << "100002";
        QTest::newRow("brasco failure") << "Brasco TCP Aktif"
                                        << "brasco.checkin fail\n"
                                        << false << 0 << ""
                                        << "100001";
        QTest::newRow("brasco silent") << "Brasco TCP Aktif"
                                       << "brasco.checkin silent\n"
                                       << false << 0 << ""
                                       << "100002";
        QTest::newRow("hafele failure") << "Hafele TCP Aktif"
                                        << "hafele.checkin fail\n"
                                        << false << 0 << ""
                                        << "100001";
        QTest::newRow("hafele late") << "Hafele TCP Aktif"
                                     << "hafele.checkin delay=1500\n"
                                     << false << 1200 << ""
                                     << "100002";
        // "Oku" before anything connected opens the connection; its reply is a read's.
        QTest::newRow("hafele read first") << "Hafele TCP Aktif"
                                           << "" << true << 0 << "100001"
                                           << "100002";
    }
    // The first guest's request fails, stays silent, loses its connection or comes late. The
    // second guest's card must then be stored on stay 5003 with the expected number, and stay 5001
    // must get a card only in the row that expects one.
    void wrongGuestNeverWritten() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(bool, readFirst);
        QFETCH(int, settleMs);
        QFETCH(QString, card5001);
        QFETCH(QString, card5003);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        // 500 ms is shorter than the late rows' 1500 ms delay, so those requests are given up
        // before their reply comes.
        replyTimeout(500);
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        if (readFirst) {
            // "Oku" is pressed before anything has connected. The read opens the connection, and
            // its reply must not be taken for a card.
            m_form->cxButton1->click();
            QVERIFY(m_sim->waitForRequests(1));
            QCOMPARE(kinds(m_sim->requests()), QStringList{"hafele.read"});
            QTRY_VERIFY(!m_form->Busy());
        }
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(1));
        QTRY_VERIFY(!m_form->Busy()); // answered, failed or given up
        // Lets a late reply for stay 5001 arrive before the clerk moves to stay 5003.
        QTest::qWait(settleMs);
        choose(5003);
        m_form->btnKartBas->click();
        QTRY_COMPARE(m_hotel->keys(5003), 1);
        QCOMPARE(m_hotel->card(5003), card5003);
        QTRY_VERIFY(!m_form->Busy());
        // A second settle after the second card catches any late reply that would still write to
        // stay 5001.
        QTest::qWait(settleMs);
        QCOMPARE(m_hotel->card(5001), card5001);
        // A key is counted only where a card number is expected.
        QCOMPARE(m_hotel->keys(5001), card5001.isEmpty() ? 0 : 1);
        QCOMPARE(m_hotel->keys(5003), 1);
    }

    // The check-in is never answered and the timeout is 300 ms. The window stays busy with the
    // button disabled, then shows the no-reply text, logs it and drops the connection, and counts
    // no key.
    void timedOutRequestIsReported() {
        QVERIFY(startSim("hafele.checkin silent\n"));
        lockOn("Hafele TCP Aktif");
        replyTimeout(300);
        startWindow(m_sim->port());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_form->Busy());
        QVERIFY(!m_form->btnKartBas->isEnabled()); // no second request before this one is settled
        QTRY_VERIFY(!m_form->Busy());
        QCOMPARE(m_form->LMsg->text(), noReply());
        QVERIFY(logText("Hafele.log").contains("Cevap Gelmedi:"));
        QVERIFY(!m_form->SckClient->isOpen()); // a late reply cannot come on a new connection
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // A reply still half-received when its request is given up goes with the connection: it
    // does not come out afterwards as though the card had been made.
    void halfReplyGoesWithTheConnection() {
        // The reply is held until the framer's idle time ends, and the 100 ms timeout gives the
        // request up first. Waiting IdleMs plus 150 ms afterwards proves the fragment never turns
        // into a success box or a key.
        QVERIFY(startSim("kale.checkin reply=<CIOK>\n")); // whole only once the idle time is over
        lockOn("Kale TCP Aktif");
        replyTimeout(100);
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(LockReplyFramer::IdleMs + 150);
        QCOMPARE(m_form->LMsg->text(), noReply());
        QVERIFY(!shown(QString::fromUtf8("Anahtar Kullanıma Hazır!")));
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // After the server hung up, the next card opens a new connection: the opening message goes
    // first there, then the card.
    void openingFirstAfterReconnect_data() {
        // After locksim hangs up following the check-in, the next press opens connection 2. Its
        // requests must begin with the system's opening or log-in message and then carry the
        // check-in.
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("kale") << "Kale TCP Aktif"
                              << "kale.checkin close\n"
                              << QStringList{"kale.opening", "kale.checkin"};
        QTest::newRow("brasco") << "Brasco TCP Aktif"
                                << "brasco.checkin close\n"
                                << QStringList{"brasco.login", "brasco.checkin"};
        QTest::newRow("inhova") << "Inhova TCP Aktif"
                                << "inhova.checkin close\n"
                                << QStringList{"inhova.enq", "inhova.checkin"};
    }
    // The conn field numbers locksim's connections from 1, so only requests on the second
    // connection are collected. The system that records no key expects 0.
    void openingFirstAfterReconnect() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(QStringList, second);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(2));
        // The window must see the hang-up before the second press, so the press has to open a new
        // connection.
        QTRY_VERIFY(!m_form->SckClient->isOpen());
        QTRY_VERIFY(!m_form->Busy());
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(4));
        QStringList onSecond;
        for (const QJsonObject& r : m_sim->requests())
            if (r.value("conn").toInt() == 2)
                onSecond << r.value("protocol").toString() + u'.' + r.value("kind").toString();
        QCOMPARE(onSecond, second);
        QTRY_COMPARE(m_hotel->keys(5001), switchKey.startsWith("Inhova") ? 0 : 1);
    }

    // An error reply is shown even when no card request waits for it.
    void errorRepliesShown_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("brasco log-in refused")
            << "Brasco TCP Aktif"
            << "brasco.login fail=-5\n"
            << QString::fromUtf8("İşlem Gerçekleşmedi! Hata : <START><ERR><-5><END>");
        QTest::newRow("inhova error at connect")
            << "Inhova TCP Aktif"
            << "inhova.enq reply=\\x02\\xb3E7\\xb3\\x03\\r\n"
            << QString::fromUtf8("İşlem Gerçekleşmedi! Hata : \x02³E7³\x03\r");
    }
    void errorRepliesShown() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(QString, message);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        startWindow(m_sim->port());
        QTRY_VERIFY(shown(message));
        QVERIFY(m_form->LMsg->text().startsWith("Gelen Bilgi: "));
    }

    // "Oku" after a card: the card's information in one box, nothing written, and the read is
    // in the exchange log like every other request.
    void readShowsTheCardOnly_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("readSent");
        QTest::newRow("inhova") << "Inhova TCP Aktif" << inhovaLog()
                                << QString::fromUtf8(
                                       "Kart Bilgileri :\r\rOda No: 00101\rSon Tarih: 16/12/2026\r"
                                       "Son Saat: 12:00\r")
                                << TFOstrel::Printable("Giden:" + Win1254::decode(InhovaFrame::Read({})));
        QTest::newRow("hafele") << "Hafele TCP Aktif"
                                << "Hafele.log"
                                << "Kart Bilgileri :100001"
                                << "<OC>RC</OC>";
    }
    void readShowsTheCardOnly() {
        QFETCH(QString, switchKey);
        QFETCH(QString, log);
        QFETCH(QString, info);
        QFETCH(QString, readSent);
        QVERIFY(startSim());
        lockOn(switchKey);
        startWindow(m_sim->port());
        choose(5001);
        // Handlers are queued before the press, so the boxes of the card and of the read are both
        // answered and recorded.
        clerk();
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTRY_VERIFY(!m_boxes.isEmpty());
        const int keys = m_hotel->keys(5001);
        const QString card = m_hotel->card(5001);
        // Only boxes after this count belong to the read.
        const int boxesBefore = int(m_boxes.size());
        m_form->cxButton1->click();
        // Waits for both the reply's log line and its box, which may come in either order.
        QTRY_VERIFY(logText(log).contains("Gelen:") && m_boxes.size() > boxesBefore);
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(100);
        QCOMPARE(m_boxes.mid(boxesBefore), QStringList{info});
        QCOMPARE(m_hotel->keys(5001), keys);
        QCOMPARE(m_hotel->card(5001), card);
        // Log lines end with CR LF, so the split on that pair gives whole entries.
        const QStringList lines = logText(log).split("\r\n");
        const auto read = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.contains("=Giden:") && l.contains(readSent);
        });
        QVERIFY2(read != lines.end(), qPrintable(logText(log)));
        QVERIFY(!logText(log).contains(QChar(0x04))); // the document's EOT is written out
    }

    // A request that never reached the server is reported as such: never "ready", nothing
    // written, and the exchange log says it was not sent.
    void noLostMessages_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("serverUp"); // up, but hangs up on every request
        QTest::newRow("inhova, server down") << "Inhova TCP Aktif" << inhovaLog() << false;
        QTest::newRow("inhova, server hangs up") << "Inhova TCP Aktif" << inhovaLog() << true;
        QTest::newRow("hafele, server down") << "Hafele TCP Aktif"
                                             << "Hafele.log" << false;
        QTest::newRow("hafele, server hangs up") << "Hafele TCP Aktif"
                                                 << "Hafele.log" << true;
    }
    void noLostMessages() {
        QFETCH(QString, switchKey);
        QFETCH(QString, log);
        QFETCH(bool, serverUp);
        quint16 port = 0;
        if (serverUp) {
            QVERIFY(startSim("* close times=0\n"));
            port = m_sim->port();
        } else {
            // closedPort leaves nothing listening, so the window's connection attempt fails.
            port = closedPort();
        }
        lockOn(switchKey);
        startWindow(port);
        // Leaves the window time to try its connection before the stay is chosen.
        QTest::qWait(100);
        choose(5001);
        m_form->btnKartBas->click();
        // A request written before the server hung up lost its reply, not itself: the card
        // may have been made.
        const QString status = serverUp ? noReply() : QString::fromUtf8("Gönderilemedi: ");
        const QString logged =
            serverUp ? QString::fromUtf8("Cevap Gelmedi:") : QString::fromUtf8("Gönderilemedi:");
        QTRY_VERIFY(m_form->LMsg->text().startsWith(status));
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(100);
        // Checked again 100 ms after the busy state ends, so a later event cannot replace the
        // status without failing the test.
        QVERIFY2(m_form->LMsg->text().startsWith(status), qPrintable(m_form->LMsg->text()));
        QVERIFY(logText(log).contains(logged));
        if (!serverUp) QVERIFY(!logText(log).contains("Giden:"));
        if (serverUp) QVERIFY(!logText(log).contains(QString::fromUtf8("Gönderilemedi:")));
        QCOMPARE(m_hotel->card(5001), QString());
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // A success reply with the number in angle brackets, with the number bare after the tag, or
    // with no number at all. In the last case the stored 777 stays.
    void kaleCardNumberForms_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("card");
        QTest::newRow("bracketed") << "<CIOK><123456>"
                                   << "123456";
        QTest::newRow("bare") << "<CIOK>123456"
                              << "123456";
        QTest::newRow("none") << "<CIOK>"
                              << "777";
    }
    void kaleCardNumberForms() {
        QFETCH(QString, reply);
        QFETCH(QString, card);
        // The reply form goes straight into locksim's script for the check-in.
        QVERIFY(startSim("kale.checkin reply=" + reply + "\n"));
        m_hotel->exec("UPDATE REZKISI SET MKARTNO='777' WHERE KNO=5001");
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_COMPARE(m_hotel->keys(5001), 1);
        QCOMPARE(m_hotel->card(5001), card);
    }

    // A reply of 64 KB without a line break: the status line shows its start, the window keeps
    // its size, and the exchange log has it whole.
    void longReplyKeepsTheWindow() {
        const QString reply(64 * 1024, u'A');
        QVERIFY(startSim("inhova.enq reply=" + reply + "\n"));
        lockOn("Inhova TCP Aktif");
        startWindow(m_sim->port());
        const QSize before = m_form->size();
        QTRY_VERIFY(logText(inhovaLog()).contains(reply));
        QTRY_VERIFY(m_form->LMsg->text().startsWith("Gelen Bilgi: AAAA"));
        // Activating the layout and processing events lets any resize caused by the long text
        // happen before the size is compared.
        m_form->layout()->activate();
        QCoreApplication::processEvents();
        QCOMPARE(m_form->LMsg->text().size(), TFOstrel::StatusLength);
        QVERIFY(m_form->LMsg->text().endsWith(QChar(0x2026)));
        QCOMPARE(m_form->size(), before);
        QVERIFY(m_form->minimumSizeHint().width() <= before.width());
    }

    // The encoding server is stopped and started again while the program runs: the next card
    // goes out on a new connection, its opening or log-in first, and is recorded.
    void cardAfterServerRestart_data() { systemRows(); }
    // Each system makes one card, locksim is stopped, the window is seen to lose its connection,
    // and locksim restarts. The second card must then go out with the opening or log-in first, be
    // recorded, and show ready. The two systems that read cards also read after a second restart.
    void cardAfterServerRestart() {
        QFETCH(QString, switchKey);
        const QString sys = QTest::currentDataTag();
        // The same request sequence is expected before the stop and after the restart, since the
        // comparison after the restart sees only the requests made since.
        const QMap<QString, QStringList> afterRestart{{"vingcard", {"vingcard.login", "vingcard.checkin"}},
                                                      {"kale", {"kale.opening", "kale.checkin"}},
                                                      {"brasco", {"brasco.login", "brasco.checkin"}},
                                                      {"inhova", {"inhova.enq", "inhova.checkin"}},
                                                      {"hafele", {"hafele.checkin"}}};
        // These are the systems that store a card number and a key, as in cardForEachSystem.
        const bool writesBack = sys == "kale" || sys == "brasco" || sys == "hafele";
        QVERIFY(startSim());
        lockOn(switchKey);
        clerk();
        startWindow(m_sim->port());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(int(afterRestart[sys].size())));
        QTRY_VERIFY(!m_form->Busy());
        if (writesBack) QTRY_COMPARE(m_hotel->keys(5001), 1);
        // The connection must still be open after the card, so the stop below is what closes it.
        QTRY_VERIFY(m_form->SckClient->isOpen());

        m_sim->stop();
        QTRY_VERIFY(!m_form->SckClient->isOpen());
        QVERIFY(m_sim->restart());
        choose(5003);
        m_form->btnKartBas->click();
        QTRY_COMPARE(kinds(m_sim->requests()), afterRestart[sys]);
        QTRY_VERIFY(!m_form->Busy());
        if (writesBack) {
            QTRY_COMPARE(m_hotel->keys(5003), 1);
            QCOMPARE(m_hotel->card(5003), QString("100001"));
        }
        // The system without a ready line after a card, as in cardForEachSystem, is left out of
        // this check.
        if (sys != "vingcard") QTRY_VERIFY(m_form->LMsg->text().startsWith(ready()));
        QVERIFY(!m_form->LMsg->text().contains(QString::fromUtf8("Gönderilemedi")));
        QVERIFY(m_form->grab().toImage().save(testsupport::ScreenshotFolder() + "/ostrel-after-restart-" +
                                              sys + ".png"));
        // Only the two systems with card reading go on.
        if (sys != "inhova" && sys != "hafele") return;
        // "Oku" after another restart reads on a new connection as well.
        m_sim->stop();
        QTRY_VERIFY(!m_form->SckClient->isOpen());
        QVERIFY(m_sim->restart());
        m_form->cxButton1->click();
        QTRY_VERIFY(kinds(m_sim->requests()).contains(sys + ".read"));
        QTRY_VERIFY(!m_form->Busy());
        QVERIFY(m_form->LMsg->text().startsWith("Gelen Bilgi: ")); // answered
    }

    // A card whose check-out is not after its check-in is refused before anything is sent.
    void checkoutNotAfterCheckinRefused_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<int>("outMinutes"); // check-out relative to check-in
        for (const char* sys : {"Vings Kart Aktif", "Kale TCP Aktif", "Brasco TCP Aktif", "Inhova TCP Aktif",
                                "Hafele TCP Aktif"}) {
            const QString name = QString::fromLatin1(sys).section(u' ', 0, 0).toLower();
            QTest::newRow(qPrintable(name + ", a day before")) << sys << -24 * 60;
            QTest::newRow(qPrintable(name + ", the same minute")) << sys << 0;
        }
    }
    void checkoutNotAfterCheckinRefused() {
        QFETCH(QString, switchKey);
        QFETCH(int, outMinutes);
        QVERIFY(startSim());
        lockOn(switchKey);
        clerk();
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QTest::qWait(100);
        // Only requests made after this count could belong to the card.
        const int before = int(m_sim->requests().size()); // the opening messages
        // With the clock at 10:00, stay 5001 shows check-in today at 14:00. An offset of 0 sets
        // the check-out to that same minute, and -1440 sets it to 14:00 the day before.
        const QDateTime out =
            QDateTime(m_form->deCin->date(), m_form->teCinSaati->time()).addSecs(outMinutes * 60);
        m_form->deCout->setDate(out.date());
        m_form->teCoutSaati->setTime(out.time());
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
        // "Kartı Takınız" would mean the window went on to ask for the card, so it must never
        // appear.
        QVERIFY(!m_boxes.join('|').contains(QString::fromUtf8("Kartı Takınız")));
        QCOMPARE(int(m_sim->requests().size()), before);
        QVERIFY(shown(TFOstrel::CheckoutNotAfterCheckinText()));
        QCOMPARE(m_hotel->keys(5001), 0);
        QCOMPARE(m_hotel->card(5001), QString());
        QVERIFY(!m_form->LMsg->text().contains(ready()));
    }

    // While a card waits for its reply the status line says so; "ready" comes with the reply
    // that says the card was made, the time-out message when none comes.
    void statusFollowsTheReply_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("answered");
        for (const char* sys : {"kale", "brasco", "inhova", "hafele"}) {
            // Maps the short name to its switch key; the last branch catches the remaining name.
            const QString key = QString::fromLatin1(sys) == "hafele"   ? "Hafele TCP Aktif"
                                : QString::fromLatin1(sys) == "kale"   ? "Kale TCP Aktif"
                                : QString::fromLatin1(sys) == "brasco" ? "Brasco TCP Aktif"
                                                                       : "Inhova TCP Aktif";
            QTest::newRow(qPrintable(QString(sys) + ", late reply"))
                << key << QString(sys) + ".checkin delay=700\n"
                << true;
            QTest::newRow(qPrintable(QString(sys) + ", no reply"))
                << key << QString(sys) + ".checkin silent\n"
                << false;
        }
    }
    void statusFollowsTheReply() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(bool, answered);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        // 1200 ms is longer than the 700 ms delay, so the late rows are answered before the window
        // gives up.
        replyTimeout(1200);
        clerk();
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(m_form->LMsg->text().startsWith(sent()));
        QTest::qWait(400); // the reply is still on its way; the opening's may have come
        QVERIFY(m_form->LMsg->text().startsWith(sent()));
        QTRY_VERIFY(!m_form->Busy());
        if (answered) {
            QVERIFY(m_form->LMsg->text().startsWith(ready() + "  Gelen Bilgi: "));
        } else {
            QCOMPARE(m_form->LMsg->text(), noReply());
            QCOMPARE(m_hotel->keys(5001), 0);
        }
    }

    // A server that sends one reply 2,000 times: the request's boxes once, its card once, the
    // rest in the status line, and the exchange log holds the flood as one line with its count.
    void repeatingServer_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("log");
        QTest::newRow("kale") << "Kale TCP Aktif"
                              << "kale.checkin repeat=2000\n"
                              << QStringList{QString::fromUtf8("Anahtar Kullanıma Hazır!")} << 1 << "";
        QTest::newRow("brasco") << "Brasco TCP Aktif"
                                << "brasco.checkin repeat=2000\n"
                                << QStringList{QString::fromUtf8("Anahtar Kullanıma Hazır!")} << 1 << "";
        QTest::newRow("inhova") << "Inhova TCP Aktif"
                                << "inhova.checkin repeat=2000\n"
                                << QStringList{QString::fromUtf8("Kart Basıldı.")} << 0 << inhovaLog();
        QTest::newRow("hafele") << "Hafele TCP Aktif"
                                << "hafele.checkin repeat=2000\n"
                                << QStringList{QString::fromUtf8("Kart Basıldı."), "Kart Bilgileri :100001"}
                                << 1 << "Hafele.log";
        QTest::newRow("brasco error") << "Brasco TCP Aktif"
                                      << "brasco.checkin fail=-5 repeat=2000\n"
                                      << QStringList{} << 0 << "";
    }
    void repeatingServer() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(QStringList, boxes);
        QFETCH(int, keys);
        QFETCH(QString, log);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        // Far more handlers than replies, so a box per reply would be recorded in m_boxes and show
        // up in the comparison.
        clerk(3000);
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(1));
        QTRY_VERIFY(!m_form->Busy());
        // Up to 20 s, since 2000 replies take a while to arrive and be counted.
        if (!log.isEmpty()) QTRY_VERIFY_WITH_TIMEOUT(logText(log).contains(" (2000 kez)"), 20000);
        // Waits past the framer's idle time, so every reply has been handled before the boxes are
        // compared.
        QTest::qWait(LockReplyFramer::IdleMs + 300);
        QCOMPARE(m_boxes, boxes);
        // The error row shows no confirm box. Its error is one box of another kind, counted here.
        if (script.contains("fail")) QCOMPARE(boxesShown(), 1); // the error, once
        QCOMPARE(m_hotel->keys(5001), keys);
        QVERIFY(m_form->LMsg->text().startsWith("Gelen Bilgi: "));
        if (!log.isEmpty()) {
            // Writes buffered entries to the files before they are read.
            FlushActionLogs();
            QCOMPARE(logText(log).count("=Gelen:"), log == inhovaLog() ? 2 : 1); // Inhova: and its ENQ
            // A flood written line by line would be far larger than 4000 characters.
            QVERIFY(logText(log).size() < 4000);
        }
    }

    // An exchange log that reaches its size in the settings is set aside and a new one begun.
    void exchangeLogIsSetAside() {
        QVERIFY(startSim());
        lockOn("Inhova TCP Aktif");
        m_hotel->setting("Kapi Kilit", "Log Dosyasi Siniri (KB)", "1");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        clerk();
        m_form->cbAdet->setCurrentText("9");
        m_form->btnKartBas->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->Busy(), 20000);
        const QString path = m_hotel->home() + "Actions/" + inhovaLog();
        const QString aside = IniLogFile::RotatedPath(path);
        QVERIFY(QFile::exists(aside));
        QVERIFY(QFileInfo(path).size() < 1024 + 200);
        QVERIFY(QFileInfo(aside).size() < 1024 + 200);
        QVERIFY(logText(inhovaLog()).contains("=Gelen:"));
    }

    // Cards made as the day turns: each exchange-log line is in the log of the day it is
    // stamped with, wherever the turn falls among the clock's readings (the clock moves on a
    // millisecond at each reading, the turn one reading earlier for each card).
    void exchangeLogLinesKeepTheirDay() {
        QVERIFY(startSim());
        lockOn("Inhova TCP Aktif");
        clerk(200);
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        const QDateTime last(kToday, QTime(23, 59, 59, 999));
        for (int early = 0; early < 12; ++early) {
            TickingClock clock(last.addMSecs(-early));
            // Each ticking clock lives only inside the loop, so the fixed clock is put back once
            // the card's sequence has ended.
            SetAppClock(&clock);
            m_form->btnKartBas->click();
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->Busy(), 20000);
            SetAppClock(&m_clock);
        }
        FlushActionLogs();
        int lines = 0;
        for (const QDate& day : {kToday, kToday.addDays(1)}) {
            const QString text = logText(InhovaFrame::LogFileName(day, Workstation()));
            for (const QString& line : text.split(u'\n')) {
                // Skips lines that are not entries: those without '=' and the section headers that
                // start with '['.
                if (!line.contains(u'=') || line.startsWith(u'[')) continue;
                ++lines;
                // Every entry must begin with the date text of the log's own day.
                QVERIFY2(line.startsWith(Workstation().dateText(day)),
                         qPrintable(day.toString() + ": " + line));
            }
        }
        // Twelve cards with a sent and an answered line each make at least 24 entries over both
        // days.
        QVERIFY(lines >= 24); // sent and answered, for each card
    }

    // Control and other unprintable bytes of a reply are written out in the status line; its
    // tool tip holds the whole text.
    void statusLineShowsBytesReadably_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("starts");
        QTest::newRow("vingcard record")
            << "Vings Kart Aktif"
            << "" << QString::fromUtf8("Gelen Bilgi: UUUUªªªª<0x01><0x00><ENQ><0x00>");
        QTest::newRow("control bytes") << "Inhova TCP Aktif"
                                       << "inhova.enq reply=\\x02AB\\x8F\\x1B\\x0396\\r\n"
                                       << "Gelen Bilgi: <STX>AB<0x8F><0x1B><ETX>";
    }
    void statusLineShowsBytesReadably() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(QString, starts);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        clerk();
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        // One system answers only a card request, so the card button is pressed for it; the
        // other's reply comes to the opening message.
        if (switchKey.startsWith("Vings")) m_form->btnKartBas->click();
        QTRY_COMPARE(m_form->LMsg->text().left(starts.size()), starts);
        const QString text = m_form->LMsg->text();
        for (QChar c : text)
            QVERIFY2(c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() < 0xA0),
                     qPrintable(QString::number(c.unicode(), 16)));
        QString tip = m_form->LMsg->toolTip();
        tip.remove(u'\n');
        QVERIFY(tip.startsWith(starts));
        if (switchKey.startsWith("Vings")) {
            // 577 bytes: more than the line shows, all of it in the tip
            QVERIFY(text.endsWith(QChar(0x2026)));
            // Builds the record locksim answers: RecordSize(5) zero bytes, the header written in,
            // and 'I' at offset 18. The tip must be that whole record in printable form.
            QByteArray record(VingCardRecord::RecordSize(5), '\0'); // what locksim answers
            VingCardRecord::RecordHeader(5, record);
            record[18] = 'I';
            QCOMPARE(tip, TFOstrel::Printable("Gelen Bilgi: " + Win1254::decode(record)));
        }
    }

    // What is stored comes first: when the first box of a reply shows, the card is already on
    // the reservation.
    void cardStoredBeforeTheBox_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::newRow("kale") << "Kale TCP Aktif";
        QTest::newRow("brasco") << "Brasco TCP Aktif";
        QTest::newRow("hafele") << "Hafele TCP Aktif";
    }
    void cardStoredBeforeTheBox() {
        QFETCH(QString, switchKey);
        QVERIFY(startSim());
        lockOn(switchKey);
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QStringList atFirstBox;
        // The handler reads the database at the moment the box opens and records the box's text,
        // the card number and the key count.
        m_ui.onModal([&](QDialog* d) {
            atFirstBox << qobject_cast<TFConfirmMsgForm*>(d)->MessageText << m_hotel->card(5001)
                       << QString::number(m_hotel->keys(5001));
            return int(mrOk);
        });
        m_form->btnKartBas->click();
        QTRY_VERIFY(!atFirstBox.isEmpty());
        QCOMPARE(atFirstBox.mid(1), (QStringList{"100001", "1"}));
    }

    // Maps a short system name to its switch key. Any name not listed gets the last system's key.
    static QString keyOf(const char* sys) {
        const QString s = QString::fromLatin1(sys);
        return s == "vingcard" ? "Vings Kart Aktif"
               : s == "kale"   ? "Kale TCP Aktif"
               : s == "brasco" ? "Brasco TCP Aktif"
               : s == "inhova" ? "Inhova TCP Aktif"
                               : "Hafele TCP Aktif";
    }
    // The systems whose exchange log these tests read. The rest give an empty string, and log
    // checks are then skipped.
    static QString logOf(const QString& switchKey) {
        return switchKey.startsWith("Inhova")   ? inhovaLog()
               : switchKey.startsWith("Hafele") ? QStringLiteral("Hafele.log")
                                                : QString();
    }
    // How many recorded requests have this "protocol.kind".
    int requestsOf(const QString& kind) const { return int(kinds(m_sim->requests()).count(kind)); }
    // The window on locksim with one system on and the first stay chosen.
    void openOn(const QString& switchKey, const QString& script = {}) {
        QVERIFY(startSim(script));
        lockOn(switchKey);
        clerk();
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QTest::qWait(100); // the opening messages answered
    }

    // The server took the card request and hung up before its reply: the card may be made.
    void lostReplyIsNotNotSent_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        for (const char* sys : {"kale", "brasco", "inhova", "hafele"})
            QTest::newRow(qPrintable(QString(sys) + ", before the reply")) << keyOf(sys) << ".checkin close";
        // Hung up inside a reply that says where it ends: the piece is no reply.
        QTest::newRow("kale, inside the card number") << keyOf("kale") << ".checkin dropat=9";
        QTest::newRow("brasco, before <END>") << keyOf("brasco") << ".checkin dropat=28";
        QTest::newRow("inhova, before the check digits") << keyOf("inhova") << ".checkin dropat=8";
        QTest::newRow("hafele, before EOT") << keyOf("hafele") << ".checkin dropat=120";
    }
    void lostReplyIsNotNotSent() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        // The switch key's first word in lower case is locksim's protocol name here, so "X TCP
        // Aktif" gives "x" and the script line "x.checkin close".
        const QString sys = switchKey.section(u' ', 0, 0).toLower();
        openOn(switchKey, sys + script + u'\n');
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTRY_VERIFY(m_form->LMsg->text().startsWith(noReply()));
        // The status line names the socket error code as well as saying no reply came.
        QVERIFY2(m_form->LMsg->text().contains("Hata Kodu: 10054"), qPrintable(m_form->LMsg->text()));
        QTest::qWait(100);
        // Checked again after 100 ms, so nothing arriving later turns the lost reply into another
        // status.
        QVERIFY2(m_form->LMsg->text().startsWith(noReply()), qPrintable(m_form->LMsg->text()));
        const QString log = logOf(switchKey);
        if (!log.isEmpty()) {
            QVERIFY(logText(log).contains("Giden:"));
            QVERIFY(logText(log).contains("Cevap Gelmedi:"));
            QVERIFY2(!logText(log).contains(QString::fromUtf8("Gönderilemedi:")), qPrintable(logText(log)));
        }
        // The socket's box in the clerk's language.
        QVERIFY2(m_ui.texts().contains(
                     QString::fromUtf8("Soket hatası 10054: Kilit sunucusu bağlantıyı kapattı.")),
                 qPrintable(m_ui.texts().join('|')));
        // No key is counted, since the card may or may not have been made.
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // A reply that pauses on its way (a resent segment) is handled once, whole.
    void pausedReplyStaysWhole_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QStringList>("boxes");
        const QString failed = QString::fromUtf8("İşlem Gerçekleşmedi! Hata : ");
        // <CIOK><1000 | 01>
        QTest::newRow("kale, inside the card number")
            << keyOf("kale") << "kale.checkin pause=400 at=10\n"
            << "100001" << 1 << QStringList{QString::fromUtf8("Anahtar Kullanıma Hazır!")};
        QTest::newRow("kale, inside the tag")
            << keyOf("kale") << "kale.checkin pause=400 at=3\n"
            << "100001" << 1 << QStringList{QString::fromUtf8("Anahtar Kullanıma Hazır!")};
        QTest::newRow("brasco") << keyOf("brasco") << "brasco.checkin pause=400\n"
                                << "100001" << 1
                                << QStringList{QString::fromUtf8("Anahtar Kullanıma Hazır!")};
        // STX ³CI³ | E1³ ETX check CR: the error is the reply's, never "Kart Basıldı."
        QTest::newRow("inhova error") << keyOf("inhova") << "inhova.checkin fail pause=400 at=5\n"
                                      << "" << 0 << QStringList{failed};
        // STX ³CI³0³ ETX | check CR
        QTest::newRow("inhova, before the check digits")
            << keyOf("inhova") << "inhova.checkin pause=400 at=8\n"
            << "" << 0 << QStringList{QString::fromUtf8("Kart Basıldı.")};
        QTest::newRow("hafele") << keyOf("hafele") << "hafele.checkin pause=400\n"
                                << "100001" << 1
                                << QStringList{QString::fromUtf8("Kart Basıldı."),
                                               QString::fromUtf8("Kart Bilgileri :100001")};
    }
    void pausedReplyStaysWhole() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(QString, card);
        QFETCH(int, keys);
        QFETCH(QStringList, boxes);
        openOn(switchKey, script);
        const QString log = logOf(switchKey);
        // Received lines so far, mostly from the opening messages, so only the reply to this card
        // is counted.
        const qsizetype replies = log.isEmpty() ? 0 : logText(log).count("=Gelen:");
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(LockReplyFramer::IdleMs + 200);
        QStringList seen = m_boxes;
        // Errors may come as message boxes or shown messages rather than confirm forms, so all
        // three are gathered.
        for (const ScriptedUiServices::Call& c : m_ui.calls())
            if (c.kind == "messageBox" || c.kind == "showMessage") seen << c.text;
        for (QString& t : seen)
            if (t.startsWith(QString::fromUtf8("İşlem Gerçekleşmedi! Hata : ")))
                t = QString::fromUtf8("İşlem Gerçekleşmedi! Hata : ");
        QCOMPARE(seen, boxes);
        QCOMPARE(m_hotel->card(5001), card);
        QCOMPARE(m_hotel->keys(5001), keys);
        // A first box that is not an error means the card was made, and only then may the status
        // line start with ready.
        const bool made = !boxes.first().startsWith(QString::fromUtf8("İşlem"));
        QCOMPARE(m_form->LMsg->text().startsWith(ready()), made);
        if (!log.isEmpty()) QCOMPARE(logText(log).count("=Gelen:"), replies + 1);
    }

    // A Häfele reply for another transaction is never this guest's.
    void otherTransactionNotThisGuest_data() {
        QTest::addColumn<bool>("read");
        QTest::newRow("check-in") << false;
        QTest::newRow("read") << true;
    }
    void otherTransactionNotThisGuest() {
        QFETCH(bool, read);
        openOn(keyOf("hafele"), read ? "hafele.read tn=999999\n" : "hafele.checkin tn=999999\n");
        // The timeout is set in the database after the window opened. The no-reply line checked at
        // the end shows that this request timed out.
        replyTimeout(800);
        m_hotel->exec("UPDATE REZKISI SET MKARTNO='777' WHERE KNO=5001");
        // Texts so far, so only texts added by this request are checked. No box may appear for the
        // foreign reply.
        const int before = int(m_ui.texts().size());
        if (read)
            m_form->cxButton1->click();
        else
            m_form->btnKartBas->click();
        QTRY_VERIFY(logText("Hafele.log").contains("<TN>999999</TN>"));
        QTRY_VERIFY(m_form->LMsg->text().contains("999999"));
        QString tip = m_form->LMsg->toolTip();
        tip.remove(u'\n');
        // For a check-in the tool tip must end with the text saying the reply was not recorded.
        QVERIFY2(read || tip.endsWith(LockRequestQueue::NotRecordedText()), qPrintable(tip));
        QVERIFY(m_form->Busy()); // its own reply is still awaited
        QTRY_VERIFY(!m_form->Busy());
        QCOMPARE(m_ui.texts().mid(before), QStringList{});
        QCOMPARE(m_hotel->card(5001), QString("777"));
        QCOMPARE(m_hotel->keys(5001), 0);
        QVERIFY(logText("Hafele.log").contains("Cevap Gelmedi:"));
    }

    // No card for a stay that has already ended, however the dates were moved.
    void endedStayRefused_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<int>("outMinutes"); // check-out relative to the clock (10:00)
        for (const char* sys : {"vingcard", "kale", "brasco", "inhova", "hafele"}) {
            QTest::newRow(qPrintable(QString(sys) + ", yesterday")) << keyOf(sys) << -24 * 60;
            QTest::newRow(qPrintable(QString(sys) + ", an hour ago")) << keyOf(sys) << -60;
            QTest::newRow(qPrintable(QString(sys) + ", this minute")) << keyOf(sys) << 0;
        }
    }
    void endedStayRefused() {
        QFETCH(QString, switchKey);
        QFETCH(int, outMinutes);
        openOn(switchKey);
        const int before = int(m_sim->requests().size());
        // With the clock at 10:00, -60 gives a check-out at 09:00 today and a check-in at 09:00
        // two days before. A check-out at 10:00 itself counts as ended too.
        const QDateTime out = ClockNow().addSecs(outMinutes * 60);
        const QDateTime in = out.addDays(-2);
        m_form->deCin->setDate(in.date());
        m_form->teCinSaati->setTime(in.time());
        m_form->deCout->setDate(out.date());
        m_form->teCoutSaati->setTime(out.time());
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
        QCOMPARE(int(m_sim->requests().size()), before);
        QVERIFY2(shown(TFOstrel::StayEndedText()), qPrintable(m_ui.texts().join('|')));
        QVERIFY(!m_boxes.join('|').contains(QString::fromUtf8("Kartı Takınız")));
        QCOMPARE(m_hotel->keys(5001), 0);
        QVERIFY(!m_form->LMsg->text().contains(ready()));
    }

    // A name stored with combining marks reaches the lock composed, cut to its length after.
    void decomposedNameReachesTheLock_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sent");
        const QString name = QString::fromUtf8("Ayşe Gül Çağlayan");
        const QString longName = QString::fromUtf8("Ayşe Gül Çağlayan Yılmazoğlu");
        for (const char* sys : {"kale", "brasco"}) {
            QTest::newRow(qPrintable(QString(sys) + ", name")) << keyOf(sys) << name << "name" << name;
            QTest::newRow(qPrintable(QString(sys) + ", cut at 20"))
                << keyOf(sys) << longName << "name" << longName.left(20);
        }
        QTest::newRow("vingcard, name") << keyOf("vingcard") << name << "name" << name;
        QTest::newRow("vingcard, first name") << keyOf("vingcard") << longName << "firstName" << longName;
    }
    void decomposedNameReachesTheLock() {
        QFETCH(QString, switchKey);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, sent);
        // Decomposing a letter such as ş into s plus a combining mark makes the string longer,
        // which the next line checks so the row really tests something.
        const QString decomposed = stored.normalized(QString::NormalizationForm_D);
        QVERIFY(decomposed.size() > stored.size());
        m_hotel->exec("UPDATE RES SET MADI1='" + decomposed + "' WHERE KNO=5001");
        openOn(switchKey);
        m_form->btnKartBas->click();
        // Waits for exactly one check-in of this system. One switch key's first word differs from
        // locksim's protocol name, hence the replace.
        QTRY_VERIFY(requestsOf(switchKey.section(u' ', 0, 0).toLower().replace("vings", "vingcard") +
                               ".checkin") == 1);
        const QJsonObject last = m_sim->requests().last();
        QCOMPARE(last.value("fields").toObject().value(field).toString(), sent);
        // A '?' in the bytes would mean a character could not be encoded and was replaced.
        QVERIFY(!hexOf(last).contains('?'));
    }

    // "Kopya kart" is offered only where a card can be copied; elsewhere the clerk is asked.
    void copyMarkOnlyWhereACopyIsMade_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<bool>("enabled");
        for (const char* sys : {"vingcard", "kale", "brasco", "hafele"})
            QTest::newRow(sys) << keyOf(sys) << false;
        QTest::newRow("inhova") << keyOf("inhova") << true;
    }
    void copyMarkOnlyWhereACopyIsMade() {
        QFETCH(QString, switchKey);
        QFETCH(bool, enabled);
        openOn(switchKey);
        QCOMPARE(m_form->cbKopya->isEnabled(), enabled);
        m_form->cbKopya->click(); // as the clerk's click: nothing when it is not enabled
        QCOMPARE(m_form->cbKopya->isChecked(), enabled);
    }
    // Two systems are on, and only one makes copies. With the copy mark set, the clerk is asked
    // once about the other. No sends nothing; yes sends that system a check-in and the copying
    // system a copy.
    void copyMarkWithACopylessSystemAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("no") << false << QStringList{};
        QTest::newRow("yes") << true << QStringList{"kale.checkin", "inhova.copy"};
    }
    void copyMarkWithACopylessSystemAsks() {
        QFETCH(bool, yes);
        QFETCH(QStringList, cards);
        QVERIFY(startSim());
        lockOn(keyOf("kale"));
        lockOn(keyOf("inhova"));
        QStringList asked;
        // Registered before clerk's handlers, so this one answers the copy question; later boxes
        // go to clerk.
        m_ui.onModal([&](QDialog* d) {
            asked << qobject_cast<TFConfirmMsgForm*>(d)->MessageText;
            return yes ? int(mrOk) : int(mrCancel);
        });
        clerk();
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QVERIFY(m_form->cbKopya->isEnabled());
        m_form->cbKopya->click(); // as the clerk's click: nothing when it is not enabled
        QVERIFY(m_form->cbKopya->isChecked());
        QTest::qWait(100);
        // Only requests made after this count belong to the press.
        const int before = int(m_sim->requests().size());
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].contains("Kale"));
        QCOMPARE(kinds(m_sim->requests().mid(before)), cards);
    }

    // "Oku" where no system that is on reads cards tells the clerk so.
    void readWithoutCardReading_data() {
        QTest::addColumn<QString>("switchKey");
        for (const char* sys : {"vingcard", "kale", "brasco"})
            QTest::newRow(sys) << keyOf(sys);
    }
    void readWithoutCardReading() {
        QFETCH(QString, switchKey);
        openOn(switchKey);
        const int before = int(m_sim->requests().size());
        m_form->cxButton1->click();
        QTest::qWait(200);
        QCOMPARE(m_form->LMsg->text(), TFOstrel::NoCardReadingText());
        QCOMPARE(int(m_sim->requests().size()), before);
        QVERIFY(!m_form->Busy());
    }

    // A card number that does not fit, or cannot be printed, is not stored and no key counted;
    // one that fits is stored with its key, both or neither.
    void cardNumberThatDoesNotFit_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("card");   // as the script gives it
        QTest::addColumn<QString>("stored"); // MKARTNO afterwards
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("storeFails"); // the key count's UPDATE fails
        // A number of exactly 50 characters, the longest that is stored.
        const QString fits = QString(50, u'7');
        for (const char* sys : {"kale", "brasco", "hafele"}) {
            QTest::newRow(qPrintable(QString(sys) + ", 51 characters"))
                << keyOf(sys) << QString(51, u'9') << "777" << 0 << false;
            QTest::newRow(qPrintable(QString(sys) + ", a control byte")) << keyOf(sys) << "12\\x0734"
                                                                         << "777" << 0 << false;
            QTest::newRow(qPrintable(QString(sys) + ", 50 characters"))
                << keyOf(sys) << fits << fits << 1 << false;
            QTest::newRow(qPrintable(QString(sys) + ", the key count fails")) << keyOf(sys) << "123456"
                                                                              << "777" << 0 << true;
        }
    }
    void cardNumberThatDoesNotFit() {
        QFETCH(QString, switchKey);
        QFETCH(QString, card);
        QFETCH(QString, stored);
        QFETCH(int, keys);
        QFETCH(bool, storeFails);
        const QString sys = switchKey.section(u' ', 0, 0).toLower();
        m_hotel->exec("UPDATE REZKISI SET MKARTNO='777' WHERE KNO=5001");
        // The trigger makes any update of ANAHTAR on RES abort with an error, standing in for a
        // failing write.
        if (storeFails)
            m_hotel->exec("CREATE TRIGGER RES_FULL BEFORE UPDATE OF ANAHTAR ON RES BEGIN "
                          "SELECT RAISE(ABORT,'disk dolu'); END");
        openOn(switchKey, sys + ".checkin card=" + card + "\n");
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
        QCOMPARE(m_hotel->card(5001), stored);
        QCOMPARE(m_hotel->keys(5001), keys);
        // Ready shows only when card and key were both stored.
        QCOMPARE(m_form->LMsg->text().startsWith(ready()), keys == 1);
        if (keys == 0 && !storeFails)
            QVERIFY2(m_form->LMsg->text().contains(QString::fromUtf8("kart kaydedilmedi")),
                     qPrintable(m_form->LMsg->text()));
    }

    // The clerk never meets the program's own English: a read reply short of fields, socket
    // errors.
    void clerkReadsTurkish() {
        const QByteArray frame = "\x02"
                                 "A\xb3RC\xb3X\x03";
        // The frame, its Lrc value, and a closing CR.
        const QByteArray shortRead = frame + InhovaFrame::Lrc(frame) + "\r";
        QString script = QStringLiteral("inhova.read reply=");
        // Writes every byte as a two-digit lowercase hex escape, so byte 2 becomes \x02 and
        // locksim's script can carry bytes above 0x7F.
        for (char c : shortRead)
            script += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
        openOn(keyOf("inhova"), script + u'\n');
        m_form->cxButton1->click();
        QTRY_VERIFY(!m_form->Busy());
        // Three is the field count the test expects the message to name for this short reply.
        QTRY_VERIFY(shown(LockReplyClassifier::MissingFieldsText(3)));
        QVERIFY(logText(inhovaLog()).contains(TFOstrel::Printable("Gelen:" + Win1254::decode(shortRead))));
        // "index" or "List" in a shown text would mean a raw internal message reached the clerk.
        for (const QString& t : m_ui.texts())
            QVERIFY2(!t.contains("index") && !t.contains("List"), qPrintable(t));
    }

    // One flood reply leaves an entry no longer than the log may hold, with what was left out.
    void floodReplyLogEntryCut() {
        m_hotel->setting("Kapi Kilit", "Log Dosyasi Siniri (KB)", "64");
        openOn(keyOf("inhova"), "inhova.enq reply=\\x02 fill=1048576:01\n");
        QTRY_VERIFY_WITH_TIMEOUT(logText(inhovaLog()).contains("[kesildi: "), 10000);
        QFile f(m_hotel->home() + "Actions/" + inhovaLog());
        QVERIFY(f.size() <= 64 * 1024);
        const QString text = logText(inhovaLog());
        const QRegularExpressionMatch m =
            QRegularExpression(
                QString::fromUtf8("=Gelen:<STX>((?:<0x01>)+) \\[kesildi: (\\d+) bayt daha yazılmadı\\]"))
                .match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text.left(300)));
        // Every byte of the reply is in the entry or in its count.
        QCOMPARE(m.captured(1).size() / 6 + m.captured(2).toLongLong(), 1048576LL);
    }

    // With a system and the card-type choice on, saves a picture of the window and checks that
    // each listed widget exists and is visible.
    void screenshot() {
        QVERIFY(startSim());
        lockOn("Kale TCP Aktif");
        lockOn("Kart Tipi Secimi Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QTest::qWait(100);
        QString dir = testsupport::ScreenshotFolder();
        QImage shot = m_form->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/ostrel-main.png"));
        for (const char* name :
             {"btnKartBas", "cxButton1", "cxButton2", "LMsg", "LVersiyon", "cbOdaNo", "deCin", "teCinSaati",
              "deCout", "teCoutSaati", "cbAdet", "cbKopya", "pnlKartTipi", "cbKartTipi"})
            QVERIFY2(m_form->findChild<QWidget*>(name) && m_form->findChild<QWidget*>(name)->isVisible(),
                     name);
    }

    // The stay is read again as the clerk presses the button, whatever the lock system and
    // whether a card is made or read: another program changed or closed it meanwhile.
    void stayReadAgainAtThePress_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<bool>("read"); // "Oku" rather than "Kart Bas"
        QTest::addColumn<QString>("change");
        // An empty room marks a refused row; otherwise this is the room the window must show after
        // the change.
        QTest::addColumn<QString>("room"); // shown after the change; empty when refused
        QTest::addColumn<QString>("name");
        const QString moved = "UPDATE RES SET ODANO='205' WHERE KNO=5001";
        const QString checkedOut = "UPDATE RES SET DURUM='O' WHERE KNO=5001";
        const QString cancelled = "UPDATE RES SET DURUM='X' WHERE KNO=5001";
        const QString deleted = "DELETE FROM RES WHERE KNO=5001";
        const QString kale = "Kale TCP Aktif";
        QTest::newRow("kale card, moved") << kale << false << moved << "205"
                                          << "Ali Veli";
        QTest::newRow("kale card, renamed")
            << kale << false << "UPDATE RES SET MADI1='Veli Ali' WHERE KNO=5001"
            << "101"
            << "Veli Ali";
        QTest::newRow("kale card, longer stay")
            << kale << false
            << QString("UPDATE RES SET COUTTARIHI='%1', COSAATI='%1 10:00:00' WHERE KNO=5001")
                   .arg(kToday.addDays(4).toString(Qt::ISODate))
            << "101"
            << "Ali Veli";
        QTest::newRow("kale card, later arrival")
            << kale << false
            << QString("UPDATE RES SET CISAATI='%1 18:00:00' WHERE KNO=5001")
                   .arg(kToday.toString(Qt::ISODate))
            << "101"
            << "Ali Veli";
        QTest::newRow("kale card, checked in") << kale << false << "UPDATE RES SET DURUM='I' WHERE KNO=5001"
                                               << "101"
                                               << "Ali Veli";
        QTest::newRow("kale card, checked out") << kale << false << checkedOut << ""
                                                << "";
        QTest::newRow("kale card, cancelled") << kale << false << cancelled << ""
                                              << "";
        QTest::newRow("kale card, deleted") << kale << false << deleted << ""
                                            << "";
        QTest::newRow("kale card, room given up") << kale << false << "UPDATE RES SET ODA=0 WHERE KNO=5001"
                                                  << ""
                                                  << "";
        QTest::newRow("kale card, room cleared")
            << kale << false << "UPDATE RES SET ODANO=NULL WHERE KNO=5001"
            << ""
            << "";
        QTest::newRow("vingcard card, moved") << "Vings Kart Aktif" << false << moved << "205"
                                              << "Ali Veli";
        QTest::newRow("vingcard card, deleted") << "Vings Kart Aktif" << false << deleted << ""
                                                << "";
        QTest::newRow("brasco card, moved") << "Brasco TCP Aktif" << false << moved << "205"
                                            << "Ali Veli";
        QTest::newRow("brasco card, checked out") << "Brasco TCP Aktif" << false << checkedOut << ""
                                                  << "";
        QTest::newRow("inhova card, moved") << "Inhova TCP Aktif" << false << moved << "205"
                                            << "Ali Veli";
        QTest::newRow("inhova card, cancelled") << "Inhova TCP Aktif" << false << cancelled << ""
                                                << "";
        QTest::newRow("hafele card, moved") << "Hafele TCP Aktif" << false << moved << "205"
                                            << "Ali Veli";
        QTest::newRow("hafele card, checked out") << "Hafele TCP Aktif" << false << checkedOut << ""
                                                  << "";
        QTest::newRow("inhova read, moved") << "Inhova TCP Aktif" << true << moved << "205"
                                            << "Ali Veli";
        QTest::newRow("inhova read, deleted") << "Inhova TCP Aktif" << true << deleted << ""
                                              << "";
        QTest::newRow("hafele read, moved") << "Hafele TCP Aktif" << true << moved << "205"
                                            << "Ali Veli";
        QTest::newRow("hafele read, checked out") << "Hafele TCP Aktif" << true << checkedOut << ""
                                                  << "";
    }
    void stayReadAgainAtThePress() {
        QFETCH(QString, switchKey);
        QFETCH(bool, read);
        QFETCH(QString, change);
        QFETCH(QString, room);
        QFETCH(QString, name);
        QVERIFY(startSim());
        lockOn(switchKey);
        clerk();
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        QTest::qWait(100);
        // Only requests after this count could come from the press.
        const int before = int(m_sim->requests().size()); // the opening messages
        QPushButton* button = read ? m_form->cxButton1 : m_form->btnKartBas;

        m_hotel->exec(change); // the front office, on its own connection
        button->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
        QCOMPARE(int(m_sim->requests().size()), before); // nothing sent for it
        QCOMPARE(m_hotel->card(5001), QString());
        QCOMPARE(m_hotel->keys(5001), 0);
        // The last text shown is the box the press produced.
        const QString box = m_ui.texts().isEmpty() ? QString() : m_ui.texts().last();
        if (room.isEmpty()) {
            QVERIFY2(box.startsWith(QString::fromUtf8("Bu konaklama artık ")), qPrintable(box));
            QVERIFY(box.endsWith(QString::fromUtf8("Kart basılmadı.")));
            QCOMPARE(m_form->cbOdaNo->currentIndex(), -1);
            QCOMPARE(m_form->LMisafir->text(), QString());
            if (!read) {
                // With the choice cleared, the card button asks for a room instead of sending
                // anything.
                m_form->btnKartBas->click();
                QCOMPARE(m_ui.texts().last(), QString::fromUtf8("Oda Numarası Seçiniz!.."));
            }
            QCOMPARE(int(m_sim->requests().size()), before);
            return;
        }
        // Changed: shown as it is now, and the clerk presses again.
        QVERIFY2(box.startsWith(QString::fromUtf8("Konaklama başka bir yerde değiştirildi")),
                 qPrintable(box));
        QCOMPARE(m_form->cbOdaNo->currentText(), room);
        QCOMPARE(m_form->LMisafir->text(), name);
        QCOMPARE(m_form->tRez->FieldByName("KNO")->AsInteger(), 5001);
        // A stay that became checked in turns on the checked-in list, so the stay can still be
        // shown.
        if (change.contains("DURUM='I'")) QVERIFY(m_form->cbCin->isChecked());
        if (change.contains("COUTTARIHI")) {
            QCOMPARE(m_form->deCout->date(), kToday.addDays(4));
            QCOMPARE(m_form->teCoutSaati->time(), QTime(10, 0));
        }
        if (change.contains("18:00")) QCOMPARE(m_form->teCinSaati->time(), QTime(18, 0));
        if (QTest::currentDataTag() == QByteArray("kale card, moved"))
            testsupport::SaveScreenshot(m_form.get(), testsupport::ScreenshotFolder(),
                                        "ostrel-stay-changed.png");
        // Read from the refreshed widgets, so the second press's bytes can be rebuilt from what
        // the window now shows.
        const LockCardRequest r = request();
        button->click();
        QVERIFY(m_sim->waitForRequests(before + 1));
        QTRY_VERIFY(!m_form->Busy());
        // For a read the request count is checked; only card rows go on to compare bytes.
        if (read) return;
        QTRY_VERIFY(kinds(m_sim->requests()).last().endsWith(".checkin"));
        const QJsonObject last = m_sim->requests().last();
        if (switchKey.startsWith("Vings")) {
            VingCardRecord::Settings v;
            v.controllerName = "RESEPSIYON";
            v.controllerLastName = "OSTREL";
            QCOMPARE(hexOf(last), VingCardRecord::CheckinRecord(r, v));
        } else if (switchKey.startsWith("Kale")) {
            QCOMPARE(hexOf(last), KaleMessage::KaleCheckinMessage(r, {}, Workstation()));
            QTRY_COMPARE(m_hotel->card(5001), QString("100001"));
        } else if (switchKey.startsWith("Brasco")) {
            QCOMPARE(hexOf(last), BrascoMessage::Checkin(r, {}, Workstation()));
        } else if (switchKey.startsWith("Inhova")) {
            QCOMPARE(hexOf(last), InhovaFrame::Checkin(r, {}, Workstation()));
        } else {
            QCOMPARE(last.value("fields").toObject().value("RN").toString(), room);
        }
    }

    // Esc closes what it opened and never the window, whichever box has the focus.
    void escapeNeverClosesTheWindow_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("popup"); // opened first
        for (const char* name : {"cbOdaNo", "cbCin", "deCin", "teCinSaati", "deCout", "teCoutSaati", "cbAdet",
                                 "cbKopya", "cbKartTipi", "btnKartBas", "cxButton1", "cxButton2"})
            QTest::newRow(name) << name << false;
        QTest::newRow("calendar of deCin") << "deCin" << true;
        QTest::newRow("calendar of deCout") << "deCout" << true;
        QTest::newRow("drop-down of cbOdaNo") << "cbOdaNo" << true;
        QTest::newRow("drop-down of cbAdet") << "cbAdet" << true;
    }
    void escapeNeverClosesTheWindow() {
        QFETCH(QString, widget);
        QFETCH(bool, popup);
        lockOn("Kart Tipi Secimi Aktif");
        startWindow(0);
        choose(5001);
        QWidget* w = m_form->findChild<QWidget*>(widget);
        QVERIFY(w);
        w->setFocus();
        QWidget* target = w;
        QWidget* opened = nullptr;
        if (auto* date = qobject_cast<QDateEdit*>(w); date && popup) {
            // A click 6 pixels in from the right edge, at mid-height, hits the date edit's
            // calendar button and opens the calendar.
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
            opened = date->calendarWidget();
            QTRY_VERIFY(opened->isVisible());
            // The key goes where the calendar has focus, as a real key press would.
            target = opened->focusWidget() ? opened->focusWidget() : opened;
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && popup) {
            combo->showPopup();
            opened = combo->view();
            QTRY_VERIFY(opened->isVisible());
            target = opened;
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::qWait(100);
        if (opened) QTRY_VERIFY(!opened->isVisible());
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("101"));
        QTest::keyClick(w, Qt::Key_Escape); // and once more with nothing open
        QTest::qWait(100);
        QVERIFY(m_form->isVisible());
    }

    // Closing while a card waits for its reply asks first; Esc does not close at all.
    void closingWhileACardWaits_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Vazgeç, no") << "button" << false;
        QTest::newRow("Vazgeç, yes") << "button" << true;
        QTest::newRow("window closed, no") << "close" << false;
        QTest::newRow("Esc") << "esc" << false;
    }
    void closingWhileACardWaits() {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        QVERIFY(startSim("kale.checkin delay=1500\n"));
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(2));
        QTRY_VERIFY(m_form->Busy());
        QStringList asked;
        // Registered while the window is already busy, so it answers only the closing question.
        m_ui.onModal([&](QDialog* d) {
            auto* f = qobject_cast<TFConfirmMsgForm*>(d);
            asked << (f ? f->MessageText : d->objectName());
            return int(yes ? mrOk : mrCancel);
        });
        if (how == "button")
            m_form->cxButton2->click();
        else if (how == "close")
            m_form->close();
        else
            QTest::keyClick(m_form->deCin, Qt::Key_Escape);
        // Esc must raise no question at all.
        QVERIFY2(asked.size() == (how == "esc" ? 0 : 1), qPrintable(asked.join('|')));
        if (!asked.isEmpty()) QVERIFY(asked[0].startsWith(QString::fromUtf8("Kartın cevabı bekleniyor")));
        if (yes) {
            QVERIFY(!m_form->isVisible());
            return;
        }
        QVERIFY(m_form->isVisible());
        QTRY_COMPARE(m_hotel->card(5001), QString("100001"));
        QCOMPARE(m_hotel->keys(5001), 1);
        QTRY_VERIFY(!m_form->Busy());
        // Nothing waits any more: the window closes without asking.
        m_form->cxButton2->click();
        QVERIFY(!m_form->isVisible());
        // Over the whole test the waiting question came once, or never for Esc.
        QCOMPARE(int(asked.filter(QString::fromUtf8("Kartın cevabı bekleniyor")).size()),
                 how == "esc" ? 0 : 1);
    }

    // The guest who lost the card on the departure morning gets one that opens now.
    void departureMorningCard() {
        QVERIFY(startSim());
        m_hotel->exec(QString("UPDATE RES SET COUTTARIHI='%1', COSAATI='%1 12:00:00' WHERE KNO=5002")
                          .arg(kToday.toString(Qt::ISODate)));
        lockOn("Kale TCP Aktif");
        clerk();
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5002);
        QCOMPARE(QDateTime(m_form->deCin->date(), m_form->teCinSaati->time()),
                 QDateTime(kToday, QTime(10, 0)));
        const LockCardRequest r = request();
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(2));
        QCOMPARE(hexOf(m_sim->requests().last()), KaleMessage::KaleCheckinMessage(r, {}, Workstation()));
        QTRY_COMPARE(m_hotel->card(5002), QString("100001"));
        QVERIFY(!shown(TFOstrel::CheckoutNotAfterCheckinText()));
    }

    // A name as long as the database holds stays inside the window, buttons and all.
    void longNameStaysInTheWindow_data() {
        QTest::addColumn<QString>("name");
        QString words;
        while (words.size() < 100)
            words += QString::fromUtf8("GÜNEŞLİ TURİZM SEYAHAT ACENTASI ");
        QTest::newRow("words") << words.left(100);
        QTest::newRow("one word") << QString(100, u'W');
    }
    // The window must keep its starting width of at most 720 pixels after the long name is shown.
    // Its minimum size must not exceed that width, and every listed child must lie inside it.
    void longNameStaysInTheWindow() {
        QFETCH(QString, name);
        m_hotel->exec("UPDATE RES SET MADI1='" + name + "' WHERE KNO=5001");
        lockOn("Kart Tipi Secimi Aktif");
        startWindow(0);
        const int width = m_form->width();
        QVERIFY(width <= 720);
        choose(5001);
        QTest::qWait(200);
        QCOMPARE(m_form->LMisafir->text(), name);
        QCOMPARE(m_form->width(), width);
        QVERIFY2(m_form->minimumSizeHint().width() <= width,
                 qPrintable(QString::number(m_form->minimumSizeHint().width())));
        for (const char* child :
             {"LMisafir", "cxButton2", "SpeedButton1", "btnKartBas", "cbCin", "pnlKartTipi"}) {
            auto* w = m_form->findChild<QWidget*>(child);
            // Each child's rectangle is mapped into the window's coordinates before it is tested
            // against the window's rect.
            const QRect g(w->mapTo(m_form.get(), QPoint(0, 0)), w->size());
            QVERIFY2(m_form->rect().contains(g), child);
        }
        if (QTest::currentDataTag() == QByteArray("words"))
            testsupport::SaveScreenshot(m_form.get(), testsupport::ScreenshotFolder(),
                                        "ostrel-long-name.png");
    }

    // A second window of the program folder keeps its warning beside the connection's state.
    void warningKeptBesideTheConnectionState() {
        ReservationSelectServer running([](qint32) { return ReservationSelectServer::Ok; });
        QVERIFY2(running.listen(), qPrintable(running.errorString()));
        QVERIFY(startSim());
        lockOn("Kale TCP Aktif");
        clerk();
        startWindow(m_sim->port());
        const QString warning = QString::fromUtf8("Rezervasyon seçimi alınamıyor: ");
        QTRY_VERIFY(m_form->SckClient->isOpen());
        QTRY_VERIFY(m_form->LMsg->text().contains(QString::fromUtf8("Bağlandı.")));
        QVERIFY2(m_form->LMsg->text().startsWith(warning), qPrintable(m_form->LMsg->text()));
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(m_form->LMsg->text().contains(ready()));
        QVERIFY2(m_form->LMsg->text().startsWith(warning), qPrintable(m_form->LMsg->text()));
        testsupport::SaveScreenshot(m_form.get(), testsupport::ScreenshotFolder(),
                                    "ostrel-second-window.png");
    }

    // The selection sender takes its number in either form; an unknown option is refused
    // before anything starts.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("room"); // chosen in the running window afterwards
        QTest::newRow("= form") << QStringList{"--select-reservation=5003"} << 0 << "OK"
                                << "103";
        QTest::newRow("= form, checked in") << QStringList{"--select-reservation=5002"} << 0 << "OK"
                                            << "102";
        QTest::newRow("two words") << QStringList{"--select-reservation", "5003"} << 0 << "OK"
                                   << "103";
        QTest::newRow("= form, unknown") << QStringList{"--select-reservation=9999"} << 1 << "NOTFOUND"
                                         << "";
        // An empty or malformed number answers ERR and leaves stay 5001 chosen.
        QTest::newRow("= form, no number") << QStringList{"--select-reservation="} << 2 << "ERR"
                                           << "101";
        QTest::newRow("= form, not a number") << QStringList{"--select-reservation=5003;x"} << 2 << "ERR"
                                              << "101";
        // Misspelt, unknown and misplaced options are refused with code 2 before any selection is
        // sent, so the window keeps its choice.
        QTest::newRow("misspelt") << QStringList{"--select-reservatio=5003"} << 2 << ""
                                  << "101";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "101";
        QTest::newRow("unknown short option") << QStringList{"-x", "DB\\MORVANE.MDB"} << 2 << ""
                                              << "101";
        QTest::newRow("after the folder") << QStringList{"--home", ".", "--select"} << 2 << ""
                                          << "101";
    }
    // The window starts with stay 5001 chosen, so an expected room of "101" shows the choice was
    // kept, and a different room shows the selection arrived.
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, answer);
        QFETCH(QString, room);
        startWindow(0);
        choose(5001);
        const Run r = runProgram(m_hotel->home(), args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, answer);
        if (answer.isEmpty()) QVERIFY2(r.err.contains("usage: ostrel"), qPrintable(r.err));
        QCOMPARE(m_form->cbOdaNo->currentText(), room);
    }

    // A selection brings a minimised window back, as it was before, with the card button focused.
    void selectionRestoresTheWindow_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
        QTest::newRow("maximised, then minimised") << int(Qt::WindowMinimized | Qt::WindowMaximized);
        QTest::newRow("normal") << int(Qt::WindowNoState);
    }
    void selectionRestoresTheWindow() {
        QFETCH(int, state);
        startWindow(0);
        m_form->setWindowState(Qt::WindowStates(state));
        // Checks the state took hold before the selection, so the test is not passing on a window
        // that was never minimised.
        QCOMPARE(m_form->isMinimized(), bool(state & Qt::WindowMinimized));
        const Run r = runProgram(m_hotel->home(), {"--select-reservation", "5003"});
        QCOMPARE(r.code, 0);
        QTRY_VERIFY(!m_form->isMinimized());
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->isMaximized(), bool(state & Qt::WindowMaximized));
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("103"));
        QCOMPARE(m_form->focusWidget(), m_form->btnKartBas);
    }

    // Typing into the drop-down, closed or open, finds the guest by the Turkish case rules.
    void typeAheadFindsTheGuest_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        for (bool open : {false, true}) {
            const QString how = open ? "open, " : "closed, ";
            QTest::newRow(qPrintable(how + "ism")) << open << "ism" << QString::fromUtf8("İSMAİL ER");
            QTest::newRow(qPrintable(how + "İSM"))
                << open << QString::fromUtf8("İSM") << QString::fromUtf8("İSMAİL ER");
            QTest::newRow(qPrintable(how + "ılg")) << open << QString::fromUtf8("ılg") << "ILGAZ TUR";
            QTest::newRow(qPrintable(how + "can")) << open << QString("can") << "Can Demir";
            QTest::newRow(qPrintable(how + "room")) << open << "104"
                                                    << "ILGAZ TUR";
        }
    }
    void typeAheadFindsTheGuest() {
        QFETCH(bool, open);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        // Both stays are added before the window starts, so they are in its list.
        m_hotel->addStay(5004, "104", "ILGAZ TUR", "R", kToday, "14:00", kToday.addDays(2), "12:00");
        m_hotel->addStay(5005, "105", "İSMAİL ER", "R", kToday, "14:00", kToday.addDays(2), "12:00");
        startWindow(0);
        QWidget* keys = m_form->cbOdaNo;
        m_form->cbOdaNo->setFocus();
        if (open) {
            m_form->cbOdaNo->showPopup();
            QTRY_VERIFY(m_form->cbOdaNoGrid->isVisible());
            // With the list open, keys go to the grid, and Return picks the found row.
            keys = m_form->cbOdaNoGrid;
        }
        testsupport::typeText(keys, typed);
        if (open) {
            QTest::keyClick(keys, Qt::Key_Return);
            QTRY_VERIFY(!m_form->cbOdaNoGrid->isVisible());
        }
        QTRY_COMPARE(m_form->LMisafir->text(), name);
        QCOMPARE(m_form->tRez->FieldByName("MADI1")->AsString(), name);
    }

    // Pressing the card button with nothing chosen shows the choose-a-room box and nothing else.
    void noRoomChosen() {
        startWindow(0);
        m_form->btnKartBas->click();
        QCOMPARE(m_ui.texts().last(), QString::fromUtf8("Oda Numarası Seçiniz!.."));
    }

    // With no card-type file, starting the window writes one with the three default types. The
    // version label and title are checked too.
    void cardTypeListFile() {
        QFile::remove(TFOstrel::CardTypeFileName());
        startWindow(0);
        QFile f(TFOstrel::CardTypeFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
                 (QStringList{"GUEST", "VIP GUEST", "HANDICAPPED GUEST"}));
        QCOMPARE(m_form->LVersiyon->text(), QString("V4.20140527"));
        QCOMPARE(m_form->windowTitle(), QString("Morvane Ostrel"));
    }

    // A card-type list that loads, even an empty one, is the site's own and stays as it is.
    void cardTypeListFileKept_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty") << QByteArray() << QStringList{"GUEST", "VIP GUEST", "HANDICAPPED GUEST"};
        QTest::newRow("own list") << QByteArray("STAFF\r\nVIP\r\n") << QStringList{"STAFF", "VIP"};
    }
    void cardTypeListFileKept() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, items);
        {
            QFile f(TFOstrel::CardTypeFileName());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        startWindow(0);
        QFile f(TFOstrel::CardTypeFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QStringList got;
        for (int i = 0; i < m_form->cbKartTipi->count(); ++i)
            got << m_form->cbKartTipi->itemText(i);
        QCOMPARE(got, items);
        QCOMPARE(m_form->cbKartTipi->currentIndex(), 0);
    }

    // The reservation query lists 'R' stays only, or 'R' and 'I' when checked-in stays are
    // included, and uses ISNULL or IFNULL depending on IsSqlServer. The first two strings are
    // compared character for character, including the first one's trailing space.
    void reservationStatements() {
        IsSqlServer = true;
        QCOMPARE(TFOstrel::ReservationSql(false),
                 QString("SELECT KNO,DURUM,ODANO,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI FROM RES WHERE "
                         "DURUM IN('R') AND "
                         "ISNULL(ODANO,'')<>'' AND ODA=1 ORDER BY DURUM,ODANO "));
        QCOMPARE(TFOstrel::ReservationSql(true),
                 QString("SELECT KNO,DURUM,ODANO,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI FROM RES WHERE "
                         "DURUM IN('R','I') AND "
                         "ISNULL(ODANO,'')<>'' AND ODA=1 ORDER BY DURUM,ODANO"));
        // The global is put back to false, and the same call then yields the IFNULL form.
        IsSqlServer = false;
        QVERIFY(TFOstrel::ReservationSql(false).contains("IFNULL(ODANO,'')<>''"));
    }

    // Named control bytes are written as their names in angle brackets, such as STX, ETX and CR.
    // Other unprintable bytes are written as two-digit hex, such as 0x01 as <0x01>.
    void printableControlBytes() {
        QCOMPARE(TFOstrel::Printable(QString::fromLatin1("\x02"
                                                         "CI\x03"
                                                         "4F\r")),
                 QString("<STX>CI<ETX>4F<CR>"));
        QCOMPARE(TFOstrel::Printable(QString::fromLatin1("a\x01"
                                                         "b")),
                 QString("a<0x01>b"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestKeycard as a test,
// with init before each and cleanup after each.
QTEST_MAIN(TestKeycard)
#include "tst_keycard.moc"
