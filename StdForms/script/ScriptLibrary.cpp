/*
 * Builds the standard library that a Pascal script sees, registering constants, free routines,
 * exception classes and a TStringList class on a ScriptRuntime through InstallScriptLibrary. Each
 * routine is a lambda that reads its arguments through ScriptCall and returns a ScriptValue; a
 * per-routine bit mask marks by-reference arguments, which the lambda writes back through c.var.
 * ScriptFormat and ScriptFormatDateTime are the two formatting engines. Format, CreateFmt and
 * FormatDateTime use them, and both take names and separators from the workstation format
 * settings. Bad conversions are reported through convertError, and runtime faults throw
 * ScriptRuntimeError, optionally with an exception class name such as EInvalidOp. The helpers in
 * the anonymous namespace hold the parsing, trimming and range rules that several routines share.
 */
#include "ScriptLibrary.h"

#include "AppHome.h"
#include "Clock.h"
#include "Errors.h"
#include "NumberPattern.h"
#include "PascalScripter.h"
#include "ScriptBridge.h"
#include "ScriptError.h"
#include "ScriptExceptionObject.h"
#include "ScriptLibraryParts.h"
#include "ScriptNumberText.h"
#include "ScriptRuntime.h"
#include "ScriptStringList.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using ScriptLibraryDetail::convertError;

// Widths, precisions and IntToHex lengths past this are refused: one statement would otherwise
// allocate gigabytes, which neither the statement limit nor the stop box can end.
constexpr qint64 kMaxTextWidth = 100000;
// One Sleep waits at most this long: the clerk can stop the script between two waits.
constexpr qint64 kMaxSleepMs = 60000;

// A currency value: four decimals, halves away from zero.
double currencyValue(double d) {
    // Scaling by 10000 moves the fourth decimal into the units place before std::round. For
    // example, 1.23456 becomes 12345.6, rounds to 12346, and comes back as 1.2346.
    return std::round(d * 10000.0) / 10000.0;
}

// |v| as unsigned: -v overflows for the lowest Int64.
quint64 magnitude(qint64 v) {
    // Subtracting from zero in unsigned arithmetic wraps to the magnitude. -5 gives 5, and the
    // lowest Int64 gives 9223372036854775808, which fits in a quint64.
    return v < 0 ? 0 - quint64(v) : quint64(v);
}

// Only ASCII a to z are changed. Accented and other non-ASCII letters pass through as they are,
// unlike with QString::toUpper.
QString asciiUpper(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return s;
}
// The mirror of asciiUpper: only ASCII A to Z become lower case.
QString asciiLower(QString s) {
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
}
// Strips every character whose code is 32 or less, so tabs, line breaks and other control
// characters go along with spaces. Trimming "\t ab\r\n" on both sides gives "ab". The right-hand
// scan stops at b, so an all-blank string becomes empty.
QString delphiTrim(const QString& s, bool left, bool right) {
    int b = 0, e = int(s.size());
    if (left)
        while (b < e && s[b].unicode() <= ' ')
            ++b;
    if (right)
        while (e > b && s[e - 1].unicode() <= ' ')
            --e;
    return s.mid(b, e - b);
}

// Accepts an optional sign followed by either a '$' or 0x hex body or decimal digits. For example,
// " -$1F" gives -31, while "12 " and "+-5" both fail. Callers read out only after a true result.
bool strictInt(const QString& text, qint64* out) {
    QString t = text;
    int i = 0;
    while (i < t.size() && t[i].unicode() <= ' ')
        ++i; // Val skips leading blanks only
    t = t.mid(i);
    if (!t.isEmpty() && t.back().unicode() <= ' ') return false; // a trailing one ends the number early
    bool ok = false;
    bool neg = false;
    QString body = t;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        neg = body.startsWith(u'-');
        body = body.mid(1);
    }
    // Each prefix picks the base for toLongLong, which fails on any stray character, so "12abc" is
    // refused rather than read as 12. A body that is empty or starts with anything else leaves ok
    // false.
    if (body.startsWith(u'$'))
        *out = body.mid(1).toLongLong(&ok, 16);
    else if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        *out = body.mid(2).toLongLong(&ok, 16);
    else if (!body.isEmpty() && body[0].isDigit())
        *out = body.toLongLong(&ok, 10);
    // The sign is applied after the unsigned body has been parsed, so a hex body is negated as a
    // whole.
    if (ok && neg) *out = -*out;
    return ok;
}

// Round and Trunc: a whole number outside the 64-bit range (or not a number) fails as in
// Delphi, instead of becoming an arbitrary integer.
qint64 wholeToInt(double d) {
    // NaN fails both comparisons and is refused. The upper bound is exclusive because 2^63 - 1 has
    // no exact double, and 2^63 itself would overflow the cast.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw ScriptRuntimeError(QStringLiteral("Invalid floating point operation"),
                                 QStringLiteral("EInvalidOp"));
    return qint64(d);
}

QDateTime serialTime(double serial) {
    return SerialToDateTime(serial);
}

ScriptValue fn(ScriptCall& c, ScriptValue (*f)(ScriptCall&)) {
    return f(c);
}

