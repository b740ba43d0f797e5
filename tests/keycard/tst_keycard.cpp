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
#include "VingCardRecord.h"
#include "Win1254.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTimeEdit>
#include <QtTest>

#include <sqlite3.h>

using testsupport::LockSim;

namespace {

QString templateFile() {
    QDirIterator it(qEnvironmentVariable("OSTREL_BINARY_DIR"), {QStringLiteral("RawHotel.MDB")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

const QDate kToday(2026, 12, 14);

// A home folder with a database made from the template and a few stays in it.
class Hotel {
public:
    Hotel() {
        AppHome::set(m_home.path());
        AppHome::setProgramArgs({});
        QDir(m_home.path()).mkpath(QStringLiteral("DB"));
        m_db = m_home.path() + QStringLiteral("/DB/MORVANE.MDB");
        QFile::copy(templateFile(), m_db);
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        IniFile ini(m_home.path() + QStringLiteral("/Database.ini"));
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                     QStringLiteral("DB\\MORVANE.MDB"));
        ini.save();
        exec("DELETE FROM RES; DELETE FROM REZKISI;");
        addStay(5001, "101", "Ali Veli", "R", kToday, "14:00", kToday.addDays(2), "12:00");
        addStay(5002, "102", "Ayşe Kaya", "I", kToday.addDays(-1), "14:00", kToday.addDays(1), "11:00");
        addStay(5003, "103", "Can Demir", "R", kToday.addDays(1), "16:00", kToday.addDays(3), "10:00");
    }
    QString home() const { return m_home.path() + u'/'; }
    bool ok() const { return QFile::exists(m_db); }

    void exec(const QString& sql) { testsupport::ExecSqlite(m_db, sql); }
    QVariant value(const QString& sql) { return testsupport::SqliteValue(m_db, sql); }
    void setting(const QString& section, const QString& key, const QString& value) {
        exec(QStringLiteral(
                 "DELETE FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='%1' AND KEYNAME='%2';"
                 "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','%1','%2','%3')")
                 .arg(section, key, value));
    }
    void addStay(int kno, const char* room, const char* name, const char* state, QDate in, const char* inTime,
                 QDate out, const char* outTime) {
        exec(QStringLiteral(
                 "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,CISAATI,COUTTARIHI,COSAATI) VALUES "
                 "(%1,'%2','%3','%4',1,'%5','%5 %6:00','%7','%7 %8:00');"
                 "INSERT INTO REZKISI (KNO,SIRA) VALUES (%1,1);")
                 .arg(kno)
                 .arg(QString::fromLatin1(room), QString::fromUtf8(name), QString::fromLatin1(state),
                      in.toString(Qt::ISODate), QString::fromLatin1(inTime), out.toString(Qt::ISODate),
                      QString::fromLatin1(outTime)));
    }
    QString card(int kno) {
        return value(QStringLiteral("SELECT MKARTNO FROM REZKISI WHERE KNO=%1 AND SIRA=1").arg(kno))
            .toString();
    }
    int keys(int kno) {
        return value(QStringLiteral("SELECT ANAHTAR FROM RES WHERE KNO=%1").arg(kno)).toInt();
    }

private:
    QTemporaryDir m_home;
    QString m_db;
};

QStringList kinds(const QList<QJsonObject>& requests) {
    QStringList out;
    for (const QJsonObject& r : requests)
        out << r.value(QStringLiteral("protocol")).toString() + u'.' +
                   r.value(QStringLiteral("kind")).toString();
    return out;
}

QByteArray hexOf(const QJsonObject& r) {
    return QByteArray::fromHex(r.value(QStringLiteral("hex")).toString().toLatin1());
}

// Each reading of the clock is a millisecond later than the one before.
class TickingClock : public Clock {
public:
    explicit TickingClock(QDateTime start) : m_next(std::move(start)) {}
    QDateTime now() const override {
        const QDateTime t = m_next;
        m_next = m_next.addMSecs(1);
        return t;
    }

private:
    mutable QDateTime m_next;
};

} // namespace

class TestKeycard : public QObject {
    Q_OBJECT
    ScriptedUiServices m_ui;
    FixedClock m_clock{QDateTime(kToday, QTime(10, 0))};
    std::unique_ptr<Hotel> m_hotel;
    std::unique_ptr<TFSDM> m_fsdm;
    std::unique_ptr<TFOstrel> m_form;
    std::unique_ptr<LockSim> m_sim;

    void lockOn(const QString& key) { m_hotel->setting("Kapi Kart", key, "1"); }
    void replyTimeout(int ms) {
        m_hotel->setting("Kapi Kilit", "Cevap Bekleme Suresi (ms)", QString::number(ms));
    }
    QString logText(const QString& name) const {
        QFile f(m_hotel->home() + "Actions/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QString inhovaLog() { return InhovaFrame::LogFileName(kToday, Workstation()); }
    static quint16 closedPort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return 0;
        return probe.serverPort(); // closed again when probe goes
    }
    bool shown(const QString& text) const { return m_ui.texts().contains(text); }
    // The clerk: answers every box with OK (yes to each card asked for) and notes its text.
    QStringList m_boxes;
    void clerk(int boxes = 60) {
        m_boxes.clear();
        for (int i = 0; i < boxes; ++i)
            m_ui.onModal([this](QDialog* d) {
                auto* f = qobject_cast<TFConfirmMsgForm*>(d);
                m_boxes << (f ? f->MessageText : d->objectName());
                return int(mrOk);
            });
    }
    int boxesShown() const {
        return int(
            std::count_if(m_ui.calls().begin(), m_ui.calls().end(), [](const ScriptedUiServices::Call& c) {
                return c.kind == "runModal" || c.kind == "messageBox" || c.kind == "showMessage";
            }));
    }
    static QString ready() { return QString::fromUtf8("Kart Kullanıma Hazır."); }
    static QString sent() { return QString::fromUtf8("Kart gönderildi, cevap bekleniyor..."); }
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
        m_hotel->setting("Kapi Kart", "Server IP Adresi", "127.0.0.1");
        m_hotel->setting("Kapi Kart", "Server Port", port ? QString::number(port) : QStringLiteral("1"));
        m_fsdm = std::make_unique<TFSDM>();
        m_fsdm->DB->Open();
        m_fsdm->DataModuleCreate();
        m_form = std::make_unique<TFOstrel>();
        m_form->create();
        m_form->show();
        return true;
    }
    bool startSim(const QString& script = {}) {
        m_sim = std::make_unique<LockSim>();
        return m_sim->start(script);
    }
    void choose(int kno) { QCOMPARE(m_form->WMSelectReservation(kno), ReservationSelectServer::Ok); }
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
    void initTestCase() { QVERIFY2(!templateFile().isEmpty(), "the template database was not built"); }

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
        TFOstrel::CommandPacingMs = 30;
        TFOstrel::BrascoRetryPacingMs = 30;
        m_hotel = std::make_unique<Hotel>();
        QVERIFY(m_hotel->ok());
    }
    void cleanup() {
        if (m_form) m_form->close();
        m_form.reset();
        m_fsdm.reset();
        m_sim.reset();
        m_hotel.reset();
        SetAppClock(nullptr);
        SetUi(nullptr);
    }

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
    void cardForEachSystem() {
        QFETCH(QString, switchKey);
        QFETCH(QStringList, requests);
        QFETCH(QString, card);
        QFETCH(int, keys);
        QFETCH(QString, dialog);
        QVERIFY(startSim());
        lockOn(switchKey);
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            m_ui.onModal([&](QDialog* d) {
                shown << qobject_cast<TFConfirmMsgForm*>(d)->MessageText;
                return mrOk; // VingCard asks for the card
            });
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        LockCardRequest r = request();
        QCOMPARE(r.room, QString("101"));
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(int(requests.size())));
        QTRY_COMPARE(kinds(m_sim->requests()), requests);
        QTRY_VERIFY(!m_form->Busy());
        const QJsonObject last = m_sim->requests().last();
        if (switchKey.startsWith("Vings")) {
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
            QVERIFY(m_form->LMsg->text().startsWith(ready() + "  Gelen Bilgi: "));
        }
        QTRY_COMPARE(m_hotel->card(5001), card);
        QTRY_COMPARE(m_hotel->keys(5001), keys);
        QCOMPARE(m_hotel->card(5003), QString());
    }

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
        QTest::qWait(200);
        QCOMPARE(kinds(m_sim->requests()), (QStringList{"vingcard.login", "vingcard.checkin"}));
        QStringList asked;
        for (const auto& c : m_ui.calls())
            if (c.kind == "runModal") asked << c.text;
        QCOMPARE(asked.size(), 2);
    }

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
        QTRY_VERIFY([&] {
            QFile f(log.fileName());
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll()).count("Giden:<STX>") == 3;
        }());
    }

    void vingCardAndKaleTogetherAreRefused() {
        QVERIFY(startSim());
        lockOn("Vings Kart Aktif");
        lockOn("Kale TCP Aktif");
        startWindow(m_sim->port());
        QTest::qWait(200);
        QVERIFY(!m_form->SckClient->isOpen() && !m_form->SckClient->isOpening());
        QVERIFY(m_ui.texts().contains(
            QString::fromUtf8("Aynı Anda Hem VingKart Hemde Kale TCP Aktif Olamaz!\rKontrol Ediniz!")));
        QVERIFY(m_sim->requests().isEmpty());
    }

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

    void roomChosenTimes_data() {
        QTest::addColumn<QDate>("checkIn");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QDate>("shownDate");
        QTest::addColumn<QTime>("shownTime");
        QTest::newRow("yesterday, before the hour")
            << kToday.addDays(-1) << QTime(10, 0) << kToday << QTime(14, 0);
        QTest::newRow("yesterday, after the hour")
            << kToday.addDays(-1) << QTime(15, 0) << kToday << QTime(15, 5);
        QTest::newRow("today, after the hour") << kToday << QTime(14, 30, 40) << kToday << QTime(14, 35);
        QTest::newRow("tomorrow") << kToday.addDays(1) << QTime(18, 0) << kToday.addDays(1) << QTime(14, 0);
    }
    void roomChosenTimes() {
        QFETCH(QDate, checkIn);
        QFETCH(QTime, now);
        QFETCH(QDate, shownDate);
        QFETCH(QTime, shownTime);
        m_hotel->exec(QStringLiteral("UPDATE RES SET CITARIHI='%1', CISAATI='%1 14:00:00' WHERE KNO=5001")
                          .arg(checkIn.toString(Qt::ISODate)));
        m_clock.set(QDateTime(kToday, now));
        startWindow(0);
        choose(5001);
        QCOMPARE(m_form->deCin->date(), shownDate);
        QCOMPARE(m_form->teCinSaati->time(), shownTime);
        QCOMPARE(m_form->deCout->date(), kToday.addDays(2));
        QCOMPARE(m_form->teCoutSaati->time(), QTime(12, 0));
        QCOMPARE(m_form->LMisafir->text(), QString("Ali Veli"));
    }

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
        QCOMPARE(rooms->rowCount(), 2); // reservations only
        QCOMPARE(row(1), QString("103|Can Demir|15.12.2026|17.12.2026|R"));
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
        QCOMPARE(m_form->deCin->date(), kToday);
        QCOMPARE(m_form->deCout->date(), kToday.addDays(1));
    }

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
            while (p.state() != QProcess::NotRunning && t.elapsed() < 10000)
                QTest::qWait(10);
            *out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
            return p.exitCode();
        };
        QString out;
        QCOMPARE(send("5002", &out), 0);
        QCOMPARE(out, QString("OK"));
        QVERIFY(m_form->cbCin->isChecked()); // a checked-in stay lists the checked-in stays
        QCOMPARE(m_form->cbOdaNo->currentText(), QString("102"));
        QCOMPARE(m_form->tRez->FieldByName("KNO")->AsInteger(), 5002);
        QCOMPARE(send("9999", &out), 1);
        QCOMPARE(out, QString("NOTFOUND"));
        QCOMPARE(m_form->cbOdaNo->currentIndex(), -1);
        QCOMPARE(m_form->LMisafir->text(), QString());
        QCOMPARE(send("abc", &out), 2);
        QCOMPARE(out, QString("ERR"));
        QCOMPARE(send("5002;DROP", &out), 2);
    }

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

    void brascoRetriesOnceAfterMinus18() {
        QVERIFY(startSim("brasco.checkin fail=-18 times=0\n"));
        lockOn("Brasco TCP Aktif");
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(m_ui.texts().join('|').contains(QString::fromUtf8("İşlem Gerçekleşmedi! Hata : ")));
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(150);
        QCOMPARE(kinds(m_sim->requests()),
                 (QStringList{"brasco.login", "brasco.checkin", "brasco.checkout", "brasco.checkin"}));
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // Whatever happens to the first guest's request, the next guest's reply is written to the
    // next guest, and nothing reaches the first one.
    void wrongGuestNeverWritten_data() {
        QTest::addColumn<QString>("switchKey");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<int>("settleMs"); // time for a late reply to come
        // locksim draws a card number for every check-in it answers, late, or not at all
        QTest::addColumn<QString>("card5001");
        QTest::addColumn<QString>("card5003");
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
    void wrongGuestNeverWritten() {
        QFETCH(QString, switchKey);
        QFETCH(QString, script);
        QFETCH(bool, readFirst);
        QFETCH(int, settleMs);
        QFETCH(QString, card5001);
        QFETCH(QString, card5003);
        QVERIFY(startSim(script));
        lockOn(switchKey);
        replyTimeout(500);
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        if (readFirst) {
            m_form->cxButton1->click();
            QVERIFY(m_sim->waitForRequests(1));
            QCOMPARE(kinds(m_sim->requests()), QStringList{"hafele.read"});
            QTRY_VERIFY(!m_form->Busy());
        }
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(1));
        QTRY_VERIFY(!m_form->Busy()); // answered, failed or given up
        QTest::qWait(settleMs);
        choose(5003);
        m_form->btnKartBas->click();
        QTRY_COMPARE(m_hotel->keys(5003), 1);
        QCOMPARE(m_hotel->card(5003), card5003);
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(settleMs);
        QCOMPARE(m_hotel->card(5001), card5001);
        QCOMPARE(m_hotel->keys(5001), card5001.isEmpty() ? 0 : 1);
        QCOMPARE(m_hotel->keys(5003), 1);
    }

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
        QCOMPARE(m_form->LMsg->text(), QString::fromUtf8("Cevap Gelmedi! İstek iptal edildi."));
        QVERIFY(logText("Hafele.log").contains("Cevap Gelmedi:"));
        QVERIFY(!m_form->SckClient->isOpen()); // a late reply cannot come on a new connection
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // A reply still half-received when its request is given up goes with the connection: it
    // does not come out afterwards as though the card had been made.
    void halfReplyGoesWithTheConnection() {
        QVERIFY(startSim("kale.checkin reply=<CIOK>\n")); // whole only once the idle time is over
        lockOn("Kale TCP Aktif");
        replyTimeout(100);
        startWindow(m_sim->port());
        QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(LockReplyFramer::IdleMs + 150);
        QCOMPARE(m_form->LMsg->text(), QString::fromUtf8("Cevap Gelmedi! İstek iptal edildi."));
        QVERIFY(!shown(QString::fromUtf8("Anahtar Kullanıma Hazır!")));
        QCOMPARE(m_hotel->keys(5001), 0);
    }

    // After the server hung up, the next card opens a new connection: the opening message goes
    // first there, then the card.
    void openingFirstAfterReconnect_data() {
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
        clerk();
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTRY_VERIFY(!m_boxes.isEmpty());
        const int keys = m_hotel->keys(5001);
        const QString card = m_hotel->card(5001);
        const int boxesBefore = int(m_boxes.size());
        m_form->cxButton1->click();
        QTRY_VERIFY(logText(log).contains("Gelen:") && m_boxes.size() > boxesBefore);
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(100);
        QCOMPARE(m_boxes.mid(boxesBefore), QStringList{info});
        QCOMPARE(m_hotel->keys(5001), keys);
        QCOMPARE(m_hotel->card(5001), card);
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
            port = closedPort();
        }
        lockOn(switchKey);
        startWindow(port);
        QTest::qWait(100);
        choose(5001);
        m_form->btnKartBas->click();
        QTRY_VERIFY(m_form->LMsg->text().startsWith(QString::fromUtf8("Gönderilemedi: ")));
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(100);
        QVERIFY(m_form->LMsg->text().startsWith(QString::fromUtf8("Gönderilemedi: ")));
        QVERIFY(logText(log).contains(QString::fromUtf8("Gönderilemedi:")));
        if (!serverUp) QVERIFY(!logText(log).contains("Giden:"));
        QCOMPARE(m_hotel->card(5001), QString());
        QCOMPARE(m_hotel->keys(5001), 0);
    }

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
    void cardAfterServerRestart() {
        QFETCH(QString, switchKey);
        const QString sys = QTest::currentDataTag();
        const QMap<QString, QStringList> afterRestart{{"vingcard", {"vingcard.login", "vingcard.checkin"}},
                                                      {"kale", {"kale.opening", "kale.checkin"}},
                                                      {"brasco", {"brasco.login", "brasco.checkin"}},
                                                      {"inhova", {"inhova.enq", "inhova.checkin"}},
                                                      {"hafele", {"hafele.checkin"}}};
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
        if (sys != "vingcard") QTRY_VERIFY(m_form->LMsg->text().startsWith(ready()));
        QVERIFY(!m_form->LMsg->text().contains(QString::fromUtf8("Gönderilemedi")));
        QVERIFY(m_form->grab().toImage().save(testsupport::ScreenshotFolder() + "/ostrel-after-restart-" +
                                              sys + ".png"));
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
        const int before = int(m_sim->requests().size()); // the opening messages
        const QDateTime out =
            QDateTime(m_form->deCin->date(), m_form->teCinSaati->time()).addSecs(outMinutes * 60);
        m_form->deCout->setDate(out.date());
        m_form->teCoutSaati->setTime(out.time());
        m_form->btnKartBas->click();
        QTRY_VERIFY(!m_form->Busy());
        QTest::qWait(200);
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
            QCOMPARE(m_form->LMsg->text(), QString::fromUtf8("Cevap Gelmedi! İstek iptal edildi."));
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
        clerk(3000);
        startWindow(m_sim->port());
        if (!switchKey.startsWith("Hafele")) QTRY_VERIFY(m_form->SckClient->isOpen());
        choose(5001);
        m_form->btnKartBas->click();
        QVERIFY(m_sim->waitForRequests(1));
        QTRY_VERIFY(!m_form->Busy());
        if (!log.isEmpty()) QTRY_VERIFY_WITH_TIMEOUT(logText(log).contains(" (2000 kez)"), 20000);
        QTest::qWait(LockReplyFramer::IdleMs + 300);
        QCOMPARE(m_boxes, boxes);
        if (script.contains("fail")) QCOMPARE(boxesShown(), 1); // the error, once
        QCOMPARE(m_hotel->keys(5001), keys);
        QVERIFY(m_form->LMsg->text().startsWith("Gelen Bilgi: "));
        if (!log.isEmpty()) {
            FlushActionLogs();
            QCOMPARE(logText(log).count("=Gelen:"), log == inhovaLog() ? 2 : 1); // Inhova: and its ENQ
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
                if (!line.contains(u'=') || line.startsWith(u'[')) continue;
                ++lines;
                QVERIFY2(line.startsWith(Workstation().dateText(day)),
                         qPrintable(day.toString() + ": " + line));
            }
        }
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
                                       << "inhova.enq reply=\\x02AB\\x8F\\x1B\\x03\n"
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
        m_ui.onModal([&](QDialog* d) {
            atFirstBox << qobject_cast<TFConfirmMsgForm*>(d)->MessageText << m_hotel->card(5001)
                       << QString::number(m_hotel->keys(5001));
            return int(mrOk);
        });
        m_form->btnKartBas->click();
        QTRY_VERIFY(!atFirstBox.isEmpty());
        QCOMPARE(atFirstBox.mid(1), (QStringList{"100001", "1"}));
    }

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

    void noRoomChosen() {
        startWindow(0);
        m_form->btnKartBas->click();
        QCOMPARE(m_ui.texts().last(), QString::fromUtf8("Oda Numarası Seçiniz!.."));
    }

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
        IsSqlServer = false;
        QVERIFY(TFOstrel::ReservationSql(false).contains("IFNULL(ODANO,'')<>''"));
    }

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

QTEST_MAIN(TestKeycard)
#include "tst_keycard.moc"
