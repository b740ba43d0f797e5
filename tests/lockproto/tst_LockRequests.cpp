// Which waiting request a reply answers, and what it may write: the rule without a window.
#include "LockReplyClassifier.h"
#include "LockReplyFramer.h"
#include "LockRequestQueue.h"

#include <QTest>

// QTest data columns must have a type known to the meta-type system, so LockSwitches is declared
// here to serve as the "on" column of answer_data and be fetched in answer.
Q_DECLARE_METATYPE(LockSwitches)

namespace {

LockSwitches systems(const char* letters) {
    LockSwitches s;
    const QByteArray l(letters);
    s.vingCard = l.contains('V');
    s.kale = l.contains('K');
    s.brasco = l.contains('B');
    s.inhova = l.contains('I');
    s.hafele = l.contains('H');
    return s;
}

// "K checkin 5001": system letter, kind, reservation.
LockPendingRequest request(const QString& text) {
    // Words are split on single spaces, so a doubled space yields an empty word.
    // QStringList::value and QHash::value return empty or default values for absent entries, so "K
    // opening" parses without error and gets no reservation.
    const QStringList w = text.split(u' ');
    static const QHash<QString, LockSystem> sys{{"V", LockSystem::VingCard},
                                                {"K", LockSystem::Kale},
                                                {"B", LockSystem::Brasco},
                                                {"I", LockSystem::Inhova},
                                                {"H", LockSystem::Hafele}};
    static const QHash<QString, LockPendingRequest::Kind> kinds{{"opening", LockPendingRequest::Opening},
                                                                {"checkin", LockPendingRequest::Checkin},
                                                                {"read", LockPendingRequest::Read},
                                                                {"checkout", LockPendingRequest::Checkout}};
    LockPendingRequest r;
    // An unknown letter or kind maps to the enum value zero rather than failing, so a typo in a
    // row silently becomes that value.
    r.system = sys.value(w.value(0));
    r.kind = kinds.value(w.value(1));
    // A missing or non-numeric third word makes toInt() return 0, which describe() treats as no
    // reservation and leaves out of its text.
    r.kno = w.value(2).toInt();
    // "tn=7": the transaction a Häfele request carries.
    for (const QString& word : w)
        if (word.startsWith(QStringLiteral("tn="))) r.answerKey = word.mid(3);
    return r;
}

QString describe(const LockPendingRequest& r) {
    static const char* letters = "VKBIH";
    static const char* kinds[] = {"opening", "checkin", "read", "checkout"};
    QString s = QChar(letters[int(r.system)]) + u' ' + QString::fromLatin1(kinds[r.kind]);
    if (r.kno) s += u' ' + QString::number(r.kno);
    if (!r.answerKey.isEmpty()) s += QStringLiteral(" tn=") + r.answerKey;
    return s;
}

// Turns the action's steps into short tags in their order, keeping text only for card writes and
// info boxes. Because order is kept, a row's steps column also checks what is stored before which
// box is shown.
QStringList describe(const LockReplyAction& a) {
    QStringList out;
    for (const auto& s : a.steps) {
        switch (s.kind) {
        case LockReplyAction::Log:
            out << QStringLiteral("log");
            break;
        case LockReplyAction::WriteCard:
            out << QStringLiteral("card:") + s.text;
            break;
        case LockReplyAction::CountKey:
            out << QStringLiteral("key");
            break;
        case LockReplyAction::Info:
            out << QStringLiteral("info:") + s.text;
            break;
        case LockReplyAction::Error:
            out << QStringLiteral("error");
            break;
        case LockReplyAction::BrascoRetry:
            out << QStringLiteral("retry");
            break;
        }
    }
    return out;
}

// Wraps a list of inner elements in the XML prologue and document element and appends a trailing
// \x04 byte, giving whole replies for the H rows to feed the framer.
QByteArray hafele(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document>" + inner +
           "</datazone-document>\x04";
}

// The XOR check covers every byte of the framed text, including \x02 and \x03, and is appended as
// two upper-case hex digits followed by CR. Example: body "A" gives 0x02^0x41^0x03 = 0x40, so the
// frame ends \x03 "40" \r. A result below 0x10 is padded, so 0x05 becomes "05".
QByteArray inhova(const QByteArray& body) {
    QByteArray f = "\x02" + body + "\x03";
    quint8 x = 0;
    for (char c : f)
        x ^= quint8(c);
    return f + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r";
}

// Expected info steps, written with describe()'s info: prefix so rows can list them exactly as
// they render.
const QString kReady = QStringLiteral("info:Anahtar Kullanıma Hazır!");
const QString kPrinted = QStringLiteral("info:Kart Basıldı.");

} // namespace

