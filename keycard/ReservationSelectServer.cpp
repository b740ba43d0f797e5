#include "ReservationSelectServer.h"

#include "AppHome.h"
#include "Errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

QString errnoText(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// A folder that only this user can enter: a real folder (not a link), owned by the user,
// closed to group and others.
bool isPrivateFolder(const QString& folder, QString* why) {
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        *why = errnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        *why = QStringLiteral("bir klasör değil");
    else if (st.st_uid != ::getuid())
        *why = QStringLiteral("klasörün sahibi bu kullanıcı değil");
    else if (st.st_mode & 077)
        *why = QStringLiteral("klasör başka kullanıcılara açık");
    else
        return true;
    return false;
}

bool socketAddress(const QString& path, sockaddr_un* addr, QString* error) {
    const QByteArray p = QFile::encodeName(path);
    *addr = {};
    addr->sun_family = AF_UNIX;
    if (size_t(p.size()) >= sizeof addr->sun_path) {
        *error = path + QStringLiteral(": soket yolu çok uzun");
        return false;
    }
    std::memcpy(addr->sun_path, p.constData(), size_t(p.size()));
    return true;
}

// Whether a server accepts connections on the socket: a queued or accepted connection says
// yes, a refused one says the socket was left behind.
bool answers(const sockaddr_un& addr) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return true; // cannot tell: leave the socket alone
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    int e = errno;
    ::close(fd);
    return r == 0 || e == EAGAIN || e == EINPROGRESS;
}

} // namespace

ReservationSelectServer::ReservationSelectServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_acceptPause(new QTimer(this)) {
    m_acceptPause->setSingleShot(true);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_notifier) m_notifier->setEnabled(true);
    });
}

ReservationSelectServer::~ReservationSelectServer() {
    closeListener();
    const QList<Connection> held = std::exchange(m_connections, {});
    for (const Connection& c : held) {
        c.socket->disconnect(this);
        delete c.socket;
    }
}

QString ReservationSelectServer::ServerName(QString* error, bool createFolder) {
    const QString uid = QString::number(::getuid());
    QString why;
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.startsWith(u'/') || !isPrivateFolder(folder, &why)) {
        folder = QDir::tempPath() + QStringLiteral("/ostrel-") + uid;
        if (createFolder) ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!isPrivateFolder(folder, &why)) {
            if (error) *error = folder + QStringLiteral(": ") + why;
            return {};
        }
    }
    // One channel per program folder, however the folder was named on the command line.
    QString home = QFileInfo(AppHome::dir()).canonicalFilePath();
    if (home.isEmpty()) home = QDir::cleanPath(AppHome::dir());
    const QByteArray hash =
        QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QDir::cleanPath(folder) + QStringLiteral("/ostrel-select-") + uid + u'-' +
           QString::fromLatin1(hash);
}

bool ReservationSelectServer::listen() {
    closeListener();
    m_error.clear();
    m_path = ServerName(&m_error, true);
    if (m_path.isEmpty()) return false;
    if (bindAndListen(&m_error)) return true;
    m_path.clear();
    return false;
}

bool ReservationSelectServer::bindAndListen(QString* error) {
    sockaddr_un addr;
    if (!socketAddress(m_path, &addr, error)) return false;
    const QByteArray path = QFile::encodeName(m_path);
    // Two windows of one program folder starting together must not both clear a left-over socket.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.tryLock(2000);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = m_path + QStringLiteral(": ") + errnoText(errno);
        return false;
    }
    auto bindTo = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0; };
    if (!bindTo()) {
        int e = errno;
        struct stat st {};
        if (e != EADDRINUSE || ::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
            *error = m_path + QStringLiteral(": ") + errnoText(e);
            ::close(fd);
            return false;
        }
        if (answers(addr)) {
            *error = QStringLiteral("bu program klasörünün penceresi zaten açık (%1)").arg(m_path);
            ::close(fd);
            return false;
        }
        // Left by a window that ended without removing it.
        ::unlink(path.constData());
        if (!bindTo()) {
            *error = m_path + QStringLiteral(": ") + errnoText(errno);
            ::close(fd);
            return false;
        }
    }
    struct stat st {};
    if (::listen(fd, 16) != 0 || ::lstat(path.constData(), &st) != 0) {
        *error = m_path + QStringLiteral(": ") + errnoText(errno);
        ::unlink(path.constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ReservationSelectServer::acceptPending);
    return true;
}

