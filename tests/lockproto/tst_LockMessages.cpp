// Golden bytes of every message the program sends to the five lock servers.
#include "BrascoMessage.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "KaleMessage.h"
#include "VingCardRecord.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Takes an explicit length so that literals with embedded zero bytes are copied whole, instead of
// ending at the first NUL.
QByteArray bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}
// sizeof of a string literal counts its closing NUL, so subtracting one gives exactly the bytes
// written, including any zeros inside.
#define B(lit) bytes(lit, sizeof(lit) - 1)

QByteArray zeros(qsizetype n) {
    return QByteArray(n, '\0');
}

// Appends width zeros and keeps the first width bytes, so the result is always exactly width long.
// For example, "AYSE" at 16 becomes 4 letters and 12 zeros, and a 21-letter name at 16 loses its
// last 5.
QByteArray padded(const QByteArray& b, qsizetype width) {
    return (b + zeros(width)).left(width);
}

// The stay runs from 14.12.2026 14:05 to 16.12.2026 12:00, and every expected date and time string
// in this file is written for these two moments. cardType is left unset unless a test fills it.
LockCardRequest stay(const QString& room = QStringLiteral("105"),
                     const QString& name = QStringLiteral("MİSAFİR ADI")) {
    LockCardRequest r;
    r.room = room;
    r.guestName = name;
    r.checkIn = QDateTime(QDate(2026, 12, 14), QTime(14, 5));
    r.checkOut = QDateTime(QDate(2026, 12, 16), QTime(12, 0));
    return r;
}

// 0x1E-separated field string as the server expects it, for the stay above.
QByteArray fields(const QByteArray& room, const QByteArray& name, const QByteArray& guestType) {
    // The room and T fields always come first. F and N both carry the name and are left out
    // together when the name is empty, and the guest-type slot holds whatever text the row
    // expects.
    QByteArray f = "\x1eR" + room + "\x1eTGUEST";
    if (!name.isEmpty())
        f += "\x1e"
             "F" +
             name +
             "\x1e"
             "N" +
             name;
    // The D and O values are hard-coded for stay(), so this helper only matches requests built
    // from it.
    return f + "\x1e" + guestType +
           "\x1e"
           "D202612141405\x1e"
           "O202612161200";
}

// Lays out the expected check-in record: 18 header bytes, the command letter, the field string
// zero-padded or cut to 512, then 3+3+4 bytes, a 10-byte slot and the controller first and last
// names at 16 bytes each, giving 18+1+512+10+10+32 = 583.
QByteArray checkinRecord(const QByteArray& fieldString) {
    return B("\x55\x55\x55\x55\xAA\xAA\xAA\xAA\x01\x00\x04\x00\x00\x00\x35\x02\x00\x00") + "I" +
           padded(fieldString, 512) +
           B("01\0"
             "99\0"
             "\xFF\xFF\xFF\xFF") +
           padded("4613", 10) + padded("AYSE", 16) + padded("YILMAZ", 16);
}

const QByteArray kName1254 = "M\xDDSAF\xDDR ADI"; // MİSAFİR ADI in Windows-1254

} // namespace

// Each slot compares what a message builder returns against bytes written out by hand. Each
// function ending in _data fills rows that the slot of the same name reads back with QFETCH.
class tst_LockMessages : public QObject {
    Q_OBJECT

private slots:
    void vingCardRecordSizes();
    void vingCardLogin_data();
    void vingCardLogin();
    void vingCardLogout();
    void vingCardCheckin_data();
    void vingCardCheckin();
    void vingCardFieldStringCut();
    void kaleAndBrasco_data();
    void kaleAndBrasco();
    void inhovaFrames_data();
    void inhovaFrames();
    void inhovaLrc();
    void workstationSeparators();
    void hafeleCheckin();
    void hafeleRead();
    void hafeleEscapesAndUtf8();
    void hafeleGuid();

private:
    // Shared VingCard settings: tests change single fields on a copy, and the controller names
    // here reappear in the two 16-byte name slots of checkinRecord.
    VingCardRecord::Settings ving() const {
        VingCardRecord::Settings s;
        s.licenseKey = QStringLiteral("LIC-123");
        s.controllerName = QStringLiteral("AYSE");
        s.controllerLastName = QStringLiteral("YILMAZ");
        return s;
    }
};

