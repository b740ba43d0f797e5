/*
 * Formats doubles after patterns of '0' and '#' places, '.', ',', exponent marks and quoted or
 * single-character literals, with the workstation's separators. toDecimal turns a value into
 * rounded decimal digits, scan turns a pattern into pieces and place counts, and render lays the
 * digits into those pieces. FormatNumberPattern chooses among up to three ';'-separated sections
 * for positive, negative and zero values. FloatToStrFText and FixedNumberText build a pattern from
 * their arguments and take the same path. Non-finite values and too-large magnitudes fall back to
 * the workstation's general float text.
 */
#include "NumberPattern.h"

#include "WorkstationFormat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// |value| as 0.d1d2...dn x 10^exponent with its trailing zeros dropped; no digits for zero.
struct Decimal {
    QString digits;
    int exponent = 0;
};

// The value to `significant` digits, then rounded to `decimals` places after the point, halves
// away from zero (Delphi rounds the decimal digits, not the binary value).
Decimal toDecimal(double value, int significant, int decimals) {
    // For 123.456 with 15 digits and 2 decimals, the text "1.23456000000000e+02" gives digits
    // 123456000000000 and exponent 3. keep is 5, digit '6' rounds up, and the result is 12346,
    // which is 123.46.
    Decimal d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    const QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(u'e');
    QString all = s.left(e).remove(u'.');
    d.exponent = s.mid(e + 1).toInt() + 1;
    if (all.count(u'0') == all.size()) return {};
    const qsizetype keep = qsizetype(d.exponent) + decimals;
    // A value below the last decimal place gives no digits. At keep 0 the first digit alone
    // decides: 0.006 to 2 places carries into a new '1' with exponent -1, which is 0.01.
    if (keep < 0) return {};
    if (keep < all.size()) {
        const bool up = all[keep] >= u'5';
        all.truncate(keep);
        if (up) {
            qsizetype k = keep - 1;
            // The carry runs through nines: 9.995 prints as 9.99500000000000, so to 2 places 999
            // becomes 000 plus a new '1' with exponent 2, and "0.00" shows 10.00.
            while (k >= 0 && all[k] == u'9')
                all[k--] = u'0';
            if (k >= 0) {
                all[k] = QChar(all[k].unicode() + 1);
            } else {
                all.prepend(u'1');
                ++d.exponent;
            }
        }
    }
    while (all.endsWith(u'0'))
        all.chop(1);
    if (all.isEmpty()) return {};
    d.digits = all;
    return d;
}

// The sections of a format, split at ';' outside quotes.
QStringList sections(const QString& format) {
    // Quote characters stay in the section text for scan to read, and a ';' inside quotes does not
    // split; an unclosed quote takes the rest of the format.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

struct Piece {
    enum Kind { Literal, IntDigit, Point, FracDigit, Exponent };
    explicit Piece(Kind k, QString t = {}, bool z = false) : kind(k), text(std::move(t)), zero(z) {}
    Kind kind;
    QString text;  // Literal; the letter of an Exponent
    bool zero;     // a '0' digit place
    QChar expSign; // '+' or '-'
    int expDigits = 0;
};

// intMin counts the places from the first integer '0' to the point, and fracMin the places up to
// the last '0' after it. Any ',' in the pattern turns grouping on and takes no piece.
struct Layout {
    std::vector<Piece> pieces;
    int intPlaces = 0, intMin = 0, fracPlaces = 0, fracMin = 0;
    bool grouping = false, scientific = false;
};

Layout scan(const QString& s) {
    Layout l;
    bool point = false;
    int firstZero = -1; // integer place of the first '0'
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = s.indexOf(c, i + 1);
            if (j < 0) j = n;
            l.pieces.push_back(Piece(Piece::Literal, s.mid(i + 1, j - i - 1)));
            i = j;
        } else if (c == u'0' || c == u'#') {
            const bool zero = c == u'0';
            if (!point) {
                if (zero && firstZero < 0) firstZero = l.intPlaces;
                ++l.intPlaces;
                l.pieces.push_back(Piece(Piece::IntDigit, {}, zero));
            } else {
                ++l.fracPlaces;
                if (zero) l.fracMin = l.fracPlaces;
                l.pieces.push_back(Piece(Piece::FracDigit, {}, zero));
            }
        } else if (c == u'.') {
            if (!point) l.pieces.push_back(Piece(Piece::Point));
            point = true;
        } else if (c == u',') {
            l.grouping = true;
        } else if ((c == u'e' || c == u'E') && i + 1 < n && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            Piece p(Piece::Exponent, QString(c));
            p.expSign = s[++i];
            while (i + 1 < n && s[i + 1] == u'0' && p.expDigits < 4) {
                ++p.expDigits;
                ++i;
            }
            l.scientific = true;
            l.pieces.push_back(p);
        } else {
            l.pieces.push_back(Piece(Piece::Literal, QString(c)));
        }
    }
    // For "#,##0.0#": 4 integer places, the first '0' at place 3, so intMin 1; fracPlaces 2,
    // fracMin 1.
    l.intMin = firstZero < 0 ? 0 : l.intPlaces - firstZero;
    return l;
}

