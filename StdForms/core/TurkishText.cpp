#include "TurkishText.h"

#include "SqlText.h"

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

const std::array<char16_t, kTableEnd>& primaryWeights() {
    static const std::array<char16_t, kTableEnd> table = [] {
        static const QString alphabet = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
        std::array<char16_t, kTableEnd> t{};
        for (char16_t c = 0; c < kTableEnd; ++c) {
            const char16_t l = turkishLowerChar(c);
            qsizetype rank = alphabet.indexOf(QChar(l));
            if (rank < 0 && l >= 0x80) {
                const QString d = QChar(l).decomposition();
                if (!d.isEmpty() && d[0] >= u'a' && d[0] <= u'z') rank = alphabet.indexOf(d[0]);
            }
            t[c] = rank >= 0 ? char16_t(kLetterBase + rank) : shifted(l);
        }
        return t;
    }();
    return table;
}

} // namespace

void AppendTurkishSortKey(QStringView text, std::u16string& out) {
    const auto& weights = primaryWeights();
    const qsizetype n = text.size();
    const size_t at = out.size();
    const size_t need = at + size_t(2 * n + 1);
    // Grown by doubling: many keys go into one buffer.
    if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    char16_t* key = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        key[i] = c < kTableEnd ? weights[c] : shifted(c);
        key[n + 1 + i] = turkishLowerChar(c);
    }
    // Below every weight: a text that is the start of another sorts first.
    key[n] = 0;
}

QString TurkishSortKey(const QString& text) {
    std::u16string key;
    AppendTurkishSortKey(text, key);
    return QString(reinterpret_cast<const QChar*>(key.data()), qsizetype(key.size()));
}
