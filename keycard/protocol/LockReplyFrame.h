#pragma once
#include <QByteArray>

// One whole reply of a lock server, as cut from the connection's byte stream.
struct LockReplyFrame {
    enum Kind {
        Enq,       // Inhova's single ENQ byte
        Inhova,    // STX .. ETX [check digits] [CR]
        Hafele,    // XML document .. EOT
        Bracketed, // Kale or Brasco: <TAG><field>... or <START>...<END>
        VingCard,  // binary record with its own length
        Unknown    // bytes no protocol claims, passed on as they came
    };

    Kind kind = Unknown;
    QByteArray bytes;
    // Let out at the framer's size limit before its end arrived: never a whole reply.
    bool cut = false;

    bool operator==(const LockReplyFrame&) const = default;
};
