#pragma once
// A locksim process for tests: started on a free loopback port, its request log read back.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {

QString locksimPath() {
    return qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/tools/locksim/locksim");
}

// A locksim process on a free loopback port, with its request log in a temporary folder.
class LockSim {
public:
    bool start(const QString& script = {}, const QStringList& extra = {}) {
        if (!m_dir.isValid()) return false;
        QStringList args = {QStringLiteral("--port"),      QStringLiteral("0"),
                            QStringLiteral("--port-file"), path("port"),
                            QStringLiteral("--log"),       path("log.jsonl"),
                            QStringLiteral("--lifetime"),  QStringLiteral("120000")};
        if (!script.isEmpty()) {
            QFile f(path("script"));
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write(script.toUtf8());
            f.close();
            args << QStringLiteral("--script") << path("script");
        }
        m_process.start(locksimPath(), args + extra);
        if (!m_process.waitForStarted(10000)) return false;
        // The first line on stdout names the port.
        for (int i = 0; i < 200 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(50);
        const QJsonObject hello = QJsonDocument::fromJson(m_process.readLine()).object();
        m_port = quint16(hello.value(QStringLiteral("port")).toInt());
        QFile pf(path("port"));
        if (!pf.open(QIODevice::ReadOnly) || pf.readAll().trimmed().toUShort() != m_port) return false;
        return m_port != 0;
    }
    ~LockSim() { stop(); }
    // Ends the server, as a restart of the encoding server does.
    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // Starts it again on the port it had; its request log starts empty.
    bool restart(const QString& script = {}) {
        const quint16 was = m_port;
        stop();
        return start(script, {QStringLiteral("--port"), QString::number(was)}) && m_port == was;
    }
    quint16 port() const { return m_port; }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QList<QJsonObject> requests() const {
        QList<QJsonObject> out;
        QFile f(path("log.jsonl"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.endsWith('\n')) out << QJsonDocument::fromJson(line).object();
        }
        return out;
    }
    bool waitForRequests(int n) const {
        for (int i = 0; i < 200; ++i) {
            if (requests().size() >= n) return true;
            QTest::qWait(20);
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
