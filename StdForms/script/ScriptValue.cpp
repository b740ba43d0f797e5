/*
 * Implements ScriptValue, the tagged value scripts compute with, and the ScriptOps operators over
 * it. Strings live inside the value, while objects and arrays sit in boxes counted by refs and
 * shared by copies. copyFrom and release keep those counts, and the array calls that change
 * contents call detach first, so a shared array is copied before it changes. The to* conversions
 * treat Boolean True as -1 and round doubles half to even, and they throw ScriptRuntimeError with
 * the matching exception class name. The operators pass Null through, join text, treat two arrays
 * as sets and otherwise promote both sides through Num; compare and equals also drive normaliseSet
 * and contains.
 */
#include "ScriptValue.h"

#include "Clock.h"
#include "ScriptError.h"
#include "WorkstationFormat.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

// Only an owned object that is still present is deleted; a box wrapping a borrowed object leaves
// it to its owner.
ScriptObjectBox::~ScriptObjectBox() {
    if (owned && object) delete object.data();
}

// Each call makes a new box; copies of the returned value then share it through refs.
ScriptValue ScriptValue::object(QObject* obj, bool owned, ScriptClass* cls) {
    ScriptValue v;
    v.m_type = Object;
    v.m_obj = new ScriptObjectBox;
    v.m_obj->object = obj;
    v.m_obj->owned = owned;
    v.m_obj->cls = cls;
    return v;
}

// low is the index of the first element, and fill is the value resize gives to new elements.
ScriptValue ScriptValue::array(QVector<ScriptValue> items, qint64 low, const ScriptValue& fill) {
    ScriptValue v;
    v.m_type = Array;
    v.m_arr = new ScriptArrayBox;
    v.m_arr->low = low;
    v.m_arr->items = std::move(items);
    v.m_arr->fill = fill;
    return v;
}

// A record is an array whose box also carries the field layout; variantTypeName reports it as
// Record, and copies share and detach it as any array.
ScriptValue ScriptValue::record(std::shared_ptr<const ScriptRecordType> type, QVector<ScriptValue> fields) {
    ScriptValue v = array(std::move(fields));
    v.m_arr->record = std::move(type);
    return v;
}

const ScriptRecordType* ScriptValue::recordType() const {
    return m_type == Array ? m_arr->record.get() : nullptr;
}

// Reads o by this value's own type tag, so the tag must already equal o's; a string is constructed
// in place in the inline storage, while a box only gains a reference.
void ScriptValue::copyFrom(const ScriptValue& o) {
    switch (m_type) {
    case String:
        new (m_str) QString(o.rawString());
        break;
    case Object:
        m_obj = o.m_obj;
        ++m_obj->refs;
        break;
    case Array:
        m_arr = o.m_arr;
        ++m_arr->refs;
        break;
    default:
        m_int = o.m_int;
    }
}

// Drops this value's share of a box, deleting the box with the last share, then marks the value
// Empty, so a second call does nothing.
void ScriptValue::release() {
    switch (m_type) {
    case String:
        rawString().~QString();
        break;
    case Object:
        if (--m_obj->refs == 0) delete m_obj;
        break;
    case Array:
        if (--m_arr->refs == 0) delete m_arr;
        break;
    default:
        break;
    }
    m_type = Empty;
}

// These are the type names castError puts in its message, e.g. "Could not convert variant of type
// (String) into type (Integer)".
QString ScriptValue::variantTypeName() const {
    switch (m_type) {
    case Empty:
        return QStringLiteral("Empty");
    case Null:
        return QStringLiteral("Null");
    case Integer:
        return QStringLiteral("Integer");
    case Float:
        return QStringLiteral("Double");
    case Boolean:
        return QStringLiteral("Boolean");
    case DateTime:
        return QStringLiteral("Date");
    case String:
        return QStringLiteral("String");
    case Object:
        return QStringLiteral("Object");
    case Array:
        return m_arr->record ? QStringLiteral("Record") : QStringLiteral("Array");
    }
    return {};
}

void ScriptValue::castError(const char* target) const {
    throw ScriptRuntimeError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                 .arg(variantTypeName(), QLatin1String(target)),
                             QStringLiteral("EVariantTypeCastError"));
}

