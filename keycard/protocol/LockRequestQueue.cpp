#include "LockRequestQueue.h"

#include "InhovaFrame.h"
#include "LockReplyClassifier.h"

#include <algorithm>

int LockRequestQueue::add(LockPendingRequest request) {
    request.id = m_nextId++;
    m_waiting.push_back(std::move(request));
    return m_waiting.back().id;
}

LockRequestQueue::Outcome LockRequestQueue::answer(const LockReplyFrame& frame, const LockReplyAction& action,
                                                   const LockSwitches& on) {
    Outcome o;
    o.system = SystemOf(frame, on);
    const Answers answers = AnswerOf(o.system, frame);
    const QString key = AnswerKeyOf(o.system, frame);
    const auto fits = [&](const LockPendingRequest& r) {
        if (r.system != o.system) return false;
        // Another workstation's transaction, or an old one: never this request's answer.
        if (!key.isNull() && r.answerKey != key) return false;
        switch (answers) {
        case Answers::Opening:
            return r.kind == LockPendingRequest::Opening;
        case Answers::Checkin:
            return r.kind == LockPendingRequest::Checkin;
        case Answers::Read:
            return r.kind == LockPendingRequest::Read;
        case Answers::Checkout:
            return r.kind == LockPendingRequest::Checkout;
        case Answers::Unclear:
            return true;
        }
        return false;
    };
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), fits);
    if (it != m_waiting.end()) {
        o.request = *it;
        // What this system was sent before it has been passed over, unless its replies name
        // what they answer: then the others still wait for theirs.
        const int id = it->id;
        const LockSystem system = o.system;
        const bool named = !key.isNull();
        bool seen = false;
        std::erase_if(m_waiting, [&](const LockPendingRequest& r) {
            if (seen || r.system != system) return false;
            seen = r.id == id;
            return seen || !named;
        });
    }
    o.action = Apply(action, o.system, frame, o.request ? &*o.request : nullptr);
    return o;
}

QList<LockPendingRequest> LockRequestQueue::expire(qint64 nowMs) {
    QList<LockPendingRequest> out;
    std::erase_if(m_waiting, [&](const LockPendingRequest& r) {
        if (r.deadlineMs > nowMs) return false;
        out << r;
        return true;
    });
    return out;
}

QList<LockPendingRequest> LockRequestQueue::takeAll() {
    QList<LockPendingRequest> out(m_waiting.begin(), m_waiting.end());
    m_waiting.clear();
    return out;
}

bool LockRequestQueue::awaitsReply() const {
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [](const LockPendingRequest& r) { return r.kind != LockPendingRequest::Opening; });
}

qint64 LockRequestQueue::nextDeadline() const {
    qint64 next = -1;
    for (const LockPendingRequest& r : m_waiting)
        if (next < 0 || r.deadlineMs < next) next = r.deadlineMs;
    return next;
}

LockSystem LockRequestQueue::SystemOf(const LockReplyFrame& frame, const LockSwitches& on) {
    switch (frame.kind) {
    case LockReplyFrame::Hafele:
        return LockSystem::Hafele;
    case LockReplyFrame::Inhova:
    case LockReplyFrame::Enq:
        return LockSystem::Inhova;
    case LockReplyFrame::VingCard:
        return LockSystem::VingCard;
    case LockReplyFrame::Bracketed: {
        if (on.brasco) {
            const QByteArray& b = frame.bytes;
            if (b.contains("<START>") || b.contains("<CHECKIN>") || b.contains("<ERR>"))
                return LockSystem::Brasco;
        }
        return on.kale ? LockSystem::Kale : LockSystem::Brasco;
    }
    case LockReplyFrame::Unknown:
        break;
    }
    for (LockSystem s : {LockSystem::Kale, LockSystem::Brasco, LockSystem::Inhova, LockSystem::Hafele})
        if (on.on(s)) return s;
    return LockSystem::VingCard;
}

