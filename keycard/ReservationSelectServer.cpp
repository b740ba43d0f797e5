#include "ReservationSelectServer.h"

#include "AppHome.h"
#include "Errors.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cstdio>
#include <unistd.h>

ReservationSelectServer::ReservationSelectServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > 64) s->abort(); // not a request of ours
                    return;
                }
                QString line = QString::fromLatin1(s->readLine(64)).trimmed();
                qint32 kno = 0;
                bool valid = line.startsWith(QLatin1String("SELECT ")) && ParseKno(line.mid(7), &kno);
                disconnect(s, &QLocalSocket::readyRead, this, nullptr);
                // Answered from the event loop, not from inside the socket's own signal: the
                // handler may show a box, and the sender may give up and its connection be
                // deleted meanwhile.
                QMetaObject::invokeMethod(
                    this,
                    [this, socket = QPointer<QLocalSocket>(s), kno, valid] {
                        Result r = Error;
                        if (valid) {
                            const Handler handler = m_handler;
                            RunGuarded([&] { r = handler(kno); });
                        }
                        if (!socket || socket->state() != QLocalSocket::ConnectedState) return;
                        socket->write(r == Ok ? "OK\n" : r == NotFound ? "NOTFOUND\n" : "ERR\n");
                        socket->flush();
                        socket->disconnectFromServer();
                    },
                    Qt::QueuedConnection);
            });
        }
    });
}

ReservationSelectServer::~ReservationSelectServer() = default;

QString ReservationSelectServer::ServerName() {
    return QStringLiteral("ostrel-select-%1").arg(getuid());
}

QString ReservationSelectServer::fullServerName() const {
    return m_server->fullServerName();
}

bool ReservationSelectServer::listen(const QString& name) {
    if (m_server->listen(name)) return true;
    // A socket left by a program that ended without closing it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false; // another window is running
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool ReservationSelectServer::ParseKno(const QString& text, qint32* kno) {
    if (text.isEmpty() || text.size() > 10) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    qlonglong v = text.toLongLong(&ok);
    if (!ok || v <= 0 || v > 2147483647LL) return false;
    *kno = qint32(v);
    return true;
}

int ReservationSelectServer::SendSelection(const QString& knoText, const QString& name, int timeoutMs) {
    qint32 kno = 0;
    QByteArray answer = "ERR";
    if (ParseKno(knoText, &kno)) {
        QLocalSocket s;
        s.connectToServer(name);
        if (s.waitForConnected(timeoutMs)) {
            s.write("SELECT " + QByteArray::number(kno) + "\n");
            s.flush();
            while (!s.canReadLine() && s.waitForReadyRead(timeoutMs)) {
            }
            if (s.canReadLine()) answer = s.readLine().trimmed();
        }
    }
    if (answer != "OK" && answer != "NOTFOUND") answer = "ERR";
    std::printf("%s\n", answer.constData());
    std::fflush(stdout);
    return answer == "OK" ? 0 : answer == "NOTFOUND" ? 1 : 2;
}
