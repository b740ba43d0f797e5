// The program's lock messages sent to a running locksim over loopback.
#include "BrascoMessage.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "KaleMessage.h"
#include "LockReplyClassifier.h"
#include "LockReplyFramer.h"
#include "VingCardRecord.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// LockSwitches must be known to the meta-type system for roundTrip_data's first column.
Q_DECLARE_METATYPE(LockSwitches)

#include "LockSimProcess.h"

using testsupport::LockSim;
using testsupport::locksimPath;

namespace {

// The main window's side of the connection: a socket, the framer and the classifier.
class Client {
public:
    // Delegates to the Options constructor with only the switches set, leaving every other framing
    // option at its default.
    explicit Client(const LockSwitches& on) : Client(LockReplyFramer::Options{on}) {}
    // m_on keeps the switches for classify(). Each readyRead counts a read, restarts the idle
    // clock and feeds everything available to the framer, appending any frames it completes; the
    // bytes of an unfinished reply stay inside the framer.
    explicit Client(const LockReplyFramer::Options& framing) : m_on(framing.systems), m_framer(framing) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            ++m_reads;
            m_lastRead.start();
            m_frames += m_framer.feed(m_socket.readAll());
        });
    }
    // Connects over loopback only and waits up to 5 s; returns false if no connection is made in
    // time.
    bool connectTo(quint16 port) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }
    // flush() writes as much of the buffer as it can right away instead of waiting for the event
    // loop.
    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Waits for n replies; a reply silent for the idle time is let out as the window does.
    bool waitForFrames(int n) {
        // Polls at most 250 times at 20 ms, about 5 s, and qWait runs the event loop so readyRead
        // can fire. A partial reply is flushed once no read has arrived for IdleMs. Success means
        // at least n frames, so extra frames are not an error here.
        for (int i = 0; i < 250 && m_frames.size() < n; ++i) {
            QTest::qWait(20);
            if (m_framer.hasPending() && m_lastRead.hasExpired(LockReplyFramer::IdleMs))
                m_frames += m_framer.flushIdle();
        }
        return m_frames.size() >= n;
    }
    // Classifies frame i with the client's switches and a fixed today. The same classifier object
    // is reused for every call, so any state it keeps between replies carries over, as the retry
    // test relies on.
    LockReplyAction classify(int i) {
        LockReplyClassifier::Settings s;
        s.systems = m_on;
        s.today = QDate(2026, 12, 14);
        return m_classifier.classify(m_frames.at(i), s);
    }
    QList<LockReplyFrame> frames() const { return m_frames; }
    int reads() const { return m_reads; }
    QTcpSocket& socket() { return m_socket; }
    LockReplyClassifier& classifier() { return m_classifier; }

private:
    LockSwitches m_on;
    QTcpSocket m_socket;
    // Holds the bytes of a reply not yet complete; hasPending() reports them to waitForFrames.
    LockReplyFramer m_framer;
    LockReplyClassifier m_classifier;
    QList<LockReplyFrame> m_frames;
    // Restarted on each read; it is only checked while the framer holds bytes, and a read has
    // started it by then.
    QElapsedTimer m_lastRead;
    // Counts readyRead signals; splitReply uses it to confirm a reply came in more than one read.
    int m_reads = 0;
};

// The one stay used by every test: a room with a leading zero, two cards, in and out times, and a
// guest name with non-ASCII letters and angle brackets. The expected K and B fields show the name
// with the brackets removed.
LockCardRequest stay() {
    LockCardRequest r;
    r.room = QStringLiteral("0105");
    r.guestName = QStringLiteral("ŞÜKRÜ <ÖZ>");
    r.checkIn = QDateTime(QDate(2026, 12, 14), QTime(14, 5));
    r.checkOut = QDateTime(QDate(2026, 12, 16), QTime(12, 0));
    r.cardCount = 2;
    r.cardType = QStringLiteral("VIP GUEST");
    return r;
}

