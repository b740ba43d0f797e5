// Framing and meaning of lock-server replies, whole, split and merged.
#include "LockReplyClassifier.h"
#include "LockReplyFramer.h"
#include "VingCardRecord.h"
#include "Win1254.h"

#include <QTest>

// Registering LockSwitches as a metatype is what lets it be a QTest data column and be fetched
// with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(LockSwitches)

namespace {

const QString kInhovaLog = QStringLiteral("Inhova_14.12.2026.log");
const QString kHafeleLog = QStringLiteral("Hafele.log");
const QString kReady = QStringLiteral("info:Anahtar Kullanıma Hazır!");
const QString kPrinted = QStringLiteral("info:Kart Basıldı.");
const QString kFail = QStringLiteral("error:İşlem Gerçekleşmedi! Hata : ");

// Each letter sets one switch, and any other character is ignored. For example, "KB" turns on only
// kale and brasco, and "VKBIH" turns on all five.
LockSwitches systems(const char* letters) {
    LockSwitches s;
    for (const char* p = letters; *p; ++p) {
        switch (*p) {
        case 'V':
            s.vingCard = true;
            break;
        case 'K':
            s.kale = true;
            break;
        case 'B':
            s.brasco = true;
            break;
        case 'I':
            s.inhova = true;
            break;
        case 'H':
            s.hafele = true;
            break;
        }
    }
    return s;
}

// Wraps the body in the bytes 0x02 and 0x03, then XORs every byte of that wrapped frame, markers
// included. The result is appended as two uppercase hex digits and a CR. A check value of 14 gives
// number(14,16)="e", which becomes "E" and then "0E" after padding; the eInCheck row depends on
// this.
QByteArray inhova(const QByteArray& body) {
    QByteArray f = "\x02" + body + "\x03";
    quint8 x = 0;
    for (char c : f)
        x ^= quint8(c);
    return f + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r";
}

// The inner XML goes inside a fixed declaration and root element, and a single 0x04 byte follows
// the closing tag. The cutReplyIsNoSuccess row chops that byte off to get a document with no end.
QByteArray hafele(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document>" + inner +
           "</datazone-document>\x04";
}

// A zero-filled record whose header is written by RecordHeader, with one byte then set. It is the
// one reply in serverReplies that is not text, so the framer must pick it out under every
// combination of switches.
QByteArray vingReply() {
    QByteArray r(577, '\0');
    VingCardRecord::RecordHeader(5, r);
    r[18] = 'I';
    return r;
}

// Flattens the steps in their order into prefixed strings, so that a whole action compares as one
// QStringList. The info and error constants above already carry their prefix for this reason.
QStringList describe(const LockReplyAction& a) {
    QStringList out;
    for (const auto& s : a.steps) {
        switch (s.kind) {
        case LockReplyAction::Log:
            out << QStringLiteral("log:") + s.fileName + u':' + s.text;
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
            out << QStringLiteral("error:") + s.text;
            break;
        case LockReplyAction::BrascoRetry:
            out << QStringLiteral("retry");
            break;
        }
    }
    return out;
}

// Pins today to a fixed date so that results cannot depend on the clock. The default indexes 4 and
// 5 point at the date and time fields of the read replies used below.
LockReplyClassifier::Settings settingsFor(const LockSwitches& on, int dateIndex = 4, int timeIndex = 5) {
    LockReplyClassifier::Settings s;
    s.systems = on;
    s.coutDateIndex = dateIndex;
    s.coutTimeIndex = timeIndex;
    s.today = QDate(2026, 12, 14);
    return s;
}

// Pieces are fed in order, and one flushIdle stands for the idle timer firing after the last byte.
// Without it, replies that carry no end of their own, such as "<CIOK>123456", would never come
// out.
QList<LockReplyFrame> frameAll(LockReplyFramer& framer, const QList<QByteArray>& pieces) {
    QList<LockReplyFrame> frames;
    for (const QByteArray& p : pieces)
        frames += framer.feed(p);
    frames += framer.flushIdle();
    return frames;
}

// A single classifier handles every frame, so any state it keeps (the brasco retry) carries from
// one frame to the next, as in one session.
QList<QStringList> classifyAll(const QList<LockReplyFrame>& frames, const LockSwitches& on) {
    LockReplyClassifier c;
    QList<QStringList> out;
    for (const auto& f : frames)
        out << describe(c.classify(f, settingsFor(on)));
    return out;
}

// Expected log and error text is decoded through Win1254 just as the classifier must do. The UTF-8
// key row uses fromUtf8 instead.
QString text(const QByteArray& b) {
    return Win1254::decode(b);
}

// Replies the servers send, one of each kind; every one is whole on its own.
QList<QByteArray> serverReplies() {
    // splitAtEveryByte asserts that each entry comes out as exactly one frame when framed alone.
    // mergedInPairs relies on that when it concatenates any two entries.
    return {"<TSOK>",
            "<CIOK><123456>",
            "<CIOK>123456",
            "<CIOK>",
            "<START><LOGIN><OK><END>",
            "<START><CHECKIN><OK><778899><END>",
            "<CHECKIN><OK><5501>",
            "<CHECKIN><OK>",
            "<START><ERR><-18><END>",
            "<ERR><-5>",
            "\x05",
            inhova("\xb3"
                   "CI\xb3"
                   "0\xb3"),
            inhova("\xb3"
                   "CI\xb3"
                   "E12\xb3"),
            inhova("A\xb3RC\xb3X\xb3"
                   "000105\xb3"
                   "16/12/2026\xb3"
                   "12:00"),
            hafele("<TN>42</TN><OC>CI</OC><RC>0</RC><KC>A1B2</KC>"),
            hafele("<TN>43</TN><OC>RC</OC><RC>1</RC>"),
            vingReply()};
}

} // namespace

