#pragma once
#include <QList>
#include <QString>

// Reading a report's SQL text as the dialog and the engine splice conditions into it. Quoted
// text, bracketed names and comments are read as the server reads them (SqlPieceAt): a word in
// them is no keyword, an apostrophe in a comment opens no text.
namespace ReportSqlText {

// Where keyword ("WHERE", "ORDER BY": words separated by blanks) stands in sql as words of
// their own, left to right, at any depth: without regard to case, blanks between its words of
// any length, never inside quoted text, a bracketed name or a comment.
QList<qsizetype> FindKeyword(const QString& sql, const QString& keyword, bool sqlServer);
// The first such place at the top level (outside parentheses), -1 when there is none: an
// ORDER BY inside OVER (...) or a sub-select is not the statement's own.
qsizetype FirstKeyword(const QString& sql, const QString& keyword, bool sqlServer);
// After every WHERE of sql and the character after it: "(" conditions ") AND (", and ")" after
// that WHERE's own condition (before a comment or blanks that end it), so neither side's OR
// reaches into the other. The text put in is not searched again.
QString SpliceAfterWhere(const QString& sql, const QString& conditions, bool sqlServer);

// sql with clause ("ORDER BY ...") after it, a blank between; on a line of its own when sql
// ends in a "--" comment, which would hold the clause.
QString AppendClause(const QString& sql, const QString& clause, bool sqlServer);

} // namespace ReportSqlText
