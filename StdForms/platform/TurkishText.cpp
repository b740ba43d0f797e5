#include "TurkishText.h"

#include <algorithm>
#include <array>

QString TurkishUpper(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'i')
            out += QChar(u'İ');
        else if (c == u'ı')
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

QString TurkishLower(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'I')
            out += QChar(u'ı');
        else if (c == u'İ')
            out += QChar(u'i');
        else
            out += c.toLower();
    }
    return out;
}

QString AsciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString FoldTurkish(const QString& text) {
    static const char16_t from[] = u"çÇşŞıİğĞüÜöÖ";
    static const char from2[] = "cCsSiIgGuUoO";
    QString s = text;
    for (int i = 0; i < 12; ++i)
        s.replace(QChar(from[i]), QChar::fromLatin1(from2[i]));
    return s;
}

QString FoldedUpper(const QString& text) {
    // Upper first: folding first would turn ı into i, which upper-cases to İ again.
    return FoldTurkish(TurkishUpper(text));
}

bool SameFoldedText(const QString& a, const QString& b) {
    return FoldedUpper(a) == FoldedUpper(b);
}

namespace {

// Primary weights of the code points up to the end of Latin Extended-B; above it a code point
// weighs itself, shifted past the letters.
constexpr char16_t kTableEnd = 0x250;
constexpr char16_t kLetterBase = 0x80;

char16_t turkishLowerChar(char16_t c) {
    if (c == u'I') return u'ı';
    if (c == u'İ') return u'i';
    return QChar(c).toLower().unicode();
}

char16_t shifted(char16_t c) {
    return c < 0x80 ? c : char16_t(std::min(0xFFFF, c + 0x100));
}

// Per code point below kTableEnd: its primary weight, its lower case, and whether that lower
// case is the one every code point of the same weight has (a letter of the alphabet, any other
// character itself). A key of such code points alone needs no tie-break part: another text of
// the same weights differs only by an accented letter, whose lower case sorts after the plain
// one.
struct SortTables {
    std::array<char16_t, kTableEnd> weight{}, lower{};
    std::array<bool, kTableEnd> plain{};
};

const SortTables& sortTables() {
    static const SortTables tables = [] {
        static const QString alphabet = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
        SortTables t;
        for (char16_t c = 0; c < kTableEnd; ++c) {
            const char16_t l = turkishLowerChar(c);
            qsizetype rank = alphabet.indexOf(QChar(l));
            const bool letter = rank >= 0;
            if (rank < 0 && l >= 0x80) {
                const QString d = QChar(l).decomposition();
                if (!d.isEmpty() && d[0] >= u'a' && d[0] <= u'z') rank = alphabet.indexOf(d[0]);
            }
            t.weight[c] = rank >= 0 ? char16_t(kLetterBase + rank) : shifted(l);
            t.lower[c] = l;
            t.plain[c] = (letter || rank < 0) && t.weight[c] != 0xFFFF;
        }
        return t;
    }();
    return tables;
}

} // namespace

void AppendTurkishSortKey(QStringView text, std::u16string& out) {
    const SortTables& t = sortTables();
    const qsizetype n = text.size();
    const size_t at = out.size();
    const size_t need = at + size_t(2 * n + 1);
    // Grown by doubling: many keys go into one buffer.
    if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    char16_t* key = out.data() + at;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
    bool plain = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (c < kTableEnd) {
            key[i] = t.weight[c];
            plain = plain && t.plain[c];
        } else {
            key[i] = shifted(c);
            // Above the table each code point weighs differently, but for the last few.
            plain = plain && key[i] != 0xFFFF;
        }
    }
    // Below every weight: a text that is the start of another sorts first.
    key[n] = 0;
    if (plain) {
        out.resize(at + size_t(n + 1));
        return;
    }
    // Texts of equal weights: the lower-case forms decide.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        key[n + 1 + i] = c < kTableEnd ? t.lower[c] : turkishLowerChar(c);
    }
}

void AppendTurkishSortKey(const char* utf8, qsizetype bytes, std::u16string& out) {
    qsizetype i = 0;
    while (i < bytes && static_cast<unsigned char>(utf8[i]) < 0x80)
        ++i;
    if (i < bytes) return AppendTurkishSortKey(QString::fromUtf8(utf8, bytes), out);
    // ASCII: the bytes are the code points, read without a string in between; each of them is
    // plain (a letter of the alphabet or itself), so the key has no tie-break part.
    const SortTables& t = sortTables();
    const size_t at = out.size();
    const size_t need = at + size_t(bytes + 1);
    if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    char16_t* key = out.data() + at;
    for (i = 0; i < bytes; ++i)
        key[i] = t.weight[static_cast<unsigned char>(utf8[i])];
    key[bytes] = 0;
}

QString TurkishSortKey(const QString& text) {
    std::u16string key;
    AppendTurkishSortKey(text, key);
    return QString(reinterpret_cast<const QChar*>(key.data()), qsizetype(key.size()));
}
