#pragma once

struct sqlite3;

// The collation the file database sorts text by: the grid's own Turkish order and case rules
// (TurkishSortKey), so a header click sorts alike on the server and in the grid.
inline constexpr const char* kTurkishCollation = "TURKISH";

void InstallTurkishCollation(sqlite3* db);
// The comparison itself, as SQLite calls it (tests and benchmarks).
int CompareTurkishUtf8(const char* a, int aBytes, const char* b, int bBytes);