namespace {
// Banker's rounding, as Delphi's variant conversion of a double to an integer.
qint64 roundEven(double d, bool* ok) {
    // std::nearbyint rounds halves to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    double r = std::nearbyint(d);
    *ok = std::isfinite(r) && r >= -9.2e18 && r <= 9.2e18;
    return *ok ? qint64(r) : 0;
}

bool parseInteger(const QString& s, qint64* out) {
    // Whitespace is trimmed; '$' marks hexadecimal, so '$FF' is 255 and '-$10' is -16, and any
    // other text must be a decimal integer.
    QString t = s.trimmed();
    bool ok = false;
    if (t.startsWith(u'$'))
        *out = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("-$")))
        *out = -t.mid(2).toLongLong(&ok, 16);
    else
        *out = t.toLongLong(&ok, 10);
    return ok;
}

bool parseNumber(const QString& s, double* out) {
    bool ok = false;
    double d = Workstation().parseFloat(s.trimmed(), &ok);
    if (!ok) d = s.trimmed().toDouble(&ok);
    if (ok) *out = d;
    return ok;
}
} // namespace

// Whole-number text is read exactly before any double parse, so '9007199254740993' keeps its last
// digit; other numeric text rounds half to even, '2.5' giving 2, and True gives -1.
qint64 ScriptValue::toInt() const {
    bool ok = true;
    switch (m_type) {
    case Empty:
        return 0;
    case Integer:
        return m_int;
    case Boolean:
        return m_bool ? -1 : 0;
    case Float:
    case DateTime: {
        qint64 r = roundEven(m_float, &ok);
        if (ok) return r;
        break;
    }
    case String: {
        qint64 i;
        if (parseInteger(rawString(), &i)) return i;
        double d;
        if (parseNumber(rawString(), &d)) {
            qint64 r = roundEven(d, &ok);
            if (ok) return r;
        }
        break;
    }
    default:
        break;
    }
    castError("Integer");
}

// Boolean matches toInt, True being -1.0; text must parse as a number or castError throws.
double ScriptValue::toFloat() const {
    switch (m_type) {
    case Empty:
        return 0;
    case Integer:
        return double(m_int);
    case Boolean:
        return m_bool ? -1 : 0;
    case Float:
    case DateTime:
        return m_float;
    case String: {
        double d;
        if (parseNumber(rawString(), &d)) return d;
        break;
    }
    default:
        break;
    }
    castError("Double");
}

double ScriptValue::toDateTime() const {
    // Text is tried as a date, as a date and a time separated by blanks, or as a time alone, which
    // lands on day zero of the serial scale; three or more parts, or parts that fail to parse,
    // raise the cast error.
    if (m_type == String) {
        const WorkstationFormat& w = Workstation();
        QString t = rawString().trimmed();
        bool ok = false;
        QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            QDate d = w.parseDate(parts[0], &ok);
            if (ok) {
                QTime tm(0, 0);
                if (parts.size() == 2) tm = w.parseTime(parts[1], &ok);
                if (ok && parts.size() <= 2) return DateTimeToSerial(QDateTime(d, tm));
            }
            if (parts.size() == 1) {
                QTime tm = w.parseTime(parts[0], &ok);
                if (ok) return DateTimeToSerial(QDateTime(QDate(1899, 12, 30), tm));
            }
        }
        castError("Date");
    }
    // Null and every type from String on in the enum cannot become a date; the numeric types are
    // taken as serial day counts through toFloat.
    if (m_type == Null || m_type >= String) castError("Date");
    return toFloat();
}

bool ScriptValue::toBool() const {
    switch (m_type) {
    case Empty:
        return false;
    case Integer:
        return m_int != 0;
    case Boolean:
        return m_bool;
    case Float:
    case DateTime:
        return m_float != 0;
    case String: {
        const QString& s = rawString();
        // 'true' and 'false' match in any case; other text counts as its number, non-zero being
        // true.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        double d;
        if (parseNumber(s, &d)) return d != 0;
        break;
    }
    default:
        break;
    }
    castError("Boolean");
}

QString ScriptValue::toString() const {
    switch (m_type) {
    case Empty:
        return QString();
    case Integer:
        return QString::number(m_int);
    case Boolean:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Float:
        // Floats and dates are written in the workstation's number and date formats.
        return Workstation().floatText(m_float);
    case DateTime:
        return Workstation().dateTimeText(SerialToDateTime(m_float));
    case String:
        return rawString();
    default:
        break;
    }
    castError("String");
}

