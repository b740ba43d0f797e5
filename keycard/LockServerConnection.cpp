/*
 * Drives one TCP socket to the lock server. open starts a connect that a single-shot timer can cut
 * short, and send either writes at once or queues. When the socket connects, the connected
 * signal's own sends go out first and then the queue drains. Incoming bytes pass through the
 * framer; a partial frame arms the idle timer, whose expiry flushes it as a frame. Socket errors
 * report once per open and then fail every queued message, and close also fails whatever is still
 * queued.
 */
#include "LockServerConnection.h"

#include "Errors.h"

// Static, so every connection shares it; open reads it each time it starts the connect timer.
int LockServerConnection::ConnectTimeoutMs = 10000;

LockServerConnection::LockServerConnection(QObject* parent)
    : QObject(parent), m_socket(new QTcpSocket(this)) {
    m_socket->setObjectName(QStringLiteral("SckClient"));
    // Single-shot, so each timer fires at most once per start: the connect timer per open, and the
    // idle timer per read that leaves a partial frame.
    m_connectTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer.stop();
        // What the connected handler sends (the opening messages) goes out ahead of the queue.
        m_opening = true;
        // m_opening is true only around this emit, so sends made by the handler skip the non-empty
        // queue and go first.
        RunGuarded([this] { emit connected(); });
        m_opening = false;
        flushQueue();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { RunGuarded([this] { onReadyRead(); }); });
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { onError(e); });
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        m_socket->abort();
        onError(QAbstractSocket::SocketTimeoutError);
    });
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            for (const LockReplyFrame& f : m_framer.flushIdle())
                emit frameReceived(f);
        });
    });
}

bool LockServerConnection::isOpening() const {
    auto s = m_socket->state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void LockServerConnection::open(const QString& host, quint16 port) {
    // A second open while connecting is ignored, so host and port keep the first call's values.
    if (isOpen() || isOpening()) return;
    // Each open starts with an empty framer and may report one error again.
    m_framer.clear();
    m_reportedError = false;
    m_host = host;
    m_port = port;
    RunGuarded([this] { emit connecting(); });
    m_connectTimer.start(ConnectTimeoutMs);
    m_socket->connectToHost(host, port);
}

void LockServerConnection::close() {
    m_connectTimer.stop();
    // Half a reply of this connection must not come out later as a reply of the next.
    m_idleTimer.stop();
    m_framer.clear();
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->flush();
        m_socket->disconnectFromHost();
        // If disconnectFromHost has not finished, abort drops the socket now, so close leaves it
        // unconnected.
        if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
    }
    failQueue(QStringLiteral("Bağlantı kapatıldı."));
}

void LockServerConnection::send(const QByteArray& bytes, Written written, Failed failed) {
    Pending p{bytes, std::move(written), std::move(failed)};
    // Example: A is queued while connecting, and the connected handler sends B; B goes out first,
    // then flushQueue writes A.
    if (isOpen() && (m_queue.empty() || m_opening)) {
        writeNow(p);
        return;
    }
    // With neither a connection nor a connect under way, failure is reported at once and nothing
    // is queued.
    if (!isOpen() && !isOpening()) {
        if (p.failed) p.failed(QStringLiteral("Bağlantı yok."));
        return;
    }
    m_queue.push_back(std::move(p));
}

void LockServerConnection::writeNow(Pending& p) {
    qint64 n = m_socket->write(p.bytes);
    // A short or failed write calls failed with the socket's current error text; written is not
    // called and nothing is retried.
    if (n != p.bytes.size()) {
        if (p.failed) p.failed(ErrorText(m_socket->error()));
        return;
    }
    m_socket->flush();
    if (p.written) RunGuarded(p.written);
}

void LockServerConnection::flushQueue() {
    // Stops if the connection drops mid-drain; the rest stays queued for onError or close to fail.
    while (!m_queue.empty() && isOpen()) {
        Pending p = std::move(m_queue.front());
        m_queue.pop_front();
        writeNow(p);
    }
}

void LockServerConnection::failQueue(const QString& error) {
    std::deque<Pending> q;
    // Swapped out first, so a callback that sends again reaches a fresh queue that this loop does
    // not touch.
    q.swap(m_queue);
    fail(q, error);
}

void LockServerConnection::fail(std::deque<Pending>& messages, const QString& error) {
    for (Pending& p : messages)
        if (p.failed) RunGuarded([&] { p.failed(error); });
}

void LockServerConnection::onReadyRead() {
    for (const LockReplyFrame& f : m_framer.feed(m_socket->readAll()))
        emit frameReceived(f);
    // A leftover partial frame restarts the idle timer, so it is flushed LockReplyFramer::IdleMs
    // after the last byte unless more data completes it.
    if (m_framer.hasPending())
        m_idleTimer.start(LockReplyFramer::IdleMs);
    else
        m_idleTimer.stop();
}

void LockServerConnection::onError(QAbstractSocket::SocketError e) {
    m_connectTimer.stop();
    if (e == QAbstractSocket::RemoteHostClosedError) {
        // The server hung up: what it sent last is a whole reply, unless it is known to end
        // otherwise; such a piece goes with the connection.
        RunGuarded([this] {
            for (const LockReplyFrame& f : m_framer.flushIdle())
                emit frameReceived(f);
        });
    }
    const QString text = ErrorText(e);
    const int code = WinSockError(e);
    // The error first, then what it kept from being sent, so the status line ends on the loss.
    // The lost messages are taken first: what is sent while the error is shown is not theirs.
    std::deque<Pending> lost;
    // Taken before the signal runs, so messages sent from its handlers are not failed here.
    lost.swap(m_queue);
    // m_reportedError is reset only in open, so repeated errors of one attempt emit socketError
    // once.
    if (!m_reportedError) {
        m_reportedError = true;
        RunGuarded([&] { emit socketError(code, text); });
    }
    // Example: a refused connect fails each queued message with "Hata Oluştu! Hata Kodu: 10061".
    fail(lost, QStringLiteral("Hata Oluştu! Hata Kodu: %1").arg(code));
}

QString LockServerConnection::ErrorText(QAbstractSocket::SocketError e) {
    // The socket layer's own texts are English; the clerk reads these.
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Kilit sunucusu bağlantıyı reddetti.");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Kilit sunucusu bağlantıyı kapattı.");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Kilit sunucusunun adresi bulunamadı.");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Bağlantı zaman aşımına uğradı.");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Ağ hatası: kilit sunucusuna ulaşılamıyor.");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("Bağlantıya izin verilmedi.");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("Bağlantı için kaynak yetersiz.");
    // Errors not listed above get this general text.
    default:
        return QStringLiteral("Bağlantı hatası.");
    }
}

int LockServerConnection::WinSockError(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061; // WSAECONNREFUSED
    case QAbstractSocket::RemoteHostClosedError:
        return 10054; // WSAECONNRESET
    case QAbstractSocket::HostNotFoundError:
        return 11001; // WSAHOST_NOT_FOUND
    case QAbstractSocket::SocketAccessError:
        return 10013; // WSAEACCES
    case QAbstractSocket::SocketResourceError:
        return 10055; // WSAENOBUFS
    case QAbstractSocket::SocketTimeoutError:
        return 10060; // WSAETIMEDOUT
    case QAbstractSocket::NetworkError:
        return 10065; // WSAEHOSTUNREACH
    case QAbstractSocket::AddressInUseError:
        return 10048; // WSAEADDRINUSE
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049; // WSAEADDRNOTAVAIL
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045; // WSAEOPNOTSUPP
    // Errors not listed above map to 10053.
    default:
        return 10053; // WSAECONNABORTED
    }
}
