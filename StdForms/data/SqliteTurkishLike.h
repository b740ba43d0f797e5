#pragma once

struct sqlite3;

// LIKE on the file database as the server's Turkish case-insensitive collation has it: i
// pairs with İ and ı with I, every other letter (ğ/Ğ, ü/Ü, ş/Ş, ö/Ö, ç/Ç...) with its Unicode
// capital. SQLite's own LIKE folds ASCII only, so a clerk's "ismail" would miss "İSMAİL".
// The usual % and _, ESCAPE and the connection's pattern length limit are kept.
void InstallTurkishLike(sqlite3* db);
