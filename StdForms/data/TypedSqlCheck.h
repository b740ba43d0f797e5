#pragma once
#include <QString>

class SqlDialect;

// The one check of SQL text that holds what a user typed (a filter, a condition, a sort), run
// on the text as it is finally sent, after every rewrite. It reads quotes as the dialect does:
// '...' and "..." everywhere, [...] (with ]] inside on SQL Server), backticks on SQLite, and
// "--" and "/* */" comments (nested on SQL Server). Each check returns why the text is refused,
// in Turkish for the caller to translate and show; empty when it passes.
namespace TypedSqlCheck {

// A condition that stands inside parentheses of its own in a WHERE: every quote closed, its
// parentheses balanced and never closing one it did not open, no ';', no comment and, outside
// brackets, no word that starts a statement.
QString Condition(const QString& condition, const SqlDialect& dialect);
// A sort for ORDER BY, judged by what it may hold: items parted by commas, each a column name
// (bare, bracketed or quoted, qualified by dots), a column number or an expression of those with
// numbers, text literals, operators and calls, optionally followed by ASC or DESC; nothing else.
QString Sort(const QString& sort, const SqlDialect& dialect);
// One statement that only reads: it starts with SELECT or WITH, every quote and comment is
// closed, at most a closing ';' (then blanks and comments), no word that writes, runs or
// attaches anything outside quotes and comments, and outside brackets no word after the first
// that starts another statement (SET, USE, IF, DECLARE, a second SELECT but after UNION, ...):
// SQL Server runs two statements of one text without a ';' between them.
QString ReadStatement(const QString& sql, const SqlDialect& dialect);

} // namespace TypedSqlCheck
