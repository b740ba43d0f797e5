#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The outcome of one HTTP exchange. failure names the step that failed; a reply with a status
// outside 2xx counts as a failed reply. error is libcurl's text for the failure and never
// holds the request's URL or body, so it may be logged.
struct HttpReply {
    // TooLarge: the reply passed the request's cap; it was read no further.
    enum class Failure { None, Init, Connect, Send, Reply, TooLarge };
    Failure failure = Failure::None;
    long status = 0;
    QByteArray body;
    QString error;

    bool ok() const { return failure == Failure::None; }
};

// One blocking HTTP(S) exchange through libcurl, shared by the web translator and the SMS
// gateway. Only http and https are spoken; the whole exchange, connecting included, is
// bounded by timeoutMs.
class HttpRequest {
public:
    QByteArray method = QByteArrayLiteral("GET");
    QString url;
    // Sent as the request body when not null, whatever the method (the SMS gateway takes its
    // XML in the body of a GET).
    QByteArray body;
    QList<QByteArray> headers; // "Name: value"
    QByteArray userAgent;
    long timeoutMs = 10000;
    int maxRedirects = 0;
    // The most a reply body may hold. A larger announced length is refused before the body
    // comes; a body that keeps coming is cut off there, not at the time-out.
    qint64 maxReplyBytes = 1 << 20;

    HttpReply perform() const;
};
