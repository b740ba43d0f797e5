// String routines of the script library: editing in place, replacing, comparing, the Ansi
// (Turkish) case rules and FormatFloat.
#include "ScriptLibraryParts.h"
#include "ScriptNumberText.h"
#include "ScriptRuntime.h"
#include "TurkishText.h"

#include <algorithm>

using namespace ScriptLibraryDetail;

namespace ScriptLibraryDetail {
// Throws ERangeError before any string or array of the given length is built, so an oversized
// SetLength, StringOfChar or DupeString fails as a script error instead of attempting the
// allocation.
void checkLength(const char* routine, qint64 length) {
    if (length > kMaxLength)
        throw ScriptRuntimeError(QStringLiteral("%1 length %2 too large (at most %3)")
                                     .arg(QLatin1String(routine))
                                     .arg(length)
                                     .arg(kMaxLength),
                                 QStringLiteral("ERangeError"));
}

// Turns a set argument into a bit mask: each element with ordinal 0 to 63 sets that bit and any
// other element is dropped, while a non-array is taken as the mask itself. For example
// [rfReplaceAll, rfIgnoreCase] holds 0 and 1 and gives 0b11.
quint64 setBits(const ScriptValue& v) {
    if (!v.isArray()) return quint64(v.toInt());
    quint64 bits = 0;
    for (const ScriptValue& e : v.items()) {
        const qint64 o = e.toInt();
        if (o >= 0 && o < 64) bits |= quint64(1) << o;
    }
    return bits;
}
} // namespace ScriptLibraryDetail

namespace {
using V = ScriptValue;

int sign(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Delphi's CompareStr and CompareText: the difference of the first characters that differ,
// else of the lengths.
qint64 ordinalDifference(const QString& a, const QString& b, bool ignoreAsciiCase) {
    // Only a to z fold, to upper case, so CompareText('abc', 'ABD') is 'C' - 'D' = -1, 'ab'
    // against 'abc' gives -1 from the lengths, and accented letters compare by their code units.
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (ignoreAsciiCase) {
            if (x >= u'a' && x <= u'z') x -= 32;
            if (y >= u'a' && y <= u'z') y -= 32;
        }
        if (x != y) return qint64(x) - qint64(y);
    }
    return qint64(a.size()) - qint64(b.size());
}

// SetLength of one level: an array keeps its elements and fills new ones with its element's
// default; anything else is a string.
void resize(ScriptValue& v, const ScriptCall& c, int dim) {
    // Negative lengths count as 0. dim is the argument that sizes this level: SetLength(a, 2, 3)
    // gives a two elements from argument 1, then each of those three from argument 2.
    const qint64 n = qMax<qint64>(0, c.arg(dim).toInt());
    checkLength("SetLength", n);
    if (!v.isArray()) {
        // New characters are blanks: a string never holds what was in memory before.
        QString s = v.toString();
        s.resize(qsizetype(n), u' ');
        v = V(std::move(s));
        return;
    }
    // v.resize detaches the array first, so another variable sharing it keeps its old length.
    v.resize(qsizetype(n));
    if (dim + 1 < c.count)
        for (qsizetype i = 0; i < n; ++i)
            resize(v.at(v.arrayLow() + i), c, dim + 1);
}
} // namespace