// Each private slot is one QTest case. A slot with a _data twin runs once for every row that twin
// adds.
class tst_LockReplies : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void statusLine();
    void brascoRetriesOnce();
    void splitAtEveryByte_data();
    void splitAtEveryByte();
    void mergedInPairs();
    void idleFallback();
    void pauseInsideAReply_data();
    void pauseInsideAReply();
    void inhovaFieldSplit_data();
    void inhovaFieldSplit();
    void cutReplyIsNoSuccess_data();
    void cutReplyIsNoSuccess();
    void byteByByteIsLinear_data();
    void byteByByteIsLinear();
};

void tst_LockReplies::classify_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("dateIndex");
    QTest::addColumn<int>("timeIndex");
    QTest::addColumn<QStringList>("expected");

    // Expected result for replies that must produce no steps at all.
    const QStringList none;
    // The lambda takes expected before the indexes so that most rows can leave out the default 4
    // and 5. It still streams the values in the column order declared above.
    auto row = [](const char* name, const char* on, const QByteArray& reply, const QStringList& expected,
                  int dateIndex = 4, int timeIndex = 5) {
        QTest::newRow(name) << systems(on) << reply << dateIndex << timeIndex << expected;
    };

    // Kale
    row("kale: card and key", "K", "<CIOK><123456>", {"card:123456", "key", kReady});
    // An empty card still gives a card step with empty text, and the key is still counted.
    row("kale: empty card still written", "K", "<CIOK>", {"card:", "key", kReady});
    row("kale: empty field", "K", "<CIOK><>", {"card:", "key", kReady});
    row("kale: quote in card kept", "K", "<CIOK><12'34>", {"card:12'34", "key", kReady});
    row("kale: card without brackets", "K", "<CIOK>123456", {"card:123456", "key", kReady});
    row("kale: card without brackets, all on", "VKBIH", "<CIOK>123456", {"card:123456", "key", kReady});
    row("kale: opening answer", "K", "<TSOK>", none);
    // A failure in this bracket form produces nothing, not even an error step.
    row("kale: failure matches nothing", "K", "<CIERR><5>", none);
    // Brasco
    row("brasco: ok without card", "B", "<CHECKIN><OK>", {"key", kReady});
    row("brasco: ok with card", "B", "<CHECKIN><OK><5501>", {"card:5501", "key", kReady});
    row("brasco: framed ok with card", "B", "<START><CHECKIN><OK><778899><END>",
        {"card:778899", "key", kReady});
    row("brasco: framed ok without card", "B", "<START><CHECKIN><OK><END>", {"key", kReady});
    row("brasco: error", "B", "<ERR><-5>", {kFail + "<ERR><-5>"});
    row("brasco: framed error", "B", "<START><ERR><-2><END>", {kFail + "<START><ERR><-2><END>"});
    // The -18 code asks for a retry instead of reporting an error; brascoRetriesOnce checks what
    // happens the second time.
    row("brasco: room occupied", "B", "<START><ERR><-18><END>", {"retry"});
    row("brasco: login answer", "B", "<START><LOGIN><OK><END>", none);
    row("brasco: check-out answer", "B", "<START><CHECKOUT><OK><END>", none);
    row("kale and brasco: brasco reply", "KB", "<START><CHECKIN><OK><9><END>", {"card:9", "key", kReady});
    // Inhova
    row("inhova: enq logged only", "IH", "\x05", {"log:" + kInhovaLog + ":Gelen:\x05"});
    const QByteArray ok = inhova("\xb3"
                                 "CI\xb3"
                                 "0\xb3");
    row("inhova: check-in done", "I", ok, {"log:" + kInhovaLog + ":Gelen:" + text(ok), kPrinted});
    const QByteArray copy = inhova("\xb3"
                                   "CG\xb3"
                                   "0\xb3");
    row("inhova: copy done", "I", copy, {"log:" + kInhovaLog + ":Gelen:" + text(copy), kPrinted});
    const QByteArray err = inhova("\xb3"
                                  "CI\xb3"
                                  "E12\xb3");
    // The capital E in a field of this frame makes it an error. The fail step quotes the whole
    // decoded frame.
    row("inhova: error", "I", err, {"log:" + kInhovaLog + ":Gelen:" + text(err), kFail + text(err)});
    // Check digits 0E: hexadecimal, not an error.
    const QByteArray eInCheck = inhova("\xb3"
                                       "CI\xb3"
                                       "0\xb3"
                                       "104\xb3");
    // Guards the row's premise. If the body is ever changed so that the check digits no longer
    // hold an E, this fails instead of quietly testing nothing.
    QVERIFY(eInCheck.contains("\x03"
                              "0E\r"));
    row("inhova: E only in check digits", "I", eInCheck,
        {"log:" + kInhovaLog + ":Gelen:" + text(eInCheck), kPrinted});
    const QByteArray read = inhova("A\xb3RC\xb3X\xb3"
                                   "000105\xb3"
                                   "16/12/2026\xb3"
                                   "12:00");
    // The room number shows the last five characters of its field: "000105" gives "00105". Split
    // fields are A, RC, X, 000105, date, time, so index 4 is the date and index 5 is the time.
    const QString card =
        QStringLiteral("info:Kart Bilgileri :\r\rOda No: 00105\rSon Tarih: 16/12/2026\rSon Saat: 12:00\r");
    row("inhova: read reply", "I", read, {"log:" + kInhovaLog + ":Gelen:" + text(read), card});
    // Swapping the indexes only swaps which field is labelled date and which is labelled time,
    // which shows the labels follow the settings.
    row("inhova: read reply, swapped indexes", "I", read,
        {"log:" + kInhovaLog + ":Gelen:" + text(read),
         QStringLiteral("info:Kart Bilgileri :\r\rOda No: 00105\rSon Tarih: 12:00\rSon Saat: 16/12/2026\r")},
        5, 4);
    const QByteArray quoted = inhova("A\xb3RC\xb3'X\xb3Y'\xb3"
                                     "\xb3"
                                     "7000105\xb3"
                                     "1/1/2027\xb3"
                                     "09:30\xb3");
    // The quoted field counts as one field, and the empty field is dropped. That leaves 7000105 at
    // index 3 (shown as 00105), 1/1/2027 at 4 and 09:30 at 5.
    row("inhova: quoted field keeps its separator", "I", quoted,
        {"log:" + kInhovaLog + ":Gelen:" + text(quoted),
         QStringLiteral("info:Kart Bilgileri :\r\rOda No: 00105\rSon Tarih: 1/1/2027\rSon Saat: 09:30\r")});
    const QByteArray shortRead = inhova("A\xb3RC\xb3X");
    // Only three fields are present (indices 0 to 2). The error text is whatever MissingFieldsText
    // returns for 3.
    row("inhova: read reply too short", "I", shortRead,
        {"log:" + kInhovaLog + ":Gelen:" + text(shortRead),
         "error:" + LockReplyClassifier::MissingFieldsText(3)});
    // With dateIndex 9 pointing past the last field, the error is MissingFieldsText(9), and no
    // info step is produced.
    row("inhova: date index beyond the fields", "I", read,
        {"log:" + kInhovaLog + ":Gelen:" + text(read), "error:" + LockReplyClassifier::MissingFieldsText(9)},
        9, 5);
    // A Brasco reply holds capital E's; with both on it is not an Inhova error.
    row("inhova and brasco: brasco reply", "IB", "<START><CHECKIN><OK><5><END>", {"card:5", "key", kReady});
    row("inhova and kale: inhova reply", "IK", ok, {"log:" + kInhovaLog + ":Gelen:" + text(ok), kPrinted});
    // Häfele
    const QByteArray h0 = hafele("<TN>42</TN><OC>CI</OC><RC>0</RC><KC>A1B2</KC>");
    // On success the steps run in this order: log, printed dialog, card, key, then info showing
    // the key code.
    row("hafele: check-in done", "H", h0,
        {"log:" + kHafeleLog + ":Gelen:" + text(h0), kPrinted, "card:A1B2", "key",
         "info:Kart Bilgileri :A1B2"});
    const QByteArray hr = hafele("<TN>43</TN><OC>RC</OC><RC>0</RC><KC>C3D4</KC>");
    row("hafele: read reply", "H", hr,
        {"log:" + kHafeleLog + ":Gelen:" + text(hr), kPrinted, "card:C3D4", "key",
         "info:Kart Bilgileri :C3D4"});
    const QByteArray h1 = hafele("<TN>44</TN><OC>CI</OC><RC>1</RC>");
    row("hafele: error", "H", h1, {"log:" + kHafeleLog + ":Gelen:" + text(h1), kFail + text(h1)});
    const QByteArray hNoKey = hafele("<RC>0</RC>");
    // With no KC element there is no card step, but the key is still counted and the info text is
    // empty.
    row("hafele: no key code", "H", hNoKey,
        {"log:" + kHafeleLog + ":Gelen:" + text(hNoKey), kPrinted, "key", "info:Kart Bilgileri :"});
    const QByteArray hBackwards = hafele("<RC>0</RC></KC>X<KC>");
    // A closing tag that comes before the opening tag does not count as a key code.
    row("hafele: key tags backwards", "H", hBackwards,
        {"log:" + kHafeleLog + ":Gelen:" + text(hBackwards), kPrinted, "key", "info:Kart Bilgileri :"});
    const QByteArray hEsc = hafele("<RC>0</RC><KC>A&amp;B</KC>");
    // The entity inside the key is unescaped before it is used.
    row("hafele: escaped key", "H", hEsc,
        {"log:" + kHafeleLog + ":Gelen:" + text(hEsc), kPrinted, "card:A&B", "key",
         "info:Kart Bilgileri :A&B"});
    const QByteArray hUtf8 = hafele("<RC>0</RC><KC>Ş1</KC>");
    row("hafele: utf-8 key", "H", hUtf8,
        {"log:" + kHafeleLog + ":Gelen:" + QString::fromUtf8(hUtf8), kPrinted, "card:Ş1", "key",
         "info:Kart Bilgileri :Ş1"});
    const QByteArray hInText = hafele("<TN>45</TN><OC>CI</OC><MSG>RC0 KC</MSG>");
    // "RC0" written as text inside another element is not read as a result, so only the log step
    // remains.
    row("hafele: RC inside another element is no result", "H", hInText,
        {"log:" + kHafeleLog + ":Gelen:" + text(hInText)});
    const QByteArray hOther = hafele("<TN>46</TN><OC>CI</OC><RC>2</RC><KC>E5</KC>");
    // A result code other than 0 or 1 gives neither the printed dialog nor a failure, but the
    // card, key and info steps still appear.
    row("hafele: other result code", "H", hOther,
        {"log:" + kHafeleLog + ":Gelen:" + text(hOther), "card:E5", "key", "info:Kart Bilgileri :E5"});
    row("hafele and kale: kale reply", "HK", "<CIOK><77>", {"card:77", "key", kReady});
    // Replies nobody claims reach every system that is on.
    row("unknown text: inhova and hafele log it", "IH", "XYZ",
        {"log:" + kInhovaLog + ":Gelen:XYZ", "log:" + kHafeleLog + ":Gelen:XYZ"});
    // The capital E in "HELLO" makes the inhova side report a failure, and no hafele log follows.
    row("unknown text with E: inhova error stops hafele", "IH", "HELLO",
        {"log:" + kInhovaLog + ":Gelen:HELLO", kFail + "HELLO"});
    // VingCard replies are not evaluated.
    row("vingcard only: kale text ignored", "V", "<CIOK><1>", none);
    // With every switch on, the record still yields no steps.
    row("vingcard record", "VKBIH", vingReply(), none);
}

