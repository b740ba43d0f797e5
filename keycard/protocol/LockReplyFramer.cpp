#include "LockReplyFramer.h"

#include <cstring>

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

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

LockSwitches effective(const LockSwitches& s) {
    if (s.any()) return s;
    return LockSwitches{true, true, true, true, true}; // nothing said: listen for all
}

} // namespace

template <typename Stop> qsizetype LockReplyFramer::scan(qsizetype from, Stop stop) {
    const qsizetype n = openSize();
    for (qsizetype i = from; i < n; ++i) {
        ++m_examined;
        if (stop(i)) return i;
    }
    return -1;
}

LockReplyFramer::Record LockReplyFramer::vingRecordAt(qsizetype i) const {
    const qsizetype have = qMin(openSize() - i, kVingMagic.size());
    if (std::memcmp(m_buffer.constData() + m_head + i, kVingMagic.constData(), have) != 0) return Record::No;
    return have == kVingMagic.size() ? Record::Yes : Record::Maybe;
}

QByteArray LockReplyFramer::tagName(qsizetype pos, qsizetype end) const {
    return m_buffer.mid(m_head + pos + 1, end - pos - 2);
}

qsizetype LockReplyFramer::groupEnd(qsizetype pos) {
    const qsizetype close = scan(qMax(pos + 1, m_p.gtSearched), [this](qsizetype i) { return at(i) == '>'; });
    if (close < 0) {
        m_p.gtSearched = openSize();
        return -1;
    }
    m_p.gtSearched = close + 1;
    return close + 1;
}

bool LockReplyFramer::readFirstTag() {
    if (m_p.haveFirst) return true;
    const qsizetype end = groupEnd(0);
    if (end < 0) return false;
    m_p.first = tagName(0, end);
    m_p.next = end;
    m_p.haveFirst = true;
    return true;
}

qsizetype LockReplyFramer::inhovaLength() {
    if (m_p.etx < 0) {
        // A new frame before this one ended: the earlier one was cut off and goes out as it is.
        const qsizetype i = scan(qMax<qsizetype>(1, m_p.searched), [this](qsizetype i) {
            const char c = at(i);
            return c == ETX || c == STX;
        });
        if (i < 0) {
            m_p.searched = openSize();
            return 0;
        }
        if (at(i) == STX) return i;
        m_p.etx = i;
    }
    const qsizetype n = openSize();
    qsizetype p = m_p.etx + 1;
    if (m_options.inhovaLrc) {
        if (p < n && !isHex(at(p))) {
            // no check digits after all
        } else if (p + 2 > n) {
            return 0;
        } else if (isHex(at(p + 1))) {
            p += 2;
        }
    }
    if (m_options.inhovaEnter) {
        if (p == n) return 0;
        if (at(p) == CR) ++p;
    }
    return p;
}

qsizetype LockReplyFramer::hafeleLength() {
    const qsizetype eot = scan(m_p.searched, [this](qsizetype i) { return at(i) == EOT; });
    if (eot < 0) {
        m_p.searched = openSize();
        return 0;
    }
    return eot + 1;
}

// A Kale card number sent without its brackets: letters and digits up to whatever follows.
qsizetype LockReplyFramer::bareFieldEnd() {
    const qsizetype from = qMax(m_p.next, m_p.searched);
    const qsizetype end =
        scan(from, [this](qsizetype i) { return !isAlnum(at(i)) || vingRecordAt(i) != Record::No; });
    // More digits may follow, or the start of a record is still arriving.
    if (end < 0 || vingRecordAt(end) == Record::Maybe) {
        m_p.searched = end < 0 ? openSize() : end;
        return 0;
    }
    return end;
}

qsizetype LockReplyFramer::bracketedLength() {
    if (!readFirstTag()) return 0;
    const qsizetype n = openSize();
    qsizetype& p = m_p.next;
    if (m_p.first == "START") {
        for (;;) {
            if (p == n) return 0;
            if (at(p) != '<') return p;
            const qsizetype end = groupEnd(p);
            if (end < 0) return 0;
            const QByteArray name = tagName(p, end);
            if (name == "START") return p;
            p = end;
            if (name == "END") return p;
        }
    }
    const int arity = arityOf(m_p.first);
    for (;; ++m_p.fields) {
        if (arity >= 0 && m_p.fields == arity) return p;
        if (p == n) return 0;
        if (at(p) != '<') {
            if (m_p.first == "CIOK" && m_p.fields == 0) return bareFieldEnd();
            return p;
        }
        const qsizetype end = groupEnd(p);
        if (end < 0) return 0;
        const QByteArray name = tagName(p, end);
        if (isStartTag(name) || isDocumentStart(name)) return p;
        p = end;
    }
}

