#pragma once
// The FTP stand-in for tests: tests/support/ftp_standin.py on a free loopback port, serving
// a temporary folder to one account, with its command log read back; and the trusted keys
// its signed files are checked against.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "AppHome.h"
#include "UpdateSignature.h"

#include <sys/stat.h>

namespace testsupport {

// The program folder's trusted keys for downloads, as the installer leaves them (mode 0644).
inline bool TrustUpdateKeys(const QByteArray& keysText, mode_t mode = 0644) {
    QFile f(AppPath(UpdateSignature::kTrustedKeysFile));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(keysText) != keysText.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(f.fileName()).constData(), mode) == 0;
}

class FtpStandIn {
public:
    struct Command {
        QString cmd, arg;
    };

    // modes: "refuse-stor", "throttle=BPS", "crafted-listing", "no-mlsd", "passive-ports=N", and
    // the hostile "no-size", "endless-listing", "overlong-retr", "nesting-tree" (ftp_standin.py
    // tells).
    bool start(const QString& user, const QString& password, const QStringList& modes = {}) {
        if (!m_dir.isValid() || !QDir().mkpath(root())) return false;
        QStringList args = {script(),
                            QStringLiteral("--root"),
                            root(),
                            QStringLiteral("--user"),
                            user,
                            QStringLiteral("--password"),
                            password,
                            QStringLiteral("--log"),
                            logPath(),
                            QStringLiteral("--lifetime"),
                            QStringLiteral("600")};
        for (const QString& m : modes)
            args << QStringLiteral("--mode") << m;
        // Debian's interpreter, which has the server library whatever python3 the PATH finds.
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000)) return false;
        for (int i = 0; i < 200 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(50);
        m_port = quint16(QJsonDocument::fromJson(m_process.readLine()).object().value("port").toInt());
        return m_port != 0;
    }
    ~FtpStandIn() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", as the host setting takes it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The account's folder on disk.
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    QString file(const QString& relative) const { return root() + u'/' + relative; }
    QString logPath() const { return m_dir.filePath(QStringLiteral("commands.jsonl")); }

    // Writes a file into the account's folder, with its parents.
    bool put(const QString& relative, const QByteArray& content) const {
        QFileInfo fi(file(relative));
        QDir().mkpath(fi.absolutePath());
        QFile f(fi.absoluteFilePath());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }
    QByteArray read(const QString& relative) const {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }

    QList<Command> commands() const {
        QList<Command> out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly)) return out;
        while (!f.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
            out << Command{o.value("cmd").toString(), o.value("arg").toString()};
        }
        return out;
    }
    // How many commands of that name the server received.
    int count(const QString& cmd) const {
        int n = 0;
        for (const Command& c : commands())
            n += c.cmd == cmd;
        return n;
    }
    QStringList args(const QString& cmd) const {
        QStringList out;
        for (const Command& c : commands())
            if (c.cmd == cmd) out << c.arg;
        return out;
    }

private:
    static QString script() {
        return qEnvironmentVariable("OSTREL_SOURCE_DIR") + QStringLiteral("/tests/support/ftp_standin.py");
    }
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
