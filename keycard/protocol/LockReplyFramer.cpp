#include "LockReplyFramer.h"

#include <QSet>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

const QByteArray kVingMagic = QByteArray::fromHex("55555555AAAAAAAA");

// Tags that begin a Kale or Brasco reply, with the bracketed fields that follow them when the
// reply has no <START>..<END> frame. -1: no fixed count.
int arityOf(const QByteArray& tag) {
    if (tag == "TSOK") return 0;
    if (tag == "CIOK" || tag == "CIERR" || tag == "ERR" || tag == "LOGIN" || tag == "CHECKOUT") return 1;
    if (tag == "CHECKIN") return 2; // <CHECKIN><OK><card>
    return -1;
}

bool isStartTag(const QByteArray& tag) {
    return tag == "START" || arityOf(tag) >= 0;
}

// An XML declaration or the datazone root: a Häfele document, never a Kale or Brasco field.
bool isDocumentStart(const QByteArray& tag) {
    return tag.startsWith('?') || tag.startsWith("datazone");
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

struct Group {
    QByteArray name;
    qsizetype end = -1; // one past '>'; -1 while incomplete
};

Group readGroup(const QByteArray& b, qsizetype pos) {
    Group g;
    const qsizetype close = b.indexOf('>', pos + 1);
    if (close < 0) {
        g.name = b.mid(pos + 1);
        return g;
    }
    g.name = b.mid(pos + 1, close - pos - 1);
    g.end = close + 1;
    return g;
}

LockSwitches effective(const LockSwitches& s) {
    if (s.vingCard || s.kale || s.brasco || s.inhova || s.hafele) return s;
    return LockSwitches{true, true, true, true, true}; // nothing said: listen for all
}

} // namespace

qsizetype LockReplyFramer::inhovaLength() const {
    const QByteArray& b = m_buffer;
    const qsizetype etx = b.indexOf(ETX, 1);
    const qsizetype restart = b.indexOf(STX, 1);
    // A new frame before this one ended: the earlier one was cut off and goes out as it is.
    if (restart > 0 && (etx < 0 || restart < etx)) return restart;
    if (etx < 0) return 0;
    qsizetype p = etx + 1;
    if (m_options.inhovaLrc) {
        if (p < b.size() && !isHex(b[p])) {
            // no check digits after all
        } else if (p + 2 > b.size()) {
            return 0;
        } else if (isHex(b[p + 1])) {
            p += 2;
        }
    }
    if (m_options.inhovaEnter) {
        if (p == b.size()) return 0;
        if (b[p] == CR) ++p;
    }
    return p;
}

qsizetype LockReplyFramer::bracketedLength() const {
    const QByteArray& b = m_buffer;
    const Group first = readGroup(b, 0);
    if (first.end < 0) return 0;
    qsizetype p = first.end;
    if (first.name == "START") {
        for (;;) {
            if (p == b.size()) return 0;
            if (b[p] != '<') return p;
            const Group g = readGroup(b, p);
            if (g.end < 0) return 0;
            if (g.name == "START") return p;
            p = g.end;
            if (g.name == "END") return p;
        }
    }
    const int arity = arityOf(first.name);
    for (int count = 0;; ++count) {
        if (arity >= 0 && count == arity) return p;
        if (p == b.size()) return 0;
        if (b[p] != '<') return p;
        const Group g = readGroup(b, p);
        if (g.end < 0) return 0;
        if (isStartTag(g.name) || isDocumentStart(g.name)) return p;
        p = g.end;
    }
}

qsizetype LockReplyFramer::unknownLength() const {
    const QByteArray& b = m_buffer;
    for (qsizetype i = 1; i < b.size(); ++i) {
        const char c = b[i];
        if (c == ENQ || c == STX || c == '<') return i;
        if (c == kVingMagic[0] && b.mid(i, 8) == kVingMagic) return i;
    }
    return 0;
}

LockReplyFrame::Kind LockReplyFramer::kindOfOpenFrame() const {
    const QByteArray& b = m_buffer;
    const LockSwitches on = effective(m_options.systems);
    const char c = b[0];
    if (c == ENQ) return LockReplyFrame::Enq;
    if (c == STX) return LockReplyFrame::Inhova;
    if (kVingMagic.startsWith(b.left(8))) return LockReplyFrame::VingCard;
    if (c == '<') {
        const Group first = readGroup(b, 0);
        if (isDocumentStart(first.name)) return LockReplyFrame::Hafele;
        if (!on.hafele) return LockReplyFrame::Bracketed;
        if (!(on.kale || on.brasco)) return LockReplyFrame::Hafele;
        if (first.end < 0) return LockReplyFrame::Bracketed; // undecided until the tag is whole
        return isStartTag(first.name) ? LockReplyFrame::Bracketed : LockReplyFrame::Hafele;
    }
    return LockReplyFrame::Unknown;
}

qsizetype LockReplyFramer::frameAt(LockReplyFrame::Kind* kind) const {
    const QByteArray& b = m_buffer;
    *kind = kindOfOpenFrame();
    switch (*kind) {
    case LockReplyFrame::Enq:
        return 1;
    case LockReplyFrame::Inhova:
        return inhovaLength();
    case LockReplyFrame::VingCard: {
        if (b.size() < 18) return 0;
        const quint64 length =
            18ull + (quint8(b[14]) | quint8(b[15]) << 8 | quint8(b[16]) << 16 | quint64(quint8(b[17])) << 24);
        if (length > quint64(MaxPending)) {
            *kind = LockReplyFrame::Unknown; // not a record after all
            return 18;
        }
        return b.size() >= qsizetype(length) ? qsizetype(length) : 0;
    }
    case LockReplyFrame::Hafele: {
        const qsizetype eot = b.indexOf(EOT);
        return eot < 0 ? 0 : eot + 1;
    }
    case LockReplyFrame::Bracketed:
        return bracketedLength();
    case LockReplyFrame::Unknown:
        return unknownLength();
    }
    return 0;
}

QList<LockReplyFrame> LockReplyFramer::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    QList<LockReplyFrame> out;
    for (;;) {
        // Line ends between replies carry nothing.
        qsizetype skip = 0;
        while (skip < m_buffer.size() && (m_buffer[skip] == CR || m_buffer[skip] == LF))
            ++skip;
        if (skip) m_buffer.remove(0, skip);
        if (m_buffer.isEmpty()) break;
        LockReplyFrame::Kind kind;
        const qsizetype length = frameAt(&kind);
        if (length == 0) {
            if (m_buffer.size() > MaxPending) out += flushIdle();
            break;
        }
        out.append(LockReplyFrame{kind, m_buffer.left(length)});
        m_buffer.remove(0, length);
    }
    return out;
}

QList<LockReplyFrame> LockReplyFramer::flushIdle() {
    QList<LockReplyFrame> out;
    if (!m_buffer.isEmpty()) {
        out.append(LockReplyFrame{kindOfOpenFrame(), m_buffer});
        m_buffer.clear();
    }
    return out;
}