// Types 0 and 7 expect 18, the header length alone, while types 1 and 4 match the 62-byte login
// and 583-byte check-in records checked below.
void tst_LockMessages::vingCardRecordSizes() {
    const QList<QPair<int, int>> sizes = {{1, 62},  {2, 22},   {3, 577}, {4, 583},
                                          {5, 577}, {12, 844}, {0, 18},  {7, 18}};
    for (auto [type, size] : sizes)
        QCOMPARE(VingCardRecord::RecordSize(type), size);
}

void tst_LockMessages::vingCardLogin_data() {
    QTest::addColumn<QString>("license");
    QTest::addColumn<QString>("appCode");
    QTest::addColumn<QByteArray>("expected");
    // A login record is the 18-byte header followed by the license in 20 bytes and the application
    // code in 24, 62 bytes in all.
    const QByteArray head = B("\x55\x55\x55\x55\xAA\xAA\xAA\xAA\x01\x00\x01\x00\x00\x00\x2C\x00\x00\x00");
    QTest::newRow("defaults") << "LIC-123"
                              << "QUENBY" << head + padded("LIC-123", 20) + padded("QUENBY", 24);
    // A key of exactly 20 characters fills its slot with no zero after it, and longer keys are cut
    // rather than running into the application-code slot.
    QTest::newRow("20 characters, no terminating zero")
        << "ABCDEFGHIJKLMNOPQRST"
        << "QUENBY" << head + "ABCDEFGHIJKLMNOPQRST" + padded("QUENBY", 24);
    QTest::newRow("longer key cut at 20") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          << "QUENBY" << head + "ABCDEFGHIJKLMNOPQRST" + padded("QUENBY", 24);
    // Control characters such as 0x01, 0x1F and tab are removed from both fields before padding,
    // not replaced, so "LIC\x01-\x1f123" still yields LIC-123.
    QTest::newRow("control bytes dropped")
        << "LIC\x01-\x1f"
           "123"
        << "QUEN\tBY" << head + padded("LIC-123", 20) + padded("QUENBY", 24);
}

void tst_LockMessages::vingCardLogin() {
    QFETCH(QString, license);
    QFETCH(QString, appCode);
    QFETCH(QByteArray, expected);
    VingCardRecord::Settings s = ving();
    s.licenseKey = license;
    s.applicationCode = appCode;
    const QByteArray rec = VingCardRecord::LoginRecord(s);
    QCOMPARE(rec.size(), 62);
    // Comparing space-separated hex dumps makes a failure print both records byte by byte, which
    // raw output full of zeros and high bytes would not.
    QCOMPARE(rec.toHex(' '), expected.toHex(' '));
}

// A logout record is the 18-byte header plus four zero bytes, 22 in all.
void tst_LockMessages::vingCardLogout() {
    QCOMPARE(VingCardRecord::LogoutRecord().toHex(' '),
             QByteArray("55 55 55 55 aa aa aa aa 01 00 02 00 00 00 04 00 00 00 00 00 00 00"));
}

