#include "SqliteTurkishLike.h"

#include <QChar>

#include <sqlite3.h>

#include <vector>

namespace {

// Pattern items besides the code points they stand for.
constexpr char32_t kAnyRun = 0xFFFFFFFF; // %
constexpr char32_t kAnyOne = 0xFFFFFFFE; // _

// The case form both sides are compared in: the Turkish upper case of one code point.
char32_t TurkishFoldedChar(char32_t c) {
    if (c < 0x80) return c == U'i' ? U'İ' : (c >= U'a' && c <= U'z' ? c - 32 : c);
    if (c == U'ı') return U'I';
    return QChar::toUpper(c);
}

// The next code point of UTF-8 text; a stray byte stands for itself.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : (b >= 0xC0 ? 1 : 0));
    if (extra == 0 || end - p < extra) return b;
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

void foldInto(std::vector<char32_t>& out, const unsigned char* p, int bytes) {
    out.clear();
    const unsigned char* end = p + bytes;
    while (p < end)
        out.push_back(TurkishFoldedChar(nextCodePoint(p, end)));
}

// A pattern compiled once per statement while it stays the same (a literal or a bound value).
struct CompiledPattern {
    std::vector<char32_t> items;
    char32_t escape = 0;
    bool hasEscape = false;
    bool never = false; // ends in a lone escape character: matches nothing, as in SQLite
};

void compile(CompiledPattern& out, const unsigned char* p, int bytes) {
    out.items.clear();
    out.never = false;
    const unsigned char* end = p + bytes;
    while (p < end) {
        const char32_t c = nextCodePoint(p, end);
        if (out.hasEscape && c == out.escape) {
            if (p >= end) {
                out.never = true;
                return;
            }
            out.items.push_back(TurkishFoldedChar(nextCodePoint(p, end)));
        } else if (c == U'%') {
            if (out.items.empty() || out.items.back() != kAnyRun) out.items.push_back(kAnyRun);
        } else if (c == U'_') {
            out.items.push_back(kAnyOne);
        } else {
            out.items.push_back(TurkishFoldedChar(c));
        }
    }
}

// Greedy with one back-track point per %: linear in the usual prefix and infix searches.
bool matches(const std::vector<char32_t>& pat, const std::vector<char32_t>& s) {
    size_t pi = 0, si = 0;
    size_t starP = size_t(-1), starS = 0;
    while (si < s.size()) {
        if (pi < pat.size() && pat[pi] == kAnyRun) {
            starP = ++pi;
            starS = si;
        } else if (pi < pat.size() && (pat[pi] == kAnyOne || pat[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP != size_t(-1)) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < pat.size() && pat[pi] == kAnyRun)
        ++pi;
    return pi == pat.size();
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]), NULL if any of them is.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;
    const auto* pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const int bytes = sqlite3_value_bytes(argv[2]);
        const unsigned char* p = e;
        if (bytes > 0) escape = nextCodePoint(p, e + bytes);
        if (bytes == 0 || p != e + bytes) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->hasEscape != hasEscape || compiled->escape != escape) {
        compiled = new CompiledPattern;
        compiled->hasEscape = hasEscape;
        compiled->escape = escape;
        compile(*compiled, pattern, patternBytes);
        sqlite3_set_auxdata(ctx, 0, compiled, [](void* p) { delete static_cast<CompiledPattern*>(p); });
        // SQLite may drop it at once; read it back (or rebuild it for this row only).
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            thread_local CompiledPattern once;
            once.hasEscape = hasEscape;
            once.escape = escape;
            compile(once, pattern, patternBytes);
            compiled = &once;
        }
    }
    if (compiled->never) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // One buffer per thread for the row's text: no allocation once it has grown.
    thread_local std::vector<char32_t> text;
    foldInto(text, sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, matches(compiled->items, text) ? 1 : 0);
}

} // namespace

void InstallTurkishLike(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr);
}
