// Number routines of the script library: Max and Min, powers and Delphi's random generator.
#include "ScriptLibraryParts.h"
#include "ScriptRuntime.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {
using V = ScriptValue;

// Delphi's generator: the same sequence from the same seed, Randomize seeding it from the clock.
quint32 g_randSeed = 0;

quint32 nextSeed() {
    g_randSeed = g_randSeed * 134775813u + 1u;
    return g_randSeed;
}

// 0 <= result < range.
qint64 randomBelow(qint64 range) {
    if (range <= 0) return 0;
    if (range <= qint64(0xFFFFFFFF)) return qint64((quint64(nextSeed()) * quint64(range)) >> 32);
    const quint64 wide = quint64(nextSeed()) << 32 | nextSeed();
    return qint64(wide % quint64(range));
}

// Integers stay integers; with a float either way the result is a float.
V pick(const ScriptCall& c, bool greater) {
    const V& a = c.arg(0);
    const V& b = c.arg(1);
    if (a.isInteger() && b.isInteger())
        return greater ? V(qMax(a.rawInt(), b.rawInt())) : V(qMin(a.rawInt(), b.rawInt()));
    const double x = a.toFloat(), y = b.toFloat();
    return V(greater ? (x > y ? x : y) : (x < y ? x : y));
}

V checked(double r) {
    if (std::isnan(r))
        throw ScriptRuntimeError(QStringLiteral("Invalid floating point operation"),
                                 QStringLiteral("EInvalidOp"));
    return V(r);
}

V whole(double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw ScriptRuntimeError(QStringLiteral("Invalid floating point operation"),
                                 QStringLiteral("EInvalidOp"));
    return V(qint64(d));
}

// value rounded to a multiple of 10^digit; a negative digit scales by a whole power of ten,
// which is exact where 10^digit is not.
template <class Round> double toPowerOfTen(double value, qint64 digit, Round round) {
    digit = std::clamp<qint64>(digit, -20, 20);
    const double scale = std::pow(10.0, double(digit < 0 ? -digit : digit));
    return digit < 0 ? round(value * scale) / scale : round(value / scale) * scale;
}
} // namespace

void InstallMathRoutines(ScriptRuntime& lib) {
    auto func = [&](const char* name, int mn, int mx, ScriptFunction f) {
        lib.addRoutine(QString::fromLatin1(name), mn, mx, true, std::move(f));
    };
    func("Max", 2, 2, [](ScriptCall& c) { return pick(c, true); });
    func("Min", 2, 2, [](ScriptCall& c) { return pick(c, false); });
    func("Power", 2, 2, [](ScriptCall& c) {
        const double base = c.arg(0).toFloat(), exponent = c.arg(1).toFloat();
        if (exponent == 0) return V(1.0);
        return checked(std::pow(base, exponent));
    });
    func("IntPower", 2, 2,
         [](ScriptCall& c) { return checked(std::pow(c.arg(0).toFloat(), double(c.arg(1).toInt()))); });
    func("Random", 0, 1, [](ScriptCall& c) {
        if (c.count == 0) return V(double(nextSeed()) / 4294967296.0);
        return V(randomBelow(c.arg(0).toInt()));
    });
    // From the lower of the two up to, not including, the higher.
    func("RandomRange", 2, 2, [](ScriptCall& c) {
        const qint64 a = c.arg(0).toInt(), b = c.arg(1).toInt();
        return V(qMin(a, b) + randomBelow(qint64(quint64(qMax(a, b)) - quint64(qMin(a, b)))));
    });
    lib.addRoutine(QStringLiteral("Randomize"), 0, 0, false, [](ScriptCall&) {
        g_randSeed = quint32(QDateTime::currentMSecsSinceEpoch());
        return V();
    });
    func("Pi", 0, 0, [](ScriptCall&) { return V(M_PI); });
    func("Exp", 1, 1, [](ScriptCall& c) { return checked(std::exp(c.arg(0).toFloat())); });
    func("Ln", 1, 1, [](ScriptCall& c) {
        const double x = c.arg(0).toFloat();
        if (x <= 0)
            throw ScriptRuntimeError(QStringLiteral("Invalid floating point operation"),
                                     QStringLiteral("EInvalidOp"));
        return V(std::log(x));
    });
    func("Ceil", 1, 1, [](ScriptCall& c) { return whole(std::ceil(c.arg(0).toFloat())); });
    func("Floor", 1, 1, [](ScriptCall& c) { return whole(std::floor(c.arg(0).toFloat())); });
    // RoundTo rounds halves to even as Round does; SimpleRoundTo halves away from zero. Both to
    // 10^digit, two decimals by default.
    func("RoundTo", 1, 2, [](ScriptCall& c) {
        return V(toPowerOfTen(c.arg(0).toFloat(), c.count > 1 ? c.arg(1).toInt() : -2,
                              [](double x) { return std::nearbyint(x); }));
    });
    func("SimpleRoundTo", 1, 2, [](ScriptCall& c) {
        return V(toPowerOfTen(c.arg(0).toFloat(), c.count > 1 ? c.arg(1).toInt() : -2,
                              [](double x) { return x < 0 ? std::trunc(x - 0.5) : std::trunc(x + 0.5); }));
    });
    func("Odd", 1, 1, [](ScriptCall& c) { return V((c.arg(0).toInt() & 1) != 0); });
    // An ordinal's neighbour: characters stay characters, Booleans Booleans.
    auto step = [](const V& a, int by) {
        if (a.isString()) {
            if (a.rawString().size() != 1) throw ScriptRuntimeError(QStringLiteral("Ordinal type required"));
            return V(QString(QChar(char16_t(a.rawString()[0].unicode() + by))));
        }
        if (a.type() == V::Boolean) return V(!a.rawBool());
        return V(qint64(quint64(a.toInt()) + quint64(qint64(by))));
    };
    func("Succ", 1, 1, [step](ScriptCall& c) { return step(c.arg(0), 1); });
    func("Pred", 1, 1, [step](ScriptCall& c) { return step(c.arg(0), -1); });
}