// Expected field strings go through fields(), so each row only states the room, the name bytes and
// the guest type.
void tst_LockMessages::vingCardCheckin_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stripZero");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QByteArray>("expectedFields");

    QTest::newRow("with name") << "105"
                               << "MİSAFİR ADI" << false << false << fields("105", kName1254, "UGUEST");
    QTest::newRow("without name: no F and N") << "105"
                                              << "" << false << false << fields("105", "", "UGUEST");
    // With the card-type panel on, the request's cardType text, "VIP GUEST" as set in
    // vingCardCheckin, replaces UGUEST unchanged.
    QTest::newRow("card-type panel: chosen text unchanged")
        << "105"
        << "MİSAFİR ADI" << false << true << fields("105", kName1254, "VIP GUEST");
    QTest::newRow("strip zero on, 0105") << "0105"
                                         << "" << true << false << fields("105", "", "UGUEST");
    // Stripping removes a single leading zero, so 00105 becomes 0105, while an empty room stays
    // empty.
    QTest::newRow("strip zero on, 00105: one zero only")
        << "00105"
        << "" << true << false << fields("0105", "", "UGUEST");
    QTest::newRow("strip zero off, 0105") << "0105"
                                          << "" << false << false << fields("0105", "", "UGUEST");
    QTest::newRow("strip zero on, empty room") << ""
                                               << "" << true << false << fields("", "", "UGUEST");
    // A guest name must not be able to add or shift fields.
    QTest::newRow("separator in name dropped") << "105"
                                               << QString::fromLatin1("AB\x1e"
                                                                      "DX\x1fY\r\n")
                                               << false << false << fields("105", "ABDXY", "UGUEST");
    // Once its control bytes are dropped the name is empty, so F and N are omitted just as for a
    // blank name.
    QTest::newRow("name of control bytes only: no F and N")
        << "105" << QString::fromLatin1("\x1e\x1e") << false << false << fields("105", "", "UGUEST");
}

void tst_LockMessages::vingCardCheckin() {
    QFETCH(QString, room);
    QFETCH(QString, name);
    QFETCH(bool, stripZero);
    QFETCH(bool, panel);
    QFETCH(QByteArray, expectedFields);
    VingCardRecord::Settings s = ving();
    s.stripRoomZero = stripZero;
    s.cardTypePanel = panel;
    LockCardRequest r = stay(room, name);
    r.cardType = QStringLiteral("VIP GUEST");
    // The field string is checked on its own first, so a failure shows whether the fault lies in
    // field building or in the record layout around it.
    QCOMPARE(VingCardRecord::BuildVingCardFields('I', r, s).toHex(' '), expectedFields.toHex(' '));
    const QByteArray rec = VingCardRecord::CheckinRecord(r, s);
    QCOMPARE(rec.size(), 583);
    QCOMPARE(rec.toHex(' '), checkinRecord(expectedFields).toHex(' '));
}

