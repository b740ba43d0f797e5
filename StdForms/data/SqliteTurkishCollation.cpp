#include "SqliteTurkishCollation.h"

#include "TurkishText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

namespace {

// The weight the sort key gives each UTF-16 unit. The key weighs every unit on its own, so the
// table read from the key of each unit alone gives, unit by unit, the weights of any text. It is
// filled a page of 256 units at a time, as texts first use them.
class UnitWeights {
public:
    char16_t operator[](char16_t u) {
        const int page = u >> 8;
        if (!m_ready[page].load(std::memory_order_acquire)) fill(page);
        return m_weight[u];
    }

private:
    void fill(int page) {
        std::u16string key;
        for (int u = page << 8; u < (page + 1) << 8; ++u) {
            const QChar c{char16_t(u)};
            key.clear();
            AppendTurkishSortKey(QStringView(&c, 1), key);
            m_weight[size_t(u)] = key[0];
        }
        m_ready[page].store(true, std::memory_order_release);
    }
    std::array<char16_t, 0x10000> m_weight{};
    std::array<std::atomic<bool>, 256> m_ready{};
};

UnitWeights& unitWeights() {
    static UnitWeights* table = new UnitWeights; // lives as long as any connection may sort
    return *table;
}

// Reads UTF-8 as UTF-16 units, one at a time; bad input stops it (the caller then compares the
// keys themselves, made as QString reads such bytes).
class Units {
public:
    Units(const unsigned char* p, int bytes) : m_p(p), m_end(p + bytes) {}
    bool atEnd() const { return m_low == 0 && m_p == m_end; }
    bool bad() const { return m_bad; }
    char16_t next() {
        if (m_low) {
            const char16_t u = m_low;
            m_low = 0;
            return u;
        }
        const unsigned char b = *m_p++;
        if (b < 0x80) return b;
        const int extra = b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : (b >= 0xC2 ? 1 : -1));
        if (extra < 0 || b > 0xF4 || m_end - m_p < extra) return fail();
        char32_t c = b & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
            if ((m_p[i] & 0xC0) != 0x80) return fail();
            c = (c << 6) | (m_p[i] & 0x3F);
        }
        m_p += extra;
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return fail();
        if (c < 0x10000) return char16_t(c);
        c -= 0x10000;
        m_low = char16_t(0xDC00 + (c & 0x3FF));
        return char16_t(0xD800 + (c >> 10));
    }

private:
    char16_t fail() {
        m_bad = true;
        m_p = m_end;
        return 0;
    }
    const unsigned char* m_p;
    const unsigned char* m_end;
    char16_t m_low = 0;
    bool m_bad = false;
};

int keyCompare(const char* a, int aBytes, const char* b, int bBytes) {
    thread_local std::u16string ka, kb;
    ka.clear();
    kb.clear();
    AppendTurkishSortKey(a, aBytes, ka);
    AppendTurkishSortKey(b, bBytes, kb);
    const int c = ka.compare(kb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return CompareTurkishUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

// Each weight w of the key as the UTF-8 of a code point that grows with it: w + 1, past the
// surrogates above them. UTF-8 bytes compare as their code points do, a shorter key that is the
// start of a longer one stays first, and the text holds no NUL.
void appendKeyText(const std::u16string& key, std::string& out) {
    out.clear();
    out.reserve(key.size() * 2);
    for (const char16_t w : key) {
        const char32_t c = char32_t(w) + 1 + (w >= 0xD7FF ? 0x800 : 0);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

void keyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT) return sqlite3_result_value(ctx, v);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int bytes = sqlite3_value_bytes(v);
    thread_local std::u16string key;
    thread_local std::string out;
    key.clear();
    AppendTurkishSortKey(text, bytes, key);
    appendKeyText(key, out);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

int CompareTurkishUtf8(const char* a, int aBytes, const char* b, int bBytes) {
    // The keys compared without being made. The same bytes give the same weights, so the
    // comparison starts at the character where the bytes first differ and reads weights unit by
    // unit from there. What only the tie-break part or odd input decides goes to the keys.
    UnitWeights& t = unitWeights();
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const int common = std::min(aBytes, bBytes);
    int at = 0;
    while (at < common && pa[at] == pb[at])
        ++at;
    if (at == aBytes && at == bBytes) return 0;
    if (at < common && pa[at] < 0x80 && pb[at] < 0x80) {
        // Two ASCII characters, the usual case: each is one unit.
        const char16_t wx = t[pa[at]], wy = t[pb[at]];
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    while (at > 0 && (pa[at] & 0xC0) == 0x80)
        --at;
    Units ua(pa + at, aBytes - at), ub(pb + at, bBytes - at);
    while (!ua.atEnd() && !ub.atEnd()) {
        const char16_t x = ua.next(), y = ub.next();
        if (ua.bad() || ub.bad()) return keyCompare(a, aBytes, b, bBytes);
        const char16_t wx = t[x], wy = t[y];
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    // Equal weights throughout: the tie-break parts decide.
    if (ua.atEnd() && ub.atEnd()) return keyCompare(a, aBytes, b, bBytes);
    // One text is the start of the other: its terminator is below every weight but NUL's.
    const bool aFirst = ua.atEnd();
    Units& longer = aFirst ? ub : ua;
    const char16_t next = longer.next();
    if (longer.bad() || t[next] == 0) return keyCompare(a, aBytes, b, bBytes);
    return aFirst ? -1 : 1;
}

std::string TurkishKeyUtf8(const char* text, int bytes) {
    std::u16string key;
    AppendTurkishSortKey(text, bytes, key);
    std::string out;
    appendKeyText(key, out);
    return out;
}

void InstallTurkishCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, kTurkishCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(db, kTurkishKeyFunction, 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, keyFunction,
                               nullptr, nullptr, nullptr);
}