// Switches with exactly one system on, chosen by its letter; any other letter leaves all five off.
LockSwitches only(char system) {
    LockSwitches s;
    s.vingCard = system == 'V';
    s.kale = system == 'K';
    s.brasco = system == 'B';
    s.inhova = system == 'I';
    s.hafele = system == 'H';
    return s;
}

// Unlike the request tests' describe, this drops log steps, keeps the error text and joins steps
// with ';'. An empty string therefore means the reply only logged or produced nothing.
QString summary(const LockReplyAction& a) {
    QStringList parts;
    for (const auto& s : a.steps) {
        switch (s.kind) {
        case LockReplyAction::Log:
            break;
        case LockReplyAction::WriteCard:
            parts << QStringLiteral("card=") + s.text;
            break;
        case LockReplyAction::CountKey:
            parts << QStringLiteral("key");
            break;
        case LockReplyAction::Info:
            parts << QStringLiteral("info=") + s.text;
            break;
        case LockReplyAction::Error:
            parts << QStringLiteral("error=") + s.text;
            break;
        case LockReplyAction::BrascoRetry:
            parts << QStringLiteral("retry");
            break;
        }
    }
    return parts.join(u';');
}

// Every key of want is in got with the same value.
bool contains(const QJsonObject& got, const QJsonObject& want) {
    // Extra keys in got are ignored. A wanted null needs the key present with a null value,
    // because a missing key reads as undefined, which compares unequal to null. The first mismatch
    // is logged with both values.
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (got.value(it.key()) != it.value()) {
            qWarning() << "field" << it.key() << "is" << got.value(it.key()) << "expected" << it.value();
            return false;
        }
    }
    return true;
}

} // namespace

class tst_LockSim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void brascoOccupiedRoomRetriedOnce();
    void splitReply();
    void mergedReplies();
    void repeatedReply();
    void closedConnection();
    void scriptedReplies();
    void replyShapes_data();
    void replyShapes();
    void refusesOtherAddresses_data();
    void refusesOtherAddresses();
    void endsAfterItsLifetime();
    void otherProtocolsIgnored();
};

void tst_LockSim::initTestCase() {
    // Stops the whole run early, naming the path, when the simulator executable is not where
    // locksimPath() points.
    QVERIFY2(QFile::exists(locksimPath()), qPrintable(locksimPath()));
}