void tst_LockReplies::classify() {
    QFETCH(LockSwitches, on);
    QFETCH(QByteArray, reply);
    QFETCH(int, dateIndex);
    QFETCH(int, timeIndex);
    QFETCH(QStringList, expected);
    // Every row also checks framing: the reply must come out as exactly one frame holding the same
    // bytes before it is classified.
    LockReplyFramer framer({on});
    const QList<LockReplyFrame> frames = frameAll(framer, {reply});
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].bytes, reply);
    LockReplyClassifier c;
    const QStringList got = describe(c.classify(frames[0], settingsFor(on, dateIndex, timeIndex)));
    QCOMPARE(got, expected);
}

// statusText is the prefix plus the reply, and the accessors sum up the steps. The record's status
// text starts with the same prefix even though it has no steps.
void tst_LockReplies::statusLine() {
    LockReplyClassifier c;
    const LockReplyAction a =
        c.classify({LockReplyFrame::Bracketed, "<CIOK><123456>"}, settingsFor(systems("K")));
    QCOMPARE(a.statusText, QStringLiteral("Gelen Bilgi: <CIOK><123456>"));
    QCOMPARE(a.cardNo(), QStringLiteral("123456"));
    QCOMPARE(a.keyCount(), 1);
    QCOMPARE(a.dialogs(), QStringList{QStringLiteral("Anahtar Kullanıma Hazır!")});
    QVERIFY(!a.hasError());
    const LockReplyAction v = c.classify({LockReplyFrame::VingCard, vingReply()}, settingsFor(systems("V")));
    QVERIFY(v.steps.isEmpty());
    QVERIFY(v.statusText.startsWith(QStringLiteral("Gelen Bilgi: UUUU")));
}

