#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the main window does with one reply, step by step in the order given.
struct LockReplyAction {
    enum StepKind {
        Log,        // AppendActionLog(fileName, text)
        WriteCard,  // UPDATE REZKISI SET MKARTNO=Q(text) ... SIRA=1
        CountKey,   // UPDATE RES SET ANAHTAR=ISNULL(ANAHTAR,0)+1 ...
        Info,       // ShowInfo(text)
        Error,      // raise text; nothing follows it
        BrascoRetry // send the Brasco check-out of the room, wait 1000 ms, send the check-in again
    };
    struct Step {
        StepKind kind;
        QString text;
        QString fileName; // Log only
        bool operator==(const Step&) const = default;
    };

    QString statusText; // "Gelen Bilgi: " + reply
    QList<Step> steps;
    // The reply says the card was made.
    bool encoded = false;

    void add(StepKind kind, const QString& text = {}, const QString& fileName = {}) {
        steps.append(Step{kind, text, fileName});
    }

    bool hasError() const;
    QString errorText() const;
    bool writesCard() const;
    QString cardNo() const;
    int keyCount() const;
    QStringList dialogs() const;
    bool brascoRetry() const;
    QStringList logLines(const QString& fileName) const;
};