// A 300-character name pushes the field string past 512 bytes, and the record keeps only its first
// 512. The field string starts at offset 19 (18 header bytes plus the letter), the PMS address
// sits at 531 = 19+512, the controller name at 551 = 531+3+3+4+10, and the last name at 567, which
// ends at 583.
void tst_LockMessages::vingCardFieldStringCut() {
    VingCardRecord::Settings s = ving();
    s.controllerName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"); // 21: cut at 16
    s.pmsAddress = QStringLiteral("0123");                      // cut at 3
    const LockCardRequest r = stay(QStringLiteral("105"), QString(300, u'X'));
    const QByteArray f = VingCardRecord::BuildVingCardFields('I', r, s);
    QVERIFY(f.size() > 512);
    const QByteArray rec = VingCardRecord::CheckinRecord(r, s);
    QCOMPARE(rec.size(), 583);
    QCOMPARE(rec.mid(19, 512), f.left(512));
    QCOMPARE(rec.mid(531, 3), QByteArray("012"));
    QCOMPARE(rec.mid(551, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    QCOMPARE(rec.mid(567, 16), padded("YILMAZ", 16));
}

void tst_LockMessages::kaleAndBrasco_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kale");
    QTest::addColumn<QByteArray>("brasco");
    // The name reaches both formats as Windows-1254 bytes. Kale writes dates as dd.mm.yy with
    // seconds in its times, while Brasco writes yyyy.mm.dd hh:mm.
    QTest::newRow("golden") << "MİSAFİR ADI"
                            << "<CI><105><" + kName1254 +
                                   "><1><11223344556><14.12.26><14:05:00><16.12.26><12:00:00><1>"
                            << "<START><CHECKIN><" + kName1254 +
                                   "><105><2026.12.14 14:05><2026.12.16 12:00><1><1-2-3-4><END>";
    QTest::newRow("30 characters cut to 20")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"
        << QByteArray(
               "<CI><105><ABCDEFGHIJKLMNOPQRST><1><11223344556><14.12.26><14:05:00><16.12.26><12:00:00><1>")
        << QByteArray("<START><CHECKIN><ABCDEFGHIJKLMNOPQRST><105><2026.12.14 14:05><2026.12.16 "
                      "12:00><1><1-2-3-4><END>");
    // An empty name still leaves its empty bracket pair, so later fields keep their places. In the
    // next row brackets are removed before the cut at 20, so "<END><ERR>" gives ENDERR plus 14
    // letters, exactly 20.
    QTest::newRow("empty name")
        << "" << QByteArray("<CI><105><><1><11223344556><14.12.26><14:05:00><16.12.26><12:00:00><1>")
        << QByteArray("<START><CHECKIN><><105><2026.12.14 14:05><2026.12.16 12:00><1><1-2-3-4><END>");
    // Brackets in a name would open fields of their own.
    QTest::newRow("brackets dropped before the cut")
        << "<END><ERR>ABCDEFGHIJKLMNOPQRSTUV"
        << QByteArray(
               "<CI><105><ENDERRABCDEFGHIJKLMN><1><11223344556><14.12.26><14:05:00><16.12.26><12:00:00><1>")
        << QByteArray("<START><CHECKIN><ENDERRABCDEFGHIJKLMN><105><2026.12.14 14:05><2026.12.16 "
                      "12:00><1><1-2-3-4><END>");
}

void tst_LockMessages::kaleAndBrasco() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kale);
    QFETCH(QByteArray, brasco);
    const WorkstationFormat fmt;
    // The same stay goes to both builders with default-constructed settings and format, so only
    // the name differs between rows.
    QCOMPARE(KaleMessage::KaleCheckinMessage(stay(QStringLiteral("105"), name), {}, fmt), kale);
    QCOMPARE(BrascoMessage::Checkin(stay(QStringLiteral("105"), name), {}, fmt), brasco);
    QCOMPARE(KaleMessage::Opening(), QByteArray("<TS>"));
    QCOMPARE(BrascoMessage::Login({}), QByteArray("<START><LOGIN><9586><END>"));
    QCOMPARE(BrascoMessage::Checkout(QStringLiteral("105")), QByteArray("<START><CHECKOUT><105><END>"));
}

void tst_LockMessages::inhovaFrames_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("clientId");
    QTest::addColumn<bool>("lrc");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QByteArray>("expected");
    // These are the stay fields of an Inhova frame, each led by 0xB3, some of them empty. Each
    // frame is STX, 0xB3, an optional client id plus 0xB3, the two-letter command, these fields
    // and ETX, followed by two optional LRC digits and an optional CR.
    const QByteArray stay = "\xb3"
                            "105\xb3"
                            "14/12/2026\xb3"
                            "14:05\xb3"
                            "16/12/2026\xb3"
                            "12:00\xb3\xb3\xb3"
                            "EF\xb3\xb3"
                            "1\xb3\xb3\xb3";
    QTest::newRow("check-in, defaults") << "CI" << false << true << true
                                        << "\x02\xb3"
                                           "CI" +
                                               stay +
                                               "\x03"
                                               "0C\r";
    // The LRC also covers the client id, so adding "7" and its separator changes 0C to 88. CI and
    // CG differ only in one command letter, which gives 0C against 02.
    QTest::newRow("check-in, client id 7") << "CI" << true << true << true
                                           << "\x02\xb3"
                                              "7\xb3"
                                              "CI" +
                                                  stay +
                                                  "\x03"
                                                  "88\r";
    QTest::newRow("check-in, no LRC, no CR") << "CI" << false << false << false
                                             << "\x02\xb3"
                                                "CI" +
                                                    stay + "\x03";
    // CR and LRC are separate switches, so a CR may follow ETX directly with no LRC in between.
    QTest::newRow("check-in, CR without LRC") << "CI" << false << false << true
                                              << "\x02\xb3"
                                                 "CI" +
                                                     stay + "\x03\r";
    QTest::newRow("copy, defaults") << "CG" << false << true << true
                                    << "\x02\xb3"
                                       "CG" +
                                           stay +
                                           "\x03"
                                           "02\r";
    QTest::newRow("copy, no LRC, no CR") << "CG" << false << false << false
                                         << "\x02\xb3"
                                            "CG" +
                                                stay + "\x03";
    QTest::newRow("read, defaults") << "RC" << false << true << true
                                    << QByteArray("\x02\xb3RC\xb3P\xb3T\xb3"
                                                  "3\xb3RP\xb3\x03"
                                                  "25\r");
    QTest::newRow("read, client id 7") << "RC" << true << true << true
                                       << QByteArray("\x02\xb3"
                                                     "7\xb3RC\xb3P\xb3T\xb3"
                                                     "3\xb3RP\xb3\x03"
                                                     "A1\r");
    QTest::newRow("read, no LRC, no CR") << "RC" << false << false << false
                                         << QByteArray("\x02\xb3RC\xb3P\xb3T\xb3"
                                                       "3\xb3RP\xb3\x03");
}

