#pragma once

struct sqlite3;

#include <string>

// The collation the file database sorts text by: the grid's own Turkish order and case rules
// (TurkishSortKey), so a header click sorts alike on the server and in the grid.
inline constexpr const char* kTurkishCollation = "TURKISH";
// The same order as a function of one value: a text gives its sort key as a text whose byte
// order is the collation's order; any other value is returned as it is, so numbers, NULLs and
// blobs keep their places. ORDER BY TURKISH_KEY(x) sorts as ORDER BY x COLLATE TURKISH, but
// computes each row's key once and lets SQLite sort by bytes, its fast path (through any
// collation of its own, SQLite compares on its general path at about twice the cost).
inline constexpr const char* kTurkishKeyFunction = "TURKISH_KEY";

// Both the collation and the key function.
void InstallTurkishCollation(sqlite3* db);
// The comparison itself, as SQLite calls it (tests and benchmarks).
int CompareTurkishUtf8(const char* a, int aBytes, const char* b, int bBytes);
// The key function's text of UTF-8 text (tests).
std::string TurkishKeyUtf8(const char* text, int bytes);