// Each row sends built messages and checks what the simulator parsed from each (protocol, kind, a
// subset of fields, and the exact bytes as hex), then what each reply means to the program.
// replies has one entry per expected reply frame, not per message: the V row sends three messages
// but expects one frame with an empty summary.
void tst_LockSim::roundTrip_data() {
    QTest::addColumn<LockSwitches>("on");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<QByteArray>("expected"); // JSON array: per message {protocol, kind, fields subset}
    QTest::addColumn<QStringList>("replies"); // what each reply means to the program
    const WorkstationFormat fmt;
    const LockCardRequest r = stay();

    // Non-default V settings so the record shows they are used; with the leading zero stripped,
    // room 0105 arrives as 105.
    VingCardRecord::Settings vs;
    vs.licenseKey = QStringLiteral("LICENSE-0001");
    vs.controllerName = QStringLiteral("AYŞE");
    vs.controllerLastName = QStringLiteral("YILMAZ");
    vs.stripRoomZero = true;
    vs.cardTypePanel = true;
    QTest::newRow("vingcard") << only('V')
                              << QList<QByteArray>{VingCardRecord::LoginRecord(vs),
                                                   VingCardRecord::CheckinRecord(r, vs),
                                                   VingCardRecord::LogoutRecord()}
                              << QByteArray(R"([
        {"protocol":"vingcard","kind":"login","fields":{"type":1,"length":44,"license":"LICENSE-0001","applicationCode":"QUENBY"}},
        {"protocol":"vingcard","kind":"checkin","fields":{"type":4,"length":565,"command":"I","room":"105","cardKind":"TGUEST",
          "firstName":"ŞÜKRÜ <ÖZ>","name":"ŞÜKRÜ <ÖZ>","guestType":"VIP GUEST","from":"202612141405","to":"202612161200",
          "pmsAddress":"01","pcAddress":"99","marker":"ffffffff","controlCode":"4613","controllerName":"AYŞE",
          "controllerLastName":"YILMAZ"}},
        {"protocol":"vingcard","kind":"logout","fields":{"type":2,"length":4}}])")
                              << QStringList{QString()};

    // The K check-in arrives with the name's angle brackets removed and dates with two-digit
    // years; the opening's reply summarises to nothing.
    QTest::newRow("kale") << only('K')
                          << QList<QByteArray>{KaleMessage::Opening(),
                                               KaleMessage::KaleCheckinMessage(r, {}, fmt)}
                          << QByteArray(R"([
        {"protocol":"kale","kind":"opening","fields":{}},
        {"protocol":"kale","kind":"checkin","fields":{"room":"0105","name":"ŞÜKRÜ ÖZ","fixed1":"1","fixed2":"11223344556",
          "inDate":"14.12.26","inTime":"14:05:00","outDate":"16.12.26","outTime":"12:00:00","terminal":"1"}}])")
                          << QStringList{QString(),
                                         QStringLiteral("card=100001;key;info=Anahtar Kullanıma Hazır!")};

    BrascoMessage::Settings bs;
    QTest::newRow("brasco") << only('B')
                            << QList<QByteArray>{BrascoMessage::Login(bs), BrascoMessage::Checkin(r, bs, fmt),
                                                 BrascoMessage::Checkout(r.room)}
                            << QByteArray(R"([
        {"protocol":"brasco","kind":"login","fields":{"password":"9586"}},
        {"protocol":"brasco","kind":"checkin","fields":{"name":"ŞÜKRÜ ÖZ","room":"0105","in":"2026.12.14 14:05",
          "out":"2026.12.16 12:00","innerLock":"1","commonDoors":"1-2-3-4"}},
        {"protocol":"brasco","kind":"checkout","fields":{"room":"0105"}}])")
                            << QStringList{QString(),
                                           QStringLiteral("card=100001;key;info=Anahtar Kullanıma Hazır!"),
                                           QString()};

    const QString readInfo =
        QStringLiteral("info=Kart Bilgileri :\r\rOda No: 00105\rSon Tarih: 16/12/2026\rSon Saat: 12:00\r");
    InhovaFrame::Settings is;
    // Four messages give four replies: the enq's summarises to nothing, the check-in and the copy
    // each show the kPrinted box, and the read shows the card.
    QTest::newRow("inhova") << only('I')
                            << QList<QByteArray>{InhovaFrame::Enq(), InhovaFrame::Checkin(r, is, fmt),
                                                 InhovaFrame::BuildCopyCardFrame(r, is, fmt),
                                                 InhovaFrame::Read(is)}
                            << QByteArray(R"([
        {"protocol":"inhova","kind":"enq","fields":{}},
        {"protocol":"inhova","kind":"checkin","fields":{"command":"CI","room":"0105","inDate":"14/12/2026","inTime":"14:05",
          "outDate":"16/12/2026","outTime":"12:00","tail":"||EF||1|||","lrcOk":true,"cr":true}},
        {"protocol":"inhova","kind":"copy","fields":{"command":"CG","room":"0105","lrcOk":true,"cr":true}},
        {"protocol":"inhova","kind":"read","fields":{"command":"RC","args":"P|T|3|RP|","lrcOk":true,"cr":true}}])")
                            << QStringList{QString(), QStringLiteral("info=Kart Basıldı."),
                                           QStringLiteral("info=Kart Basıldı."), readInfo};

    // Client id on, check digits and CR off: the simulator must report lrc as null and cr as
    // false. roundTrip's framing loop then finds no CR and nothing after \x03, so the client
    // frames replies the same bare way.
    InhovaFrame::Settings ic;
    ic.addClientId = true;
    ic.clientId = QStringLiteral("7");
    ic.addLrc = false;
    ic.addEnter = false;
    QTest::newRow("inhova, client id, bare frames")
        << only('I') << QList<QByteArray>{InhovaFrame::Checkin(r, ic, fmt), InhovaFrame::Read(ic)}
        << QByteArray(R"([
        {"protocol":"inhova","kind":"checkin","fields":{"clientId":"7","command":"CI","room":"0105","lrc":null,"cr":false}},
        {"protocol":"inhova","kind":"read","fields":{"clientId":"7","command":"RC","lrc":null,"cr":false}}])")
        << QStringList{QStringLiteral("info=Kart Basıldı."), readInfo};

    // The originator includes a dotted capital and an ampersand, and the simulator's ORG field
    // must report it unchanged after the XML round trip.
    HafeleDocument::Settings hs;
    hs.originator = QStringLiteral("RESEPSİYON & 1");
    // Here the classifier's own action is summarised, and it lists the kPrinted box before the
    // card write; in the request tests, the queue's action puts the write first.
    QTest::newRow("hafele")
        << only('H')
        << QList<QByteArray>{HafeleDocument::Checkin(r, 42, HafeleDocument::NewGuidString(), hs, fmt),
                             HafeleDocument::Read(43, hs)}
        << QByteArray(R"([
        {"protocol":"hafele","kind":"checkin","fields":{"TN":"42","OC":"CI","CS":"1","CA":"1","DEP":"2026-12-16T12:00:00",
          "RN":"0105","AP":"","NC":"2","ORG":"RESEPSİYON & 1"}},
        {"protocol":"hafele","kind":"read","fields":{"TN":"43","CS":"Pyramide1","OC":"RC","ORG":"RESEPSİYON & 1"}}])")
        << QStringList{QStringLiteral("info=Kart Basıldı.;card=100001;key;info=Kart Bilgileri :100001"),
                       QStringLiteral("info=Kart Basıldı.;card=100001;key;info=Kart Bilgileri :100001")};
}