// The retry is a single allowance held by the classifier and spent by an occupied reply. A second
// occupied reply becomes a failure until resetBrascoRetry gives the allowance back.
void tst_LockReplies::brascoRetriesOnce() {
    LockReplyClassifier c;
    const auto s = settingsFor(systems("B"));
    const LockReplyFrame occupied{LockReplyFrame::Bracketed, "<START><ERR><-18><END>"};
    QVERIFY(c.classify(occupied, s).brascoRetry());
    // The retried check-in is refused again: reported, not retried for ever.
    const LockReplyAction second = c.classify(occupied, s);
    QVERIFY(!second.brascoRetry());
    QCOMPARE(second.errorText(), QStringLiteral("İşlem Gerçekleşmedi! Hata : <START><ERR><-18><END>"));
    c.resetBrascoRetry(); // next "Kart Bas"
    QVERIFY(c.classify(occupied, s).brascoRetry());
    c.resetBrascoRetry();
    QVERIFY(!c.classify({LockReplyFrame::Bracketed, "<START><CHECKIN><OK><1><END>"}, s).hasError());
    QVERIFY(c.classify(occupied, s).brascoRetry()); // a success does not spend the retry
}

// Each reply is tried under three switch sets, and rows are named by the reply's position in
// serverReplies.
void tst_LockReplies::splitAtEveryByte_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QByteArray>("reply");
    int i = 0;
    for (const QByteArray& r : serverReplies()) {
        QTest::addRow("%d all on", i) << systems("VKBIH") << r;
        QTest::addRow("%d kale and inhova", i) << systems("KI") << r;
        QTest::addRow("%d brasco and hafele", i) << systems("BH") << r;
        ++i;
    }
}