// Empty stands for nil and gives nullptr; any other non-object throws EInvalidCast.
QObject* ScriptValue::toObject() const {
    if (m_type == Object) return m_obj->object.data();
    if (m_type == Empty) return nullptr;
    throw ScriptRuntimeError(
        QStringLiteral("Invalid class typecast: %1 is not an object").arg(variantTypeName()),
        QStringLiteral("EInvalidCast"));
}

qint64 ScriptValue::arrayLow() const {
    return m_type == Array ? m_arr->low : 0;
}
int ScriptValue::arrayCount() const {
    return m_type == Array ? int(m_arr->items.size()) : 0;
}

// A shared empty vector lets items() return a reference for values that are not arrays.
static const QVector<ScriptValue>& emptyItems() {
    static const QVector<ScriptValue> none;
    return none;
}

const QVector<ScriptValue>& ScriptValue::items() const {
    return m_type == Array ? m_arr->items : emptyItems();
}

static void indexError(qint64 index) {
    throw ScriptRuntimeError(QStringLiteral("Variant or safe array index out of bounds (%1)").arg(index),
                             QStringLiteral("EVariantBadIndexError"));
}

// The element's position, or an index error; index - low could overflow for bounds far from 0.
static qsizetype arrayPosition(const ScriptArrayBox& a, qint64 index) {
    // With low 1 and three items, indexes 1 to 3 pass; 4 gives offset 3, which is not below the
    // count of 3, so it fails.
    if (index < a.low || quint64(index) - quint64(a.low) >= quint64(a.items.size())) indexError(index);
    return qsizetype(quint64(index) - quint64(a.low));
}

const ScriptValue& ScriptValue::at(qint64 index) const {
    if (m_type != Array) castError("Array");
    return m_arr->items[arrayPosition(*m_arr, index)];
}

void ScriptValue::detach() {
    // A box held only by this value is changed in place; otherwise this value moves to a copy with
    // refs 1 and the old box loses its reference, so other holders never see the change.
    if (m_arr->refs == 1) return;
    auto* copy = new ScriptArrayBox(*m_arr);
    copy->refs = 1;
    --m_arr->refs;
    m_arr = copy;
}

ScriptValue& ScriptValue::at(qint64 index) {
    if (m_type != Array) castError("Array");
    // The position is checked before detach, so a bad index throws without copying the array.
    const qsizetype i = arrayPosition(*m_arr, index);
    detach();
    return m_arr->items[i];
}

void ScriptValue::resize(qsizetype n) {
    if (m_type != Array) castError("Array");
    detach();
    // New elements get the box's fill value; shrinking drops the tail.
    m_arr->items.resize(n, m_arr->fill);
}

QVariant ScriptValue::toVariant() const {
    switch (m_type) {
    case Empty:
        return QVariant();
    case Null:
        return QVariant::fromValue(nullptr);
    case Integer:
        // Integers within int's range become int, larger ones stay qint64.
        if (m_int >= std::numeric_limits<int>::min() && m_int <= std::numeric_limits<int>::max())
            return int(m_int);
        return m_int;
    case Float:
        return m_float;
    case Boolean:
        return m_bool;
    case DateTime:
        return SerialToDateTime(m_float);
    case String:
        return rawString();
    case Object:
        return QVariant::fromValue(m_obj->object.data());
    case Array: {
        QVariantList l;
        for (const ScriptValue& v : m_arr->items)
            l << v.toVariant();
        return l;
    }
    }
    return {};
}

