/*
 * Answers questions about one reply's steps by scanning the list in order. Single values (error
 * text, card number) come from the first matching step. Key count, dialogs and log lines collect
 * every matching step.
 */
#include "LockReplyAction.h"

namespace {

// Returns a pointer into steps, which stays valid only while the list is unchanged.
const LockReplyAction::Step* findStep(const QList<LockReplyAction::Step>& steps,
                                      LockReplyAction::StepKind kind) {
    for (const auto& s : steps)
        if (s.kind == kind) return &s;
    return nullptr;
}

} // namespace

bool LockReplyAction::hasError() const {
    return findStep(steps, Error) != nullptr;
}

QString LockReplyAction::errorText() const {
    const Step* s = findStep(steps, Error);
    return s ? s->text : QString();
}

bool LockReplyAction::writesCard() const {
    return findStep(steps, WriteCard) != nullptr;
}

QString LockReplyAction::cardNo() const {
    const Step* s = findStep(steps, WriteCard);
    return s ? s->text : QString();
}

int LockReplyAction::keyCount() const {
    int n = 0;
    for (const auto& s : steps)
        n += s.kind == CountKey;
    return n;
}

QStringList LockReplyAction::dialogs() const {
    QStringList out;
    for (const auto& s : steps)
        if (s.kind == Info) out << s.text;
    return out;
}

bool LockReplyAction::brascoRetry() const {
    return findStep(steps, BrascoRetry) != nullptr;
}

QStringList LockReplyAction::logLines(const QString& fileName) const {
    QStringList out;
    // Only Log steps whose fileName matches exactly are returned.
    for (const auto& s : steps)
        if (s.kind == Log && s.fileName == fileName) out << s.text;
    return out;
}
