#include "SqliteTurkishCollation.h"

#include "TurkishText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

int collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return CompareTurkishUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

int CompareTurkishUtf8(const char* a, int aBytes, const char* b, int bBytes) {
    // A byte of ASCII gives one unit of the key at its own place, so over the common run of
    // ASCII the first weight that differs is the keys' first difference. Anything else
    // compares the whole keys.
    static const std::array<char16_t, 128> weights = [] {
        std::array<char16_t, 128> w{};
        std::u16string key;
        for (int i = 0; i < 128; ++i) {
            const char c = char(i);
            key.clear();
            AppendTurkishSortKey(&c, 1, key);
            w[size_t(i)] = key[0];
        }
        return w;
    }();
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    const int common = std::min(aBytes, bBytes);
    int i = 0;
    for (; i < common && ua[i] < 0x80 && ub[i] < 0x80; ++i) {
        const char16_t wa = weights[ua[i]], wb = weights[ub[i]];
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i == common) {
        // Plain ASCII up to here; equal weights and lengths are equal keys. A text that is the
        // start of the other sorts first: its key's terminator is below every weight but NUL's.
        if (aBytes == bBytes) return 0;
        const unsigned char next = aBytes > bBytes ? ua[i] : ub[i];
        if (next != 0) return aBytes < bBytes ? -1 : 1;
    }
    thread_local std::u16string ka, kb;
    ka.clear();
    kb.clear();
    AppendTurkishSortKey(a, aBytes, ka);
    AppendTurkishSortKey(b, bBytes, kb);
    return sign(ka.compare(kb));
}

void InstallTurkishCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, kTurkishCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}
