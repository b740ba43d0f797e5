/*
 * Runs the simulated lock server. Each loopback connection gets a Connection with its own parser;
 * incoming bytes are fed to that parser on readyRead, and each decoded request goes through
 * handle. handle picks a script rule, builds a reply from the rule or from defaultReply, logs it
 * with record and passes it to send, which cuts it into timed writes. The card counter, the last
 * card and the last stay per protocol belong to the server, so a read on one connection reports a
 * check-in made on another.
 */
#include "LockSimServer.h"

#include "InhovaFrame.h"
#include "LockText.h"
#include "VingCardRecord.h"
#include "Win1254.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

namespace {

QString failCode(const LockSimScript::Rule* rule, const char* fallback) {
    return rule && !rule->failCode.isEmpty() ? rule->failCode : QString::fromLatin1(fallback);
}

// The reply ends with the same 0x04 byte that requestAt looks for to end a Häfele request.
QByteArray hafeleReply(const QString& inner) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document>") + inner +
            QStringLiteral("</datazone-document>"))
               .toUtf8() +
           '\x04';
}

// Builds <tag>value</tag> with the value passed through LockText::xmlEscape.
QString el(const char* tag, const QString& value) {
    const QString t = QString::fromLatin1(tag);
    return u'<' + t + u'>' + LockText::xmlEscape(value) + QStringLiteral("</") + t + u'>';
}

} // namespace

LockSimServer::LockSimServer(const Options& options, LockSimScript script, QObject* parent)
    : QObject(parent), m_options(options), m_script(std::move(script)), m_cardNo(options.firstCardNo) {
    connect(&m_server, &QTcpServer::newConnection, this, &LockSimServer::onNewConnection);
}

// The checks run in this order, so a non-loopback address fails before the log file is created or
// truncated. Port 0 lets the system choose a port, which port() then reports.
bool LockSimServer::start(QString* error) {
    if (!m_options.address.isLoopback()) {
        *error = QStringLiteral("refusing to listen on %1: loopback addresses only")
                     .arg(m_options.address.toString());
        return false;
    }
    if (!m_options.logPath.isEmpty()) {
        m_log.setFileName(m_options.logPath);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = QStringLiteral("cannot write %1: %2").arg(m_options.logPath, m_log.errorString());
            return false;
        }
    }
    if (!m_server.listen(m_options.address, m_options.port)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

void LockSimServer::onNewConnection() {
    // Takes every pending connection in one call; connection ids count up from 1 over the server's
    // life.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        Connection& c = m_connections[socket];
        c.id = m_nextConnection++;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            auto it = m_connections.find(socket);
            if (it != m_connections.end()) {
                // On disconnect, bytes left in the parser are logged as not accepted, and the
                // entry is erased before the socket is deleted later.
                for (const LockSimRequest& r : it->parser.finish())
                    record(*it, r, false, QStringLiteral("none"), {});
                m_connections.erase(it);
            }
            socket->deleteLater();
        });
    }
}

void LockSimServer::onReadyRead(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    const QList<LockSimRequest> requests = it->parser.feed(socket->readAll());
    for (const LockSimRequest& r : requests) {
        it = m_connections.find(socket); // a close rule may have ended the connection
        if (it == m_connections.end()) return;
        handle(socket, *it, r);
    }
}

