/*
 * Turns one framed lock reply into a LockReplyAction. classify decodes the bytes to text and
 * offers it to each enabled system whose frame kinds fit, in the order Kale, Brasco, Inhova,
 * Häfele. A handler returning false ends the round; this happens after an error step and also for
 * an Inhova ENQ. A reply cut at the framer's limit gets only log steps and one failure.
 * m_brascoRetried is the only state kept across calls.
 */
#include "LockReplyClassifier.h"

#include "Clock.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "LockText.h"
#include "Win1254.h"

#include <QStringDecoder>

namespace {

const QString kReady = QStringLiteral("Anahtar Kullanıma Hazır!");
const QString kPrinted = QStringLiteral("Kart Basıldı.");

// Unknown frames are offered to every system, so bytes the framer could not place are still
// examined.
bool forBrackets(LockReplyFrame::Kind k) {
    return k == LockReplyFrame::Bracketed || k == LockReplyFrame::Unknown;
}
bool forInhova(LockReplyFrame::Kind k) {
    return k == LockReplyFrame::Enq || k == LockReplyFrame::Inhova || k == LockReplyFrame::Unknown;
}
bool forHafele(LockReplyFrame::Kind k) {
    return k == LockReplyFrame::Hafele || k == LockReplyFrame::Unknown;
}

// The part of an Inhova frame that carries fields: between STX and ETX. Check digits are
// hexadecimal and would otherwise pass for an "E".
QString inhovaBody(const LockReplyFrame& frame) {
    const QByteArray& b = frame.bytes;
    // Other kinds (Enq, Unknown) are decoded whole.
    if (frame.kind != LockReplyFrame::Inhova) return Win1254::decode(b);
    // The search starts at 1 to pass the STX, and a missing ETX takes the rest. Example: STX "CI"
    // ETX "4A" CR gives "CI".
    qsizetype etx = b.indexOf(InhovaFrame::ETX, 1);
    if (etx < 0) etx = b.size();
    return Win1254::decode(b.mid(1, etx - 1));
}

} // namespace

QString LockReplyClassifier::ReadyText() {
    return kReady;
}

QString LockReplyClassifier::PrintedText() {
    return kPrinted;
}

QString LockReplyClassifier::MissingFieldsText(int index) {
    return QStringLiteral(
               "Kart bilgisi eksik geldi: cevapta %1 numaralı alan yok. Cevap kayıt dosyasındadır.")
        .arg(index);
}

QString LockReplyClassifier::FailureText(const QString& reply) {
    return QStringLiteral("İşlem Gerçekleşmedi! Hata : ") + reply;
}

QString LockReplyClassifier::ReplyText(const LockReplyFrame& frame) {
    if (frame.kind == LockReplyFrame::Hafele) {
        // The decoder is stateless, and any invalid sequence makes the whole reply fall back to
        // Windows-1254.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(frame.bytes);
        if (!utf8.hasError()) return text;
    }
    return Win1254::decode(frame.bytes);
}

QStringList LockReplyClassifier::SplitInhovaFields(const QString& text) {
    QStringList fields;
    const auto isSep = [](QChar c) { return c == QChar(0xB3) || c == u'\r' || c == u'\n'; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (isSep(text[i])) {
            ++i;
            continue;
        }
        QString field;
        // A quoted field keeps its quotes, and text after the closing quote up to the next
        // separator joins it. Example: "'x³y'z" stays one field. An unclosed quote runs to the end
        // of the text.
        if (text[i] == u'\'' || text[i] == u'"') {
            const QChar quote = text[i];
            qsizetype close = text.indexOf(quote, i + 1);
            close = close < 0 ? n : close + 1;
            field = text.mid(i, close - i);
            i = close;
        }
        while (i < n && !isSep(text[i]))
            field += text[i++];
        fields << field;
    }
    return fields;
}