// Every cut point from 1 to size-1 must give the same frames and the same meaning as the whole
// reply. After that, a feed of one byte at a time must too.
void tst_LockReplies::splitAtEveryByte() {
    QFETCH(LockSwitches, on);
    QFETCH(QByteArray, reply);
    LockReplyFramer whole({on});
    const QList<LockReplyFrame> expected = frameAll(whole, {reply});
    QCOMPARE(expected.size(), 1);
    const QList<QStringList> meaning = classifyAll(expected, on);
    for (qsizetype cut = 1; cut < reply.size(); ++cut) {
        LockReplyFramer framer({on});
        const QList<LockReplyFrame> frames = frameAll(framer, {reply.left(cut), reply.mid(cut)});
        QCOMPARE(frames, expected);
        QCOMPARE(classifyAll(frames, on), meaning);
    }
    // One byte at a time.
    QList<QByteArray> bytes;
    for (char c : reply)
        bytes << QByteArray(1, c);
    LockReplyFramer framer({on});
    QCOMPARE(frameAll(framer, bytes), expected);
}

// Every ordered pair is tried, each reply paired with itself included. The merged bytes must split
// back into a's frames followed by b's.
void tst_LockReplies::mergedInPairs() {
    const LockSwitches on = systems("VKBIH");
    const QList<QByteArray> replies = serverReplies();
    for (const QByteArray& a : replies) {
        for (const QByteArray& b : replies) {
            LockReplyFramer one({on}), two({on}), merged({on});
            const QList<LockReplyFrame> expected = frameAll(one, {a}) + frameAll(two, {b});
            const QList<LockReplyFrame> got = frameAll(merged, {a + b});
            // QCOMPARE on frame lists does not show which pair failed, so the hex of both replies
            // is logged first.
            if (got != expected) qWarning() << "merged" << a.toHex(' ') << "with" << b.toHex(' ');
            QCOMPARE(got, expected);
            QCOMPARE(classifyAll(got, on), classifyAll(expected, on));
        }
    }
    // Three Inhova cards of one click answered in one read, the middle one split.
    const QByteArray ok = inhova("\xb3"
                                 "CI\xb3"
                                 "0\xb3");
    const QByteArray cg = inhova("\xb3"
                                 "CG\xb3"
                                 "0\xb3");
    LockReplyFramer f({systems("I")});
    // The second frame is split after its first four bytes, and the third arrives together with
    // the tail of the second. Every frame ends with its CR, so nothing is left pending.
    QList<LockReplyFrame> frames = f.feed(ok + cg.left(4));
    frames += f.feed(cg.mid(4) + cg);
    QCOMPARE(frames,
             (QList<LockReplyFrame>{
                 {LockReplyFrame::Inhova, ok}, {LockReplyFrame::Inhova, cg}, {LockReplyFrame::Inhova, cg}}));
    QVERIFY(!f.hasPending());
}

