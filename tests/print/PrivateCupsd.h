/*
 * Runs a private cupsd scheduler under a temporary folder. Before starting it, the code writes the
 * server, file and printer configuration there, then waits until the scheduler's TCP port accepts
 * connections. start must succeed before server, jobFile or log return anything useful. The
 * destructor terminates the process and kills it if it has not exited within five seconds. jobFile
 * polls the spool folder for a job's preserved document, and log returns the scheduler's error
 * log, which start prints when the scheduler fails to come up.
 */
#pragma once
// A print server of the test's own: cupsd on 127.0.0.1 with one raw queue "raw" (the default)
// that prints to /dev/null and keeps a copy of every job in its spool folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

struct PrivateCupsd {
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    static QString program() { return QStringLiteral("/usr/sbin/cupsd"); }
    static bool available() { return QFile::exists(program()); }

    bool start() {
        {
            // A throwaway loopback listener takes a free port, and its scope closes before cupsd
            // starts so that the scheduler can bind that port.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        const QString root = dir.path();
        for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log"})
            QDir().mkpath(root + '/' + sub);
        // The scheduler gives up root for its helpers: they must reach these folders.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(root + "/tmp", QFileDevice::Permissions(0x7777));
        write("etc/cupsd.conf", QStringLiteral("Listen 127.0.0.1:%1\nServerName 127.0.0.1\nLogLevel warn\n"
                                               "WebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                               "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                                               "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n"
                                               "</Location>\n<Policy default>\n  <Limit All>\n"
                                               "    Order deny,allow\n  </Limit>\n</Policy>\n")
                                    .arg(port));
        // FileDevice Yes is what lets the queue use a file: device URI.
        write("etc/cups-files.conf",
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nFileDevice Yes\n")
                  .arg(root));
        // The one queue is the default printer and writes to /dev/null, so jobs leave only their
        // spool copies.
        write("etc/printers.conf",
              QStringLiteral("<DefaultPrinter raw>\nInfo raw\nDeviceURI file:///dev/null\n"
                             "State Idle\nStateTime 0\nType 4\nAccepting Yes\nShared No\n"
                             "JobSheets none none\nOpPolicy default\n"
                             "ErrorPolicy abort-job\n</DefaultPrinter>\n"));
        process.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground so that QProcess owns it and can terminate it, and -c
        // and -s point it at the generated files.
        process.start(program(), {"-f", "-c", root + "/etc/cupsd.conf", "-s", root + "/etc/cups-files.conf"});
        if (!process.waitForStarted(5000)) return false;
        // Up to 100 tries, each a 100 ms connect plus a 50 ms wait, so about 15 s at most. A
        // scheduler that has already exited ends the loop at once.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(100)) return true;
            if (process.state() != QProcess::Running) break;
            QTest::qWait(50);
        }
        qWarning("cupsd did not start: %s %s", process.readAll().constData(), log().constData());
        return false;
    }
    ~PrivateCupsd() {
        if (process.state() == QProcess::Running) {
            process.terminate();
            if (!process.waitForFinished(5000)) process.kill();
            process.waitForFinished(2000);
        }
    }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    // The spool copy of a job's first document, once the scheduler has it.
    QByteArray jobFile(int job) const {
        // The name is d, the job id zero-padded to five digits, then -001 for the first document.
        // For example, job 7 gives spool/d00007-001.
        const QString path = dir.path() + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
        // Waits up to about 5 s (100 × 50 ms) for the file. If it never appears, the "<no spool
        // file>" marker makes a comparison fail with a readable value.
        for (int i = 0; i < 100 && !QFile::exists(path); ++i)
            QTest::qWait(50);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no spool file>");
    }
    QByteArray log() const {
        QFile f(dir.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // The path is relative to the temporary folder, and the file is closed when f goes out of
    // scope.
    void write(const char* relative, const QString& text) {
        QFile f(dir.path() + '/' + relative);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};