// Builds the reply a lock server would send when the rule gives no reply text. newCard is called
// only on successful check-ins, so a failure uses no card number. A rule card replaces the counter
// value, and the counter then does not advance.
QByteArray LockSimServer::defaultReply(const LockSimRequest& r, const LockSimScript::Rule* rule) {
    const bool fail = rule && rule->fail;
    const auto field = [&r](const char* name) {
        return r.fields.value(QString::fromLatin1(name)).toString();
    };
    const auto newCard = [this, rule] {
        m_lastCard = rule && rule->hasCard ? rule->card : QString::number(m_cardNo++);
        return m_lastCard;
    };
    if (r.protocol == u"vingcard") {
        if (r.kind != u"checkin") return {};
        QByteArray reply(VingCardRecord::RecordSize(5), '\0');
        VingCardRecord::RecordHeader(5, reply);
        reply[18] = fail ? 'E' : 'I';
        return reply;
    }
    if (r.protocol == u"kale") {
        if (r.kind == u"opening") return "<TSOK>";
        if (r.kind != u"checkin") return {};
        if (fail) return Win1254::encode(QStringLiteral("<CIERR><%1>").arg(failCode(rule, "1")));
        return Win1254::encode(QStringLiteral("<CIOK><%1>").arg(newCard()));
    }
    if (r.protocol == u"brasco") {
        if (fail) return Win1254::encode(QStringLiteral("<START><ERR><%1><END>").arg(failCode(rule, "-5")));
        if (r.kind == u"login") return "<START><LOGIN><OK><END>";
        if (r.kind == u"checkout") return "<START><CHECKOUT><OK><END>";
        if (r.kind == u"checkin")
            return Win1254::encode(QStringLiteral("<START><CHECKIN><OK><%1><END>").arg(newCard()));
        return {};
    }
    if (r.protocol == u"inhova") {
        if (r.kind == u"enq") return InhovaFrame::Enq();
        // Answer with the framing the request came in.
        InhovaFrame::Settings s;
        // The parser stores lrc as null when the request had no check characters, so the reply
        // carries an LRC, and likewise a CR, exactly when the request did.
        s.addLrc = !r.fields.value(QStringLiteral("lrc")).isNull();
        s.addEnter = r.fields.value(QStringLiteral("cr")).toBool();
        const QString b = QString(QChar(0xB3));
        const QString command = field("command");
        if (fail)
            return InhovaFrame::Frame(Win1254::encode(b + command + b + u'E' + failCode(rule, "1") + b), s);
        if (r.kind == u"checkin" || r.kind == u"copy") {
            QString outDate = field("outDate");
            // Stored per protocol for the next read on any connection.
            m_lastStay[r.protocol] = Stay{field("room"), outDate, field("outTime")};
            return InhovaFrame::Frame(Win1254::encode(b + command + b + u'0' + b), s);
        }
        if (r.kind == u"read") {
            // The room is padded with zeros to six characters, so "12" becomes "000012". Without
            // an earlier check-in, all these values are empty.
            const Stay st = m_lastStay.value(r.protocol);
            // Fields from 0: answer, command, status, room, end date, end time.
            return InhovaFrame::Frame(Win1254::encode(QStringLiteral("A") + b + QStringLiteral("RC") + b +
                                                      u'0' + b + st.room.rightJustified(6, u'0') + b +
                                                      st.outDate + b + st.outTime + b),
                                      s);
        }
        return {};
    }
    if (r.protocol == u"hafele") {
        // A rule's tn replaces the request's transaction number in the reply, both on failure and
        // on success.
        const QString tn = rule && !rule->tn.isEmpty() ? rule->tn : field("TN");
        if (fail) return hafeleReply(el("TN", tn) + el("OC", field("OC")) + el("RC", failCode(rule, "1")));
        if (r.kind == u"checkin") {
            m_lastStay[r.protocol] = Stay{field("RN"), field("DEP"), QString()};
            return hafeleReply(el("TN", tn) + QStringLiteral("<OC>CI</OC><RC>0</RC>") + el("KC", newCard()));
        }
        if (r.kind == u"read") {
            const Stay st = m_lastStay.value(r.protocol);
            // KC reports the last card issued under any protocol, which need not be the card of
            // this stay.
            return hafeleReply(el("TN", tn) + QStringLiteral("<OC>RC</OC><RC>0</RC>") + el("KC", m_lastCard) +
                               el("RN", st.room) + el("DEP", st.outDate));
        }
        return {};
    }
    return {};
}