void tst_LockReplies::idleFallback() {
    LockReplyFramer f({systems("K")});
    // "<CIOK>" can be a whole reply or the start of one with a card, so the framer holds it until
    // the idle flush.
    QVERIFY(f.feed("<CIOK>").isEmpty()); // the card number may still follow
    QVERIFY(f.hasPending());
    const QList<LockReplyFrame> frames = f.flushIdle();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].bytes, QByteArray("<CIOK>"));
    QVERIFY(!f.hasPending());
    // A second flush with nothing pending gives no frame.
    QVERIFY(f.flushIdle().isEmpty());
    // A pause inside a reply that says where it ends is no end: an Inhova frame waits for its
    // check digits and CR, however long they take, and goes out whole.
    LockReplyFramer g({systems("I")});
    const QByteArray whole = inhova("\xb3"
                                    "CI\xb3"
                                    "E1\xb3");
    QVERIFY(g.feed(whole.left(whole.indexOf('\x03') + 1)).isEmpty());
    // After 0x03 the check digits and CR are still owed, so the idle flush must not let the
    // partial frame out.
    QVERIFY(g.flushIdle().isEmpty());
    QVERIFY(g.hasPending());
    QCOMPARE(g.feed(whole.mid(whole.indexOf('\x03') + 1)),
             (QList<LockReplyFrame>{{LockReplyFrame::Inhova, whole}}));
    // Frames with their own end need no idle.
    LockReplyFramer h({systems("BH")});
    // A brasco END tag and the hafele trailing byte close their frames at once, without waiting
    // for an idle flush.
    QCOMPARE(h.feed("<START><CHECKIN><OK><1><END>").size(), 1);
    QCOMPARE(h.feed(hafele("<RC>0</RC>")).size(), 1);
    QVERIFY(!h.hasPending());
}

