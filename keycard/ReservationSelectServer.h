#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// Another program of the suite selects a reservation in the running window. The window
// listens on a local socket of the user's own, named after the program folder;
// `ostrel [--home DIR] --select-reservation KNO` is the sender.
// One request line "SELECT <KNO>", one answer line: "OK", "NOTFOUND" or "ERR".
class ReservationSelectServer : public QObject {
    Q_OBJECT
public:
    enum Result { Ok, NotFound, Error };
    using Handler = std::function<Result(qint32 kno)>;

    explicit ReservationSelectServer(Handler handler, QObject* parent = nullptr);
    ~ReservationSelectServer() override;
    bool listen(const QString& name = ServerName());
    QString fullServerName() const;

    static QString ServerName();
    // A reservation number as given on a command line or in a request: decimal digits only,
    // within the range of KNO.
    static bool ParseKno(const QString& text, qint32* kno);
    // The sender: prints the answer and returns the exit code (0 OK, 1 NOTFOUND, 2 ERR).
    static int SendSelection(const QString& knoText, const QString& name = ServerName(),
                             int timeoutMs = 5000);

private:
    Handler m_handler;
    QLocalServer* m_server;
};