class tst_LockRequests : public QObject {
    Q_OBJECT

private slots:
    void answer_data();
    void answer();
    void deadlines();
};

// Each row gives the systems switched on, the waiting requests in queue order, one raw reply, the
// request it should answer, what stays queued, and the action's steps. The rows cover oldest-first
// matching, passed-over openings, matching by transaction number, and replies that answer nothing.
void tst_LockRequests::answer_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("answered"); // "" when nothing waited for it
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("steps");
    // cut defaults to false, so only the one cut row passes it; the row name doubles as the QTest
    // tag.
    auto row = [](const char* name, const char* on, const QStringList& waiting, const QByteArray& reply,
                  const QString& answered, const QStringList& left, const QStringList& steps,
                  bool cut = false) {
        QTest::newRow(name) << systems(on) << waiting << reply << cut << answered << left << steps;
    };
    // Two H replies shared by several rows: transaction 1 carries a check-in with card A1, and
    // transaction 2 a read. The rows match them to waiting requests by their tn= value.
    const QByteArray hCard = hafele("<TN>1</TN><OC>CI</OC><RC>0</RC><KC>A1</KC>");
    const QByteArray hRead = hafele("<TN>2</TN><OC>RC</OC><RC>0</RC><KC>A1</KC>");

    // The K reply answers the oldest waiting check-in: of two, 5001 is removed and 5003 stays.
    row("kale: the oldest check-in is answered", "K", {"K checkin 5001", "K checkin 5003"}, "<CIOK><9>",
        "K checkin 5001", {"K checkin 5003"}, {"card:9", "key", kReady});
    row("kale: a failure answers it too, writing nothing", "K", {"K checkin 5001", "K checkin 5003"},
        "<CIERR><1>", "K checkin 5001", {"K checkin 5003"}, {});
    row("kale: opening answer leaves the check-in", "K", {"K opening", "K checkin 5001"}, "<TSOK>",
        "K opening", {"K checkin 5001"}, {});
    // A check-in reply with an unanswered opening ahead of it answers the check-in and drops the
    // opening as well, so left is empty rather than holding the opening.
    row("kale: unanswered opening passed over", "K", {"K opening", "K checkin 5001"}, "<CIOK><9>",
        "K checkin 5001", {}, {"card:9", "key", kReady});
    // A reply that answers nothing is for the status line and the log only: never a box.
    row("kale: nothing waits: neither shown nor written", "K", {}, "<CIOK><9>", "", {}, {});
    // The bare success reply carries no card field, so no card step appears, but a key is still
    // counted and the ready box is shown.
    row("kale: empty card keeps the stored one", "K", {"K checkin 5001"}, "<CIOK>", "K checkin 5001", {},
        {"key", kReady});
    // The B refusal is matched to the log-in ahead of the check-in and only raises an error; the
    // check-in stays queued.
    row("brasco: log-in refusal answers the log-in", "B", {"B opening", "B checkin 5001"},
        "<START><ERR><-5><END>", "B opening", {"B checkin 5001"}, {"error"});
    row("brasco: check-out answered before the check-in", "B", {"B checkout 5001", "B checkin 5001"},
        "<START><CHECKOUT><OK><END>", "B checkout 5001", {"B checkin 5001"}, {});
    // Code -18 on a waiting check-in becomes a retry step instead of an error. The next rows show
    // that the same reply, or another error, with nothing waiting gives no step at all.
    row("brasco: occupied room of a check-in is retried", "B", {"B checkin 5001"}, "<START><ERR><-18><END>",
        "B checkin 5001", {}, {"retry"});
    row("brasco: occupied room with nothing waiting is not retried", "B", {}, "<START><ERR><-18><END>", "",
        {}, {});
    row("brasco: an error with nothing waiting is not raised", "B", {}, "<START><ERR><-5><END>", "", {}, {});
    row("inhova: an error with nothing waiting is logged only", "I", {},
        inhova("\xb3"
               "CI\xb3"
               "E1\xb3"),
        "", {}, {"log"});
    row("hafele: a card with nothing waiting is logged only", "H", {},
        hafele("<TN>1</TN><OC>CI</OC><RC>0</RC><KC>A1</KC>"), "", {}, {"log"});
    // The single enq byte answers the opening ahead of the check-in and yields only a log step.
    row("inhova: enq answers the opening", "I", {"I opening", "I checkin 5001"}, "\x05", "I opening",
        {"I checkin 5001"}, {"log"});
    // Two identical check-ins wait; the copy reply answers the first, and the second stays for a
    // reply of its own.
    row("inhova: copy answers a card", "I", {"I checkin 5001", "I checkin 5001"},
        inhova("\xb3"
               "CG\xb3"
               "0\xb3"),
        "I checkin 5001", {"I checkin 5001"}, {"log", kPrinted});
    // What is stored comes before the boxes; a read shows the card only.
    row("hafele: check-in with result 0 is written", "H", {"H checkin 5001 tn=1"}, hCard,
        "H checkin 5001 tn=1", {}, {"log", "card:A1", "key", kPrinted, "info:Kart Bilgileri :A1"});
    // A read answered with result 0 shows the card but neither writes it nor counts a key.
    row("hafele: a read writes nothing", "H", {"H read 5001 tn=2"}, hRead, "H read 5001 tn=2", {},
        {"log", "info:Kart Bilgileri :A1"});
    // The read with tn=2 is answered even though the check-in with tn=1 is older, so matching here
    // follows the transaction number, not queue order.
    row("hafele: a read reply leaves the check-in waiting for its own", "H",
        {"H checkin 5001 tn=1", "H read 5003 tn=2"}, hRead, "H read 5003 tn=2", {"H checkin 5001 tn=1"},
        {"log", "info:Kart Bilgileri :A1"});
    // A reply answers only the transaction it names: another workstation's or an old one is
    // for the status line and the log.
    row("hafele: another transaction's card answers nothing", "H", {"H checkin 5001 tn=2"}, hCard, "",
        {"H checkin 5001 tn=2"}, {"log"});
    row("hafele: another transaction's read answers nothing", "H", {"H read 5001 tn=3"}, hRead, "",
        {"H read 5001 tn=3"}, {"log"});
    // Without a TN element the reply matches no tn= value, so it stays log-only even though a
    // check-in is waiting.
    row("hafele: a reply naming no transaction answers none", "H", {"H checkin 5001 tn=1"},
        hafele("<OC>CI</OC><RC>0</RC><KC>A1</KC>"), "", {"H checkin 5001 tn=1"}, {"log"});
    row("hafele: the named one of two is answered", "H", {"H read 5001 tn=2", "H checkin 5003 tn=1"}, hCard,
        "H checkin 5003 tn=1", {"H read 5001 tn=2"},
        {"log", "card:A1", "key", kPrinted, "info:Kart Bilgileri :A1"});
    row("inhova: a read shows the card only", "I", {"I read 5001"},
        inhova("A\xb3RC\xb3"
               "CI\xb3"
               "000105\xb3"
               "16/12/2026\xb3"
               "12:00\xb3"),
        "I read 5001", {},
        {"log", "info:Kart Bilgileri :\r\rOda No: 00105\rSon Tarih: 16/12/2026\rSon Saat: 12:00\r"});
    // With result code 2 the request is still answered and removed, but the card text is only
    // shown, whereas result 0 in the rows above stores it and counts a key.
    row("hafele: other result codes write nothing", "H", {"H checkin 5001 tn=1"},
        hafele("<TN>1</TN><OC>CI</OC><RC>2</RC><KC>E5</KC>"), "H checkin 5001 tn=1", {},
        {"log", "info:Kart Bilgileri :E5"});
    // chopped(1) drops the trailing \x04, and the row skips the framer because cut is true. The
    // request is still answered and removed, and an error step takes the place of any write.
    row("hafele: a cut reply answers but writes nothing", "H", {"H checkin 5001 tn=1"}, hCard.chopped(1),
        "H checkin 5001 tn=1", {}, {"log", "error"}, true);
    // With K and H both on, the H reply goes to the H request even though a K request is older in
    // the queue.
    row("kale and hafele: each system its own", "KH", {"K checkin 5001", "H checkin 5003 tn=1"}, hCard,
        "H checkin 5003 tn=1", {"K checkin 5001"},
        {"log", "card:A1", "key", kPrinted, "info:Kart Bilgileri :A1"});
    // Likewise a B reply passes over the older K check-in and answers the B one, writing card 7.
    row("kale and brasco: a brasco reply", "KB", {"K checkin 5001", "B checkin 5003"},
        "<START><CHECKIN><OK><7><END>", "B checkin 5003", {"K checkin 5001"}, {"card:7", "key", kReady});
    // The V reply is framed because V is on, but it answers no request and gives no step, so the B
    // check-in keeps waiting.
    row("vingcard replies answer nothing", "VB", {"B checkin 5001"},
        QByteArray::fromHex("55555555AAAAAAAA01000500000000000000"), "", {"B checkin 5001"}, {});
}

