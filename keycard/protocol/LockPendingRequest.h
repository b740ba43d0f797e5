#pragma once
#include "LockCardRequest.h"
#include "LockSystem.h"

#include <QString>

// A message written to the lock server that waits for its reply.
struct LockPendingRequest {
    enum Kind {
        Opening,  // Kale "<TS>", the Brasco log-in, Inhova ENQ: the reply writes nothing
        Checkin,  // a card: a successful reply is written back to the reservation
        Read,     // "Oku": the reply is shown, nothing is written
        Checkout, // the Brasco check-out before a repeated check-in
    };

    int id = 0; // given by the queue
    LockSystem system = LockSystem::Kale;
    Kind kind = Checkin;
    qint32 kno = 0; // the reservation the card is for
    LockCardRequest request;
    // What the reply names as the request it answers (the Häfele transaction number); a reply
    // naming another one is not its answer.
    QString answerKey;
    // What the exchange log recorded as sent, and where; empty when the system keeps no log.
    QString logText;
    QString logFile;
    qint64 deadlineMs = 0; // given up when no reply has come by then
};