void tst_LockReplies::inhovaFieldSplit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    const QString b = QString(QChar(0xB3));
    // Separators, CR and LF all split fields, and empty fields are dropped. In the quote rows, a
    // quote keeps separators and CR inside its field, and text after the closing quote joins that
    // field.
    QTest::newRow("separators") << "A" + b + "RC" + b + b + "X\r\nY" << QStringList{"A", "RC", "X", "Y"};
    QTest::newRow("single quotes") << b + "'a" + b + "b'" + b + "c" << QStringList{"'a" + b + "b'", "c"};
    QTest::newRow("double quotes") << "\"x\ry\"z" + b + "w" << QStringList{"\"x\ry\"z", "w"};
    QTest::newRow("open quote runs to the end") << "'a" + b + "b" << QStringList{"'a" + b + "b"};
    QTest::newRow("empty") << "" << QStringList{};
}

void tst_LockReplies::inhovaFieldSplit() {
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(LockReplyClassifier::SplitInhovaFields(text), fields);
}

void tst_LockReplies::cutReplyIsNoSuccess_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QStringList>("logs");
    // chopped(1) drops the trailing 0x04, so the document never ends. logs names the log files
    // that must each get exactly one line.
    QTest::newRow("hafele") << systems("H") << hafele("<TN>1</TN><OC>CI</OC><RC>0</RC><KC>A1</KC>").chopped(1)
                            << QStringList{kHafeleLog};
    QTest::newRow("kale") << systems("K") << QByteArray("<CIOK><123") << QStringList{};
    QTest::newRow("brasco") << systems("B") << QByteArray("<START><CHECKIN><OK><1") << QStringList{};
    QTest::newRow("inhova") << systems("I")
                            << QByteArray("\x02\xb3"
                                          "CI\xb3"
                                          "0\xb3")
                            << QStringList{kInhovaLog};
}

// A reply whose end never comes is let out at the limit; whatever it holds, it is no success.
void tst_LockReplies::cutReplyIsNoSuccess() {
    QFETCH(LockSwitches, on);
    QFETCH(QByteArray, start);
    QFETCH(QStringList, logs);
    LockReplyFramer framer({on});
    QList<LockReplyFrame> frames = framer.feed(start);
    // Filler is fed 64 KiB at a time until a frame comes out or nothing is pending. The framer
    // must then let the reply out at the limit and mark it cut.
    const QByteArray filler(64 * 1024, '7');
    while (frames.isEmpty() && framer.hasPending())
        frames += framer.feed(filler);
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames[0].cut);
    QVERIFY(frames[0].bytes.startsWith(start));
    QVERIFY(frames[0].bytes.size() > LockReplyFramer::MaxPending);
    LockReplyClassifier c;
    const LockReplyAction a = c.classify(frames[0], settingsFor(on));
    QVERIFY(!a.writesCard());
    QCOMPARE(a.keyCount(), 0);
    QVERIFY(a.dialogs().isEmpty());
    QVERIFY(a.errorText().startsWith(QStringLiteral("İşlem Gerçekleşmedi! Hata : ")));
    // The frame is longer than MaxPending, yet the message must stay short because it quotes only
    // the start of the reply.
    QVERIFY(a.errorText().size() < 300); // the message quotes the start of it only
    for (const QString& log : logs)
        QCOMPARE(a.logLines(log).size(), 1);
}

