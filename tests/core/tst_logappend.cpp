// Two programs on one program folder append to the same logs at the same moment: real separate
// processes (this test program started again as a writer), every line found afterwards.
#include "ActionLog.h"
#include "AppHome.h"
#include "ErrorHandling.h"
#include "IniFile.h"
#include "IniLogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Each writer appends this many lines, so two writers give 400 expected lines in each run.
constexpr int kLines = 200;
// This is 16384 bytes. The combined output of both writers passes it, which forces the exchange
// log to be set aside, and the current file is then allowed at most 200 bytes over it.
constexpr qint64 kExchangeLimit = 16 * 1024; // set aside once in a run of both writers

// Writer mode: waits for the start file, then appends its lines to the chosen log.
int writeLines(const QString& home, const QString& log, const QString& writer) {
    AppHome::set(home);
    AppHome::setProgramArgs({});
    const QString go = home + QStringLiteral("/go");
    QElapsedTimer t;
    t.start();
    // The writer waits up to 20 seconds for the start file, then goes ahead whether or not the
    // file appeared.
    while (!QFile::exists(go) && t.elapsed() < 20000)
        QThread::usleep(200);
    for (int i = 0; i < kLines; ++i) {
        // The checker rebuilds the same text for its expected list. For example, writer "A" and
        // index 3 give "A satir 3".
        const QString line = QStringLiteral("%1 satir %2").arg(writer).arg(i);
        // "action" appends under the name "Kart". "exchange" adds the "Gelen:" prefix and passes
        // the size limit with true. Any other value sends the line to the error log through
        // LogError.
        if (log == u"action")
            AppendActionLog(QStringLiteral("Kart"), line);
        else if (log == u"exchange")
            AppendActionLog(QStringLiteral("Hafele.log"), QStringLiteral("Gelen:") + line,
                            ActionLogOptions{kExchangeLimit, true});
        else
            LogError(line);
    }
    // FlushActionLogs is called before the writer exits, so the parent reads the logs only after
    // this process has flushed what it appended.
    FlushActionLogs();
    return 0;
}

// The function collects the value of every key in every section, in file order. The log checks
// treat these values as the logged lines.
QStringList allValues(const QString& path) {
    IniFile ini(path);
    QStringList out;
    for (const QString& s : ini.sections())
        for (const QString& k : ini.keys(s))
            out << ini.value(s, k);
    return out;
}