qsizetype LockReplyFramer::unknownLength() {
    const qsizetype i = scan(qMax<qsizetype>(1, m_p.searched), [this](qsizetype i) {
        const char c = at(i);
        return c == ENQ || c == STX || c == '<' || vingRecordAt(i) != Record::No;
    });
    if (i < 0 || (at(i) != ENQ && at(i) != STX && at(i) != '<' && vingRecordAt(i) == Record::Maybe)) {
        m_p.searched = i < 0 ? openSize() : i;
        return 0;
    }
    return i;
}

LockReplyFrame::Kind LockReplyFramer::kindOfOpenFrame() {
    const LockSwitches on = effective(m_options.systems);
    const qsizetype n = openSize();
    const char c = at(0);
    if (c == ENQ) return LockReplyFrame::Enq;
    if (c == STX) return LockReplyFrame::Inhova;
    if (std::memcmp(m_buffer.constData() + m_head, kVingMagic.constData(), qMin(n, kVingMagic.size())) == 0)
        return LockReplyFrame::VingCard;
    if (c == '<') {
        const bool document = (n > 1 && at(1) == '?') ||
                              (n >= 9 && std::memcmp(m_buffer.constData() + m_head + 1, "datazone", 8) == 0);
        if (document) return LockReplyFrame::Hafele;
        if (!on.hafele) return LockReplyFrame::Bracketed;
        if (!(on.kale || on.brasco)) return LockReplyFrame::Hafele;
        if (!readFirstTag()) return LockReplyFrame::Bracketed; // undecided until the tag is whole
        return isStartTag(m_p.first) ? LockReplyFrame::Bracketed : LockReplyFrame::Hafele;
    }
    return LockReplyFrame::Unknown;
}

qsizetype LockReplyFramer::frameAt(LockReplyFrame::Kind* kind) {
    *kind = kindOfOpenFrame();
    switch (*kind) {
    case LockReplyFrame::Enq:
        return 1;
    case LockReplyFrame::Inhova:
        return inhovaLength();
    case LockReplyFrame::VingCard: {
        if (openSize() < 18) return 0;
        const auto u8 = [this](qsizetype i) { return quint64(quint8(at(i))); };
        const quint64 length = 18ull + (u8(14) | u8(15) << 8 | u8(16) << 16 | u8(17) << 24);
        if (length > quint64(MaxPending)) {
            *kind = LockReplyFrame::Unknown; // not a record after all
            return 18;
        }
        return openSize() >= qsizetype(length) ? qsizetype(length) : 0;
    }
    case LockReplyFrame::Hafele:
        return hafeleLength();
    case LockReplyFrame::Bracketed:
        return bracketedLength();
    case LockReplyFrame::Unknown:
        return unknownLength();
    }
    return 0;
}

LockReplyFrame LockReplyFramer::takeOpen(bool cut) {
    LockReplyFrame f{kindOfOpenFrame(), m_buffer.mid(m_head), cut};
    clear();
    return f;
}

void LockReplyFramer::clear() {
    m_buffer.clear();
    m_head = 0;
    m_p = {};
}

QList<LockReplyFrame> LockReplyFramer::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    QList<LockReplyFrame> out;
    for (;;) {
        // Line ends between replies carry nothing.
        while (m_head < m_buffer.size() && (at(0) == CR || at(0) == LF))
            ++m_head;
        if (openSize() == 0) break;
        LockReplyFrame::Kind kind;
        const qsizetype length = frameAt(&kind);
        if (length == 0) {
            if (openSize() > MaxPending) out.append(takeOpen(true));
            break;
        }
        out.append(LockReplyFrame{kind, m_buffer.mid(m_head, length)});
        m_head += length;
        m_p = {};
    }
    // Drop what has gone out once it is the larger part, so the buffer is moved seldom.
    if (m_head == m_buffer.size()) {
        m_buffer.clear();
        m_head = 0;
    } else if (m_head > m_buffer.size() / 2) {
        m_buffer.remove(0, m_head);
        m_head = 0;
    }
    return out;
}

bool LockReplyFramer::openEndKnown() {
    switch (kindOfOpenFrame()) {
    case LockReplyFrame::Inhova:   // ETX, its check digits and CR
    case LockReplyFrame::Hafele:   // EOT
    case LockReplyFrame::VingCard: // its own length
        return true;
    case LockReplyFrame::Bracketed: {
        if (readFirstTag() && m_p.first == "START") return true; // <END>
        // A field not yet closed is still coming.
        const qsizetype lt = m_buffer.lastIndexOf('<');
        return lt >= m_head && m_buffer.indexOf('>', lt) < 0;
    }
    case LockReplyFrame::Enq:
    case LockReplyFrame::Unknown:
        break;
    }
    return false;
}

QList<LockReplyFrame> LockReplyFramer::flushIdle() {
    QList<LockReplyFrame> out;
    // A pause inside a reply that says where it ends is no end: it waits for the rest until
    // its request is given up.
    if (openSize() > 0 && !openEndKnown()) out.append(takeOpen(false));
    return out;
}
