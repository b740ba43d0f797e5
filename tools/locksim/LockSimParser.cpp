/*
 * Splits one connection's byte stream into framed requests and decodes each into a protocol, a
 * kind and a JSON field map. feed appends to m_buffer and repeatedly asks requestAt, which
 * classifies the frame by its first bytes and returns its length, or 0 while it is incomplete.
 * Each complete frame is cut off and passed to parse, which dispatches to one per-protocol
 * decoder. finish drains what remains after the peer closes. The buffer is the only state, so one
 * parser serves one connection, and frames of different protocols may follow each other on it.
 */
#include "LockSimParser.h"

#include "InhovaFrame.h"
#include "VingCardRecord.h"
#include "Win1254.h"

#include <QJsonArray>
#include <QXmlStreamReader>

namespace {

// The VingCard record prefix; requestAt compares the buffer's first bytes against it, including
// while fewer than eight have arrived.
const QByteArray kVingMagic = QByteArray::fromHex("55555555AAAAAAAA");

// Used to test the two characters after an Inhova ETX before they are consumed as check
// characters.
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Bracketed groups from pos on; returns the end of the count-th group, 0 while incomplete.
qsizetype groupsEnd(const QByteArray& b, qsizetype pos, int count) {
    // Each group must start exactly at pos, and bytes between groups are not skipped. For
    // "<CI><101><Ann>", pos 4 and count 2 end at 14, just past "<Ann>".
    for (int i = 0; i < count; ++i) {
        if (pos >= b.size()) return 0;
        if (b[pos] != '<') return pos; // malformed: stop here
        const qsizetype close = b.indexOf('>', pos);
        // A '<' whose '>' has not arrived means the group is still incomplete.
        if (close < 0) return 0;
        pos = close + 1;
    }
    return pos;
}

// Collects the text between each '<' and the next '>' and ignores anything outside brackets;
// "<CI><101>" yields CI and 101, and a trailing unclosed '<' is dropped.
QStringList groups(const QString& text) {
    QStringList out;
    qsizetype pos = 0;
    while ((pos = text.indexOf(u'<', pos)) >= 0) {
        const qsizetype close = text.indexOf(u'>', pos);
        if (close < 0) break;
        out << text.mid(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    return out;
}

// Reads a fixed-width text field of at most width bytes, cuts it at its first NUL and decodes it
// with Win1254::decode; an offset past the end gives an empty string.
QString zeroText(const QByteArray& b, int offset, int width) {
    QByteArray f = b.mid(offset, width);
    const qsizetype z = f.indexOf('\0');
    if (z >= 0) f.truncate(z);
    return Win1254::decode(f);
}

// Header fields come from fixed offsets whatever the record size: version as a little-endian
// 16-bit value from bytes 8 and 9, type from offset 10 and length from offset 14. Body fields are
// read only when the record reaches their last offset: 62 bytes for login (38 + 24) and 583 for
// check-in (567 + 16). Shorter records of those types fall through to "record".
void parseVingCard(LockSimRequest& r) {
    const QByteArray& b = r.bytes;
    const quint32 type = VingCardRecord::ReadU32(b, 10);
    r.fields[QStringLiteral("type")] = qint64(type);
    r.fields[QStringLiteral("length")] = qint64(VingCardRecord::ReadU32(b, 14));
    r.fields[QStringLiteral("version")] = quint8(b[8]) | quint8(b[9]) << 8;
    if (type == VingCardRecord::Login && b.size() >= 62) {
        r.kind = QStringLiteral("login");
        r.fields[QStringLiteral("license")] = zeroText(b, 18, 20);
        r.fields[QStringLiteral("applicationCode")] = zeroText(b, 38, 24);
    } else if (type == VingCardRecord::Logout) {
        r.kind = QStringLiteral("logout");
    } else if (type == VingCardRecord::Checkin && b.size() >= 583) {
        r.kind = QStringLiteral("checkin");
        r.fields[QStringLiteral("command")] = QString(QChar::fromLatin1(b[18]));
        // The field string is a 512-byte zone from offset 19, cut at its first NUL and split on
        // 0x1E. A leading separator would give an empty first item, which is removed.
        QByteArray fieldString = b.mid(19, 512);
        const qsizetype z = fieldString.indexOf('\0');
        if (z >= 0) fieldString.truncate(z);
        QStringList f = Win1254::decode(fieldString).split(QChar(0x1E));
        if (!f.isEmpty() && f.first().isEmpty()) f.removeFirst();
        QJsonArray raw;
        for (const QString& s : f)
            raw.append(s);
        // The raw list is kept even when its size matches neither layout below, so unexpected
        // shapes still appear in the log.
        r.fields[QStringLiteral("fieldList")] = raw;
        // R<room>, kind, [F<name>, N<name>], guest type, D<from>, O<to>
        if (f.size() == 5 || f.size() == 7) {
            // Seven items mean the two name fields are present, which shifts guest type and dates
            // by two. For example, R101, kind, FAnn, NLee, type, D…, O… gives room 101, firstName
            // Ann and name Lee; mid(1) drops each one-letter prefix.
            const bool named = f.size() == 7;
            r.fields[QStringLiteral("room")] = f[0].mid(1);
            r.fields[QStringLiteral("cardKind")] = f[1];
            if (named) {
                r.fields[QStringLiteral("firstName")] = f[2].mid(1);
                r.fields[QStringLiteral("name")] = f[3].mid(1);
            }
            r.fields[QStringLiteral("guestType")] = f[named ? 4 : 2];
            r.fields[QStringLiteral("from")] = f[named ? 5 : 3].mid(1);
            r.fields[QStringLiteral("to")] = f[named ? 6 : 4].mid(1);
        }
        r.fields[QStringLiteral("pmsAddress")] = zeroText(b, 531, 3);
        r.fields[QStringLiteral("pcAddress")] = zeroText(b, 534, 3);
        // These four bytes are logged as hex, not as decoded text.
        r.fields[QStringLiteral("marker")] = QString::fromLatin1(b.mid(537, 4).toHex());
        r.fields[QStringLiteral("controlCode")] = zeroText(b, 541, 10);
        r.fields[QStringLiteral("controllerName")] = zeroText(b, 551, 16);
        r.fields[QStringLiteral("controllerLastName")] = zeroText(b, 567, 16);
    } else {
        r.kind = QStringLiteral("record");
    }
}

// A Kale check-in must be exactly ten groups, CI plus the nine named fields in order; any other
// count becomes "unknown" instead of being partly read.
void parseKale(LockSimRequest& r) {
    const QStringList g = groups(Win1254::decode(r.bytes));
    // g.value returns an empty string when there are no groups, so empty input ends up as unknown.
    if (g.value(0) == u"TS") {
        r.kind = QStringLiteral("opening");
        return;
    }
    if (g.value(0) != u"CI" || g.size() != 10) {
        r.kind = QStringLiteral("unknown");
        return;
    }
    r.kind = QStringLiteral("checkin");
    static const char* names[] = {"room",   "name",    "fixed1",  "fixed2",  "inDate",
                                  "inTime", "outDate", "outTime", "terminal"};
    for (int i = 0; i < 9; ++i)
        r.fields[QString::fromLatin1(names[i])] = g[i + 1];
}

// START and END wrappers are optional and are removed first, so the command is the first remaining
// group and is counted in the size checks: LOGIN plus password is 2, and CHECKIN plus six fields
// is 7.
void parseBrasco(LockSimRequest& r) {
    QStringList g = groups(Win1254::decode(r.bytes));
    if (g.value(0) == u"START") g.removeFirst();
    // On an empty list g.value(-1) yields an empty string, so nothing is removed.
    if (g.value(g.size() - 1) == u"END") g.removeLast();
    const QString command = g.value(0);
    if (command == u"LOGIN" && g.size() == 2) {
        r.kind = QStringLiteral("login");
        r.fields[QStringLiteral("password")] = g[1];
    } else if (command == u"CHECKIN" && g.size() == 7) {
        r.kind = QStringLiteral("checkin");
        static const char* names[] = {"name", "room", "in", "out", "innerLock", "commonDoors"};
        for (int i = 0; i < 6; ++i)
            r.fields[QString::fromLatin1(names[i])] = g[i + 1];
    } else if (command == u"CHECKOUT" && g.size() == 2) {
        r.kind = QStringLiteral("checkout");
        r.fields[QStringLiteral("room")] = g[1];
    } else {
        r.kind = QStringLiteral("unknown");
        QJsonArray a;
        for (const QString& s : g)
            a.append(s);
        r.fields[QStringLiteral("groups")] = a;
    }
}

// An Inhova frame is STX, fields, ETX, an optional two-character LRC and an optional CR. The
// decoder records which of these were present so that the reply can repeat the same framing.
void parseInhova(LockSimRequest& r) {
    const QByteArray& b = r.bytes;
    if (b == InhovaFrame::Enq()) {
        r.kind = QStringLiteral("enq");
        return;
    }
    const qsizetype etx = b.indexOf(InhovaFrame::ETX);
    const QByteArray trailer = etx < 0 ? QByteArray() : b.mid(etx + 1);
    // A trailer that starts with CR has no LRC. Otherwise its first two bytes are taken as the
    // check, and lrcOk compares them with InhovaFrame::Lrc over the frame up to and including ETX.
    const QByteArray check = trailer.startsWith('\r') ? QByteArray() : trailer.left(2);
    r.fields[QStringLiteral("lrc")] = check.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(check));
    if (!check.isEmpty()) r.fields[QStringLiteral("lrcOk")] = check == InhovaFrame::Lrc(b.left(etx + 1));
    r.fields[QStringLiteral("cr")] = trailer.endsWith('\r');
    // The bytes between STX and ETX, or up to the end when there is no ETX, are split on 0xB3; the
    // empty item before a leading separator is then dropped.
    QStringList f = Win1254::decode(b.mid(1, etx < 0 ? -1 : etx - 1)).split(QChar(0xB3));
    if (!f.isEmpty() && f.first().isEmpty()) f.removeFirst();
    static const QStringList commands = {QStringLiteral("CI"), QStringLiteral("CG"), QStringLiteral("RC")};
    // A first field that is not one of the three commands is taken as a client id, so frames with
    // and without a leading id both reach the command.
    if (!f.isEmpty() && !commands.contains(f.first())) r.fields[QStringLiteral("clientId")] = f.takeFirst();
    const QString command = f.isEmpty() ? QString() : f.takeFirst();
    r.fields[QStringLiteral("command")] = command;
    if (command == u"CI" || command == u"CG") {
        r.kind = command == u"CI" ? QStringLiteral("checkin") : QStringLiteral("copy");
        static const char* names[] = {"room", "inDate", "inTime", "outDate", "outTime"};
        // f.value gives empty strings for missing positions, so short frames still yield all five
        // keys; any fields past the fifth are rejoined with '|' as tail.
        for (int i = 0; i < 5; ++i)
            r.fields[QString::fromLatin1(names[i])] = f.value(i);
        r.fields[QStringLiteral("tail")] = f.mid(5).join(u'|');
    } else if (command == u"RC") {
        r.kind = QStringLiteral("read");
        r.fields[QStringLiteral("args")] = f.join(u'|');
    } else {
        r.kind = QStringLiteral("unknown");
    }
}

// Each depth-2 element, a direct child of the root, becomes a field named after its tag. Text
// chunks are appended because the reader may split character data, and text of deeper elements is
// ignored. A repeated tag restarts its field, so the last one wins. A trailing 0x04 byte is
// removed first because it is not XML.
void parseHafele(LockSimRequest& r) {
    QByteArray doc = r.bytes;
    if (doc.endsWith('\x04')) doc.chop(1);
    QXmlStreamReader xml(doc);
    QString current;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2) {
                current = xml.name().toString();
                r.fields[current] = QString();
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2) r.fields[current] = r.fields[current].toString() + xml.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // On a parse error the message is logged, and the fields read before the error are kept.
    if (xml.hasError()) r.fields[QStringLiteral("xmlError")] = xml.errorString();
    const QString oc = r.fields.value(QStringLiteral("OC")).toString();
    r.kind = oc == u"CI"   ? QStringLiteral("checkin")
             : oc == u"RC" ? QStringLiteral("read")
                           : QStringLiteral("unknown");
}

} // namespace