ScriptValue ScriptValue::fromVariant(const QVariant& v) {
    if (!v.isValid()) return ScriptValue();
    QMetaType mt = v.metaType();
    // Any QObject-derived pointer becomes an object value before the switch on the type id.
    if (mt.flags() & QMetaType::PointerToQObject) return object(v.value<QObject*>());
    switch (mt.id()) {
    case QMetaType::Nullptr:
        return null();
    case QMetaType::Bool:
        return ScriptValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Every integer kind goes through toLongLong into qint64.
        return ScriptValue(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return ScriptValue(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        return ScriptValue(v.toString());
    case QMetaType::QDateTime:
        return dateTime(DateTimeToSerial(v.toDateTime()));
    case QMetaType::QDate:
        return dateTime(DateTimeToSerial(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QTime:
        return dateTime(DateTimeToSerial(QDateTime(QDate(1899, 12, 30), v.toTime())));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVector<ScriptValue> items;
        for (const QVariant& e : v.toList())
            items << fromVariant(e);
        return array(std::move(items));
    }
    default:
        break;
    }
    // Other types become their text when QVariant can convert them, else Empty.
    if (v.canConvert<QString>()) return ScriptValue(v.toString());
    return ScriptValue();
}

// ---- operators ----

namespace {
[[noreturn]] void invalidOp() {
    throw ScriptRuntimeError(QStringLiteral("Invalid variant operation"),
                             QStringLiteral("EVariantInvalidOpError"));
}

enum NumKind { NInt, NFloat, NDate };
// kind says how the operand is treated; i holds the integer for NInt, and f holds the double for
// every kind, so float arithmetic reads f without converting again.
struct Num {
    NumKind kind;
    qint64 i;
    double f;
};

// Empty counts as 0 and Boolean as -1 or 0, both integers. Whole-number text stays an integer;
// other text goes through toFloat, which throws the cast error when it is not a number. Null,
// objects and arrays throw invalid operation.
Num toNum(const ScriptValue& v) {
    switch (v.type()) {
    case ScriptValue::Empty:
        return {NInt, 0, 0};
    case ScriptValue::Integer:
        return {NInt, v.rawInt(), double(v.rawInt())};
    case ScriptValue::Boolean:
        return {NInt, v.rawBool() ? -1 : 0, v.rawBool() ? -1.0 : 0.0};
    case ScriptValue::Float:
        return {NFloat, 0, v.rawFloat()};
    case ScriptValue::DateTime:
        return {NDate, 0, v.rawFloat()};
    case ScriptValue::String: {
        qint64 i;
        if (parseInteger(v.rawString(), &i)) return {NInt, i, double(i)};
        return {NFloat, 0, v.toFloat()};
    }
    default:
        invalidOp();
    }
}

enum class Arith { Add, Sub, Mul };

ScriptValue arith(const ScriptValue& a, const ScriptValue& b, Arith op) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    Num x = toNum(a), y = toNum(b);
    // Integer arithmetic goes through quint64 so overflow wraps as two's complement: the largest
    // qint64 plus 1 gives the smallest.
    if (x.kind == NInt && y.kind == NInt) {
        qint64 r;
        switch (op) {
        case Arith::Add:
            r = qint64(quint64(x.i) + quint64(y.i));
            break;
        case Arith::Sub:
            r = qint64(quint64(x.i) - quint64(y.i));
            break;
        default:
            r = qint64(quint64(x.i) * quint64(y.i));
            break;
        }
        return ScriptValue(r);
    }
    double r = op == Arith::Add ? x.f + y.f : op == Arith::Sub ? x.f - y.f : x.f * y.f;
    // A date plus or minus a number stays a date; the difference of two dates is a number.
    bool date = (x.kind == NDate) != (y.kind == NDate) && op != Arith::Mul;
    // Two dates added also give a date, which the test above alone would have made a number.
    if (x.kind == NDate && y.kind == NDate && op == Arith::Add) date = true;
    return date ? ScriptValue::dateTime(r) : ScriptValue(r);
}

bool isTextual(const ScriptValue& v) {
    return v.type() == ScriptValue::String || v.type() == ScriptValue::Empty;
}

qint64 intOperand(const ScriptValue& v) {
    // Objects and arrays are invalid operands; anything else converts as toInt does, so 2.5
    // becomes 2.
    if (v.type() == ScriptValue::Object || v.type() == ScriptValue::Array) invalidOp();
    return v.toInt();
}
} // namespace

namespace ScriptOps {
ScriptValue add(const ScriptValue& a, const ScriptValue& b) {
    // Text joins only when one side is a String and the other String or Empty: 'a' + Empty gives
    // 'a', while '2' + 3 falls through to arith and gives 5.
    if (a.type() == ScriptValue::String || b.type() == ScriptValue::String) {
        if (isTextual(a) && isTextual(b)) return ScriptValue(a.toString() + b.toString());
    }
    if (a.isArray() && b.isArray()) { // set union
        // The union keeps a's order and appends b's elements that a lacks.
        QVector<ScriptValue> items = a.items();
        for (const ScriptValue& e : b.items())
            if (!contains(a, e)) items << e;
        return ScriptValue::array(std::move(items));
    }
    return arith(a, b, Arith::Add);
}
ScriptValue sub(const ScriptValue& a, const ScriptValue& b) {
    if (a.isArray() && b.isArray()) { // set difference
        QVector<ScriptValue> items;
        for (const ScriptValue& e : a.items())
            if (!contains(b, e)) items << e;
        return ScriptValue::array(std::move(items));
    }
    return arith(a, b, Arith::Sub);
}
ScriptValue mul(const ScriptValue& a, const ScriptValue& b) {
    if (a.isArray() && b.isArray()) { // set intersection
        QVector<ScriptValue> items;
        for (const ScriptValue& e : a.items())
            if (contains(b, e)) items << e;
        return ScriptValue::array(std::move(items));
    }
    return arith(a, b, Arith::Mul);
}
ScriptValue fdiv(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    double x = toNum(a).f, y = toNum(b).f;
    // A zero divisor raises EInvalidOp for 0/0 and EZeroDivide otherwise, rather than giving NaN
    // or an infinity.
    if (y == 0) {
        if (x == 0)
            throw ScriptRuntimeError(QStringLiteral("Invalid floating point operation"),
                                     QStringLiteral("EInvalidOp"));
        throw ScriptRuntimeError(QStringLiteral("Floating point division by zero"),
                                 QStringLiteral("EZeroDivide"));
    }
    return ScriptValue(x / y);
}
ScriptValue idiv(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    qint64 x = intOperand(a), y = intOperand(b);
    if (y == 0) throw ScriptRuntimeError(QStringLiteral("Division by zero"), QStringLiteral("EDivByZero"));
    // qint64's smallest value divided by -1 would overflow; negating through quint64 wraps it back
    // to itself instead.
    if (y == -1) return ScriptValue(qint64(0 - quint64(x)));
    return ScriptValue(x / y);
}
ScriptValue mod(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    qint64 x = intOperand(a), y = intOperand(b);
    if (y == 0) throw ScriptRuntimeError(QStringLiteral("Division by zero"), QStringLiteral("EDivByZero"));
    // Any integer mod -1 is 0, and answering directly avoids the overflowing smallest-value case.
    if (y == -1) return ScriptValue(qint64(0));
    return ScriptValue(x % y);
}
// Logical shifts of the 64 bits, with Lua's rule for other counts: 64 or more shifts every
// bit out, a negative count shifts the other way.
static quint64 shiftLeft(quint64 x, qint64 n) {
    // The check keeps every C++ shift below 64 bits, where a shift is defined; shiftLeft(1, 3) is
    // 8 and shiftLeft(8, -3) is 1.
    if (n <= -64 || n >= 64) return 0;
    return n >= 0 ? x << n : x >> -n;
}
ScriptValue shl(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    return ScriptValue(qint64(shiftLeft(quint64(intOperand(a)), intOperand(b))));
}
ScriptValue shr(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    const qint64 n = intOperand(b);
    // The n <= -64 test runs before -n, which would overflow for qint64's smallest value; such
    // counts would shift left 64 or more and give 0 anyway.
    return ScriptValue(qint64(n <= -64 ? 0 : shiftLeft(quint64(intOperand(a)), -n)));
}

static bool logical(const ScriptValue& a, const ScriptValue& b) {
    // If either side is Boolean the operator works on both sides' toBool, so True and 5 gives
    // True; otherwise it is bitwise on integers.
    return a.type() == ScriptValue::Boolean || b.type() == ScriptValue::Boolean;
}

ScriptValue andOp(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    if (logical(a, b)) return ScriptValue(a.toBool() && b.toBool());
    return ScriptValue(intOperand(a) & intOperand(b));
}
ScriptValue orOp(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    if (logical(a, b)) return ScriptValue(a.toBool() || b.toBool());
    return ScriptValue(intOperand(a) | intOperand(b));
}
ScriptValue xorOp(const ScriptValue& a, const ScriptValue& b) {
    if (a.isNull() || b.isNull()) return ScriptValue::null();
    if (logical(a, b)) return ScriptValue(a.toBool() != b.toBool());
    return ScriptValue(intOperand(a) ^ intOperand(b));
}
ScriptValue notOp(const ScriptValue& a) {
    if (a.isNull()) return a;
    if (a.type() == ScriptValue::Boolean) return ScriptValue(!a.rawBool());
    // not of text is logical on its toBool, 'true' giving False; other values are complemented
    // bitwise, so not 0 is -1, True's integer.
    if (a.type() == ScriptValue::String) return ScriptValue(!a.toBool());
    return ScriptValue(~intOperand(a));
}
ScriptValue neg(const ScriptValue& a) {
    switch (a.type()) {
    case ScriptValue::Null:
        return a;
    case ScriptValue::Integer:
        // Negation wraps through quint64, so the smallest qint64 stays itself.
        return ScriptValue(qint64(0 - quint64(a.rawInt())));
    case ScriptValue::Float:
        return ScriptValue(-a.rawFloat());
    case ScriptValue::DateTime:
        return ScriptValue::dateTime(-a.rawFloat());
    default: {
        Num n = toNum(a);
        // Empty gives 0, True gives 1 (0 minus -1), and text negates as its number.
        return n.kind == NInt ? ScriptValue(qint64(0 - quint64(n.i))) : ScriptValue(-n.f);
    }
    }
}

static bool isObjectLike(const ScriptValue& v) {
    return v.isObject();
}

bool equals(const ScriptValue& a, const ScriptValue& b) {
    if (a.isInteger() && b.isInteger()) return a.rawInt() == b.rawInt();
    // Null equals only Null.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (isObjectLike(a) || isObjectLike(b)) {
        // nil, an empty value and a deleted object are one.
        auto ptr = [](const ScriptValue& v) -> QObject* {
            if (v.isObject()) return v.rawObject()->object.data();
            if (v.isEmpty()) return nullptr;
            invalidOp();
        };
        // ptr throws invalid operation when the side facing an object is neither an object nor
        // Empty.
        return ptr(a) == ptr(b);
    }
    if (a.isArray() || b.isArray()) {
        // Arrays are equal element by element in order, so [1, 2] and [2, 1] differ; an array
        // never equals a non-array.
        if (!a.isArray() || !b.isArray() || a.arrayCount() != b.arrayCount()) return false;
        for (int i = 0; i < a.arrayCount(); ++i)
            if (!equals(a.items()[i], b.items()[i])) return false;
        return true;
    }
    return compare(a, b) == 0;
}

int compare(const ScriptValue& a, const ScriptValue& b) {
    // Two integers compare directly, without going through double.
    if (a.isInteger() && b.isInteger()) return a.rawInt() < b.rawInt() ? -1 : a.rawInt() > b.rawInt() ? 1 : 0;
    // Null sorts below every other value.
    if (a.isNull() || b.isNull()) return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    if (a.isObject() || b.isObject() || a.isArray() || b.isArray()) invalidOp();
    // Text compares by UTF-16 code units, case-sensitively, only when both sides are text; '10'
    // against 9 compares numerically because an Integer is not textual.
    if ((a.isString() || b.isString()) && isTextual(a) && isTextual(b)) {
        int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // With True as -1, True sorts before False.
    if (a.type() == ScriptValue::Boolean && b.type() == ScriptValue::Boolean)
        return int(b.rawBool()) - int(a.rawBool()); // True is -1
    // Everything else, mixing integers, floats, dates, booleans and numeric text, compares as
    // doubles, so 1 equals '1' and 1.0.
    double x = toNum(a).f, y = toNum(b).f;
    return x < y ? -1 : x > y ? 1 : 0;
}

void normaliseSet(QVector<ScriptValue>& elements) {
    // The stable sort puts equal elements next to each other so unique can drop the repeats;
    // objects or arrays among the elements make compare throw.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const ScriptValue& a, const ScriptValue& b) { return compare(a, b) < 0; });
    elements.erase(std::unique(elements.begin(), elements.end(),
                               [](const ScriptValue& a, const ScriptValue& b) { return equals(a, b); }),
                   elements.end());
}

bool contains(const ScriptValue& set, const ScriptValue& element) {
    // An Empty value is the empty set and any other non-array is invalid; membership is a linear
    // scan with equals, so 1 and '1' count as the same element.
    if (set.isEmpty()) return false;
    if (!set.isArray()) invalidOp();
    for (const ScriptValue& e : set.items())
        if (equals(e, element)) return true;
    return false;
}
} // namespace ScriptOps
