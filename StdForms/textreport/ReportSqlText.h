#pragma once
#include <QList>
#include <QString>

// Reading a report's SQL text as the dialog and the engine splice conditions into it.
namespace ReportSqlText {

// Where keyword ("WHERE", "ORDER BY": words separated by blanks) stands in sql as words of
// their own, left to right: without regard to case, blanks between its words of any length,
// never inside quoted text ('...', "...") or a bracketed name ([...]).
QList<qsizetype> FindKeyword(const QString& sql, const QString& keyword);
// The first such place, -1 when there is none.
qsizetype FirstKeyword(const QString& sql, const QString& keyword);
// After every WHERE of sql and the character after it: "(" conditions ") AND (", and ")" after
// that WHERE's own condition, so neither side's OR reaches into the other. The text put in is
// not searched again.
QString SpliceAfterWhere(const QString& sql, const QString& conditions);

} // namespace ReportSqlText