// Static and stateless: it copies the bytes into the request and dispatches on the protocol name.
// An unrecognised name only sets kind "unknown".
LockSimRequest LockSimParser::parse(const QString& protocol, const QByteArray& bytes) {
    LockSimRequest r;
    r.protocol = protocol;
    r.bytes = bytes;
    if (protocol == u"vingcard")
        parseVingCard(r);
    else if (protocol == u"kale")
        parseKale(r);
    else if (protocol == u"brasco")
        parseBrasco(r);
    else if (protocol == u"inhova")
        parseInhova(r);
    else if (protocol == u"hafele")
        parseHafele(r);
    else
        r.kind = QStringLiteral("unknown");
    return r;
}

// Precondition: m_buffer is not empty, which feed ensures before each call. The first byte selects
// the framing, and protocol is set even when 0 is returned.
qsizetype LockSimParser::requestAt(QString* protocol) const {
    const QByteArray& b = m_buffer;
    const char c = b[0];
    if (c == InhovaFrame::ENQ) {
        *protocol = QStringLiteral("inhova");
        return 1;
    }
    if (c == InhovaFrame::STX) {
        *protocol = QStringLiteral("inhova");
        const qsizetype etx = b.indexOf(InhovaFrame::ETX, 1);
        if (etx < 0) return 0;
        qsizetype p = etx + 1;
        // The two check characters are consumed only if both are already buffered and both are
        // hex, followed by at most one optional CR.
        if (p + 1 < b.size() && isHex(b[p]) && isHex(b[p + 1])) p += 2;
        if (p < b.size() && b[p] == '\r') ++p;
        return p;
    }
    // startsWith on up to the first eight buffered bytes also matches a shorter partial prefix, so
    // a record whose prefix is still arriving is claimed and waits for more data.
    if (kVingMagic.startsWith(b.left(8))) {
        *protocol = QStringLiteral("vingcard");
        if (b.size() < 18) return 0;
        // The total length is the 18-byte header plus the length field at offset 14; a length of
        // 100 needs 118 buffered bytes. Above 65536, only the header is cut off as unknown, so the
        // stream does not wait for such a large record.
        const qint64 size = 18 + qint64(VingCardRecord::ReadU32(b, 14));
        if (size > 65536) {
            *protocol = QStringLiteral("unknown");
            return 18;
        }
        return b.size() >= size ? qsizetype(size) : 0;
    }
    if (c == '<') {
        if (b.startsWith("<?") || b.startsWith("<datazone")) {
            *protocol = QStringLiteral("hafele");
            const qsizetype eot = b.indexOf('\x04');
            return eot < 0 ? 0 : eot + 1;
        }
        if (b.startsWith("<START>")) {
            *protocol = QStringLiteral("brasco");
            const qsizetype end = b.indexOf("<END>");
            return end < 0 ? 0 : end + 5;
        }
        if (b.startsWith("<TS>")) {
            *protocol = QStringLiteral("kale");
            // <TS> is a complete request of four bytes.
            return 4;
        }
        if (b.startsWith("<CI>")) {
            *protocol = QStringLiteral("kale");
            // <CI> is followed by nine groups. The result ends after the ninth '>', or earlier at
            // a byte that is not '<'.
            return groupsEnd(b, 4, 9);
        }
        // Any other bracketed text is cut off up to its first '>' as one unknown request.
        const qsizetype close = b.indexOf('>');
        if (close < 0) return 0;
        *protocol = QStringLiteral("unknown");
        return close + 1;
    }
    *protocol = QStringLiteral("unknown");
    // Bytes that start no known frame are skipped up to the first ENQ, STX, '<' or 0x55 byte after
    // the first byte, and that stretch becomes one unknown request. If none is found, everything
    // waits for more data or for finish.
    for (qsizetype i = 1; i < b.size(); ++i)
        if (b[i] == InhovaFrame::ENQ || b[i] == InhovaFrame::STX || b[i] == '<' || b[i] == 0x55) return i;
    return 0;
}

QList<LockSimRequest> LockSimParser::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    QList<LockSimRequest> out;
    for (;;) {
        // CR and LF bytes between requests are discarded, so line endings sent after a frame do
        // not become unknown requests.
        while (!m_buffer.isEmpty() && (m_buffer[0] == '\r' || m_buffer[0] == '\n'))
            m_buffer.remove(0, 1);
        if (m_buffer.isEmpty()) break;
        QString protocol;
        const qsizetype n = requestAt(&protocol);
        if (n == 0) break;
        // The frame is parsed before it is removed from the buffer. The loop ends only on an empty
        // buffer or an incomplete frame.
        out << parse(protocol, m_buffer.left(n));
        m_buffer.remove(0, n);
    }
    return out;
}

QList<LockSimRequest> LockSimParser::finish() {
    // Calling feed with no bytes first emits any frames that are complete in the buffer. The
    // incomplete remainder is then reported as one unknown request and dropped.
    QList<LockSimRequest> out = feed({});
    if (!m_buffer.isEmpty()) {
        out << parse(QStringLiteral("unknown"), m_buffer);
        m_buffer.clear();
    }
    return out;
}
