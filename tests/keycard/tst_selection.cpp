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
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

QString ostrelProgram() {
    return qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/keycard/ostrel");
}

// The program's own sender for a program folder: its exit code, answer and complaint.
struct Sent {
    int code = -1;
    QString answer;
    QString error;
};
Sent sendFromProgram(const QString& home, const QString& kno) {
    Sent out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTREL_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(ostrelProgram(), {QStringLiteral("--select-reservation"), kno});
    if (!p.waitForStarted(5000)) return out;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QTest::qWait(10);
    if (p.state() != QProcess::NotRunning) return out;
    out.code = p.exitCode();
    out.answer = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    out.error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return out;
}

// One request that does not block, so that a server in this process can answer it; empty
// when no answer came.
QByteArray ask(const QString& path, const QByteArray& line = "SELECT 5001\n") {
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(2000)) return {};
    s.write(line);
    s.flush();
    QElapsedTimer t;
    t.start();
    while (!s.canReadLine() && s.state() == QLocalSocket::ConnectedState && t.elapsed() < 5000)
        QTest::qWait(5);
    return s.canReadLine() ? s.readLine().trimmed() : QByteArray();
}

// A server of the current program folder that notes the numbers it is given.
struct Recorder {
    QList<qint32> got;
    ReservationSelectServer server{[this](qint32 kno) {
        got << kno;
        return ReservationSelectServer::Ok;
    }};
};

// The soft limit on open descriptors, lowered for the life of the guard so that exactly
// `free` more can be opened.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int free) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        QSet<int> open;
        for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            open.insert(fd.toInt());
        int limit = 0;
        for (int left = free; left > 0; ++limit)
            if (!open.contains(limit)) --left;
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(limit);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
};

QString uid() {
    return QString::number(::getuid());
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
    SlowUser m_ui;
    FixedClock m_clock{QDateTime(kToday, QTime(10, 0))};
    // The sockets of this run live here, away from the user's own windows.
    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime, m_savedTmp;

    // The program's objects in their order, for the program folder of the hotel.
    struct Window {
        TFSDM fsdm;
        std::unique_ptr<TFOstrel> form;
        explicit Window(Hotel& hotel) {
            hotel.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                       "('HOTEL','Kapi Kart','Server IP Adresi','127.0.0.1'),"
                       "('HOTEL','Kapi Kart','Server Port','1')");
            fsdm.DB->Open();
            fsdm.DataModuleCreate();
            form = std::make_unique<TFOstrel>();
            form->create();
            form->show();
        }
        ~Window() {
            form->close();
            form.reset();
        }
    };