void ReservationSelectServer::closeListener() {
    m_acceptPause->stop();
    if (m_notifier) {
        // Possibly from inside its own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    // Only the socket this server made: another window may have replaced it since.
    struct stat st {};
    const QByteArray path = QFile::encodeName(m_path);
    if (::lstat(path.constData(), &st) == 0 && quint64(st.st_dev) == m_dev && quint64(st.st_ino) == m_ino)
        ::unlink(path.constData());
}

void ReservationSelectServer::acceptPending() {
    for (int i = 0; i < 64 && m_fd >= 0; ++i) {
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            m_acceptFailing = false;
            take(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: keep the socket and try again a little later, rather
        // than spin on a connection that cannot be taken now. Told once until one is taken.
        if (!std::exchange(m_acceptFailing, true))
            qWarning("Reservation selection: accept failed: %s", std::strerror(errno));
        m_notifier->setEnabled(false);
        m_acceptPause->start(m_acceptRetryMs);
        return;
    }
}

bool ReservationSelectServer::idle(const Connection& c) {
    if (c.answering || c.socket->canReadLine()) return false;
    // A burst of senders is taken before any of their lines is read: one waiting in the
    // socket's buffer is no idle connection.
    char head[65];
    const ssize_t n = ::recv(int(c.socket->socketDescriptor()), head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    return n <= 0 || !std::memchr(head, '\n', size_t(n));
}

void ReservationSelectServer::take(int fd) {
    if (std::count_if(m_connections.begin(), m_connections.end(), idle) >= m_maxConnections)
        drop(std::find_if(m_connections.begin(), m_connections.end(), idle)->socket);
    auto* s = new QLocalSocket(this);
    if (!s->setSocketDescriptor(fd)) {
        ::close(fd);
        delete s;
        return;
    }
    auto* deadline = new QTimer(s);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, s] { drop(s); });
    deadline->start(m_idleTimeoutMs);
    m_connections.append({s, deadline});
    connect(s, &QLocalSocket::disconnected, this, [this, s] {
        forget(s);
        s->deleteLater();
    });
    connect(s, &QLocalSocket::readyRead, this, [this, s] { readRequest(s); });
}

void ReservationSelectServer::drop(QLocalSocket* s) {
    forget(s);
    s->abort();
    s->deleteLater();
}

void ReservationSelectServer::forget(QLocalSocket* s) {
    m_connections.removeIf([s](const Connection& c) { return c.socket == s; });
}

void ReservationSelectServer::readRequest(QLocalSocket* s) {
    auto held = std::find_if(m_connections.begin(), m_connections.end(),
                             [s](const Connection& c) { return c.socket == s; });
    if (held == m_connections.end() || held->answering) return;
    if (!s->canReadLine()) {
        if (s->bytesAvailable() > 64) drop(s); // not a request of ours
        return;
    }
    held->answering = true;
    delete held->deadline;
    held->deadline = nullptr;
    const QString line = QString::fromLatin1(s->readLine(64)).trimmed();
    qint32 kno = 0;
    const bool valid = line.startsWith(QLatin1String("SELECT ")) && ParseKno(line.mid(7), &kno);
    // Answered from the event loop, not from inside the socket's own signal: the handler may
    // show a box, and the sender may give up and its connection be deleted meanwhile.
    QMetaObject::invokeMethod(
        this, [this, socket = QPointer<QLocalSocket>(s), kno, valid] { answer(socket, valid, kno); },
        Qt::QueuedConnection);
}

void ReservationSelectServer::answer(QPointer<QLocalSocket> socket, bool valid, qint32 kno) {
    Result r = Error;
    if (valid) {
        QPointer<ReservationSelectServer> self(this);
        const Handler handler = m_handler;
        RunGuarded([&] { r = handler(kno); });
        if (!self) return; // the window went while its box was open
    }
    if (!socket) return;
    if (socket->state() != QLocalSocket::ConnectedState) {
        drop(socket);
        return;
    }
    socket->write(r == Ok ? "OK\n" : r == NotFound ? "NOTFOUND\n" : "ERR\n");
    socket->flush();
    socket->disconnectFromServer();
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

int ReservationSelectServer::SendSelection(const QString& knoText, int timeoutMs) {
    qint32 kno = 0;
    QByteArray answer = "ERR";
    QString error;
    const QString name = ServerName(&error);
    if (name.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    } else if (ParseKno(knoText, &kno)) {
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
