/*
 * Builds two byte-to-UTF-16 tables, one for Windows-1254 and one for code page 857, and converts
 * whole byte arrays and strings through them. Each table is built the first time it is used, as a
 * function-local static. Each Table holds a 256-entry decode array and a reverse hash for
 * encoding. Decoding is a direct index. Encoding sends anything at or above 0x80 through the hash
 * and writes '?' when nothing matches. The public Win1254 and Cp857 functions are thin wrappers
 * that choose the table.
 */
#include "Win1254.h"

#include <array>
#include <unordered_map>

namespace {

// These are the code points of bytes 0x80 to 0x9F, in byte order; win1254High copies them into the
// first 32 slots.
constexpr std::array<char16_t, 32> kHigh80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

struct Table {
    std::array<char16_t, 256> toUni{};
    std::unordered_map<char16_t, unsigned char> fromUni;
    // high holds the code points of bytes 0x80 to 0xFF, in byte order; bytes below 0x80 always
    // decode to the same value.
    explicit Table(const std::array<char16_t, 128>& high) {
        for (int i = 0; i < 128; ++i)
            toUni[i] = char16_t(i);
        for (int i = 0; i < 128; ++i)
            toUni[128 + i] = high[i];
        // The loop runs from the top down, so when two bytes decode to the same code point, the
        // lower byte's assignment comes last and that byte is the one encoding produces.
        for (int i = 255; i >= 0; --i)
            fromUni[toUni[i]] = (unsigned char)i;
    }
};

// Bytes 0xA0 to 0xFF start as their Latin-1 value, so 0xE9 decodes to U+00E9. The six Turkish
// letters below then replace their slots, so 0xDD decodes to U+0130 rather than U+00DD.
std::array<char16_t, 128> win1254High() {
    std::array<char16_t, 128> h{};
    for (int i = 0; i < 32; ++i)
        h[i] = kHigh80[i];
    for (int i = 0xA0; i <= 0xFF; ++i)
        h[i - 0x80] = char16_t(i);
    h[0xD0 - 0x80] = 0x011E; // Ğ
    h[0xDD - 0x80] = 0x0130; // İ
    h[0xDE - 0x80] = 0x015E; // Ş
    h[0xF0 - 0x80] = 0x011F; // ğ
    h[0xFD - 0x80] = 0x0131; // ı
    h[0xFE - 0x80] = 0x015F; // ş
    return h;
}

const Table& win1254() {
    // The table is built on the first call only; C++ guarantees the static is initialised once,
    // even across threads.
    static const Table t(win1254High());
    return t;
}

// Code page 857, bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kCp857High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x0131, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x015E, 0x015F, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E,
    0x011F, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00BA, 0x00AA, 0x00CA, 0x00CB, 0x00C8, 0x20AC, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0xFFFD,
    0x00D7, 0x00DA, 0x00DB, 0x00D9, 0x00EC, 0x00FF, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0xFFFD, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

const Table& cp857() {
    static const Table t(kCp857High);
    return t;
}

QString decodeWith(const Table& t, const QByteArray& bytes) {
    QString out;
    // There is one QChar per byte, so the result has exactly bytes.size() characters and is filled
    // in place.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.toUni[(unsigned char)bytes[i]]);
    return out;
}

QByteArray encodeWith(const Table& t, const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        // ASCII skips the hash because both tables map 0x00 to 0x7F to themselves.
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        auto it = t.fromUni.find(u);
        // A character with no byte becomes '?'; this includes each half of a surrogate pair, since
        // no table entry lies in that range.
        out.append(it == t.fromUni.end() ? '?' : char(it->second));
    }
    return out;
}

} // namespace

namespace Win1254 {
QString decode(const QByteArray& bytes) {
    return decodeWith(win1254(), bytes);
}
QByteArray encode(const QString& text) {
    return encodeWith(win1254(), text);
}
char16_t toUnicode(unsigned char byte) {
    return win1254().toUni[byte];
}
int fromUnicode(char16_t ch) {
    // The return type is int so that -1 can mark a miss next to the byte values 0 to 255.
    if (ch < 0x80) return ch;
    auto it = win1254().fromUni.find(ch);
    return it == win1254().fromUni.end() ? -1 : it->second;
}
bool canEncode(const QString& text) {
    // This applies the same test as encode, so true means encode adds no '?' beyond those already
    // in the text.
    for (QChar c : text)
        if (c.unicode() >= 0x80 && fromUnicode(c.unicode()) < 0) return false;
    return true;
}
} // namespace Win1254

namespace Cp857 {
QByteArray encode(const QString& text) {
    return encodeWith(cp857(), text);
}
QString decode(const QByteArray& bytes) {
    return decodeWith(cp857(), bytes);
}
} // namespace Cp857
