// The selection socket: where it lives, who may take it, and how it holds up against senders
// that give up, stall or flood it. The window end runs against a database made from the
// template; the sender end is the program itself.
#include "AppHome.h"
#include "Clock.h"
#include "IniFile.h"
#include "ReservationSelectServer.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFOstrel.h"
#include "TFSDM.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

namespace {

QString templateFile() {
    QDirIterator it(qEnvironmentVariable("OSTREL_BINARY_DIR"), {QStringLiteral("RawHotel.MDB")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

const QDate kToday(2026, 12, 14);

// A program folder with a database made from the template and one reserved room.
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
        exec(QStringLiteral("DELETE FROM RES; DELETE FROM REZKISI;"
                            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,CISAATI,COUTTARIHI,COSAATI) "
                            "VALUES (5001,'101','Ali Veli','R',1,'2026-12-14','2026-12-14 14:00:00',"
                            "'2026-12-16','2026-12-16 12:00:00')"));
    }
    QString home() const { return m_home.path(); }
    bool ok() const { return QFile::exists(m_db); }
    bool exec(const QString& sql) { return testsupport::ExecSqlite(m_db, sql); }

private:
    QTemporaryDir m_home;
    QString m_db;
};

// The scripted user, who can be made to take a while over the next message box.
class SlowUser : public ScriptedUiServices {
public:
    std::function<void()> duringNextBox;
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override {
        if (auto f = std::exchange(duringNextBox, {})) f();
        return ScriptedUiServices::messageBox(text, caption, icon, buttons);
    }
};

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
    SlowUser m_ui;
    FixedClock m_clock{QDateTime(kToday, QTime(10, 0))};

private slots:
    void initTestCase() { QVERIFY2(!templateFile().isEmpty(), "the template database was not built"); }

    void init() {
        ResetGlobals();
        DestroyConfigCache();
        ConfigCacheOn = false;
        ProgName = "HOTEL";
        m_ui.clear();
        m_ui.duringNextBox = {};
        SetUi(&m_ui);
        SetAppClock(&m_clock);
    }
    void cleanup() {
        SetAppClock(nullptr);
        SetUi(nullptr);
    }

    // The window's handler shows a box (the reservation query fails); the sender gives up and
    // its connection is gone before the clerk closes the box. The answer must not be written to it.
    void replyAfterTheSenderGaveUp() {
        Hotel hotel;
        QVERIFY(hotel.ok());
        hotel.exec(
            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
            "('HOTEL','Kapi Kart','Server IP Adresi','127.0.0.1'),('HOTEL','Kapi Kart','Server Port','1')");
        TFSDM fsdm;
        fsdm.DB->Open();
        fsdm.DataModuleCreate();
        TFOstrel form;
        form.create();
        form.show();
        QVERIFY(hotel.exec("DROP TABLE RES"));

        QLocalSocket sender;
        sender.connectToServer(ReservationSelectServer::ServerName());
        QVERIFY(sender.waitForConnected(2000));
        bool gaveUp = false;
        m_ui.duringNextBox = [&] {
            sender.abort();
            // The connection is dropped on the window's side while the box is still open.
            QElapsedTimer t;
            t.start();
            while (!form.findChildren<QLocalSocket*>().isEmpty() && t.elapsed() < 5000)
                QTest::qWait(10);
            gaveUp = form.findChildren<QLocalSocket*>().isEmpty();
        };
        sender.write("SELECT 5001\n");
        sender.flush();
        QTRY_VERIFY(m_ui.texts().join(u'|').contains("Query Calismadi : "));
        QVERIFY2(gaveUp, "the connection outlived the box");
        QTest::qWait(50);

        // The window still answers the next sender.
        QLocalSocket next;
        next.connectToServer(ReservationSelectServer::ServerName());
        QVERIFY(next.waitForConnected(2000));
        next.write("SELECT 5001\n");
        QTRY_VERIFY(next.canReadLine());
        QCOMPARE(next.readLine().trimmed(), QByteArray("ERR"));
        form.close();
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