void tst_LockSim::roundTrip() {
    QFETCH(LockSwitches, on);
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, replies);
    QJsonParseError err;
    // A malformed expected array fails with the parser's message before the simulator starts.
    const QJsonArray want = QJsonDocument::fromJson(expected, &err).array();
    QVERIFY2(err.error == QJsonParseError::NoError, qPrintable(err.errorString()));
    QCOMPARE(want.size(), messages.size());

    LockSim sim;
    QVERIFY(sim.start());
    // The window frames Inhova replies with the check and CR switches its frames were built
    // with, and the server answers in the framing it was sent.
    LockReplyFramer::Options framing{on};
    // Only messages that start with \x02 and contain \x03 are examined. CR is on if the message
    // ends with \r, and the check is on if exactly two bytes follow \x03, not counting CR.
    // Example: \x03, two hex digits and \r give size - etx - 1 = 3, minus 1 for CR = 2, so both
    // are on; a bare frame gives 0. The last such message decides.
    for (const QByteArray& m : messages) {
        const qsizetype etx = m.startsWith('\x02') ? m.indexOf('\x03') : -1;
        if (etx < 0) continue;
        framing.inhovaEnter = m.endsWith('\r');
        framing.inhovaLrc = m.size() - etx - 1 - (framing.inhovaEnter ? 1 : 0) == 2;
    }
    Client client(framing);
    QVERIFY(client.connectTo(sim.port()));
    // Each message is sent only after the simulator has recorded all the earlier ones, so its
    // request list lines up index by index with messages.
    for (int i = 0; i < messages.size(); ++i) {
        client.send(messages[i]);
        QVERIFY(sim.waitForRequests(i + 1));
    }
    const QList<QJsonObject> got = sim.requests();
    QCOMPARE(got.size(), messages.size());
    for (int i = 0; i < got.size(); ++i) {
        const QJsonObject w = want[i].toObject();
        QCOMPARE(got[i].value("protocol").toString(), w.value("protocol").toString());
        QCOMPARE(got[i].value("kind").toString(), w.value("kind").toString());
        // The recorded hex must equal the sent bytes exactly, which covers every byte, not just
        // the parsed fields.
        QCOMPARE(got[i].value("hex").toString().toLatin1(), messages[i].toHex());
        QVERIFY2(contains(got[i].value("fields").toObject(), w.value("fields").toObject()),
                 qPrintable(w.value("kind").toString()));
    }
    // waitForFrames accepts surplus frames, so the count is compared exactly as well.
    QVERIFY(client.waitForFrames(replies.size()));
    QCOMPARE(client.frames().size(), replies.size());
    for (int i = 0; i < replies.size(); ++i)
        QCOMPARE(summary(client.classify(i)), replies[i]);
}

