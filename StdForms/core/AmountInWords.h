#pragma once
#include <QString>

// Turkish number words in the compact form of printed documents: words joined without
// blanks, each with a capital (İkiBinYüzElli for 2150).

// A positive whole number of up to 15 digits (rounded; longer numbers keep their last 15
// digits); empty for zero and negative values.
QString AmountInWords(double x);
// The words of one group of three digits ("215" -> İkiYüzOnBeş).
QString GroupInWords(const QString& threeDigits);
