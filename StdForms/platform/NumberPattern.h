#pragma once
#include <QString>

// The one reader of number patterns, with Delphi's rules and the workstation's separators: a
// field's display format, the band report's memos and the script's FormatFloat all go through
// it. Halves round away from zero on the value's 15 significant digits, everywhere.

// FormatFloat: sections "positive;negative;zero" of '0' and '#' digit places, the first '.' for
// the decimal separator, ',' for thousands grouping, E+ E- e+ e- for an exponent, text in quotes
// kept as it is, any other character as it is.
QString FormatNumberPattern(const QString& pattern, double value);

// FloatToStrF: ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency (0 to 4), the value first
// rounded to `precision` significant digits.
QString FloatToStrFText(double value, int format, int precision, int digits);

// A fixed number of decimals, with or without thousands separators: Format's %f and %n.
QString FixedNumberText(double value, int decimals, bool thousands);
