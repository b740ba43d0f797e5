#pragma once
#include <QString>

// Numbers as scripts read and write them, by Delphi's rules with the workstation's separators.

// Delphi's StrToFloat: blanks around, a sign, digits with the decimal separator, an exponent.
// Nothing else: the thousands separator and a '.' that is not the decimal separator are refused.
bool ScriptTextToFloat(const QString& text, double* out);

// Delphi's FormatFloat: sections "positive;negative;zero" of '0' and '#' digit places, the first
// '.' for the decimal separator, ',' for thousands grouping, E+ E- e+ e- for an exponent, quoted
// text kept as it is. Halves round away from zero on the value's 15 significant digits.
QString ScriptFormatFloat(const QString& format, double value);

// Delphi's FloatToStrF: ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency (0 to 4) with the
// value first rounded to `precision` significant digits.
QString ScriptFloatToStrF(double value, int format, int precision, int digits);