LockRequestQueue::Answers LockRequestQueue::AnswerOf(LockSystem system, const LockReplyFrame& frame) {
    const QString r = LockReplyClassifier::ReplyText(frame);
    const auto has = [&r](const char* text) { return r.contains(QLatin1String(text)); };
    switch (system) {
    case LockSystem::VingCard:
        return Answers::Unclear;
    case LockSystem::Kale:
        // Kale is sent its opening and check-ins only.
        return has("<TSOK>") ? Answers::Opening : Answers::Checkin;
    case LockSystem::Brasco:
        if (has("<LOGIN>")) return Answers::Opening;
        if (has("<CHECKOUT>")) return Answers::Checkout;
        if (has("<CHECKIN>")) return Answers::Checkin;
        return Answers::Unclear; // an error names no command
    case LockSystem::Inhova: {
        if (frame.bytes == InhovaFrame::Enq()) return Answers::Opening;
        // The command field comes back in the reply; check digits are hexadecimal and cannot
        // spell any of these.
        const bool card = has("CI") || has("CG");
        const bool read = has("RC");
        if (card != read) return card ? Answers::Checkin : Answers::Read;
        return Answers::Unclear;
    }
    case LockSystem::Hafele:
        if (has("<OC>CI</OC>")) return Answers::Checkin;
        if (has("<OC>RC</OC>")) return Answers::Read;
        return Answers::Unclear;
    }
    return Answers::Unclear;
}

QString LockRequestQueue::AnswerKeyOf(LockSystem system, const LockReplyFrame& frame) {
    if (system != LockSystem::Hafele) return {};
    const QString r = LockReplyClassifier::ReplyText(frame);
    const qsizetype open = r.indexOf(QStringLiteral("<TN>"));
    const qsizetype close = open < 0 ? -1 : r.indexOf(QStringLiteral("</TN>"), open);
    // A reply that names no transaction answers no request that has one.
    if (close < 0) return QStringLiteral("");
    return r.mid(open + 4, close - open - 4).trimmed();
}

LockReplyAction LockRequestQueue::Apply(const LockReplyAction& action, LockSystem system,
                                        const LockReplyFrame& frame, const LockPendingRequest* request) {
    LockReplyAction out;
    out.statusText = action.statusText;
    const bool checkin = request && request->kind == LockPendingRequest::Checkin;
    const bool read = request && request->kind == LockPendingRequest::Read;
    // Only a whole reply is a success, and a Häfele one only with result code 0.
    bool success = !frame.cut;
    if (system == LockSystem::Hafele)
        success =
            success && LockReplyClassifier::HafeleResultCode(LockReplyClassifier::ReplyText(frame)) == u"0";
    out.encoded = action.encoded && checkin && success;
    bool unrecorded = false;
    for (const LockReplyAction::Step& s : action.steps) {
        switch (s.kind) {
        case LockReplyAction::WriteCard:
        case LockReplyAction::CountKey:
            if (!request) unrecorded = true;
            if (!checkin || !success) break;
            // An empty Kale card number must not wipe the one stored.
            if (s.kind == LockReplyAction::WriteCard && system == LockSystem::Kale && s.text.isEmpty()) break;
            out.steps << s;
            break;
        case LockReplyAction::BrascoRetry:
            // Only a check-in can be checked out and sent again.
            if (checkin)
                out.steps << s;
            else if (request)
                out.add(LockReplyAction::Error,
                        LockReplyClassifier::FailureText(LockReplyClassifier::ReplyText(frame)));
            break;
        case LockReplyAction::Info:
        case LockReplyAction::Error:
            // A reply that answers nothing that waits (a server repeating itself, a reply after
            // its request was given up) is for the status line and the log, never a box; a read
            // shows the card, not that one was made.
            if (!request) break;
            if (read && s.kind == LockReplyAction::Info &&
                (s.text == LockReplyClassifier::PrintedText() || s.text == LockReplyClassifier::ReadyText()))
                break;
            out.steps << s;
            break;
        default:
            out.steps << s;
            break;
        }
    }
    // What is stored comes before any box, so a card is recorded even when the program ends
    // while a box is open.
    std::stable_partition(out.steps.begin(), out.steps.end(), [](const LockReplyAction::Step& s) {
        return s.kind == LockReplyAction::Log || s.kind == LockReplyAction::WriteCard ||
               s.kind == LockReplyAction::CountKey;
    });
    if (unrecorded) out.statusText += QStringLiteral(" - ") + NotRecordedText();
    return out;
}

QString LockRequestQueue::NotRecordedText() {
    return QStringLiteral("Kart kaydedilmedi: bu cevabı bekleyen istek yok.");
}
