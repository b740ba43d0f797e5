#include "FoldedPrefix.h"

#include "SqlText.h"

namespace {

// One letter as FoldTurkish(s).toUpper() gives it; 0 where only the full fold can tell (case
// mappings outside ASCII may change the length of the text).
char16_t foldLetter(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : char16_t(c);
    switch (c) {
    case U'ç':
    case U'Ç':
        return u'C';
    case U'ş':
    case U'Ş':
        return u'S';
    case U'ı':
    case U'İ':
        return u'I';
    case U'ğ':
    case U'Ğ':
        return u'G';
    case U'ü':
    case U'Ü':
        return u'U';
    case U'ö':
    case U'Ö':
        return u'O';
    default:
        return 0;
    }
}

// Walks the folded letters of a text against the folded prefix; next(&letter) gives the next
// letter (0: unsure) and false at the end of the text.
template <class Next> FoldedPrefix::Match compare(const QString& prefix, Next next) {
    for (QChar want : prefix) {
        char16_t letter = 0;
        if (!next(&letter)) return FoldedPrefix::No;
        if (letter == 0) return FoldedPrefix::Unsure;
        if (letter != want.unicode()) return FoldedPrefix::No;
    }
    return FoldedPrefix::Yes;
}

} // namespace

FoldedPrefix::FoldedPrefix(const QString& prefix) : m_folded(FoldTurkish(prefix).toUpper()) {}

FoldedPrefix::Match FoldedPrefix::test(QStringView text) const {
    qsizetype at = 0;
    return compare(m_folded, [&](char16_t* letter) {
        if (at >= text.size()) return false;
        *letter = foldLetter(text[at++].unicode());
        return true;
    });
}

FoldedPrefix::Match FoldedPrefix::test(const char* utf8, qsizetype bytes) const {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype at = 0;
    return compare(m_folded, [&](char16_t* letter) {
        if (at >= bytes) return false;
        const unsigned char b = p[at++];
        if (b < 0x80) {
            *letter = foldLetter(b);
        } else if ((b & 0xE0) == 0xC0 && at < bytes && (p[at] & 0xC0) == 0x80) {
            // The Turkish letters all take two bytes; an overlong form is left to the full fold.
            const char32_t c = char32_t((b & 0x1F) << 6 | (p[at++] & 0x3F));
            *letter = c < 0x80 ? 0 : foldLetter(c);
        } else {
            *letter = 0;
        }
        return true;
    });
}

bool FoldedPrefix::matchesFolding(const QString& text) const {
    return FoldTurkish(text).toUpper().startsWith(m_folded);
}