void tst_LockSim::brascoOccupiedRoomRetriedOnce() {
    LockSim sim;
    // The script refuses the first check-in with -18 once; resetBrascoRetry clears the
    // classifier's retry state so that this refusal is answered with a retry.
    QVERIFY(sim.start(QStringLiteral("brasco.checkin fail=-18 times=1\n")));
    Client client(only('B'));
    QVERIFY(client.connectTo(sim.port()));
    const LockCardRequest r = stay();
    client.classifier().resetBrascoRetry();
    client.send(BrascoMessage::Checkin(r, {}, {}));
    QVERIFY(client.waitForFrames(1));
    const LockReplyAction first = client.classify(0);
    QVERIFY(first.brascoRetry());
    // What the window does: check-out, then the check-in again.
    client.send(BrascoMessage::Checkout(r.room));
    QVERIFY(client.waitForFrames(2));
    client.send(BrascoMessage::Checkin(r, {}, {}));
    QVERIFY(client.waitForFrames(3));
    // The check-out reply summarises to nothing, and the repeated check-in gets a normal card.
    QCOMPARE(summary(client.classify(1)), QString());
    QCOMPARE(summary(client.classify(2)), QStringLiteral("card=100001;key;info=Anahtar Kullanıma Hazır!"));
    QStringList kinds;
    for (const auto& o : sim.requests())
        kinds << o.value("kind").toString();
    QCOMPARE(kinds, (QStringList{"checkin", "checkout", "checkin"}));

    // A server that keeps refusing gets one retry, then the error is shown.
    LockSim stubborn;
    QVERIFY(stubborn.start(QStringLiteral("brasco.checkin fail=-18 times=0\n")));
    Client c2(only('B'));
    QVERIFY(c2.connectTo(stubborn.port()));
    c2.classifier().resetBrascoRetry();
    c2.send(BrascoMessage::Checkin(r, {}, {}));
    QVERIFY(c2.waitForFrames(1));
    QVERIFY(c2.classify(0).brascoRetry());
    // Check-out and check-in go out in one write, so the framer must split their replies into two
    // frames. With the retry already used by this classifier, the second refusal becomes an error
    // quoting the raw reply.
    c2.send(BrascoMessage::Checkout(r.room) + BrascoMessage::Checkin(r, {}, {}));
    QVERIFY(c2.waitForFrames(3));
    QCOMPARE(summary(c2.classify(1)), QString());
    QCOMPARE(summary(c2.classify(2)),
             QStringLiteral("error=İşlem Gerçekleşmedi! Hata : <START><ERR><-18><END>"));
}

void tst_LockSim::splitReply() {
    LockSim sim;
    // Script rules make the K check-in reply and the H replies arrive in pieces with gaps; the
    // framer must join each into one frame.
    QVERIFY(sim.start(QStringLiteral("kale.checkin split=3 gap=40\nhafele split=7 gap=20\n")));
    LockSwitches on;
    on.kale = on.hafele = true;
    Client client(on);
    QVERIFY(client.connectTo(sim.port()));
    client.send(KaleMessage::KaleCheckinMessage(stay(), {}, {}));
    QVERIFY(client.waitForFrames(1));
    // More than one read shows the reply really was split rather than arriving in a single read.
    QVERIFY(client.reads() > 1); // the reply did come in pieces
    client.send(HafeleDocument::Read(7, {}));
    QVERIFY(client.waitForFrames(2));
    QCOMPARE(client.frames().size(), 2);
    QCOMPARE(summary(client.classify(0)), QStringLiteral("card=100001;key;info=Anahtar Kullanıma Hazır!"));
    // The H read reply is classified with both K and H on and gives the same summary as an H
    // check-in with the same card.
    QCOMPARE(summary(client.classify(1)),
             QStringLiteral("info=Kart Basıldı.;card=100001;key;info=Kart Bilgileri :100001"));
}