bool LockReplyClassifier::kale(const QString& r, LockReplyAction& a) {
    const QString tag = QStringLiteral("<CIOK>");
    const qsizetype at = r.indexOf(tag);
    // A reply without the tag adds nothing and returns true, so the other systems still look at
    // it.
    if (at < 0) return true;
    // The card number is the field that follows the tag, nothing else of the reply; some
    // servers send it without its brackets.
    QString card;
    const qsizetype from = at + tag.size();
    if (from < r.size() && r[from] == u'<') {
        card = LockText::fieldAfter(r, tag);
    } else {
        const qsizetype next = r.indexOf(u'<', from);
        // Example: "<CIOK>123<X>" gives "123". With no later '<', mid with -1 takes the rest.
        card = r.mid(from, next < 0 ? -1 : next - from).trimmed();
    }
    a.add(LockReplyAction::WriteCard, card);
    a.add(LockReplyAction::CountKey);
    a.add(LockReplyAction::Info, kReady);
    a.encoded = true;
    return true;
}

bool LockReplyClassifier::brasco(const QString& r, LockReplyAction& a) {
    if (r.contains(QStringLiteral("<ERR>"))) {
        // A room still occupied is checked out and encoded again, once per request.
        if (!r.contains(QStringLiteral("<ERR><-18>")) || m_brascoRetried) {
            a.add(LockReplyAction::Error, FailureText(r));
            return false;
        }
        m_brascoRetried = true;
        a.add(LockReplyAction::BrascoRetry);
    }
    if (r.contains(QStringLiteral("<CHECKIN><OK>"))) {
        QString card = LockText::fieldAfter(r, QStringLiteral("<CHECKIN><OK>"));
        // A field reading "END" counts as no card: WriteCard is skipped, but the key is still
        // counted.
        if (card == QStringLiteral("END")) card.clear();
        if (!card.isEmpty()) a.add(LockReplyAction::WriteCard, card);
        a.add(LockReplyAction::CountKey);
        a.add(LockReplyAction::Info, kReady);
        a.encoded = true;
    }
    return true;
}

bool LockReplyClassifier::inhova(const LockReplyFrame& frame, const QString& r, const Settings& s,
                                 LockReplyAction& a) {
    // Without settings values, the workstation format and the clock's date name the log.
    const WorkstationFormat& format = s.format ? *s.format : Workstation();
    const QDate today = s.today.isValid() ? s.today : ClockToday();
    // The log step comes first, so even an ENQ or a failing reply is logged.
    a.add(LockReplyAction::Log, QStringLiteral("Gelen:") + r, InhovaFrame::LogFileName(today, format));
    // An ENQ alone ends the round with no error, so Häfele never sees it.
    if (frame.bytes == InhovaFrame::Enq()) return false;
    const QString body = inhovaBody(frame);
    // An 'E' anywhere between STX and ETX is a failure, and it is checked before the CI, CG and RC
    // tests.
    if (body.contains(u'E')) {
        a.add(LockReplyAction::Error, FailureText(r));
        return false;
    }
    if (body.contains(QStringLiteral("CI")) || body.contains(QStringLiteral("CG"))) {
        a.add(LockReplyAction::Info, kPrinted);
        a.encoded = true;
    }
    if (body.contains(QStringLiteral("RC"))) {
        const QStringList f = SplitInhovaFields(body);
        // Field 3 is always required. With the default indexes 4 and 5, a read reply needs at
        // least six fields. A negative index is reported as missing.
        for (int index : {3, s.coutDateIndex, s.coutTimeIndex}) {
            if (index < 0 || index >= f.size()) {
                a.add(LockReplyAction::Error, MissingFieldsText(index));
                return false;
            }
        }
        // The room is shown as the last five characters of field 3.
        a.add(LockReplyAction::Info, QStringLiteral("Kart Bilgileri :\r\r") + QStringLiteral("Oda No: ") +
                                         f[3].right(5) + u'\r' + QStringLiteral("Son Tarih: ") +
                                         f[s.coutDateIndex] + u'\r' + QStringLiteral("Son Saat: ") +
                                         f[s.coutTimeIndex] + u'\r');
    }
    return true;
}

