#pragma once
// A small HTTP server on 127.0.0.1 (a free port) standing in for the web services the
// framework calls. It runs in a thread of its own, since the clients block the main thread for
// the whole exchange, answers each request from a script of replies (then the default reply)
// and records what it was asked. A reply may also never come, or never end.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <vector>

namespace testsupport {

class HttpResponder : public QThread {
public:
    struct Request {
        QByteArray method, path, body;
        QByteArray head; // request line and headers as received
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        // Accepts the request and never answers (the connection stays open until the end).
        bool silent = false;
        QByteArray contentType = QByteArrayLiteral("text/plain; charset=utf-8");
        // Sends body over and over, without a length, until the client hangs up.
        bool endless = false;
    };

    HttpResponder() = default;
    explicit HttpResponder(Reply defaultReply) : m_default(std::move(defaultReply)) {}
    ~HttpResponder() override { stop(); }

    // Listens and returns once the port is known.
    void startListening() {
        start();
        m_ready.acquire();
    }
    void stop() {
        requestInterruption();
        wait();
    }
    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void script(const Reply& reply) {
        QMutexLocker lock(&m_mutex);
        m_script << reply;
    }
    void setDefaultReply(const Reply& reply) {
        QMutexLocker lock(&m_mutex);
        m_default = reply;
    }
    QList<Request> requests() const {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    void clearRequests() {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_ready.release();
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(50)) continue;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            if (!s) continue;
            Request request;
            if (!readRequest(*s, request)) continue;
            Reply reply;
            {
                QMutexLocker lock(&m_mutex);
                m_requests << request;
                reply = m_script.isEmpty() ? m_default : m_script.takeFirst();
            }
            if (reply.silent) {
                silent.push_back(std::move(s));
                continue;
            }
            if (reply.endless) {
                sendEndless(*s, reply);
                continue;
            }
            s->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                     (reply.status < 400 ? " OK" : " Error") + "\r\nContent-Type: " + reply.contentType +
                     "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + reply.body);
            while (s->bytesToWrite() > 0 && s->waitForBytesWritten(2000)) {
            }
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(500);
        }
    }

private:
    void sendEndless(QTcpSocket& s, const Reply& reply) {
        s.write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n\r\n");
        const QByteArray unit = reply.body.isEmpty() ? QByteArrayLiteral("x") : reply.body;
        const QByteArray chunk = unit.repeated(qMax<qsizetype>(1, (64 * 1024) / unit.size()));
        while (!isInterruptionRequested() && s.state() == QAbstractSocket::ConnectedState) {
            if (s.bytesToWrite() < 4 * chunk.size()) s.write(chunk);
            s.waitForBytesWritten(100);
        }
        s.abort();
    }

    static bool readRequest(QTcpSocket& s, Request& request) {
        QByteArray got;
        qsizetype end = -1;
        while ((end = got.indexOf("\r\n\r\n")) < 0) {
            if (!s.waitForReadyRead(2000)) return false;
            got += s.readAll();
        }
        request.head = got.left(end);
        const QList<QByteArray> lines = request.head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
        }
        QByteArray body = got.mid(end + 4);
        while (body.size() < length && s.waitForReadyRead(2000))
            body += s.readAll();
        request.body = body.left(length);
        return true;
    }

    mutable QMutex m_mutex;
    QList<Reply> m_script;
    Reply m_default;
    QList<Request> m_requests;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

} // namespace testsupport
