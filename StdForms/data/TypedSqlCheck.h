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
// parentheses balanced and never closing one it did not open, no ';' and no comment.
QString Condition(const QString& condition, const SqlDialect& dialect);
// A sort for ORDER BY: what a condition may hold, as a list of fields or expressions (each
// optionally ASC or DESC) with no clause or subquery outside brackets.
QString Sort(const QString& sort, const SqlDialect& dialect);
// One statement that only reads: it starts with SELECT or WITH, every quote and comment is
// closed, at most a closing ';' (then blanks and comments), and no word that writes, runs or
// attaches anything appears outside quotes and comments.
QString ReadStatement(const QString& sql, const SqlDialect& dialect);

} // namespace TypedSqlCheck