void tst_LockMessages::inhovaFrames() {
    QFETCH(QString, which);
    QFETCH(bool, clientId);
    QFETCH(bool, lrc);
    QFETCH(bool, enter);
    QFETCH(QByteArray, expected);
    InhovaFrame::Settings s;
    s.addClientId = clientId;
    s.clientId = QStringLiteral("7");
    s.addLrc = lrc;
    s.addEnter = enter;
    const WorkstationFormat fmt;
    QByteArray got;
    // Any command other than CI or CG builds the read frame, which takes no stay.
    if (which == u"CI")
        got = InhovaFrame::Checkin(stay(), s, fmt);
    else if (which == u"CG")
        got = InhovaFrame::BuildCopyCardFrame(stay(), s, fmt);
    else
        got = InhovaFrame::Read(s);
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
}

// Both expected values agree with an XOR over every byte written as two hex digits: 0x02^0x41^0x03
// = 0x40, and a byte XORed with itself gives 00.
void tst_LockMessages::inhovaLrc() {
    QCOMPARE(InhovaFrame::Lrc(QByteArray("\x02"
                                         "A\x03")),
             QByteArray("40"));
    QCOMPARE(InhovaFrame::Lrc(QByteArray("\x02\x02")), QByteArray("00"));
    QCOMPARE(InhovaFrame::Enq(), QByteArray("\x05"));
    // Only the command field changes: a "CI" in the room is data.
    const QByteArray copy =
        InhovaFrame::BuildCopyCardFrame(stay(QStringLiteral("CI1")), {}, WorkstationFormat{});
    QVERIFY(copy.startsWith("\x02\xb3"
                            "CG\xb3"
                            "CI1\xb3"));
    // The last three bytes of a frame are the two LRC digits and the CR, so the LRC is computed
    // over everything from STX through ETX.
    QCOMPARE(copy.right(3).left(2), InhovaFrame::Lrc(copy.left(copy.size() - 3)));
    // With the default format the log file name carries the day in dd.MM.yyyy order.
    QCOMPARE(InhovaFrame::LogFileName(QDate(2026, 12, 14), WorkstationFormat{}),
             QStringLiteral("Inhova_14.12.2026.log"));
}

