#pragma once
#include "LockReplyAction.h"
#include "LockReplyFrame.h"
#include "LockSwitches.h"
#include "WorkstationFormat.h"

#include <QDate>
#include <QStringList>

// Decides what one framed reply means. Every system that is on looks at the reply in the
// fixed order Kale, Brasco, Inhova, Häfele, as far as the reply can be one of its own; an
// error ends the round. Holds the only state kept between replies: whether the Brasco
// check-out-and-retry of the current request has been spent.
class LockReplyClassifier {
public:
    struct Settings {
        LockSwitches systems;
        int coutDateIndex = 4; // "Kapi Kilit"/"Cout Date Index"
        int coutTimeIndex = 5; // "Kapi Kilit"/"Cout Time Index"
        // Name of the Inhova log: today in the workstation's short date format.
        QDate today;
        const WorkstationFormat* format = nullptr;
    };

    LockReplyAction classify(const LockReplyFrame& frame, const Settings& settings);

    // A fresh Brasco check-in went out ("Kart Bas"): it may be retried once after "-18".
    void resetBrascoRetry() { m_brascoRetried = false; }

    // The reply as text: Windows-1254, Häfele documents UTF-8 when they are valid UTF-8.
    static QString ReplyText(const LockReplyFrame& frame);
    // Fields of an Inhova read reply: separated by 0xB3, CR and LF; empty fields dropped; a
    // field opened by a quote runs to the matching quote.
    static QStringList SplitInhovaFields(const QString& text);

    static QString FailureText(const QString& reply);
    // An Inhova read reply without the field at index (counted from 0).
    static QString MissingFieldsText(int index);
    // The notices of a card made: Kale and Brasco, Inhova and Häfele.
    static QString ReadyText();
    static QString PrintedText();
    // The text of a Häfele reply's <RC> element; found says whether it has one.
    static QString HafeleResultCode(const QString& reply, bool* found = nullptr);
    // Characters of a cut reply that its failure message quotes.
    static constexpr int CutReplyShown = 200;

private:
    bool kale(const QString& r, LockReplyAction& a);
    bool brasco(const QString& r, LockReplyAction& a);
    bool inhova(const LockReplyFrame& frame, const QString& r, const Settings& s, LockReplyAction& a);
    bool hafele(const QString& r, LockReplyAction& a);

    bool m_brascoRetried = false;
};