// The function counts the lines that start with '[', which are section headers. A file that cannot
// be opened counts as zero.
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
    // Each row names a log kind, the log file under the home folder, and the prefix that every
    // expected line carries. Only the exchange log has a non-empty prefix.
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
        // There are ten runs, each in a fresh home, so a race that loses a line only now and then
        // has more chances to show.
        for (int run = 0; run < 10; ++run) {
            QTemporaryDir home;
            QVERIFY(home.isValid());
            QProcess a, b;
            // Writers "A" and "B" are started from this same executable with "--write-lines" and
            // the row's log kind.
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
            // Here the lines are split between the file set aside and the current one. The
            // set-aside values come first, and the current file must have started again below the
            // limit plus 200 bytes.
            if (log == u"exchange") {
                QVERIFY2(QFile::exists(IniLogFile::RotatedPath(path)), "the log was not set aside");
                lines = allValues(IniLogFile::RotatedPath(path)) + lines;
                QVERIFY(QFileInfo(path).size() < kExchangeLimit + 200);
            }
            QStringList expected;
            for (const char* w : {"A", "B"})
                for (int i = 0; i < kLines; ++i)
                    expected << prefix + QStringLiteral("%1 satir %2").arg(QLatin1String(w)).arg(i);
            // A set collapses duplicates, so the size comparison below catches a line that was
            // written twice, while the loop catches lines that were lost.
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
            // The action log must keep a single section header even though two processes appended
            // to it at once.
            if (log == u"action") QCOMPARE(headers(path), 1);
        }
    }

    // Every log is created readable by its owner only, however it comes to be: the first entry,
    // a new file after a set-aside, or an entry that goes through the INI writer.
    void logsCreatedOwnerOnly_data() {
        // The third row checks the file that was set aside rather than the current one, so both
        // files of a rotation must be owner-only.
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("file");
        QTest::newRow("action log") << "action"
                                    << "Actions/Kart";
        QTest::newRow("exchange log, set aside") << "exchange"
                                                 << "Actions/Hafele.log";
        QTest::newRow("exchange log, the file set aside") << "exchange"
                                                          << "Actions/Hafele.1.log";
        QTest::newRow("error log") << "error"
                                   << "Errors/ErrorLog.Txt";
    }
    void logsCreatedOwnerOnly() {
        QFETCH(QString, log);
        QFETCH(QString, file);
        QTemporaryDir home;
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        // With a 022 umask, a plain new file would be readable by group and others, so owner-only
        // files show that the log code sets the mode itself. The old mask is restored after the
        // writes.
        const mode_t old = ::umask(022);
        for (int i = 0; i < 40; ++i) {
            // Each line is repeated eight times, so 40 entries grow the exchange log well past its
            // 4096-byte limit and force a set-aside.
            const QString line = QStringLiteral("Misafir Ayşe Kaya, oda 101, satır %1 ").arg(i).repeated(8);
            if (log == u"action")
                AppendActionLog(QStringLiteral("Kart"), line);
            else if (log == u"exchange")
                AppendActionLog(QStringLiteral("Hafele.log"), QStringLiteral("Gelen:") + line,
                                ActionLogOptions{4096, true});
            else
                LogError(line);
        }
        FlushActionLogs();
        ::umask(old);
        const QString path = home.filePath(file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // The User bits are masked off first. What remains must be exactly owner read and write,
        // with no owner execute and nothing for group or others.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    // A day that comes again after a later one (the clock was once ahead) goes on at the end
    // under a header of its own: nothing of the file is written again.
    void dayOutOfOrderAppended() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ErrorLog.Txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file holds an earlier day followed by a later one. A new entry for the earlier
            // day must therefore go after the later day's section, not back into its own.
            f.write("[16.12.2026]\r\n09:00:00 : ADMIN=ilk\r\n[21.12.2026]\r\n10:00:00 : ADMIN=ileri\r\n");
        }
        // This reads the whole file as raw bytes, or returns an empty array if the file cannot be
        // opened.
        const auto bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        IniLogFile log(path);
        // keyFor maps an attempt index to a key: 0 gives the bare key, 1 gives "(2)" and 2 gives
        // "(3)". appendUnderFreeKey returns the index of the key it used.
        const auto keyFor = [](int i) {
            return i == 0 ? QStringLiteral("10:00:00 : ADMIN")
                          : QStringLiteral("10:00:00 : ADMIN (%1)").arg(i + 1);
        };
        // Under the day's new header the bare key is still free, so index 0 is used. The second
        // entry finds that key taken and uses index 1.
        QCOMPARE(log.appendUnderFreeKey(QStringLiteral("16.12.2026"), keyFor, QStringLiteral("geri")), 0);
        QCOMPARE(log.appendUnderFreeKey(QStringLiteral("16.12.2026"), keyFor, QStringLiteral("geri 2")), 1);
        // Another program's writer, new to the file, appends under the same header.
        IniLogFile other(path);
        // A fresh IniLogFile gets index 2, so the free key is found from the file itself and not
        // from the first object's memory. The header is not repeated.
        QCOMPARE(other.appendUnderFreeKey(QStringLiteral("16.12.2026"), keyFor, QStringLiteral("geri 3")), 2);
        const QByteArray after = bytes();
        // The original bytes must be untouched, so the three entries may only be appended after
        // them.
        QVERIFY2(after.startsWith(before), after.constData());
        QCOMPARE(after.mid(before.size()), QByteArray("[16.12.2026]\r\n10:00:00 : ADMIN=geri\r\n"
                                                      "10:00:00 : ADMIN (2)=geri 2\r\n"
                                                      "10:00:00 : ADMIN (3)=geri 3\r\n"));
    }

    // The error log is set aside by size as the exchange logs are.
    void errorLogSetAsideBySize() {
        QTemporaryDir home;
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        // The Errors folder is made by hand because the oversized log is written directly, before
        // any logging call creates the folder.
        QDir(home.path()).mkpath(QStringLiteral("Errors"));
        const QString path = home.filePath(QStringLiteral("Errors/ErrorLog.Txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray day;
            // One day holds 200 entries with 100-byte values. Days with successive dates are
            // written until the file passes 11 × 1024 × 1024 bytes.
            for (int i = 0; i < 200; ++i)
                day += "09:00:" + QByteArray::number(10 + i % 50) + " : ADMIN (" + QByteArray::number(i) +
                       ")=" + QByteArray(100, 'x') + "\r\n";
            for (int d = 0; f.size() < 11 * 1024 * 1024; ++d)
                f.write("[" + QDate(2000, 1, 1).addDays(d).toString("dd.MM.yyyy").toLatin1() + "]\r\n" + day);
        }
        // A single new error must set the big file aside and start a new file, under 1000 bytes,
        // that holds only this entry.
        LogError(QStringLiteral("yeni hata"));
        QVERIFY(QFile::exists(IniLogFile::RotatedPath(path)));
        QVERIFY(QFileInfo(path).size() < 1000);
        QVERIFY(allValues(path).contains(QStringLiteral("yeni hata")));
    }
};

int main(int argc, char** argv) {
    // Five arguments with "--write-lines" first make this process a writer child. Any other
    // command line runs the test slots.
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