Decimal decimalFor(const Layout& l, double value) {
    // In scientific form every digit place counts as significant (1 to 15), and the decimals are
    // left unlimited.
    if (l.scientific) return toDecimal(value, qBound(1, l.intPlaces + l.fracPlaces, 15), 9999);
    return toDecimal(value, 15, l.fracPlaces);
}

QString render(const Layout& l, const Decimal& d) {
    const WorkstationFormat& w = Workstation();
    QString intDigits, frac;
    int exponent = 0;
    if (l.scientific) {
        intDigits = d.digits.left(l.intPlaces).leftJustified(l.intPlaces, u'0');
        frac = d.digits.mid(l.intPlaces);
        // For "0.00E+00" and 12345: 3 significant digits give 123 with exponent 5, so intDigits 1,
        // frac 23 and exponent 4, which shows as 1.23E+04.
        exponent = d.digits.isEmpty() ? 0 : d.exponent - l.intPlaces;
        if (!l.intPlaces) intDigits.clear();
    } else if (!d.digits.isEmpty()) {
        if (d.exponent > 0) {
            intDigits = d.digits.left(d.exponent).leftJustified(d.exponent, u'0');
            frac = d.digits.mid(d.exponent);
        } else {
            // A value below 1 gets its leading zeros in frac: 0.05 gives digits 5 with exponent
            // -1, so frac is 05.
            frac = QString(-d.exponent, u'0') + d.digits;
        }
    }
    if (intDigits.size() < l.intMin) intDigits = intDigits.rightJustified(l.intMin, u'0');
    if (frac.size() < l.fracMin) frac = frac.leftJustified(l.fracMin, u'0');
    const qsizetype intLen = intDigits.size();
    // Surplus digits go before the first place: "0" with 1234 gives extra 3, so the first place
    // writes 123 and then 4. Missing ones leave places empty: "##0" with 5 gives extra -2, and
    // only the last place prints.
    const qsizetype extra = intLen - l.intPlaces; // digits beyond the places go with the first
    QString out;
    auto putInt = [&](qsizetype p) {
        out += intDigits[p];
        const qsizetype after = intLen - p - 1;
        // A separator follows a digit when a positive multiple of three digits comes after it:
        // 1234567 gives 1,234,567.
        if (l.grouping && after > 0 && after % 3 == 0) out += w.thousandSeparator;
    };
    int place = 0, fracAt = 0;
    for (const Piece& p : l.pieces) {
        switch (p.kind) {
        case Piece::Literal:
            out += p.text;
            break;
        case Piece::IntDigit: {
            if (place == 0)
                for (qsizetype k = 0; k < extra; ++k)
                    putInt(k);
            const qsizetype at = place + extra;
            if (at >= 0) putInt(at);
            ++place;
            break;
        }
        case Piece::Point:
            // A pattern without integer places writes the integer digits at the point: ".00" with
            // 3.5 gives 3.50.
            if (l.intPlaces == 0)
                for (qsizetype k = 0; k < intLen; ++k)
                    putInt(k);
            if (!frac.isEmpty()) out += w.decimalSeparator;
            break;
        case Piece::FracDigit:
            if (fracAt < frac.size()) out += frac[fracAt];
            ++fracAt;
            break;
        case Piece::Exponent: {
            out += p.text;
            // A '-' goes before negative exponents, and a '+' only when the pattern's sign is '+';
            // "E-0" with exponent 4 gives E4.
            if (exponent < 0)
                out += u'-';
            else if (p.expSign == u'+')
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(p.expDigits, u'0');
            break;
        }
        }
    }
    return out;
}
} // namespace