bool LockReplyClassifier::hafele(const QString& r, LockReplyAction& a) {
    a.add(LockReplyAction::Log, QStringLiteral("Gelen:") + r, HafeleDocument::LogFileName());
    // The result code element itself: "RC" in another element's text is no result.
    bool hasCode = false;
    const QString code = HafeleResultCode(r, &hasCode);
    // Code "1" is a failure and "0" a printed card. Any other code still records the key and
    // counts it, without the printed notice. A reply without an RC element leaves only the log
    // step.
    if (hasCode && code == u"1") {
        a.add(LockReplyAction::Error, FailureText(r));
        return false;
    }
    if (hasCode && code == u"0") {
        a.add(LockReplyAction::Info, kPrinted);
        a.encoded = true;
    }
    if (hasCode) {
        QString key;
        const qsizetype open = r.indexOf(QStringLiteral("<KC>"));
        const qsizetype close = r.indexOf(QStringLiteral("</KC>"));
        // close >= open + 4 keeps the closing tag after the opening one. The key text is unescaped
        // before it is written.
        if (open >= 0 && close >= open + 4) key = LockText::xmlUnescape(r.mid(open + 4, close - open - 4));
        if (!key.isEmpty()) a.add(LockReplyAction::WriteCard, key);
        a.add(LockReplyAction::CountKey);
        a.add(LockReplyAction::Info, QStringLiteral("Kart Bilgileri :") + key);
    }
    return true;
}

QString LockReplyClassifier::HafeleResultCode(const QString& reply, bool* found) {
    const QString open = QStringLiteral("<RC>");
    const qsizetype at = reply.indexOf(open);
    // The closing tag is searched only after the opening one. Example: "<RC> 0 </RC>" gives "0"
    // with found true; "<RC>" alone gives empty text with found false.
    const qsizetype close = at < 0 ? -1 : reply.indexOf(QStringLiteral("</RC>"), at + open.size());
    if (found) *found = close >= 0;
    return close < 0 ? QString() : reply.mid(at + open.size(), close - at - open.size()).trimmed();
}

LockReplyAction LockReplyClassifier::classify(const LockReplyFrame& frame, const Settings& s) {
    LockReplyAction a;
    const QString r = ReplyText(frame);
    a.statusText = QStringLiteral("Gelen Bilgi: ") + r;
    const LockSwitches& on = s.systems;
    if (frame.cut) {
        // Its end never came: logged like any reply, and a failure whatever it holds.
        if (on.inhova && forInhova(frame.kind))
            a.add(LockReplyAction::Log, QStringLiteral("Gelen:") + r,
                  InhovaFrame::LogFileName(s.today.isValid() ? s.today : ClockToday(),
                                           s.format ? *s.format : Workstation()));
        if (on.hafele && forHafele(frame.kind))
            a.add(LockReplyAction::Log, QStringLiteral("Gelen:") + r, HafeleDocument::LogFileName());
        if (on.kale || on.brasco || on.inhova || on.hafele)
            a.add(LockReplyAction::Error, FailureText(r.left(CutReplyShown) + QStringLiteral("…")));
        return a;
    }
    // The order matters: Brasco may spend its single retry only after Kale has looked at the same
    // reply.
    if (on.kale && forBrackets(frame.kind) && !kale(r, a)) return a;
    if (on.brasco && forBrackets(frame.kind) && !brasco(r, a)) return a;
    if (on.inhova && forInhova(frame.kind) && !inhova(frame, r, s, a)) return a;
    if (on.hafele && forHafele(frame.kind) && !hafele(r, a)) return a;
    return a; // VingCard replies are not evaluated
}
