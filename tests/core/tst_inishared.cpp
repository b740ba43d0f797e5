// Two and three programs on one program folder write one settings file at the same moment:
// real separate processes (this test program started again as a writer), every key found
// afterwards.
#include "AppFolders.h"
#include "AppHome.h"
#include "FsdmGlobals.h"
#include "IniFile.h"
#include "Settings.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int kKeys = 150;

QString keyOf(const QString& writer, int i) {
    return QStringLiteral("%1-Anahtar-%2").arg(writer).arg(i);
}

// Writer mode: waits for the start file, then writes its keys through the chosen writer.
int writeKeys(const QString& home, const QString& how, const QString& writer) {
    // The process aims the application home at the shared temporary folder and clears the program
    // arguments before it writes any settings, so every writer works on the same files.
    AppHome::set(home);
    AppHome::setProgramArgs({});
    ConfigCacheOn = false;
    const QString go = home + QStringLiteral("/go");
    QElapsedTimer t;
    t.start();
    // The writer polls every 200 microseconds for the start file and gives up after 20 seconds,
    // then writes anyway instead of failing.
    while (!QFile::exists(go) && t.elapsed() < 20000)
        QThread::usleep(200);
    for (int i = 0; i < kKeys; ++i) {
        const QString key = keyOf(writer, i);
        // The "how" argument picks one of four writers, and any other value falls to the Users.Cfg
        // append, which writes only the key. Only the result of WriteDbIni is checked: a false
        // return ends the process with exit code 1, and the parent's exit-code comparison then
        // fails.
        if (how == u"WriteDbIni") {
            if (!WriteDbIni(QStringLiteral("Parameters"), key, QString::number(i))) return 1;
        } else if (how == u"ReadIni") {
            // ReadIni and ReadTnm are given the index as a default. The check later needs that
            // default to be found in the file as the key's value, so these reads must write a key
            // that is absent.
            ReadIni(QStringLiteral("Opt"), QStringLiteral("Genel"), key, QString::number(i));
        } else if (how == u"ReadTnm") {
            ReadTnm(QStringLiteral("TFListe"), QStringLiteral("Kolonlar"), key, QString::number(i));
        } else {
            AppendToUsersCfg(key);
        }
    }
    // Exit code 0 is what the parent requires from every writer before it reads the file.
    return 0;
}

} // namespace

class TestIniShared : public QObject {
    Q_OBJECT
private slots:
    // Eight rows come from the four writers, each run with two and with three processes. The
    // "file" column is the path, under the home folder, where that writer's keys must end up.
    void programsLoseNoKey_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("programs");
        for (int n : {2, 3}) {
            QTest::addRow("database choice's writer, %d programs", n) << "WriteDbIni"
                                                                      << "Database.ini" << n;
            QTest::addRow("defaults written by reads, %d programs", n) << "ReadIni"
                                                                       << "Opt.Ini" << n;
            QTest::addRow("layout defaults, %d programs", n) << "ReadTnm"
                                                             << "Tnm/TFListe.Tnm" << n;
            QTest::addRow("Users.Cfg, %d programs", n) << "UsersCfg"
                                                       << "Users.Cfg" << n;
        }
    }
    void programsLoseNoKey() {
        QFETCH(QString, how);
        QFETCH(QString, file);
        QFETCH(int, programs);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        std::vector<std::unique_ptr<QProcess>> procs;
        QStringList writers;
        for (int p = 0; p < programs; ++p) {
            // Writers are named by consecutive letters from 'A', so three programs are "A", "B"
            // and "C". The same names are used again to build the expected keys.
            writers << QString(QChar(u'A' + p));
            procs.push_back(std::make_unique<QProcess>());
            procs.back()->setProcessChannelMode(QProcess::ForwardedChannels);
            // This same executable is started with "--write-keys", which main routes to writeKeys
            // instead of the test runner.
            procs.back()->start(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--write-keys"), home.path(), how, writers.back()});
            QVERIFY(procs.back()->waitForStarted(10000));
        }
        // The pause gives each child time to reach its polling loop, so the start file releases
        // them together and their writes overlap.
        QThread::msleep(100); // all are waiting for the start
        // An empty "go" file is the start signal that every writer polls for.
        QFile go(home.filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        for (auto& p : procs) {
            // Each child has up to two minutes. A timeout or a non-zero exit fails the row before
            // the file is checked.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        const QString path = home.filePath(file);
        QStringList missing;
        // Users.Cfg is checked as plain lines, where each key must appear as a whole line. The
        // other files are read as INI, and each key must carry its own index as its value.
        if (how == u"UsersCfg") {
            TextFile text;
            QVERIFY(text.load(path));
            const QStringList lines = TextFile::splitLines(text.text());
            for (const QString& w : writers)
                for (int i = 0; i < kKeys; ++i)
                    if (!lines.contains(keyOf(w, i))) missing << keyOf(w, i);
        } else {
            IniFile ini(path);
            // All keys are looked up in the first section of the file, because each writer puts
            // all of its keys under one fixed section.
            const QString section = ini.sections().value(0);
            for (const QString& w : writers)
                for (int i = 0; i < kKeys; ++i)
                    if (ini.value(section, keyOf(w, i)) != QString::number(i)) missing << keyOf(w, i);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 keys lost, first: %3")
                                                   .arg(missing.size())
                                                   .arg(kKeys * programs)
                                                   .arg(missing.value(0))));
        // The database-choice file must also end up with no read permission for group or others.
        if (how == u"WriteDbIni")
            QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

int main(int argc, char** argv) {
    // Exactly five arguments with "--write-keys" first mark a writer child, followed by the home,
    // the writer kind and the writer name. Any other command line runs the tests.
    if (argc == 5 && qstrcmp(argv[1], "--write-keys") == 0) {
        QCoreApplication app(argc, argv);
        return writeKeys(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]),
                         QString::fromLatin1(argv[4]));
    }
    QCoreApplication app(argc, argv);
    TestIniShared t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_inishared.moc"