private slots:
    void initTestCase() {
        QVERIFY2(!templateFile().isEmpty(), "the template database was not built");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedTmp = qgetenv("TMPDIR");
    }

    void init() {
        ResetGlobals();
        DestroyConfigCache();
        ConfigCacheOn = false;
        ProgName = "HOTEL";
        m_ui.clear();
        m_ui.duringNextBox = {};
        SetUi(&m_ui);
        SetAppClock(&m_clock);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("TMPDIR", m_savedTmp);
    }
    void cleanup() {
        SetAppClock(nullptr);
        SetUi(nullptr);
    }
    void cleanupTestCase() {
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        qputenv("TMPDIR", m_savedTmp);
    }

    // The window's handler shows a box (the reservation query fails); the sender gives up and
    // its connection is gone before the clerk closes the box. The answer must not be written to it.
    void replyAfterTheSenderGaveUp() {
        Hotel hotel;
        QVERIFY(hotel.ok());
        Window window(hotel);
        TFOstrel& form = *window.form;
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
    }
    // Where the socket lives: the runtime folder when it is the user's own, else a folder of
    // the user's own under the temporary folder; anything another user could enter or own is
    // refused, by the window and by the sender alike.
    void socketFolder_data() {
        QTest::addColumn<QString>("runtime"); // "private", "open" (0755) or "none"
        QTest::addColumn<QString>(
            "own"); // the fallback folder: "absent", "private", "open", "link", "foreign"
        QTest::addColumn<QString>("where"); // "runtime", "own" or "" (refused)
        QTest::newRow("runtime folder") << "private"
                                        << "absent"
                                        << "runtime";
        QTest::newRow("no runtime folder") << "none"
                                           << "absent"
                                           << "own";
        QTest::newRow("own folder kept") << "none"
                                         << "private"
                                         << "own";
        QTest::newRow("runtime folder open to others") << "open"
                                                       << "absent"
                                                       << "own";
        QTest::newRow("own folder open to others") << "none"
                                                   << "open"
                                                   << "";
        QTest::newRow("own folder is a link") << "none"
                                              << "link"
                                              << "";
        QTest::newRow("own folder of another user") << "none"
                                                    << "foreign"
                                                    << "";
    }
    void socketFolder() {
        QFETCH(QString, runtime);
        QFETCH(QString, own);
        QFETCH(QString, where);
        if (own == "foreign" && ::geteuid() != 0) QSKIP("needs root to give a folder to another user");
        QTemporaryDir base, home;
        AppHome::set(home.path());
        const QString run = base.path() + "/run", tmp = base.path() + "/tmp", mine = tmp + "/ostrel-" + uid();
        QVERIFY(QDir().mkpath(tmp));
        if (runtime == "none") {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QVERIFY(QDir().mkpath(run));
            QVERIFY(::chmod(QFile::encodeName(run), runtime == "open" ? 0755 : 0700) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
        }
        qputenv("TMPDIR", QFile::encodeName(tmp));
        if (own == "link") {
            QVERIFY(QDir().mkpath(tmp + "/elsewhere"));
            QVERIFY(::chmod(QFile::encodeName(tmp + "/elsewhere"), 0700) == 0);
            QVERIFY(QFile::link(tmp + "/elsewhere", mine));
        } else if (own != "absent") {
            QVERIFY(QDir().mkpath(mine));
            QVERIFY(::chmod(QFile::encodeName(mine), own == "open" ? 0755 : 0700) == 0);
            if (own == "foreign") QVERIFY(::chown(QFile::encodeName(mine), 65534, 65534) == 0);
        }

        Recorder r;
        const bool listens = r.server.listen();
        const Sent sent = sendFromProgram(home.path(), "5001");
        if (where.isEmpty()) {
            QVERIFY(!listens);
            QVERIFY2(r.server.errorString().startsWith(mine + ": "), qPrintable(r.server.errorString()));
            QCOMPARE(sent.code, 2);
            QCOMPARE(sent.answer, QString("ERR"));
            QVERIFY2(sent.error.contains(mine), qPrintable(sent.error));
            QDirIterator it(base.path(),
                            QDir::System | QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                QVERIFY2(!it.next().contains("ostrel-select"), qPrintable(it.filePath()));
            QVERIFY(r.got.isEmpty());
            return;
        }
        QVERIFY2(listens, qPrintable(r.server.errorString()));
        const QString folder = where == "runtime" ? run : mine;
        const QString path = r.server.fullServerName();
        QVERIFY2(path.startsWith(folder + "/ostrel-select-" + uid() + "-"), qPrintable(path));
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(path), &st) == 0 && S_ISSOCK(st.st_mode));
        QVERIFY(::lstat(QFile::encodeName(folder), &st) == 0 && S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(sent.code, 0);
        QCOMPARE(r.got, QList<qint32>{5001});
    }

    // Two program folders of one user have a window each, and each sender reaches its own;
    // the same folder named through a link is the same window.
    void twoHomesSideBySide() {
        QTemporaryDir a, b, links;
        const QString linkToA = links.path() + "/a";
        QVERIFY(QFile::link(a.path(), linkToA));
        AppHome::set(a.path());
        Recorder first;
        QVERIFY2(first.server.listen(), qPrintable(first.server.errorString()));
        AppHome::set(b.path());
        Recorder second;
        QVERIFY2(second.server.listen(), qPrintable(second.server.errorString()));
        QVERIFY(first.server.fullServerName() != second.server.fullServerName());

        QCOMPARE(sendFromProgram(a.path(), "5001").code, 0);
        QCOMPARE(sendFromProgram(b.path(), "5002").code, 0);
        QCOMPARE(sendFromProgram(linkToA, "5003").code, 0);
        QCOMPARE(first.got, (QList<qint32>{5001, 5003}));
        QCOMPARE(second.got, QList<qint32>{5002});
    }

    // A second window of the same program folder leaves the running one its channel, says so
    // in its status line, and does not take the running one's socket away when it closes.
    void liveServerNotDisplaced() {
        Hotel hotel;
        QVERIFY(hotel.ok());
        Recorder running;
        QVERIFY2(running.server.listen(), qPrintable(running.server.errorString()));
        {
            Window second(hotel);
            QCOMPARE(sendFromProgram(hotel.home(), "5001").code, 0);
            QCOMPARE(running.got, QList<qint32>{5001});
            QCOMPARE(second.form->cbOdaNo->currentIndex(), -1);
            QVERIFY2(
                second.form->LMsg->text().startsWith(QString::fromUtf8("Rezervasyon seçimi alınamıyor: ")),
                qPrintable(second.form->LMsg->text()));
            QVERIFY(second.form->LMsg->text().contains(running.server.fullServerName()));
        }
        QCOMPARE(sendFromProgram(hotel.home(), "5001").code, 0);
        QCOMPARE(running.got, (QList<qint32>{5001, 5001}));
    }

    // A socket left by a window that ended without removing it is no obstacle.
    void socketLeftBehindIsReplaced() {
        QTemporaryDir home;
        AppHome::set(home.path());
        const QString path = ReservationSelectServer::ServerName(nullptr, true);
        QVERIFY(!path.isEmpty());
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(path));
        Recorder r;
        QVERIFY2(r.server.listen(), qPrintable(r.server.errorString()));
        QCOMPARE(ask(path), QByteArray("OK"));
    }

    // A window that closes removes its own socket only, not one another window made in its
    // place after the first one's file was cleared away.
    void closingLeavesAnotherWindowsSocket() {
        QTemporaryDir home;
        AppHome::set(home.path());
        auto first = std::make_unique<Recorder>();
        QVERIFY(first->server.listen());
        const QString path = first->server.fullServerName();
        QVERIFY(QFile::remove(path));
        Recorder second;
        QVERIFY2(second.server.listen(), qPrintable(second.server.errorString()));
        first.reset();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ask(path), QByteArray("OK"));
        QCOMPARE(second.got, QList<qint32>{5001});
        QVERIFY(!QFileInfo::exists(path + ".lock"));
    }

    // A connection that sends no complete line is dropped after the idle time; a proper
    // request made meanwhile is answered.
    void idleClientIsDropped_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("part of a line") << QByteArray("SELECT 50");
    }
    void idleClientIsDropped() {
        QFETCH(QByteArray, sent);
        QTemporaryDir home;
        AppHome::set(home.path());
        Recorder r;
        r.server.setIdleTimeout(300);
        QVERIFY(r.server.listen());
        QLocalSocket idle;
        idle.connectToServer(r.server.fullServerName());
        QVERIFY(idle.waitForConnected(2000));
        idle.write(sent);
        idle.flush();
        QCOMPARE(ask(r.server.fullServerName()), QByteArray("OK"));
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(r.got, QList<qint32>{5001});
        QVERIFY(idle.readAll().isEmpty()); // dropped, not answered
    }

    // Far more idle connections than the server holds, with descriptors to spare for only a
    // few more: the server keeps listening and answers a proper request at once.
    void idleConnectionsDoNotStopTheServer() {
        QTemporaryDir home;
        AppHome::set(home.path());
        Recorder r;
        r.server.setIdleTimeout(60000);
        QVERIFY(r.server.listen());
        const QString path = r.server.fullServerName();
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        {
            DescriptorLimit limit(200);
            for (int i = 0; i < 150; ++i) {
                idle.push_back(std::make_unique<QLocalSocket>());
                idle.back()->connectToServer(path);
            }
            auto connecting = [&] {
                return std::any_of(idle.begin(), idle.end(), [](const std::unique_ptr<QLocalSocket>& s) {
                    return s->state() == QLocalSocket::ConnectingState;
                });
            };
            QTRY_VERIFY_WITH_TIMEOUT(!connecting(), 10000);
            QCOMPARE(ask(path), QByteArray("OK"));
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ask(path, "SELECT 5002\n"), QByteArray("OK"));
        QCOMPARE(r.got, (QList<qint32>{5001, 5002}));
    }

    // Many more senders at once than the server holds idle connections, each with its line
    // sent as soon as it is connected: none is dropped, every one is answered.
    void burstOfSendersAllAnswered() {
        QTemporaryDir home;
        AppHome::set(home.path());
        Recorder r;
        QVERIFY(r.server.listen());
        const QString path = r.server.fullServerName();
        constexpr int kSenders = 80;
        std::vector<std::unique_ptr<QLocalSocket>> senders;
        QSet<qint32> sent;
        for (int i = 0; i < kSenders; ++i) {
            senders.push_back(std::make_unique<QLocalSocket>());
            QLocalSocket* s = senders.back().get();
            const QByteArray line = "SELECT " + QByteArray::number(6000 + i) + "\n";
            auto write = [s, line] {
                s->write(line);
                s->flush();
            };
            s->connectToServer(path);
            if (s->state() == QLocalSocket::ConnectedState)
                write();
            else
                QObject::connect(s, &QLocalSocket::connected, s, write);
            sent.insert(6000 + i);
        }
        auto finished = [&] {
            return std::all_of(senders.begin(), senders.end(), [](const std::unique_ptr<QLocalSocket>& s) {
                return s->canReadLine() || s->state() == QLocalSocket::UnconnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 20000);
        int ok = 0;
        for (const auto& s : senders)
            if (s->canReadLine() && s->readLine().trimmed() == "OK") ++ok;
        QCOMPARE(ok, kSenders);
        QCOMPARE(QSet<qint32>(r.got.begin(), r.got.end()), sent);
    }

    // When a connection cannot be taken (no descriptor left), the server waits and takes it
    // later instead of closing for good.
    void acceptErrorKeepsListening() {
        QTemporaryDir home;
        AppHome::set(home.path());
        Recorder r;
        r.server.setAcceptRetry(50);
        QVERIFY(r.server.listen());
        const QString path = r.server.fullServerName();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("accept failed"));
        QLocalSocket sender;
        {
            DescriptorLimit limit(32);
            std::vector<int> taken;
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                taken.push_back(fd);
            QVERIFY(!taken.empty());
            ::close(taken.back()); // the one the sender needs
            taken.pop_back();
            sender.connectToServer(path);
            QVERIFY(sender.waitForConnected(2000));
            sender.write("SELECT 5001\n");
            sender.flush();
            QTest::qWait(300); // the server tries, and cannot take it
            QVERIFY(r.got.isEmpty());
            for (int fd : taken)
                ::close(fd);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sender.canReadLine(), 5000);
        QCOMPARE(sender.readLine().trimmed(), QByteArray("OK"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ask(path, "SELECT 5002\n"), QByteArray("OK"));
        QCOMPARE(r.got, (QList<qint32>{5001, 5002}));
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
