#pragma once
#include "LockSimRequest.h"

#include <QList>
#include <QString>

// Scripted behaviour of the stand-in server, read from a small text file. One rule a line:
//
//   <selector> [times=N] [reply=TEXT] [fail[=CODE]] [delay=MS] [split=N] [gap=MS] [repeat=N] [merge]
//              [close] [silent] [pause=MS] [at=N] [dropat=N] [tn=TEXT] [card=TEXT] [fill=N[:HH]]
//
// pause: the reply stops for MS after its first at bytes (half of it unless given), as a
// resent TCP segment makes it; dropat: the connection is closed after the first N bytes of
// the reply; tn: a Häfele reply names this transaction, not the request's; card: the card
// number issued; fill: N more bytes (0x01 unless HH is given) follow the reply.
//
// The selector is "*", a protocol ("brasco") or protocol.kind ("brasco.checkin"). Each request
// takes the first rule that matches and still has uses left (times=1 unless given, 0 = always).
// TEXT knows the escapes \r \n \t \\ \xHH. "#" starts a comment line.
class LockSimScript {
public:
    struct Rule {
        QString protocol; // empty: any
        QString kind;     // empty: any
        int times = 1;    // 0: for ever
        bool hasReply = false;
        QByteArray reply;
        bool fail = false;
        QString failCode;
        int delayMs = 0;
        int split = 0; // bytes a write; 0: one write
        int gapMs = 20;
        int repeat = 1;      // the reply sent this many times over, a server that repeats itself
        bool merge = false;  // hold the reply back and send it with the next one
        bool close = false;  // close the connection instead of answering
        bool silent = false; // no answer
        int pauseMs = 0;
        int pauseAt = -1; // -1: half the reply
        int dropAt = -1;  // -1: the connection stays
        QString tn;       // empty: the request's
        bool hasCard = false;
        QString card;
        int fill = 0;
        char fillByte = 0x01;
        int line = 0;
    };

    // Returns false and sets error on a line it does not understand.
    bool load(const QString& text, QString* error);
    bool loadFile(const QString& path, QString* error);

    // The rule for this request, its use counted; nullptr when none applies.
    const Rule* take(const LockSimRequest& request);

    static QByteArray unescape(const QString& text);

private:
    QList<Rule> m_rules;
    QList<int> m_used;
};