void tst_LockRequests::answer() {
    QFETCH(LockSwitches, on);
    QFETCH(QStringList, waiting);
    QFETCH(QByteArray, reply);
    QFETCH(bool, cut);
    QFETCH(QString, answered);
    QFETCH(QStringList, left);
    QFETCH(QStringList, steps);
    LockRequestQueue queue;
    // Requests are added in row order, the oldest first, which is the order the rows expect
    // matching to respect.
    for (const QString& w : waiting)
        queue.add(request(w));
    LockReplyFrame frame;
    // A cut frame is built by hand as an H frame with its third member set to true. Every other
    // reply must frame to exactly one frame, counting anything flushIdle releases, so a reply the
    // framer only lets out when the line goes idle is counted too.
    if (cut) {
        frame = {LockReplyFrame::Hafele, reply, true};
    } else {
        LockReplyFramer framer({on});
        QList<LockReplyFrame> frames = framer.feed(reply);
        frames += framer.flushIdle();
        QCOMPARE(frames.size(), 1);
        frame = frames[0];
    }
    LockReplyClassifier::Settings s;
    s.systems = on;
    // today is fixed so that any date the classifier uses does not vary between runs.
    s.today = QDate(2026, 12, 14);
    LockReplyClassifier classifier;
    // The frame, its classification and the switches go into the queue together; the outcome's
    // request is null when nothing was answered, which compares as the empty answered column.
    const LockRequestQueue::Outcome o = queue.answer(frame, classifier.classify(frame, s), on);
    QCOMPARE(o.request ? describe(*o.request) : QString(), answered);
    QStringList rest;
    for (const LockPendingRequest& r : queue.waiting())
        rest << describe(r);
    QCOMPARE(rest, left);
    QCOMPARE(describe(o.action), steps);
    // A card reply that nothing waited for says so on the status line.
    const bool unrecorded = answered.isEmpty() && classifier.classify(frame, s).keyCount() > 0;
    QCOMPARE(o.action.statusText.endsWith(LockRequestQueue::NotRecordedText()), unrecorded);
}

