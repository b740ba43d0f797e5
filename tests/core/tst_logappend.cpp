// Two programs on one program folder append to the same logs at the same moment: real separate
// processes (this test program started again as a writer), every line found afterwards.
#include "ActionLog.h"
#include "AppHome.h"
#include "ErrorHandling.h"
#include "IniFile.h"
#include "IniLogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr int kLines = 200;
constexpr qint64 kExchangeLimit = 16 * 1024; // set aside once in a run of both writers

// Writer mode: waits for the start file, then appends its lines to the chosen log.
int writeLines(const QString& home, const QString& log, const QString& writer) {
    AppHome::set(home);
    AppHome::setProgramArgs({});
    const QString go = home + QStringLiteral("/go");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(go) && t.elapsed() < 20000)
        QThread::usleep(200);
    for (int i = 0; i < kLines; ++i) {
        const QString line = QStringLiteral("%1 satir %2").arg(writer).arg(i);
        if (log == u"action")
            AppendActionLog(QStringLiteral("Kart"), line);
        else if (log == u"exchange")
            AppendActionLog(QStringLiteral("Hafele.log"), QStringLiteral("Gelen:") + line,
                            ActionLogOptions{kExchangeLimit, true});
        else
            LogError(line);
    }
    FlushActionLogs();
    return 0;
}

QStringList allValues(const QString& path) {
    IniFile ini(path);
    QStringList out;
    for (const QString& s : ini.sections())
        for (const QString& k : ini.keys(s))
            out << ini.value(s, k);
    return out;
}

int headers(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith('[')) ++n;
    return n;
}

} // namespace

class TestLogAppend : public QObject {
    Q_OBJECT
private slots:
    void twoProgramsLoseNoLine_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("action log") << "action"
                                    << "Actions/Kart"
                                    << "";
        QTest::newRow("exchange log, set aside once") << "exchange"
                                                      << "Actions/Hafele.log"
                                                      << "Gelen:";
        QTest::newRow("error log") << "error"
                                   << "Errors/ErrorLog.Txt"
                                   << "";
    }
    void twoProgramsLoseNoLine() {
        QFETCH(QString, log);
        QFETCH(QString, file);
        QFETCH(QString, prefix);
        for (int run = 0; run < 10; ++run) {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            QProcess a, b;
            for (auto [p, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
                p->setProcessChannelMode(QProcess::ForwardedChannels);
                p->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--write-lines"), home.path(), log, QString::fromLatin1(name)});
                QVERIFY(p->waitForStarted(10000));
            }
            QThread::msleep(100); // both are waiting for the start
            QFile go(home.filePath(QStringLiteral("go")));
            QVERIFY(go.open(QIODevice::WriteOnly));
            go.close();
            for (QProcess* p : {&a, &b}) {
                QVERIFY(p->waitForFinished(60000));
                QCOMPARE(p->exitCode(), 0);
            }
            const QString path = home.filePath(file);
            QStringList lines = allValues(path);
            if (log == u"exchange") {
                QVERIFY2(QFile::exists(IniLogFile::RotatedPath(path)), "the log was not set aside");
                lines = allValues(IniLogFile::RotatedPath(path)) + lines;
                QVERIFY(QFileInfo(path).size() < kExchangeLimit + 200);
            }
            QStringList expected;
            for (const char* w : {"A", "B"})
                for (int i = 0; i < kLines; ++i)
                    expected << prefix + QStringLiteral("%1 satir %2").arg(QLatin1String(w)).arg(i);
            QSet<QString> got(lines.begin(), lines.end());
            QStringList missing;
            for (const QString& e : expected)
                if (!got.contains(e)) missing << e;
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("run %1: %2 of %3 lines lost, first: %4")
                                                       .arg(run)
                                                       .arg(missing.size())
                                                       .arg(expected.size())
                                                       .arg(missing.value(0))));
            QCOMPARE(lines.size(), expected.size()); // and none twice
            if (log == u"action") QCOMPARE(headers(path), 1);
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--write-lines") == 0) {
        QCoreApplication app(argc, argv);
        return writeLines(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]),
                          QString::fromLatin1(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TestLogAppend t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_logappend.moc"