void InstallTextRoutines(ScriptRuntime& lib) {
    // Both helpers register with the runtime; proc's vars is a bit mask of the arguments the
    // routine writes back through c.var, bit 0 for Delete's string and bit 1 for Insert's.
    auto proc = [&](const char* name, int mn, int mx, quint32 vars, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, false, std::move(f), vars);
    };
    auto func = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f));
    };
    // The constants are set-element ordinals, not masks: setBits maps rfReplaceAll to bit 1 and
    // rfIgnoreCase to bit 2, which StringReplace tests.
    lib.addConstant(QStringLiteral("rfReplaceAll"), V(qint64(0)));
    lib.addConstant(QStringLiteral("rfIgnoreCase"), V(qint64(1)));

    proc("Delete", 3, 3, 0b1, [](ScriptCall& c) {
        QString s = c.var(0).toString();
        const qint64 index = c.arg(1).toInt(), count = c.arg(2).toInt();
        // Index counts from 1; an index outside the text or a count below 1 leaves it unchanged,
        // and the count is cut to the tail: Delete on 'hello' at 4 with count 10 removes 2
        // characters, leaving 'hel'.
        if (index >= 1 && index <= s.size() && count > 0)
            s.remove(index - 1, qMin<qint64>(count, s.size() - index + 1));
        c.var(0) = V(std::move(s));
        return V();
    });
    proc("Insert", 3, 3, 0b10, [](ScriptCall& c) {
        QString s = c.var(1).toString();
        // The position is clamped to 1 .. length + 1, so 0 inserts in front and any index past the
        // end appends.
        const qint64 index = qBound<qint64>(1, c.arg(2).toInt(), s.size() + 1);
        s.insert(index - 1, c.arg(0).toString());
        c.var(1) = V(std::move(s));
        return V();
    });
    proc("SetLength", 2, -1, 0b1, [](ScriptCall& c) {
        resize(c.var(0), c, 1);
        return V();
    });
    func("StringOfChar", 2, 2, [](ScriptCall& c) {
        const QString ch = c.arg(0).toString();
        const qint64 n = c.arg(1).toInt();
        checkLength("StringOfChar", n);
        // Only the first character of the argument is repeated.
        if (n <= 0 || ch.isEmpty()) return V(QString());
        return V(QString(qsizetype(n), ch[0]));
    });
    func("StringReplace", 4, 4, [](ScriptCall& c) {
        const QString s = c.arg(0).toString(), from = c.arg(1).toString(), to = c.arg(2).toString();
        const quint64 flags = setBits(c.arg(3));
        const bool all = flags & 1, ignoreCase = flags & 2;
        // With rfReplaceAll an empty needle would match again at the same position forever, since
        // at would never advance.
        if (from.isEmpty()) return V(s);
        // Turkish upper case keeps every character in place, so positions carry over.
        const QString hay = ignoreCase ? TurkishUpper(s) : s;
        const QString needle = ignoreCase ? TurkishUpper(from) : from;
        QString out;
        qsizetype at = 0;
        while (true) {
            const qsizetype k = hay.indexOf(needle, at);
            if (k < 0) break;
            // Pieces are copied from s, not hay, so text outside the matches keeps its own case
            // under rfIgnoreCase.
            out += QStringView(s).mid(at, k - at);
            out += to;
            // Replacing 'a' by 'xy' in 'banana' with rfReplaceAll matches at 1, 3 and 5 and gives
            // 'bxynxynxy'; without it only the first match is replaced, giving 'bxynana'.
            at = k + needle.size();
            if (!all) break;
        }
        out += QStringView(s).mid(at);
        return V(std::move(out));
    });
    func("CompareStr", 2, 2,
         [](ScriptCall& c) { return V(ordinalDifference(c.arg(0).toString(), c.arg(1).toString(), false)); });
    func("CompareText", 2, 2,
         [](ScriptCall& c) { return V(ordinalDifference(c.arg(0).toString(), c.arg(1).toString(), true)); });
    func("AnsiUpperCase", 1, 1, [](ScriptCall& c) { return V(TurkishUpper(c.arg(0).toString())); });
    func("AnsiLowerCase", 1, 1, [](ScriptCall& c) { return V(TurkishLower(c.arg(0).toString())); });
    func("AnsiCompareText", 2, 2, [](ScriptCall& c) {
        // sign reduces the sort-key comparison to -1, 0 or 1.
        return V(
            qint64(sign(TurkishSortKey(c.arg(0).toString()).compare(TurkishSortKey(c.arg(1).toString())))));
    });
    func("FormatFloat", 2, 2,
         [](ScriptCall& c) { return V(ScriptFormatFloat(c.arg(0).toString(), c.arg(1).toFloat())); });
    // Positions from 1; an offset outside the text finds nothing.
    func("PosEx", 2, 3, [](ScriptCall& c) {
        const QString sub = c.arg(0).toString(), s = c.arg(1).toString();
        const qint64 offset = c.count > 2 ? c.arg(2).toInt() : 1;
        if (sub.isEmpty() || offset < 1 || offset > s.size()) return V(qint64(0));
        // indexOf gives -1 when there is no match, so the +1 returns 0 then; PosEx('b', 'abc', 2)
        // starts at index 1 and gives 2.
        return V(qint64(s.indexOf(sub, qsizetype(offset - 1)) + 1));
    });
    func("AnsiPos", 2, 2, [](ScriptCall& c) {
        const QString sub = c.arg(0).toString();
        // An empty substring is reported as not found rather than at position 1.
        if (sub.isEmpty()) return V(qint64(0));
        return V(qint64(c.arg(1).toString().indexOf(sub) + 1));
    });
    func("LeftStr", 2, 2, [](ScriptCall& c) {
        const qint64 n = c.arg(1).toInt();
        // left returns the whole text when n exceeds its length.
        return V(n <= 0 ? QString() : c.arg(0).toString().left(qsizetype(n)));
    });
    func("RightStr", 2, 2, [](ScriptCall& c) {
        const qint64 n = c.arg(1).toInt();
        return V(n <= 0 ? QString() : c.arg(0).toString().right(qsizetype(n)));
    });
    func("MidStr", 3, 3, [](ScriptCall& c) {
        const QString s = c.arg(0).toString();
        // A start below 1 counts as 1 and the count is capped at the length, which mid treats as
        // the rest of the text: MidStr('hello', 2, 100) is 'ello'.
        const qint64 from = qMax<qint64>(1, c.arg(1).toInt()), n = c.arg(2).toInt();
        if (n <= 0 || from > s.size()) return V(QString());
        return V(s.mid(qsizetype(from - 1), qsizetype(qMin<qint64>(n, s.size()))));
    });
    // SameText as CompareText: ASCII letters without case; AnsiSameText by the Turkish rules.
    func("SameText", 2, 2, [](ScriptCall& c) {
        return V(ordinalDifference(c.arg(0).toString(), c.arg(1).toString(), true) == 0);
    });
    func("AnsiSameText", 2, 2, [](ScriptCall& c) {
        return V(TurkishSortKey(c.arg(0).toString()) == TurkishSortKey(c.arg(1).toString()));
    });
    func("AnsiReplaceStr", 3, 3, [](ScriptCall& c) {
        const QString from = c.arg(1).toString();
        QString s = c.arg(0).toString();
        // Case-sensitive and every occurrence; an empty pattern leaves the text unchanged.
        if (!from.isEmpty()) s.replace(from, c.arg(2).toString());
        return V(std::move(s));
    });
    // In the Turkish alphabet; letters alike but for case put the lower-case one first.
    func("AnsiCompareStr", 2, 2, [](ScriptCall& c) {
        const QString a = c.arg(0).toString(), b = c.arg(1).toString();
        const int byLetters = sign(TurkishSortKey(a).compare(TurkishSortKey(b)));
        if (byLetters) return V(qint64(byLetters));
        // Reached only when the Turkish keys tie; the first code unit that differs decides, lower
        // case first, so 'a' against 'A' gives -1.
        for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a[i] != b[i]) return V(qint64(a[i].isLower() ? -1 : 1));
        // Equal up to the shorter length, so the shorter text comes first.
        return V(qint64(sign(int(a.size() - b.size()))));
    });
    func("AnsiQuotedStr", 2, 2, [](ScriptCall& c) {
        const QString q = c.arg(1).toString();
        // Only the first character of the quote argument is used; an empty one returns the text
        // unquoted.
        if (q.isEmpty()) return V(c.arg(0).toString());
        QString out(q[0]);
        for (QChar ch : c.arg(0).toString()) {
            // The quote character is doubled inside: "it's" quoted with ' becomes 'it''s'.
            if (ch == q[0]) out += ch;
            out += ch;
        }
        return V(out + q[0]);
    });
    func("DupeString", 2, 2, [](ScriptCall& c) {
        const QString s = c.arg(0).toString();
        const qint64 n = c.arg(1).toInt();
        if (n <= 0 || s.isEmpty()) return V(QString());
        // The total length is checked before repeated allocates it.
        checkLength("DupeString", n * qint64(s.size()));
        return V(s.repeated(qsizetype(n)));
    });
    func("ReverseString", 1, 1, [](ScriptCall& c) {
        QString s = c.arg(0).toString();
        // Reverses the UTF-16 code units in place.
        std::reverse(s.begin(), s.end());
        return V(std::move(s));
    });
}