// With '-' and '.' set, Kale and Inhova take both separators, while Brasco keeps dots in its dates
// and changes only its time separator. Hafele's DEP value takes the time separator.
void tst_LockMessages::workstationSeparators() {
    WorkstationFormat fmt;
    fmt.dateSeparator = u'-';
    fmt.timeSeparator = u'.';
    QVERIFY(KaleMessage::KaleCheckinMessage(stay(), {}, fmt)
                .endsWith("<14-12-26><14.05.00><16-12-26><12.00.00><1>"));
    QVERIFY(BrascoMessage::Checkin(stay(), {}, fmt).contains("<2026.12.14 14.05><2026.12.16 12.00>"));
    InhovaFrame::Settings s;
    s.addLrc = s.addEnter = false;
    QVERIFY(InhovaFrame::Checkin(stay(), s, fmt)
                .contains("\xb3"
                          "14-12-2026\xb3"
                          "14.05\xb3"
                          "16-12-2026\xb3"
                          "12.00\xb3"));
    QVERIFY(HafeleDocument::CheckinText(stay(), 1, {}, {}, fmt).contains(u"<DEP>2026-12-16T12.00.00</DEP>"));
}

void tst_LockMessages::hafeleCheckin() {
    LockCardRequest r = stay();
    r.cardCount = 2;
    const QString guid = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    // The transaction number 42 goes into TN and cardCount into NC. The GUID appears in GID
    // without braces or hyphens, and the document ends with a single 0x04 byte after the closing
    // tag.
    const QByteArray doc = HafeleDocument::Checkin(r, 42, guid, {}, WorkstationFormat{});
    QCOMPARE(doc, QByteArray(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document><TN>42</TN><OC>CI</OC>"
                      "<CS>1</CS><CA>1</CA><DEP>2026-12-16T12:00:00</DEP><RN>105</RN><AP /><NC>2</NC>"
                      "<GID>0A1B2C3D4E5F60718293A4B5C6D7E8F9</GID><ORG>PC01</ORG></datazone-document>\x04"));
}

void tst_LockMessages::hafeleRead() {
    HafeleDocument::Settings s;
    s.station = QStringLiteral("9"); // the read names the station by "Kart Piramid"
    // Unlike check-in, the read document puts CS before OC, and station "9" yields the CS text
    // shown instead of the digit.
    QCOMPARE(HafeleDocument::Read(43, s),
             QByteArray(
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document><TN>43</TN><CS>Pyramide1</CS>"
                 "<OC>RC</OC><ORG>PC01</ORG></datazone-document>\x04"));
}

// Room and originator text is XML-escaped and written as UTF-8, so Ç becomes C3 87. An empty GUID
// gives an empty GID element, and the 0x04 terminator appears once, at the very end.
void tst_LockMessages::hafeleEscapesAndUtf8() {
    HafeleDocument::Settings s;
    s.originator = QStringLiteral("PÇ&<01>");
    const QByteArray doc =
        HafeleDocument::Checkin(stay(QStringLiteral("A<B>&C")), 1, QString(), s, WorkstationFormat{});
    QVERIFY(doc.contains("<RN>A&lt;B&gt;&amp;C</RN>"));
    QVERIFY(doc.contains("<ORG>P\xC3\x87&amp;&lt;01&gt;</ORG>"));
    QVERIFY(doc.contains("<GID></GID>"));
    QCOMPARE(doc.count('\x04'), 1);
    QVERIFY(doc.endsWith("</datazone-document>\x04"));
}

// NewGuidString yields uppercase hex in braces with hyphens, and two calls differ. CheckinText
// strips the braces and hyphens, leaving 32 hex digits.
void tst_LockMessages::hafeleGuid() {
    const QString g = HafeleDocument::NewGuidString();
    QVERIFY(QRegularExpression(
                QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                .match(g)
                .hasMatch());
    QVERIFY(g != HafeleDocument::NewGuidString());
    const QString doc = HafeleDocument::CheckinText(stay(), 1, g, {}, WorkstationFormat{});
    QVERIFY(QRegularExpression(QStringLiteral("<GID>[0-9A-F]{32}</GID>")).match(doc).hasMatch());
}

// QTEST_GUILESS_MAIN is enough because these tests only build byte arrays and strings and need no
// widgets or display.
QTEST_GUILESS_MAIN(tst_LockMessages)
#include "tst_LockMessages.moc"
