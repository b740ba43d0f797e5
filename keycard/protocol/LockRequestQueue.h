#pragma once
#include "LockPendingRequest.h"
#include "LockReplyAction.h"
#include "LockReplyFrame.h"
#include "LockSwitches.h"

#include <deque>
#include <optional>

// The messages written to the lock server that wait for their replies, in the order they went
// out, and the rules that pair a reply with one of them and decide what it writes.
//
// A server answers in order, and its replies do not say which guest they are for. So a reply
// answers the oldest waiting message of its system that it can be an answer to (a reply that
// cannot be told apart answers the oldest of all), and where the reply names the request it
// answers (a Häfele transaction number), only a request of that name; messages of that system sent before it
// were passed over and will get no reply. A reply writes a card back only when it answers a check-in; one
// that answers nothing that waits (its request failed, was given up or was never sent) writes nothing at all.
// Messages are dropped when the connection ends and when their time is up.
class LockRequestQueue {
public:
    // Which kind of message a reply can be the answer to.
    enum class Answers { Opening, Checkin, Read, Checkout, Unclear };

    struct Outcome {
        LockSystem system = LockSystem::VingCard;
        std::optional<LockPendingRequest> request; // the message answered, taken off the queue
        LockReplyAction action;                    // the steps to carry out
    };

    // The message went out and waits until its deadline; returns its id.
    int add(LockPendingRequest request);
    // The reply, as the classifier understood it, paired with what waits for it.
    Outcome answer(const LockReplyFrame& frame, const LockReplyAction& action, const LockSwitches& on);
    // Takes off every message whose deadline is not later than nowMs.
    QList<LockPendingRequest> expire(qint64 nowMs);
    QList<LockPendingRequest> takeAll();

    // True while a card or read request waits (an opening message does not count).
    bool awaitsReply() const;
    // The earliest deadline, -1 when nothing waits.
    qint64 nextDeadline() const;
    const std::deque<LockPendingRequest>& waiting() const { return m_waiting; }

    // The system a reply comes from, with the systems that are on.
    static LockSystem SystemOf(const LockReplyFrame& frame, const LockSwitches& on);
    static Answers AnswerOf(LockSystem system, const LockReplyFrame& frame);
    // What the reply names as the request it answers, for the systems whose replies do (the
    // Häfele transaction number); a null text for the others.
    static QString AnswerKeyOf(LockSystem system, const LockReplyFrame& frame);
    // The classifier's steps that apply when the reply answers request (nullptr: nothing waited
    // for it): the write-back only for a check-in that succeeded, a Brasco retry only for a
    // check-in; messages and errors always.
    static LockReplyAction Apply(const LockReplyAction& action, LockSystem system,
                                 const LockReplyFrame& frame, const LockPendingRequest* request);

    // Added to the status line when a card reply came that nothing waited for.
    static QString NotRecordedText();

private:
    std::deque<LockPendingRequest> m_waiting;
    int m_nextId = 1;
};