// Month name tables, indexed by month - 1. They serve the mmm and mmmm codes and the six-d long
// date.
const char* kMonthsShort[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz",
                              "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
const char* kMonthsLong[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                             "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
// Day name tables with Sunday first. QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, and
// % 7 turns Sunday into 0.
const char* kDaysShort[] = {"Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"};
const char* kDaysLong[] = {"Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"};

// Receiver lookup for every TStringList method and property below. A call on any other object
// raises a runtime error of class EInvalidCast instead of using a null list.
ScriptStringList* stringList(ScriptCall& c) {
    auto* l = qobject_cast<ScriptStringList*>(c.self);
    if (!l) throw ScriptRuntimeError(QStringLiteral("Not a TStringList"), QStringLiteral("EInvalidCast"));
    return l;
}

// Turns a script button set into the dialog's flag word: set bit i selects map[i]. For example,
// mbYesNo, the set of ordinals 0 and 1, gives mbYes | mbNo. Bits 7 and above, from mbAll onward,
// have no flag and are dropped; if nothing is left, the dialog gets mbOK.
unsigned dialogButtons(const ScriptValue& v) {
    // Delphi's TMsgDlgBtn order: mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, ...
    static const unsigned map[] = {::mbYes, ::mbNo, ::mbOK, ::mbCancel, ::mbAbort, ::mbRetry, ::mbIgnore};
    // A set literal or its bit mask.
    const quint64 bits = ScriptLibraryDetail::setBits(v);
    unsigned flags = 0;
    for (int i = 0; i < 7; ++i)
        if (bits & (quint64(1) << i)) flags |= map[i];
    return flags ? flags : unsigned(::mbOK);
}
} // namespace

// Walks the format once from left to right, appending each code's text to out. A letter code's
// length is the run of that letter in any case, as counted by count. afterHour records that an h
// code came last, so that a following m or mm is read as minutes, as in "hh:mm".
QString ScriptFormatDateTime(const QString& format, double serial) {
    const WorkstationFormat& w = Workstation();
    const QDateTime dt = serialTime(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // An empty format means c, which is the workstation's full date and time.
    const QString f = format.isEmpty() ? QStringLiteral("c") : format;
    const int n = int(f.size());
    bool afterHour = false;
    auto count = [&](int i, QChar ch) {
        int k = i;
        while (k < n && f[k].toLower() == ch)
            ++k;
        return k - i;
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
    for (int i = 0; i < n;) {
        QChar c = f[i];
        QChar lc = c.toLower();
        // Quoted text is copied without its quotes. An unclosed quote runs to the end of the
        // format, and i then passes n, which ends the loop.
        if (c == u'"' || c == u'\'') {
            int j = int(f.indexOf(c, i + 1));
            if (j < 0) j = n;
            out += f.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // These two are matched before the letter codes, so the m in am/pm is not read as a month.
        // The output is lower case whatever case the format used.
        if (f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (f.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        // Run length of this letter, ignoring case: "DDdd" counts 4.
        int k = count(i, lc);
        switch (lc.unicode()) {
        // c consumes a single character, so "cc" prints the full date and time twice.
        case 'c':
            out += w.dateTimeText(dt);
            i += 1;
            continue;
        // One to five d give the day, the two-digit day, the short day name, the long day name, or
        // the workstation date. Six or more give the day, long month, year and long day name. At
        // most six are consumed, so seven d print the six-d text followed by the one-d day.
        case 'd':
            if (k == 1)
                out += QString::number(d.day());
            else if (k == 2)
                out += pad(d.day(), 2);
            else if (k == 3)
                out += QString::fromUtf8(kDaysShort[d.dayOfWeek() % 7]);
            else if (k == 4)
                out += QString::fromUtf8(kDaysLong[d.dayOfWeek() % 7]);
            else if (k == 5)
                out += w.dateText(d);
            else
                out += QStringLiteral("%1 %2 %3 %4")
                           .arg(d.day())
                           .arg(QString::fromUtf8(kMonthsLong[d.month() - 1]))
                           .arg(d.year())
                           .arg(QString::fromUtf8(kDaysLong[d.dayOfWeek() % 7]));
            i += qMin(k, 6);
            break;
        case 'm':
            // Right after an hour, m and mm are minutes; mmm and longer are still month names even
            // there.
            if (afterHour && k <= 2) {
                out += k == 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            } else if (k == 1)
                out += QString::number(d.month());
            else if (k == 2)
                out += pad(d.month(), 2);
            else if (k == 3)
                out += QString::fromUtf8(kMonthsShort[d.month() - 1]);
            else
                out += QString::fromUtf8(kMonthsLong[d.month() - 1]);
            // Four or more m all give the long month name, and at most four are consumed.
            // afterHour is cleared here because continue skips the reset at the bottom of the
            // loop.
            i += qMin(k, 4);
            afterHour = false;
            continue;
        case 'y':
            // One or two y give the last two digits of the year, zero-padded. Every y in the run
            // is consumed, so yyyyy behaves like yyyy.
            out += k <= 2 ? pad(d.year() % 100, 2) : QString::number(d.year());
            i += k;
            break;
        case 'h':
            // Setting afterHour and then using continue keeps it set past the loop end. The '/',
            // ':', quoted-text and literal branches also continue, so separators between h and m
            // do not break the minute reading.
            out += k >= 2 ? pad(t.hour(), 2) : QString::number(t.hour());
            i += qMin(k, 2);
            afterHour = true;
            continue;
        // n always means minutes, whatever came before it.
        case 'n':
            out += k >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            i += qMin(k, 2);
            break;
        case 's':
            out += k >= 2 ? pad(t.second(), 2) : QString::number(t.second());
            i += qMin(k, 2);
            break;
        case 'z':
            // One or two z give the milliseconds unpadded. Three or more pad to three digits, so 7
            // ms becomes 007.
            out += k >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
            i += qMin(k, 3);
            break;
        // tt is the workstation's time text. A single t is hours and minutes, with the workstation
        // time separator in place of the colon.
        case 't':
            out +=
                k >= 2 ? w.timeText(t) : t.toString(QStringLiteral("HH:mm")).replace(u':', w.timeSeparator);
            i += qMin(k, 2);
            break;
        case '/':
            out += w.dateSeparator;
            ++i;
            continue;
        case ':':
            out += w.timeSeparator;
            ++i;
            continue;
        default:
            out += c;
            ++i;
            continue;
        }
        // Reached only by the cases that end in break (d, y, n, s, z and t), each of which ends
        // any hour context.
        afterHour = false;
    }
    return out;
}

// Copies text until a %, then reads a specifier of the form [index:][-][width][.precision]type and
// fills it from args. Arguments are consumed in order unless an index moves the position. A
// malformed specifier, a missing argument or a type mismatch goes to bad, which reports through
// convertError with the whole format in the message.
QString ScriptFormat(const QString& format, const QVector<ScriptValue>& args) {
    const WorkstationFormat& w = Workstation();
    QString out;
    int argIndex = 0;
    const int n = int(format.size());
    auto bad = [&]() -> void {
        convertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    for (int i = 0; i < n; ++i) {
        QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        // A lone % at the very end of the format has no type.
        if (++i >= n) bad();
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        // A width or precision (capped), or with capped off the index before ':'.
        auto number = [&](int* value, bool capped = true) {
            // A * takes the next argument's integer; otherwise the value is a run of digits, and a
            // run too long for qint64 becomes the maximum so that the cap still refuses it. A
            // false result means neither was present and i is unchanged. The stored value is
            // clamped to -1 .. INT_MAX, so a * width of -5 becomes -1, meaning no width.
            qint64 v;
            if (i < n && format[i] == u'*') {
                if (argIndex >= args.size()) bad();
                v = args[argIndex++].toInt();
                ++i;
            } else {
                int s = i;
                while (i < n && format[i].isDigit())
                    ++i;
                if (i == s) return false;
                bool ok;
                v = format.mid(s, i - s).toLongLong(&ok);
                if (!ok) v = std::numeric_limits<qint64>::max();
            }
            if (capped && v > kMaxTextWidth)
                convertError(QStringLiteral("Format width or precision %1 too large (at most %2)")
                                 .arg(v)
                                 .arg(kMaxTextWidth));
            *value = int(qBound(qint64(-1), v, qint64(std::numeric_limits<int>::max())));
            return true;
        };
        // An argument index is a run of digits directly followed by ':', and its digits are read
        // without the cap. Without the colon, i is rewound so the same digits are read again as
        // the width: "%3d" has width 3, while "%1:s" takes args[1]. A leading * is never an index.
        int first = -1;
        int save = i;
        if (i < n && format[i] != u'*' && number(&first, false) && i < n && format[i] == u':') {
            // Later specifiers without an index continue from this position, so "%1:s %s" uses
            // args[1] and then args[2].
            argIndex = first;
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < n && format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        number(&width);
        if (i < n && format[i] == u'.') {
            ++i;
            // A dot with nothing after it means precision 0.
            if (!number(&prec)) prec = 0;
        }
        if (i >= n) bad();
        QChar type = format[i].toLower();
        // Every specifier consumes exactly one argument, including one that carries an index.
        if (argIndex >= args.size()) bad();
        const ScriptValue& a = args[argIndex++];
        QString text;
        auto isNumber = [&]() { return a.isNumeric() || a.type() == ScriptValue::Boolean; };
        switch (type.unicode()) {
        // Only integers are accepted, and u is treated like d. The precision pads the digits, not
        // the sign, so "%.5d" of -42 gives -00042. magnitude keeps the lowest Int64 from
        // overflowing.
        case 'd':
        case 'u': {
            if (a.type() != ScriptValue::Integer) bad();
            qint64 v = a.rawInt();
            QString digits = QString::number(magnitude(v));
            if (prec > digits.size()) digits = digits.rightJustified(prec, u'0');
            text = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            if (a.type() != ScriptValue::Integer) bad();
            // Negative values print in 64-bit two's complement, so -1 gives sixteen F digits.
            text = QString::number(quint64(a.rawInt()), 16).toUpper();
            if (prec > text.size()) text = text.rightJustified(prec, u'0');
            break;
        }
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g': {
            // Booleans are accepted as numbers here, even though d and x refuse them.
            if (!isNumber()) bad();
            double v = a.toFloat();
            // One rounding with FormatFloat: halves away from zero on the decimal digits.
            if (type == u'n' || type == u'm') {
                // n and m differ from f only in the true flag passed to FixedNumberText. All three
                // default to 2 decimals, and m then adds a space and the workstation currency
                // string.
                text = FixedNumberText(v, prec < 0 ? 2 : prec, true);
                if (type == u'm') text += u' ' + w.currencyString;
            } else if (type == u'f') {
                text = FixedNumberText(v, prec < 0 ? 2 : prec, false);
            } else if (type == u'e') {
                char buf[512];
                // The precision counts significant digits, so %.*E is given one fewer fraction
                // digit; with no precision, 15 digits are used, and a precision of 0 is raised to
                // 1. For "%.3e" of 1234.5, snprintf writes 1.23E+03. The decimal separator is then
                // replaced and the exponent padded to three digits with its sign kept, giving
                // 1.23E+003.
                std::snprintf(buf, sizeof buf, "%.*E", (prec < 0 ? 15 : qMax(prec, 1)) - 1, v);
                QString s = QString::fromLatin1(buf);
                int e = int(s.indexOf(u'E'));
                QString mant = s.left(e).replace(u'.', w.decimalSeparator);
                QString ex = s.mid(e + 1);
                QChar sign = ex[0];
                QString digits = ex.mid(1).rightJustified(3, u'0');
                text = mant + u'E' + sign + digits;
            } else {
                // g passes the precision to the workstation's float text, defaulting to 15 and
                // never less than 1.
                text = w.floatText(v, prec < 0 ? 15 : qMax(prec, 1));
            }
            break;
        }
        case 's':
            // Objects, arrays and Null have no string form here. The precision cuts the text to at
            // most that many characters.
            if (a.isObject() || a.isArray() || a.isNull()) bad();
            text = a.toString();
            if (prec >= 0) text = text.left(prec);
            break;
        default:
            bad();
        }
        // The width only pads with spaces, on the right after '-' and on the left otherwise, and
        // never shortens longer text.
        if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

void InstallScriptLibrary(ScriptRuntime& lib) {
    using V = ScriptValue;
    for (const char* name : {"Classes", "SysUtils", "Dialogs", "Forms", "Controls", "StdCtrls", "ExtCtrls",
                             "Graphics", "Windows", "Messages", "Variants", "DateUtils", "StrUtils", "Math",
                             "DB", "ADODB", "Menus", "ComCtrls", "Buttons"})
        lib.addLibrary(QString::fromLatin1(name));

    lib.addConstant(QStringLiteral("True"), V(true));
    lib.addConstant(QStringLiteral("False"), V(false));
    lib.addConstant(QStringLiteral("Unassigned"), V());
    // MaxInt is the 32-bit maximum, even though the value is held as a qint64.
    lib.addConstant(QStringLiteral("MaxInt"), V(qint64(2147483647)));
    lib.addConstant(QStringLiteral("sLineBreak"), V(QStringLiteral("\r\n")));
    // Dialog types are numbered 0 to 4 in this order, which is also the index MessageDlg uses into
    // its icon and caption tables.
    const char* dlgTypes[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
    for (int i = 0; i < 5; ++i)
        lib.addConstant(QString::fromLatin1(dlgTypes[i]), V(qint64(i)));
    // Button names are numbered 0 to 11 as set ordinals. dialogButtons maps only the first seven
    // of them to dialog flags.
    const char* btns[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                          "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp",  "mbClose"};
    for (int i = 0; i < 12; ++i)
        lib.addConstant(QString::fromLatin1(btns[i]), V(qint64(i)));
    // A set value is an array of its element ordinals, the same shape that Include and Exclude
    // work with.
    auto set = [](std::initializer_list<int> l) {
        QVector<V> items;
        for (int i : l)
            items << V(qint64(i));
        return V::array(items);
    };
    lib.addConstant(QStringLiteral("mbYesNo"), set({0, 1}));
    lib.addConstant(QStringLiteral("mbYesNoCancel"), set({0, 1, 3}));
    lib.addConstant(QStringLiteral("mbOKCancel"), set({2, 3}));
    lib.addConstant(QStringLiteral("mbAbortRetryIgnore"), set({4, 5, 6}));
    const char* results[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                             "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};
    for (int i = 0; i < 11; ++i)
        lib.addConstant(QString::fromLatin1(results[i]), V(qint64(i)));

    // proc and func register routines without and with a result. varFunc also passes a bit mask of
    // by-reference parameters, where bit i stands for argument i and the routine writes it through
    // c.var(i); 0b10 therefore marks the second argument.
    auto proc = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, false, std::move(f));
    };
    auto func = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f));
    };
    auto varFunc = [&](const char* name, int mn, int mx, quint32 vars, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f), vars);
    };

    proc("print", 1, 1, [](ScriptCall& c) {
        // A Null argument prints as the word Null rather than as empty text.
        c.scripter->print(c.arg(0).isNull() ? QStringLiteral("Null") : c.arg(0).toString());
        return V();
    });
    proc("ShowMessage", 1, 1, [](ScriptCall& c) {
        Ui().showMessage(c.arg(0).toString());
        return V();
    });
    func("MessageDlg", 3, 4, [](ScriptCall& c) {
        static const MsgIcon icons[] = {MsgIcon::Warning, MsgIcon::Error, MsgIcon::Information,
                                        MsgIcon::Question, MsgIcon::None};
        static const char* captions[] = {"Warning", "Error", "Information", "Confirm"};
        // mtCustom (4) and unknown types get no icon. The caption comes from the table only for
        // the first four types; otherwise the application title is used. The dialog's result is
        // returned as an integer.
        qint64 type = c.arg(1).toInt();
        MsgIcon icon = type >= 0 && type < 5 ? icons[type] : MsgIcon::None;
        QString caption = type >= 0 && type < 4 ? QString::fromLatin1(captions[type]) : ApplicationTitle();
        return V(qint64(Ui().messageBox(c.arg(0).toString(), caption, icon, dialogButtons(c.arg(2)))));
    });
    proc("Abort", 0, 0, [](ScriptCall&) -> V { throw EAbort(); });

    func("IntToStr", 1, 1, [](ScriptCall& c) { return V(QString::number(c.arg(0).toInt())); });
    func("StrToInt", 1, 1, [](ScriptCall& c) {
        qint64 v;
        QString s = c.arg(0).toString();
        if (!strictInt(s, &v)) convertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return V(v);
    });
    func("StrToIntDef", 2, 2, [](ScriptCall& c) {
        qint64 v;
        // Any text that strictInt refuses, including an empty string, yields the default converted
        // to an integer.
        return strictInt(c.arg(0).toString(), &v) ? V(v) : V(c.arg(1).toInt());
    });
    func("FloatToStr", 1, 1, [](ScriptCall& c) { return V(Workstation().floatText(c.arg(0).toFloat())); });
    func("StrToFloat", 1, 1, [](ScriptCall& c) {
        double d = 0;
        QString s = c.arg(0).toString();
        if (!ScriptTextToFloat(s, &d))
            convertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return V(d);
    });
    func("StrToFloatDef", 2, 2, [](ScriptCall& c) {
        double d = 0;
        return ScriptTextToFloat(c.arg(0).toString(), &d) ? V(d) : V(c.arg(1).toFloat());
    });
    // On failure the variable keeps its value.
    varFunc("TryStrToInt", 2, 2, 0b10, [](ScriptCall& c) {
        qint64 v;
        if (!strictInt(c.arg(0).toString(), &v)) return V(false);
        c.var(1) = V(v);
        return V(true);
    });
    varFunc("TryStrToFloat", 2, 2, 0b10, [](ScriptCall& c) {
        double d = 0;
        if (!ScriptTextToFloat(c.arg(0).toString(), &d)) return V(false);
        c.var(1) = V(d);
        return V(true);
    });
    const char* floatFormats[] = {"ffGeneral", "ffExponent", "ffFixed", "ffNumber", "ffCurrency"};
    for (int i = 0; i < 5; ++i)
        lib.addConstant(QString::fromLatin1(floatFormats[i]), V(qint64(i)));
    // Each integer argument is clamped before the call: the format to -1..5, and the precision and
    // digits to 0..99.
    func("FloatToStrF", 4, 4, [](ScriptCall& c) {
        return V(ScriptFloatToStrF(c.arg(0).toFloat(), int(std::clamp<qint64>(c.arg(1).toInt(), -1, 5)),
                                   int(std::clamp<qint64>(c.arg(2).toInt(), 0, 99)),
                                   int(std::clamp<qint64>(c.arg(3).toInt(), 0, 99))));
    });
    // Currency holds four decimals: every currency routine rounds to them first.
    func("CurrToStr", 1, 1,
         [](ScriptCall& c) { return V(Workstation().floatText(currencyValue(c.arg(0).toFloat()))); });
    func("StrToCurr", 1, 1, [](ScriptCall& c) {
        double d = 0;
        const QString s = c.arg(0).toString();
        // The bound is the largest currency magnitude, 9223372036854775807 / 10000. Values at or
        // beyond it are refused as not valid.
        if (!ScriptTextToFloat(s, &d) || std::fabs(d) >= 922337203685477.5807)
            convertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return V(currencyValue(d));
    });
    func("FormatCurr", 2, 2, [](ScriptCall& c) {
        return V(ScriptFormatFloat(c.arg(0).toString(), currencyValue(c.arg(1).toFloat())));
    });
    // Without UseBoolStrs the Boolean's ordinal as Delphi writes it: -1 and 0.
    func("BoolToStr", 1, 2, [](ScriptCall& c) {
        const bool b = c.arg(0).toBool();
        // Only a second argument that is True switches the output to the words.
        if (c.count > 1 && c.arg(1).toBool()) return V(b ? QStringLiteral("True") : QStringLiteral("False"));
        return V(b ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    func("VarToStrDef", 2, 2, [](ScriptCall& c) {
        const V& a = c.arg(0);
        // Both Null and Empty take the default, which is converted to a string.
        return a.isNull() || a.isEmpty() ? V(c.arg(1).toString()) : V(a.toString());
    });
    proc("Sleep", 1, 1, [](ScriptCall& c) {
        const qint64 ms = c.arg(0).toInt();
        // A wait of zero or less does nothing, and a request for 90000 ms sleeps 60000.
        if (ms > 0) QThread::msleep(quint64(qMin<qint64>(ms, kMaxSleepMs)));
        return V();
    });
    func("FileExists", 1, 1, [](ScriptCall& c) {
        const QFileInfo f(c.arg(0).toString());
        // A directory with that name does not count as a file.
        return V(f.exists() && !f.isDir());
    });
    // Both path separators count, and the drive's colon.
    func("ExtractFileName", 1, 1, [](ScriptCall& c) {
        const QString s = c.arg(0).toString();
        qsizetype at = s.size();
        while (at > 0 && s[at - 1] != u'\\' && s[at - 1] != u'/' && s[at - 1] != u':')
            --at;
        return V(s.mid(at));
    });
    func("ExtractFilePath", 1, 1, [](ScriptCall& c) {
        const QString s = c.arg(0).toString();
        qsizetype at = s.size();
        while (at > 0 && s[at - 1] != u'\\' && s[at - 1] != u'/' && s[at - 1] != u':')
            --at;
        return V(s.left(at));
    });
    func("ExtractFileExt", 1, 1, [](ScriptCall& c) {
        const QString s = c.arg(0).toString();
        // Only a dot after the last separator counts, and the dot is included: x.tar.gz gives .gz,
        // while dir.d\file gives an empty string.
        for (qsizetype i = s.size() - 1; i >= 0; --i) {
            if (s[i] == u'.') return V(s.mid(i));
            if (s[i] == u'\\' || s[i] == u'/' || s[i] == u':') break;
        }
        return V(QString());
    });
    // The program's input dialog: InputBox gives the default back when the clerk cancels.
    func("InputBox", 3, 3, [](ScriptCall& c) {
        // The default seeds the edit field. inputQuery changes value in place and returns false on
        // cancel.
        QString value = c.arg(2).toString();
        if (!Ui().inputQuery(c.arg(0).toString(), c.arg(1).toString(), value, false))
            return V(c.arg(2).toString());
        return V(value);
    });
    varFunc("InputQuery", 3, 3, 0b100, [](ScriptCall& c) {
        QString value = c.arg(2).toString();
        if (!Ui().inputQuery(c.arg(0).toString(), c.arg(1).toString(), value, false)) return V(false);
        // Only a confirmed dialog writes the third, by-reference argument; on cancel the variable
        // keeps its value.
        c.var(2) = V(value);
        return V(true);
    });
    // A set variable gains or loses one element; it stays in ordinal order.
    auto changeSet = [](ScriptCall& c, bool include) {
        // An Empty variable is taken as the empty set, and any other non-array value is refused.
        const V& set = c.var(0);
        if (!set.isArray() && !set.isEmpty())
            throw ScriptRuntimeError(QStringLiteral("Incompatible types: set expected"));
        QVector<V> items = set.isArray() ? set.items() : QVector<V>();
        const V& e = c.arg(1);
        // Every element equal to e is removed first. So including an element twice leaves one
        // copy, and excluding a missing element changes nothing but the normalisation.
        items.erase(
            std::remove_if(items.begin(), items.end(), [&](const V& x) { return ScriptOps::equals(x, e); }),
            items.end());
        if (include) items << e;
        ScriptOps::normaliseSet(items);
        c.var(0) = V::array(std::move(items));
        return V();
    };
    // Both routines take the set variable as by-reference argument 0 (mask 0b1) and return no
    // result.
    lib.addRoutine(
        QStringLiteral("Include"), 2, 2, false, [changeSet](ScriptCall& c) { return changeSet(c, true); },
        0b1);
    lib.addRoutine(
        QStringLiteral("Exclude"), 2, 2, false, [changeSet](ScriptCall& c) { return changeSet(c, false); },
        0b1);
    func("IntToHex", 2, 2, [](ScriptCall& c) {
        // IntToHex(255, 4) gives 00FF. A longer value is not cut, and a length of zero or less
        // adds no padding. Negative values show all sixteen two's-complement digits.
        const qint64 digits = c.arg(1).toInt();
        if (digits > kMaxTextWidth)
            convertError(
                QStringLiteral("IntToHex length %1 too large (at most %2)").arg(digits).arg(kMaxTextWidth));
        return V(QString::number(quint64(c.arg(0).toInt()), 16).toUpper().rightJustified(int(digits), u'0'));
    });
    func("Format", 2, 2, [](ScriptCall& c) {
        // An array argument supplies the argument list, and any single non-array value is wrapped
        // as a one-element list.
        const V& a = c.arg(1);
        QVector<V> args = a.isArray() ? a.items() : QVector<V>{a};
        return V(ScriptFormat(c.arg(0).toString(), args));
    });
    func("Copy", 2, 3, [](ScriptCall& c) {
        // Positions are 1-based: Copy('abcdef', 3, 10) takes mid(2, min(10, 4)) and gives cdef. An
        // index below 1 counts as 1, and a negative count or an index past the end gives an empty
        // string. Without a count, the rest of the string is taken.
        QString s = c.arg(0).toString();
        qint64 index = c.arg(1).toInt();
        qint64 count = c.count > 2 ? c.arg(2).toInt() : qint64(s.size());
        if (index < 1) index = 1;
        if (count < 0 || index > s.size()) return V(QString());
        return V(s.mid(index - 1, qMin<qint64>(count, s.size() - index + 1)));
    });
    func("Pos", 2, 2, [](ScriptCall& c) {
        QString sub = c.arg(0).toString();
        // An empty substring is reported as not found. indexOf's -1 for a miss becomes 0, and a
        // match at the start becomes 1.
        if (sub.isEmpty()) return V(qint64(0));
        return V(qint64(c.arg(1).toString().indexOf(sub) + 1));
    });
    func("Length", 1, 1, [](ScriptCall& c) {
        // Strings are measured in UTF-16 code units and arrays count their elements. Other values
        // count the characters of their text form.
        const V& a = c.arg(0);
        if (a.isArray()) return V(qint64(a.arrayCount()));
        if (a.isString()) return V(qint64(a.rawString().size()));
        return V(qint64(a.toString().size()));
    });
    func("High", 1, 1, [](ScriptCall& c) {
        const V& a = c.arg(0);
        if (a.isString()) return V(qint64(a.rawString().size()));
        // High of a string is its length. High of an array is its low bound plus its count minus
        // one, so an empty zero-based array gives -1.
        return V(qint64(a.arrayLow() + a.arrayCount() - 1));
    });
    func("Low", 1, 1, [](ScriptCall& c) { return V(qint64(c.arg(0).isString() ? 1 : c.arg(0).arrayLow())); });
    func("Trim", 1, 1, [](ScriptCall& c) { return V(delphiTrim(c.arg(0).toString(), true, true)); });
    func("TrimLeft", 1, 1, [](ScriptCall& c) { return V(delphiTrim(c.arg(0).toString(), true, false)); });
    func("TrimRight", 1, 1, [](ScriptCall& c) { return V(delphiTrim(c.arg(0).toString(), false, true)); });
    func("UpperCase", 1, 1, [](ScriptCall& c) { return V(asciiUpper(c.arg(0).toString())); });
    func("LowerCase", 1, 1, [](ScriptCall& c) { return V(asciiLower(c.arg(0).toString())); });
    func("QuotedStr", 1, 1, [](ScriptCall& c) {
        QString s = c.arg(0).toString();
        // Each embedded quote is doubled, so it's becomes 'it''s'.
        return V(u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\'');
    });
    func("Ord", 1, 1, [](ScriptCall& c) {
        // A string must be exactly one character long. Booleans give 1 and 0, unlike BoolToStr's
        // -1.
        const V& a = c.arg(0);
        if (a.isString()) {
            if (a.rawString().size() != 1) convertError(QStringLiteral("Ord needs a single character"));
            return V(qint64(a.rawString()[0].unicode()));
        }
        if (a.type() == V::Boolean) return V(qint64(a.rawBool() ? 1 : 0));
        return V(a.toInt());
    });
    // Only the low 16 bits are kept, so Chr(65601) gives A, the same as Chr(65).
    func("Chr", 1, 1, [](ScriptCall& c) { return V(QString(QChar(char16_t(c.arg(0).toInt() & 0xFFFF)))); });
    func("Assigned", 1, 1, [](ScriptCall& c) {
        const V& a = c.arg(0);
        // True only for an object value whose wrapped object pointer is set. Null, Empty and all
        // other types give False.
        return V(a.isObject() && a.rawObject()->object != nullptr);
    });
    func("VarIsNull", 1, 1, [](ScriptCall& c) { return V(c.arg(0).isNull()); });
    func("VarIsEmpty", 1, 1, [](ScriptCall& c) { return V(c.arg(0).isEmpty()); });
    func("VarToStr", 1, 1,
         [](ScriptCall& c) { return c.arg(0).isNull() ? V(QString()) : V(c.arg(0).toString()); });
    func("Null", 0, 0, [](ScriptCall&) { return V::null(); });
    func("Integer", 1, 1, [](ScriptCall& c) { return V(c.arg(0).toInt()); });
    func("String", 1, 1, [](ScriptCall& c) { return V(c.arg(0).toString()); });
    // std::nearbyint follows the current rounding mode. In the default mode, halves go to the even
    // neighbour, so 2.5 rounds to 2 and 3.5 to 4. wholeToInt then refuses any result outside the
    // Int64 range.
    func("Round", 1, 1, [](ScriptCall& c) { return V(wholeToInt(std::nearbyint(c.arg(0).toFloat()))); });
    func("Trunc", 1, 1, [](ScriptCall& c) { return V(wholeToInt(std::trunc(c.arg(0).toFloat()))); });
    func("Int", 1, 1, [](ScriptCall& c) { return V(std::trunc(c.arg(0).toFloat())); });
    // The fraction keeps the sign of its input: -1.25 gives -0.25.
    func("Frac", 1, 1, [](ScriptCall& c) {
        double d = c.arg(0).toFloat();
        return V(d - std::trunc(d));
    });
    func("Abs", 1, 1, [](ScriptCall& c) {
        const V& a = c.arg(0);
        // The lowest Int64 has no positive twin: it stays as it is, as negation leaves it.
        if (a.isInteger()) return V(qint64(magnitude(a.rawInt())));
        return V(std::fabs(a.toFloat()));
    });
    func("Sqrt", 1, 1, [](ScriptCall& c) { return V(std::sqrt(c.arg(0).toFloat())); });

    // Date-times are serial numbers, where the whole part counts days and the fraction is the time
    // of day. Date drops the fraction with floor, and Time keeps only the fraction.
    func("Now", 0, 0, [](ScriptCall&) { return V::dateTime(DateTimeToSerial(ClockNow())); });
    func("Date", 0, 0, [](ScriptCall&) { return V::dateTime(std::floor(DateTimeToSerial(ClockNow()))); });
    func("Time", 0, 0, [](ScriptCall&) {
        double s = DateTimeToSerial(ClockNow());
        return V::dateTime(s - std::floor(s));
    });
    func("FormatDateTime", 2, 2,
         [](ScriptCall& c) { return V(ScriptFormatDateTime(c.arg(0).toString(), c.arg(1).toDateTime())); });
    func("DateToStr", 1, 1,
         [](ScriptCall& c) { return V(Workstation().dateText(serialTime(c.arg(0).toDateTime()).date())); });
    func("TimeToStr", 1, 1,
         [](ScriptCall& c) { return V(Workstation().timeText(serialTime(c.arg(0).toDateTime()).time())); });
    func("DateTimeToStr", 1, 1,
         [](ScriptCall& c) { return V(Workstation().dateTimeText(serialTime(c.arg(0).toDateTime()))); });
    func("StrToDate", 1, 1, [](ScriptCall& c) {
        bool ok = false;
        QString s = c.arg(0).toString();
        QDate d = Workstation().parseDate(s, &ok);
        if (!ok) convertError(QStringLiteral("'%1' is not a valid date").arg(s));
        // The parsed date is stored at midnight, so its serial has no fraction.
        return V::dateTime(DateTimeToSerial(QDateTime(d, QTime(0, 0))));
    });

    // Exceptions.
    ScriptClass& exc =
        lib.defineClass(QStringLiteral("Exception"), {}, &ScriptExceptionObject::staticMetaObject);
    Q_UNUSED(exc);
    // Pairs of child and parent class names. Each parent is listed before any child that names it.
    const char* hierarchy[][2] = {{"EAbort", "Exception"},
                                  {"EConvertError", "Exception"},
                                  {"EVariantError", "Exception"},
                                  {"EVariantTypeCastError", "EVariantError"},
                                  {"EVariantInvalidOpError", "EVariantError"},
                                  {"EVariantBadIndexError", "EVariantError"},
                                  {"EIntError", "Exception"},
                                  {"EDivByZero", "EIntError"},
                                  {"ERangeError", "EIntError"},
                                  {"EMathError", "Exception"},
                                  {"EZeroDivide", "EMathError"},
                                  {"EInvalidOp", "EMathError"},
                                  {"EInvalidCast", "Exception"},
                                  {"EAccessViolation", "Exception"},
                                  {"EStackOverflow", "Exception"},
                                  {"EListError", "Exception"},
                                  {"EStringListError", "EListError"},
                                  {"EStreamError", "Exception"},
                                  {"EFOpenError", "EStreamError"},
                                  {"EFCreateError", "EStreamError"}};
    for (auto& h : hierarchy)
        lib.defineClass(QString::fromLatin1(h[0]), QString::fromLatin1(h[1]));
    // Covers Exception plus the twenty names listed above, all of which were just defined, so
    // findClass finds each one. Create and CreateFmt capture their own class, so an object made by
    // EConvertError.Create carries EConvertError rather than Exception.
    for (auto& name : QStringList{QStringLiteral("Exception")} + [&] {
             QStringList l;
             for (auto& h : hierarchy)
                 l << QString::fromLatin1(h[0]);
             return l;
         }()) {
        ScriptClass* cls = lib.findClass(name);
        cls->addClassMethod(QStringLiteral("Create"), 1, 1, [cls](ScriptCall& c) {
            return V::object(new ScriptExceptionObject(c.arg(0).toString()), true, cls);
        });
        cls->addClassMethod(QStringLiteral("CreateFmt"), 2, 2, [cls](ScriptCall& c) {
            const V& a = c.arg(1);
            // The second argument is handled as Format handles it: an array is the argument list,
            // and anything else is a single argument.
            QString m = ScriptFormat(c.arg(0).toString(), a.isArray() ? a.items() : QVector<V>{a});
            return V::object(new ScriptExceptionObject(m), true, cls);
        });
    }

    // TStringList.
    ScriptClass& sl = lib.defineClass(QStringLiteral("TStringList"), {}, &ScriptStringList::staticMetaObject);
    // Create takes no message argument, unlike the exception classes above.
    sl.addClassMethod(QStringLiteral("Create"), 0, 0,
                      [](ScriptCall&) { return V::object(new ScriptStringList, true); });
    sl.addMethod(QStringLiteral("Add"), 1, 1,
                 [](ScriptCall& c) { return V(qint64(stringList(c)->add(c.arg(0).toString()))); });
    sl.addMethod(QStringLiteral("Insert"), 2, 2, [](ScriptCall& c) {
        stringList(c)->insert(int(c.arg(0).toInt()), c.arg(1).toString());
        return V();
    });
    sl.addMethod(QStringLiteral("Delete"), 1, 1, [](ScriptCall& c) {
        stringList(c)->remove(int(c.arg(0).toInt()));
        return V();
    });
    sl.addMethod(QStringLiteral("Clear"), 0, 0, [](ScriptCall& c) {
        stringList(c)->items.clear();
        return V();
    });
    sl.addMethod(QStringLiteral("Sort"), 0, 0, [](ScriptCall& c) {
        stringList(c)->sort();
        return V();
    });
    sl.addMethod(QStringLiteral("IndexOf"), 1, 1,
                 [](ScriptCall& c) { return V(qint64(stringList(c)->indexOf(c.arg(0).toString()))); });
    sl.addProperty(QStringLiteral("Count"),
                   [](ScriptCall& c) { return V(qint64(stringList(c)->items.size())); });
    sl.addProperty(
        QStringLiteral("Text"), [](ScriptCall& c) { return V(stringList(c)->text()); },
        [](ScriptCall& c) {
            stringList(c)->setText(c.arg(0).toString());
            return V();
        });
    sl.addProperty(
        QStringLiteral("CommaText"), [](ScriptCall& c) { return V(stringList(c)->commaText()); },
        [](ScriptCall& c) {
            stringList(c)->setCommaText(c.arg(0).toString());
            return V();
        });
    sl.addProperty(
        QStringLiteral("Sorted"), [](ScriptCall& c) { return V(stringList(c)->sorted); },
        [](ScriptCall& c) {
            stringList(c)->setSorted(c.arg(0).toBool());
            return V();
        });
    sl.addIndexedProperty(
        QStringLiteral("Strings"), 1,
        [](ScriptCall& c) { return V(stringList(c)->at(int(c.arg(0).toInt()))); },
        [](ScriptCall& c) {
            stringList(c)->set(int(c.arg(0).toInt()), c.arg(1).toString());
            return V();
        },
        true);
    sl.addIndexedProperty(
        QStringLiteral("Values"), 1,
        [](ScriptCall& c) { return V(stringList(c)->value(c.arg(0).toString())); },
        [](ScriptCall& c) {
            stringList(c)->setValue(c.arg(0).toString(), c.arg(1).toString());
            return V();
        });
    sl.addIndexedProperty(QStringLiteral("Names"), 1,
                          [](ScriptCall& c) { return V(stringList(c)->nameAt(int(c.arg(0).toInt()))); });
    sl.addIndexedProperty(QStringLiteral("ValueFromIndex"), 1, [](ScriptCall& c) {
        return V(stringList(c)->valueFromIndex(int(c.arg(0).toInt())));
    });
    sl.addMethod(QStringLiteral("IndexOfName"), 1, 1,
                 [](ScriptCall& c) { return V(qint64(stringList(c)->indexOfName(c.arg(0).toString()))); });
    sl.addMethod(
        QStringLiteral("Find"), 2, 2,
        [](ScriptCall& c) {
            // The value in at is written back to the by-reference second argument (mask 0b10)
            // whether or not the string was found.
            int at = 0;
            const bool found = stringList(c)->find(c.arg(0).toString(), at);
            c.var(1) = V(qint64(at));
            return V(found);
        },
        0b10);
    // dupIgnore, dupAccept and dupError are 0, 1 and 2, which are the only values the Duplicates
    // setter accepts.
    const char* dupNames[] = {"dupIgnore", "dupAccept", "dupError"};
    for (int i = 0; i < 3; ++i)
        lib.addConstant(QString::fromLatin1(dupNames[i]), V(qint64(i)));
    sl.addProperty(
        QStringLiteral("Duplicates"), [](ScriptCall& c) { return V(qint64(stringList(c)->duplicates)); },
        [](ScriptCall& c) {
            const qint64 d = c.arg(0).toInt();
            // Values outside 0..2 are refused before the cast to the enum.
            if (d < 0 || d > 2) throw ScriptRuntimeError(QStringLiteral("Invalid property value"));
            stringList(c)->duplicates = ScriptStringList::Duplicates(d);
            return V();
        });
    // Delimiter and QuoteChar are one character each, as Char properties are.
    auto oneChar = [](ScriptCall& c) {
        // Empty text and longer strings are both refused, so these properties always hold exactly
        // one character.
        const QString s = c.arg(0).toString();
        if (s.size() != 1)
            throw ScriptRuntimeError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
        return s[0];
    };
    sl.addProperty(
        QStringLiteral("Delimiter"), [](ScriptCall& c) { return V(QString(stringList(c)->delimiter)); },
        [oneChar](ScriptCall& c) {
            stringList(c)->delimiter = oneChar(c);
            return V();
        });
    sl.addProperty(
        QStringLiteral("QuoteChar"), [](ScriptCall& c) { return V(QString(stringList(c)->quoteChar)); },
        [oneChar](ScriptCall& c) {
            stringList(c)->quoteChar = oneChar(c);
            return V();
        });
    sl.addProperty(
        QStringLiteral("StrictDelimiter"), [](ScriptCall& c) { return V(stringList(c)->strictDelimiter); },
        [](ScriptCall& c) {
            stringList(c)->strictDelimiter = c.arg(0).toBool();
            return V();
        });
    sl.addProperty(
        QStringLiteral("DelimitedText"), [](ScriptCall& c) { return V(stringList(c)->delimitedText()); },
        [](ScriptCall& c) {
            stringList(c)->setDelimitedText(c.arg(0).toString());
            return V();
        });
    sl.addMethod(QStringLiteral("LoadFromFile"), 1, 1, [](ScriptCall& c) {
        stringList(c)->loadFromFile(c.arg(0).toString());
        return V();
    });
    sl.addMethod(QStringLiteral("SaveToFile"), 1, 1, [](ScriptCall& c) {
        stringList(c)->saveToFile(c.arg(0).toString());
        return V();
    });
    InstallTextRoutines(lib);
    InstallDateRoutines(lib);
    InstallMathRoutines(lib);
    Q_UNUSED(fn);
}
