#pragma once
#include "LockSimParser.h"
#include "LockSimScript.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The stand-in encoding server: accepts the program's connections on loopback, records every
// request as one JSON line and answers it the way the lock servers do, or as the script says.
class LockSimServer : public QObject {
    Q_OBJECT

public:
    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 0;
        QString protocol = QStringLiteral("auto"); // or the one protocol answered
        QString logPath;
        bool logToStdout = false;
        qint64 firstCardNo = 100001;
    };

    explicit LockSimServer(const Options& options, LockSimScript script, QObject* parent = nullptr);

    // Loopback only; false with error set otherwise.
    bool start(QString* error);
    quint16 port() const { return m_server.serverPort(); }

private:
    struct Connection {
        int id = 0;
        LockSimParser parser;
        QByteArray held; // a reply kept back to go out with the next one
    };
    struct Stay {
        QString room;
        QString outDate; // as the reply of a read shows it
        QString outTime;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handle(QTcpSocket* socket, Connection& c, const LockSimRequest& request);
    QByteArray defaultReply(const LockSimRequest& request, const LockSimScript::Rule* rule);
    void send(QTcpSocket* socket, const QByteArray& bytes, const LockSimScript::Rule* rule);
    void record(const Connection& c, const LockSimRequest& request, bool accepted, const QString& action,
                const QByteArray& reply);

    Options m_options;
    LockSimScript m_script;
    QTcpServer m_server;
    QFile m_log;
    QHash<QTcpSocket*, Connection> m_connections;
    int m_nextConnection = 1;
    qint64 m_seq = 0;
    qint64 m_cardNo;
    QHash<QString, Stay> m_lastStay; // by protocol
    QString m_lastCard;
};
