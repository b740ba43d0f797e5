#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

// Another program of the suite selects a reservation in the running window. The window
// listens on a local socket in a folder only the user can enter, named after the user and the
// program folder; `ostrel [--home DIR] --select-reservation KNO` is the sender.
// One request line "SELECT <KNO>", one answer line: "OK", "NOTFOUND" or "ERR".
class ReservationSelectServer : public QObject {
    Q_OBJECT
public:
    enum Result { Ok, NotFound, Error };
    using Handler = std::function<Result(qint32 kno)>;

    explicit ReservationSelectServer(Handler handler, QObject* parent = nullptr);
    ~ReservationSelectServer() override;

    // Listens on ServerName(). Fails, with errorString(), when the socket folder is refused or
    // another window of the same program folder already answers there; a socket left by a
    // program that ended without removing it is replaced.
    bool listen();
    bool isListening() const { return m_fd >= 0; }
    QString fullServerName() const { return m_path; }
    QString errorString() const { return m_error; }

    // A connection that has sent no complete line within this time is dropped.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // Connections held at once that have sent no line yet; one more drops the oldest of them.
    // One whose line is in, read or still waiting in its socket, is never dropped.
    void setMaxConnections(int n) { m_maxConnections = n; }
    // After a failed accept (out of descriptors, say) the server waits this long, then accepts again.
    void setAcceptRetry(int ms) { m_acceptRetryMs = ms; }

    // The socket of this user and program folder: in $XDG_RUNTIME_DIR when that is the user's
    // own and closed to others, else in "ostrel-<uid>" under the temporary folder, which must
    // be a folder (not a link) of the user's own with mode 0700. Empty, with *error set, when
    // the folder is refused. Only the server creates the folder.
    static QString ServerName(QString* error = nullptr, bool createFolder = false);
    // A reservation number as given on a command line or in a request: decimal digits only,
    // within the range of KNO.
    static bool ParseKno(const QString& text, qint32* kno);
    // The sender: prints the answer and returns the exit code (0 OK, 1 NOTFOUND, 2 ERR).
    static int SendSelection(const QString& knoText, int timeoutMs = 5000);

private:
    struct Connection {
        QLocalSocket* socket;
        QTimer* deadline; // until the request line is in
        bool answering = false;
    };

    bool bindAndListen(QString* error);
    void acceptPending();
    void take(int fd);
    // No complete request line yet, neither read nor waiting in the socket.
    static bool idle(const Connection& c);
    void readRequest(QLocalSocket* s);
    void answer(QPointer<QLocalSocket> socket, bool valid, qint32 kno);
    void drop(QLocalSocket* s);
    void forget(QLocalSocket* s);
    void closeListener();

    Handler m_handler;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    quint64 m_dev = 0, m_ino = 0; // the socket file this server made
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_acceptPause = nullptr;
    QList<Connection> m_connections;
    int m_idleTimeoutMs = 3000;
    int m_maxConnections = 16;
    int m_acceptRetryMs = 500;
    bool m_acceptFailing = false;
};
