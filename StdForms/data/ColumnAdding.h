#pragma once
#include <QString>

#include <functional>

class TMorvaneDB;

// The one way the program adds a column to an existing table, on either engine. A column
// that is there already, also one another program added a moment ago (the ALTER then fails
// with the engine's "duplicate column"), counts as added: the catalogue decides, never the
// error's text. Any other failure raises.
//
// table and column must be plain identifiers (checked by the caller against what may reach
// DDL); typeSql is the column's type in the connection's dialect. run executes the ALTER
// (the caller's logging and timing) and raises on failure; empty runs it on db directly.
// lookFirst false: the caller has just read the table's columns and found it missing. Returns
// true when this call added the column.
bool AddColumnIfMissing(TMorvaneDB& db, const QString& table, const QString& column, const QString& typeSql,
                        const std::function<void(const QString& sql)>& run = {}, bool lookFirst = true);
// Whether table has column, by the catalogue of db's engine.
bool ColumnExists(TMorvaneDB& db, const QString& table, const QString& column);
