#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

// The file database's text columns compare, sort, group and pick MIN/MAX by the Turkish
// collation in every statement, whoever wrote it, as SQL Server's columns do by the database's
// Turkish case-insensitive collation. The connection keeps them so: each table's text column
// that still compares by character codes is declared COLLATE TURKISH in the file's schema when
// the file is opened and after a statement that makes or alters a table. The declarations are
// rewritten in place and the indexes rebuilt under the new order, in one transaction; rows stay
// where they are. A file that cannot take it (read-only, locked, two keys that differ only by
// case) is left as it was and tried again at the next open.
//
// True when every text column is now Turkish; error says why not.
bool CollateTextColumnsTurkish(sqlite3* db, QString* error = nullptr);
// The CREATE TABLE text with " COLLATE TURKISH" at the end of the definition of each of the
// named columns (names compared without regard to ASCII case); the rest as written.
QString WithTurkishTextColumns(const QString& createSql, const QStringList& columns);
