#pragma once
#include "LockReplyFrame.h"
#include "LockReplyFramer.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>

// The one connection of the main window to the lock server. Messages sent before the
// connection is up wait in a queue and go out, in order, once it is, behind whatever the
// connected signal's handler sends; when the connection fails they are dropped and each
// one's failure callback says so. Replies come out framed.
class LockServerConnection : public QObject {
    Q_OBJECT
public:
    explicit LockServerConnection(QObject* parent = nullptr);

    QTcpSocket* socket() const { return m_socket; }
    void setFramerOptions(const LockReplyFramer::Options& options) { m_framer.setOptions(options); }

    bool isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }
    bool isOpening() const;
    // Starts connecting unless the connection is open or opening.
    void open(const QString& host, quint16 port);
    void close();
    // Where the last open went.
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    using Written = std::function<void()>;
    using Failed = std::function<void(const QString& error)>;
    // written runs once the bytes went to the socket, failed when they never will.
    void send(const QByteArray& bytes, Written written = {}, Failed failed = {});
    int queued() const { return int(m_queue.size()); }

    // Windows socket error numbers, which the status line shows.
    static int WinSockError(QAbstractSocket::SocketError error);
    // What the clerk is told of a socket error.
    static QString ErrorText(QAbstractSocket::SocketError error);

    static int ConnectTimeoutMs;

signals:
    void connecting();
    void connected();
    void socketError(int code, const QString& text);
    void frameReceived(const LockReplyFrame& frame);

private:
    struct Pending {
        QByteArray bytes;
        Written written;
        Failed failed;
    };
    void writeNow(Pending& p);
    void flushQueue();
    void failQueue(const QString& error);
    static void fail(std::deque<Pending>& messages, const QString& error);
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket* m_socket;
    QTimer m_connectTimer;
    QTimer m_idleTimer;
    LockReplyFramer m_framer;
    std::deque<Pending> m_queue;
    bool m_reportedError = false;
    bool m_opening = false; // inside the connected signal
    QString m_host;
    quint16 m_port = 0;
};