void tst_LockSim::mergedReplies() {
    // The replies to three Inhova cards of one click come back in one piece.
    LockSim sim;
    // After two requests no frame has arrived, so the simulator is holding those replies; after
    // the third request, three frames must be cut from what arrives.
    QVERIFY(sim.start(QStringLiteral("inhova.checkin merge\ninhova.copy merge times=1\n")));
    Client client(only('I'));
    QVERIFY(client.connectTo(sim.port()));
    const LockCardRequest r = stay();
    client.send(InhovaFrame::Checkin(r, {}, {}));
    client.send(InhovaFrame::BuildCopyCardFrame(r, {}, {}));
    QVERIFY(sim.waitForRequests(2));
    QCOMPARE(client.frames().size(), 0);
    client.send(InhovaFrame::BuildCopyCardFrame(r, {}, {}));
    QVERIFY(client.waitForFrames(3));
    QCOMPARE(client.frames().size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(summary(client.classify(i)), QStringLiteral("info=Kart Basıldı."));
}

void tst_LockSim::repeatedReply() {
    // A server that repeats itself: one request, its reply five times over.
    LockSim sim;
    QVERIFY(sim.start(QStringLiteral("kale.checkin repeat=5\n")));
    Client client(only('K'));
    QVERIFY(client.connectTo(sim.port()));
    client.send(KaleMessage::KaleCheckinMessage(stay(), {}, {}));
    QVERIFY(client.waitForFrames(5));
    // Waiting IdleMs plus 100 ms gives any late or partly received copy time to arrive or be
    // flushed, so the count of exactly five is final.
    QTest::qWait(LockReplyFramer::IdleMs + 100);
    QCOMPARE(client.frames().size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(summary(client.classify(i)),
                 QStringLiteral("card=100001;key;info=Anahtar Kullanıma Hazır!"));
    // The simulator logged a single request, so the five frames are repeats of one reply, not
    // answers to resent requests.
    QCOMPARE(sim.requests().size(), 1);
    LockSim bad;
    // The simulator refuses a repeat count of 0 at start, which start() reports as false.
    QVERIFY(!bad.start(QStringLiteral("kale.checkin repeat=0\n")));
}

void tst_LockSim::closedConnection() {
    LockSim sim;
    QVERIFY(sim.start(QStringLiteral("hafele.checkin close\n")));
    Client client(only('H'));
    QVERIFY(client.connectTo(sim.port()));
    client.send(HafeleDocument::Checkin(stay(), 1, {}, {}, {}));
    // The simulator closes on the H check-in without answering; the socket must become unconnected
    // within 5 s with no frame at all, partial or flushed.
    QTRY_COMPARE_WITH_TIMEOUT(client.socket().state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(client.frames().size(), 0);
    QVERIFY(sim.waitForRequests(1));
    // The simulator still records the request, with close as its action.
    QCOMPARE(sim.requests().at(0).value("action").toString(), QStringLiteral("close"));
}

void tst_LockSim::scriptedReplies() {
    LockSim sim;
    // Five rules run on one connection with four systems on. --card-start 500 makes the
    // simulator's own card numbers begin at 500, as the last K reply shows.
    QVERIFY(sim.start(QStringLiteral("# failures first\n"
                                     "hafele.checkin fail\n"
                                     "inhova.checkin fail=42 delay=100\n"
                                     "kale.checkin reply=<CIOK><A'1>\n"
                                     "brasco.checkin fail\n"
                                     "inhova.read silent\n"),
                      {QStringLiteral("--card-start"), QStringLiteral("500")}));
    LockSwitches on;
    on.kale = on.brasco = on.inhova = on.hafele = true;
    Client client(on);
    QVERIFY(client.connectTo(sim.port()));
    const LockCardRequest r = stay();
    client.send(HafeleDocument::Checkin(r, 1, {}, {}, {}));
    // Each request waits for its reply before the next is sent, so frame i belongs to request i.
    QVERIFY(client.waitForFrames(1));
    client.send(InhovaFrame::Checkin(r, {}, {}));
    QVERIFY(client.waitForFrames(2));
    client.send(KaleMessage::KaleCheckinMessage(r, {}, {}));
    QVERIFY(client.waitForFrames(3));
    client.send(BrascoMessage::Checkin(r, {}, {}));
    QVERIFY(client.waitForFrames(4));
    // Under the silent rule the read gets no reply, so the fifth frame belongs to the second K
    // check-in.
    client.send(InhovaFrame::Read({}));
    client.send(KaleMessage::KaleCheckinMessage(r, {}, {})); // rule spent: a normal answer
    QVERIFY(client.waitForFrames(5));
    QCOMPARE(client.frames().size(), 5);
    QVERIFY(
        summary(client.classify(0)).startsWith(QStringLiteral("error=İşlem Gerçekleşmedi! Hata : <?xml")));
    QVERIFY(summary(client.classify(0)).contains(QStringLiteral("<RC>1</RC>")));
    QVERIFY(summary(client.classify(1))
                .startsWith(QStringLiteral("error=İşlem Gerçekleşmedi! Hata : \x02\u00b3"
                                           "CI\u00b3"
                                           "E42")));
    // The reply= rule replaces the K reply, and its card text is taken exactly as given.
    QCOMPARE(summary(client.classify(2)), QStringLiteral("card=A'1;key;info=Anahtar Kullanıma Hazır!"));
    QCOMPARE(summary(client.classify(3)),
             QStringLiteral("error=İşlem Gerçekleşmedi! Hata : <START><ERR><-5><END>"));
    // With the rule used up, this check-in gets a generated card number, the first from
    // --card-start.
    QCOMPARE(summary(client.classify(4)), QStringLiteral("card=500;key;info=Anahtar Kullanıma Hazır!"));
}

void tst_LockSim::replyShapes_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // all that arrives
    QTest::addColumn<QByteArray>("first"); // what arrives before the pause; empty: no pause
    QTest::addColumn<bool>("closed");      // the server hangs up after it
    const QByteArray kale = KaleMessage::KaleCheckinMessage(stay(), {}, {});
    // Each row checks the simulator's reply shaping through a plain socket, without the framer.
    // With at=4 the pause comes after the first four bytes; the B row without at pauses after its
    // first two bracketed fields.
    QTest::newRow("pause") << "kale.checkin pause=400 at=4" << kale << QByteArray("<CIOK><100001>")
                           << QByteArray("<CIO") << false;
    QTest::newRow("pause at half") << "brasco.checkin pause=400" << BrascoMessage::Checkin(stay(), {}, {})
                                   << QByteArray("<START><CHECKIN><OK><100001><END>")
                                   << QByteArray("<START><CHECKIN>") << false;
    // dropat=5 sends five bytes of the reply and then closes, so the socket ends unconnected.
    QTest::newRow("drop inside the reply")
        << "kale.checkin dropat=5" << kale << QByteArray("<CIOK") << QByteArray() << true;
    // tn=999 makes the H reply name a different transaction from the request's 7.
    QTest::newRow("another transaction")
        << "hafele.checkin tn=999" << HafeleDocument::Checkin(stay(), 7, {}, {}, {})
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document><TN>999</TN>"
                      "<OC>CI</OC><RC>0</RC><KC>100001</KC></datazone-document>\x04")
        << QByteArray() << false;
    // The card rule takes an escaped byte in the script text and sends it raw inside the card
    // field.
    QTest::newRow("card number") << "brasco.checkin card=A\\x07B" << BrascoMessage::Checkin(stay(), {}, {})
                                 << QByteArray("<START><CHECKIN><OK><A\x07"
                                               "B><END>")
                                 << QByteArray() << false;
    // fill appends five copies of one byte after the scripted reply.
    QTest::newRow("fill") << "kale.checkin reply=<X> fill=5:41" << kale << QByteArray("<X>AAAAA")
                          << QByteArray() << false;
}

void tst_LockSim::replyShapes() {
    QFETCH(QString, script);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, first);
    QFETCH(bool, closed);
    LockSim sim;
    QVERIFY(sim.start(script + u'\n'));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim.port());
    QVERIFY(socket.waitForConnected(5000));
    QByteArray got;
    QByteArray beforePause;
    QElapsedTimer quiet;
    // beforePause is set only once, on the first read after a silence longer than IdleMs, to what
    // had arrived by then; got grows on every read and the clock restarts after it.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        // A silence of more than the framer's idle time between two reads is the pause.
        if (!got.isEmpty() && quiet.elapsed() > LockReplyFramer::IdleMs && beforePause.isEmpty())
            beforePause = got;
        got += socket.readAll();
        quiet.start();
    });
    socket.write(request);
    // Waits until the whole reply is there, then 200 ms more, so trailing bytes would show up as a
    // mismatch.
    QTRY_COMPARE_WITH_TIMEOUT(got, reply, 5000);
    QTest::qWait(200);
    QCOMPARE(got, reply);
    QCOMPARE(beforePause, first);
    // A closed connection is expected only where the row says so.
    QCOMPARE(socket.state() == QAbstractSocket::UnconnectedState, closed);
}