void LockSimServer::handle(QTcpSocket* socket, Connection& c, const LockSimRequest& request) {
    // Requests of an unknown protocol, or of another protocol when one is forced, are logged and
    // use up no rule.
    const bool accepted = request.protocol != u"unknown" &&
                          (m_options.protocol == u"auto" || m_options.protocol == request.protocol);
    if (!accepted) {
        record(c, request, false, QStringLiteral("none"), {});
        return;
    }
    const LockSimScript::Rule* rule = m_script.take(request);
    // With close, the request gets no reply and any held merge bytes stay unsent. The socket is
    // closed after delayMs, with QPointer covering the case where it is already gone.
    if (rule && rule->close) {
        record(c, request, true, QStringLiteral("close"), {});
        QPointer<QTcpSocket> s(socket);
        QTimer::singleShot(rule->delayMs, this, [s] {
            if (s) s->disconnectFromHost();
        });
        return;
    }
    QByteArray reply = rule && rule->hasReply ? rule->reply : defaultReply(request, rule);
    // Order matters here: silent clears only the reply, so repeat and fill still apply. "AB" with
    // repeat=2 and fill=3 goes out as ABAB followed by three fill bytes.
    if (rule && rule->silent) reply.clear();
    if (rule && rule->repeat > 1) reply = reply.repeated(rule->repeat);
    if (rule && rule->fill > 0) reply += QByteArray(rule->fill, rule->fillByte);
    // With merge, the reply is logged now but sent ahead of the next reply on this connection.
    if (rule && rule->merge) {
        record(c, request, true, QStringLiteral("merge"), reply);
        c.held += reply;
        return;
    }
    record(c, request, true, reply.isEmpty() ? QStringLiteral("none") : QStringLiteral("reply"), reply);
    // Held bytes are sent even when this reply is empty.
    if (reply.isEmpty() && c.held.isEmpty()) return;
    send(socket, c.held + reply, rule);
    c.held.clear();
}

void LockSimServer::send(QTcpSocket* socket, const QByteArray& bytes, const LockSimScript::Rule* rule) {
    const int delay = rule ? rule->delayMs : 0;
    const int split = rule ? rule->split : 0;
    const int gap = rule ? rule->gapMs : 0;
    QList<QByteArray> pieces;
    const bool drop = rule && rule->dropAt >= 0;
    // dropat truncates first, so pause and split work only on the bytes actually sent.
    const QByteArray sent = drop ? bytes.left(rule->dropAt) : bytes;
    if (rule && rule->pauseMs > 0) {
        // pause makes two pieces and takes precedence over split. With 10 bytes and no at, 5 go
        // out at delay and 5 at delay plus pauseMs; at is capped at the length.
        const qsizetype at =
            rule->pauseAt >= 0 ? qMin<qsizetype>(rule->pauseAt, sent.size()) : sent.size() / 2;
        pieces << sent.left(at) << sent.mid(at);
    } else if (split > 0)
        for (qsizetype i = 0; i < sent.size(); i += split)
            pieces << sent.mid(i, split);
    else
        pieces << sent;
    // With split, piece i goes out at delay + i * gap. Without a rule, everything is one write at
    // time 0.
    const int step = rule && rule->pauseMs > 0 ? rule->pauseMs : gap;
    QPointer<QTcpSocket> s(socket);
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i];
        auto write = [s, piece] {
            // The write is skipped if the socket was deleted or is no longer connected, for
            // example after a dropat or close.
            if (!s || s->state() != QAbstractSocket::ConnectedState) return;
            s->write(piece);
            s->flush();
        };
        const int at = delay + i * step;
        // At time 0 the write happens at once, before send returns.
        if (at == 0)
            write();
        else
            QTimer::singleShot(at, this, write);
    }
    if (drop) {
        // After the last piece, on the same clock.
        QTimer::singleShot(delay + int(pieces.size() - 1) * step, this, [s] {
            if (s) s->disconnectFromHost();
        });
    }
}

void LockSimServer::record(const Connection& c, const LockSimRequest& request, bool accepted,
                           const QString& action, const QByteArray& reply) {
    QJsonObject o;
    // seq counts every logged request across all connections.
    o[QStringLiteral("seq")] = ++m_seq;
    o[QStringLiteral("conn")] = c.id;
    o[QStringLiteral("protocol")] = request.protocol;
    o[QStringLiteral("kind")] = request.kind;
    o[QStringLiteral("fields")] = request.fields;
    o[QStringLiteral("hex")] = LockText::hex(request.bytes);
    o[QStringLiteral("accepted")] = accepted;
    o[QStringLiteral("action")] = action;
    o[QStringLiteral("reply")] = LockText::hex(reply);
    // Each record is one compact JSON object per line, flushed after each write so the log can be
    // read while the server runs.
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    if (m_log.isOpen()) {
        m_log.write(line);
        m_log.flush();
    }
    if (m_options.logToStdout) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
}