void tst_LockReplies::byteByByteIsLinear_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QByteArray>("reply");
    // Each body is 32768 bytes. The "many fields" row repeats "<A>" 10922 times, which is 32766
    // bytes.
    const int n = 32 * 1024;
    const QByteArray body(n, 'A');
    QTest::newRow("hafele document") << systems("KBH") << hafele("<KC>" + body + "</KC>");
    QTest::newRow("inhova frame") << systems("I") << inhova("\xb3" + body);
    QTest::newRow("brasco field") << systems("KB") << "<START><CHECKIN><OK><" + body + "><END>";
    QTest::newRow("brasco many fields")
        << systems("B") << "<START>" + QByteArray("<A>").repeated(n / 3) + "<END>";
    QTest::newRow("kale bare card") << systems("K") << "<CIOK>" + QByteArray(n, '1');
    QTest::newRow("unknown text") << systems("IH") << QByteArray(n, 'x');
}

// A reply trickling in a byte at a time is searched once, not once per byte.
void tst_LockReplies::byteByByteIsLinear() {
    QFETCH(LockSwitches, on);
    QFETCH(QByteArray, reply);
    LockReplyFramer framer({on});
    QList<LockReplyFrame> frames;
    for (char c : reply)
        frames += framer.feed(QByteArray(1, c));
    frames += framer.flushIdle();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].bytes, reply);
    // With n = 32768, at most 98304 bytes may be looked at. Scanning the whole buffer again after
    // every byte would come to roughly n²/2 bytes, far over that bound.
    QVERIFY2(framer.bytesExamined() <= 3 * reply.size(),
             qPrintable(
                 QStringLiteral("%1 bytes looked at for %2").arg(framer.bytesExamined()).arg(reply.size())));
}

void tst_LockReplies::pauseInsideAReply_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QByteArray>("reply");
    // Where a pause cannot be told from the end: a Kale reply whose fields are all closed.
    QTest::addColumn<QList<int>>("endsThere");
    QTest::newRow("inhova error") << systems("I")
                                  << inhova("\xb3"
                                            "CI\xb3"
                                            "E1\xb3")
                                  << QList<int>{};
    QTest::newRow("inhova read") << systems("I")
                                 << inhova("A\xb3RC\xb3"
                                           "0\xb3"
                                           "000105\xb3"
                                           "16/12/2026\xb3")
                                 << QList<int>{};
    QTest::newRow("hafele") << systems("H") << hafele("<TN>7</TN><OC>CI</OC><RC>0</RC><KC>A1B2</KC>")
                            << QList<int>{};
    QTest::newRow("brasco") << systems("B") << QByteArray("<START><CHECKIN><OK><100001><END>")
                            << QList<int>{};
    QTest::newRow("brasco error") << systems("B") << QByteArray("<START><ERR><-5><END>") << QList<int>{};
    // Cut 6 falls right after "<CIOK>", which is itself a whole reply, so an idle flush there is
    // allowed to end it. The test skips that one position.
    QTest::newRow("kale") << systems("K") << QByteArray("<CIOK><100001>") << QList<int>{6};
    QTest::newRow("kale and hafele: hafele")
        << systems("KH") << hafele("<TN>7</TN><OC>CI</OC><RC>1</RC>") << QList<int>{};
}

void tst_LockReplies::pauseInsideAReply() {
    QFETCH(LockSwitches, on);
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, endsThere);
    // A pause anywhere: the idle timer fires between the two halves.
    for (int at = 1; at < reply.size(); ++at) {
        // Positions listed in endsThere are skipped, because a pause there is allowed to end the
        // frame.
        if (endsThere.contains(at)) continue;
        LockReplyFramer f({on});
        QList<LockReplyFrame> frames = f.feed(reply.left(at));
        // Flushing between the two halves stands for the idle timer firing during the pause. The
        // reply must still come out once, whole and not marked cut.
        frames += f.flushIdle();
        frames += f.feed(reply.mid(at));
        frames += f.flushIdle();
        if (frames.size() != 1 || frames[0].bytes != reply) qWarning() << "paused after" << at << "bytes";
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].bytes, reply);
        QVERIFY(!frames[0].cut);
    }
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_LockReplies)
#include "tst_LockReplies.moc"