void tst_LockSim::refusesOtherAddresses_data() {
    // None of these addresses is a loopback address, so the simulator must refuse to listen on any
    // of them.
    QTest::addColumn<QString>("address");
    QTest::newRow("any") << "0.0.0.0";
    QTest::newRow("lan default") << "192.168.1.254";
    QTest::newRow("any v6") << "::";
}

void tst_LockSim::refusesOtherAddresses() {
    QFETCH(QString, address);
    QProcess p;
    // Runs the executable directly rather than through LockSim: it must exit on its own with code
    // 2, explain on stderr using the word loopback, and print nothing on stdout.
    p.start(locksimPath(),
            {QStringLiteral("--listen"), address, QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("loopback"));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

void tst_LockSim::endsAfterItsLifetime() {
    QProcess p;
    // --lifetime 200 makes the simulator exit normally with code 0 by itself; its first stdout
    // line is JSON giving the address it listened on and the port it got, which must be positive.
    p.start(locksimPath(), {QStringLiteral("--listen"), QStringLiteral("::1"), QStringLiteral("--lifetime"),
                            QStringLiteral("200")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject hello =
        QJsonDocument::fromJson(p.readAllStandardOutput().split('\n').value(0)).object();
    QCOMPARE(hello.value("address").toString(), QStringLiteral("::1"));
    QVERIFY(hello.value("port").toInt() > 0);
}

void tst_LockSim::otherProtocolsIgnored() {
    LockSim sim;
    // --protocol kale limits the simulator to the K protocol.
    QVERIFY(sim.start({}, {QStringLiteral("--protocol"), QStringLiteral("kale")}));
    LockSwitches on;
    on.kale = on.inhova = true;
    Client client(on);
    QVERIFY(client.connectTo(sim.port()));
    client.send(InhovaFrame::Enq());
    QVERIFY(sim.waitForRequests(1));
    client.send(KaleMessage::Opening());
    QVERIFY(client.waitForFrames(1));
    QCOMPARE(client.frames().size(), 1);
    QCOMPARE(client.frames().at(0).bytes, QByteArray("<TSOK>"));
    const QList<QJsonObject> got = sim.requests();
    // The accepted flag in the request log tells the ignored enq apart from the accepted opening.
    QCOMPARE(got.at(0).value("accepted").toBool(), false);
    QCOMPARE(got.at(1).value("accepted").toBool(), true);
}

// Runs without a GUI application object; the .moc include provides the meta-object for the test
// class declared in this file.
QTEST_GUILESS_MAIN(tst_LockSim)
#include "tst_LockSim.moc"