void tst_LockRequests::deadlines() {
    LockRequestQueue q;
    // An empty queue awaits nothing and reports -1 as its next deadline.
    QVERIFY(!q.awaitsReply());
    QCOMPARE(q.nextDeadline(), -1);
    LockPendingRequest opening = request("K opening");
    opening.deadlineMs = 100;
    q.add(opening);
    QVERIFY(!q.awaitsReply()); // an opening message holds nothing up
    LockPendingRequest card = request("K checkin 5001");
    card.deadlineMs = 200;
    const int id = q.add(card);
    QVERIFY(q.awaitsReply());
    // nextDeadline is the earliest deadline of all waiting requests, including the opening (100
    // here), even though only the check-in makes awaitsReply true.
    QCOMPARE(q.nextDeadline(), 100);
    // expire(now) returns and removes the requests whose deadline is at or before now. At 99 none
    // expire, at 150 the opening (100) does, and at 200 the check-in (200) does, so a deadline
    // equal to now counts as expired.
    QCOMPARE(q.expire(99).size(), 0);
    QCOMPARE(q.expire(150).size(), 1);
    QCOMPARE(q.nextDeadline(), 200);
    const QList<LockPendingRequest> late = q.expire(200);
    QCOMPARE(late.size(), 1);
    // The id returned by add() identifies the request that expired.
    QCOMPARE(late[0].id, id);
    QVERIFY(!q.awaitsReply());
    QCOMPARE(q.nextDeadline(), -1);
    // A reply after its request was given up answers nothing.
    LockReplyFrame f{LockReplyFrame::Bracketed, "<CIOK><9>"};
    LockReplyClassifier c;
    LockReplyClassifier::Settings s;
    s.systems = systems("K");
    // With the queue emptied, the K reply carrying card 9 answers nothing, so no card is written
    // and no key is counted.
    const LockRequestQueue::Outcome o = q.answer(f, c.classify(f, s), s.systems);
    QVERIFY(!o.request);
    QVERIFY(!o.action.writesCard());
    QCOMPARE(o.action.keyCount(), 0);
}

// Runs without a GUI application object; the .moc include provides the meta-object for the test
// class declared in this file.
QTEST_GUILESS_MAIN(tst_LockRequests)
#include "tst_LockRequests.moc"