QString FormatNumberPattern(const QString& format, double value) {
    const WorkstationFormat& w = Workstation();
    if (format.isEmpty() || !std::isfinite(value)) return w.floatText(value);
    const QStringList parts = sections(format);
    const Layout first = scan(parts[0]);
    // Beyond 18 integer digits the places mean nothing: the general format, as Delphi.
    if (!first.scientific && std::fabs(value) >= 1e18) return w.floatText(value);
    const Decimal d = decimalFor(first, value);
    // The zero section is checked before the negative one, so a negative value that rounds to
    // nothing under the first section takes the zero section: "0.0;(0.0);'zero'" gives zero for
    // -0.04.
    if (d.digits.isEmpty() && parts.size() > 2 && !parts[2].isEmpty()) {
        const Layout zero = scan(parts[2]);
        return render(zero, decimalFor(zero, 0));
    }
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
        const Layout negative = scan(parts[1]);
        return render(negative, decimalFor(negative, value));
    }
    const QString text = render(first, d);
    // A minus sign is added only when digits remain, so -0.001 with "0.00" gives 0.00.
    return value < 0 && !d.digits.isEmpty() ? u'-' + text : text;
}

// Halves round away from zero on the decimal digits, as FormatFloat, also at the precision.
QString FloatToStrFText(double value, int format, int precision, int digits) {
    const WorkstationFormat& w = Workstation();
    precision = qBound(1, precision, 15);
    digits = qBound(0, digits, format == 1 ? 4 : 18);
    if (!std::isfinite(value) || format <= 0 || format > 4) return w.floatText(value, precision);
    QString pattern;
    Decimal d;
    if (format == 1) {
        pattern = precision > 1 ? QStringLiteral("0.") + QString(precision - 1, u'0') : QStringLiteral("0");
        pattern += QStringLiteral("E+") + QString(digits, u'0');
        // For 12345, precision 3 and digits 2: the exponent is 5, so decimals is -2, leaving 123
        // and 1.23E+04.
        d = toDecimal(value, 15, precision - toDecimal(value, 15, 9999).exponent);
    } else {
        // More whole digits than the precision holds: the general format, as Delphi.
        if (std::fabs(value) >= std::pow(10.0, precision)) return w.floatText(value, precision);
        pattern = format == 2 ? QStringLiteral("0") : QStringLiteral("#,##0");
        if (digits) pattern += u'.' + QString(digits, u'0');
        // For 123.456, precision 5 and digits 4: exponent 3 allows 2 decimals, giving 123.46,
        // which is padded to "0.0000" as 123.4600.
        d = toDecimal(value, 15, qMin(digits, precision - toDecimal(value, 15, 9999).exponent));
    }
    QString text = render(scan(pattern), d);
    if (value < 0 && !d.digits.isEmpty()) text.prepend(u'-');
    return format == 4 ? text + u' ' + w.currencyString : text;
}

QString FixedNumberText(double value, int decimals, bool thousands) {
    if (!std::isfinite(value)) return Workstation().floatText(value);
    decimals = qBound(0, decimals, 18);
    QString pattern = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals) pattern += u'.' + QString(decimals, u'0');
    const Layout l = scan(pattern);
    const Decimal d = decimalFor(l, value);
    const QString text = render(l, d);
    return value < 0 && !d.digits.isEmpty() ? u'-' + text : text;
}
