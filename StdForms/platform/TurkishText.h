#pragma once
#include <QString>

#include <string>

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
// The twelve Turkish letters folded to their ASCII partners, case kept.
QString FoldTurkish(const QString& text);
// Equal after FoldedUpper.
bool SameFoldedText(const QString& a, const QString& b);
// The sort form of a text in the Turkish alphabet (a b c ç d e f g ğ h ı i j k l m n o ö p
// q r s ş t u ü v w x y z), case folded by the Turkish rules: keys compare as plain strings,
// so a sort computes each once. Marks, digits and blanks come before the letters; letters with
// other accents sort with their base letter, the accent deciding only between equal texts.
QString TurkishSortKey(const QString& text);
// The same key appended to out, for many keys in one buffer.
void AppendTurkishSortKey(QStringView text, std::u16string& out);
// The same of a text given as UTF-8 bytes (as QString::fromUtf8 reads them).
void AppendTurkishSortKey(const char* utf8, qsizetype bytes, std::u16string& out);
