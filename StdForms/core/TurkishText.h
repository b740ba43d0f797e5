#pragma once
#include <QString>

// Case rules of the Turkish alphabet, done in C++ so that SQLite and SQL Server agree: the
// dotted pair i/İ and the dotless pair ı/I; every other letter follows Unicode.

QString TurkishUpper(const QString& text);
QString TurkishLower(const QString& text);
// Upper case of the ASCII letters only, as identifiers and codes are compared ("fVirarir" ->
// "FVIRARIR"); other characters stay.
QString AsciiUpper(const QString& text);
// The comparison form of a text: upper-cased by the Turkish rules, then the Turkish letters
// folded to their ASCII partners. "Döviz", "DÖVİZ" and "doviz" all give "DOVIZ".
QString FoldedUpper(const QString& text);
// Equal after FoldedUpper.
bool SameFoldedText(const QString& a, const QString& b);
