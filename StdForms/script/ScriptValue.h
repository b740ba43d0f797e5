#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <memory>
#include <new>

class ScriptClass;

// An object reference held by scripts. Host objects are watched (a deleted object reads as
// nil); objects the script made itself (TStringList.Create) are owned and die with the last
// reference or at Free.
struct ScriptObjectBox {
    int refs = 1;
    QPointer<QObject> object;
    bool owned = false;
    ScriptClass* cls = nullptr; // set when the script class is not the Qt class's (exceptions)
    ~ScriptObjectBox();
};

struct ScriptArrayBox;
struct ScriptRecordType;

// The script's one value type: a variant with Delphi's conversion rules. Kept small (a tag and
// eight bytes or an inline QString) because the interpreter copies it on every operation.
class ScriptValue {
public:
    // Heap-backed types come last: copy and destruction test only "type >= String".
    enum Type : quint8 { Empty, Null, Integer, Float, Boolean, DateTime, String, Object, Array };

    ScriptValue() : m_type(Empty) { m_int = 0; }
    ScriptValue(int v) : m_type(Integer) { m_int = v; }
    ScriptValue(qint64 v) : m_type(Integer) { m_int = v; }
    ScriptValue(double v) : m_type(Float) { m_float = v; }
    ScriptValue(bool v) : m_type(Boolean) {
        m_int = 0;
        m_bool = v;
    }
    ScriptValue(const QString& s) : m_type(String) { new (m_str) QString(s); }
    ScriptValue(QString&& s) : m_type(String) { new (m_str) QString(std::move(s)); }
    ScriptValue(const char*) = delete;
    ScriptValue(const ScriptValue& o) : m_type(o.m_type) {
        if (m_type >= String)
            copyFrom(o);
        else
            m_int = o.m_int;
    }
    ScriptValue(ScriptValue&& o) noexcept : m_type(o.m_type) {
        moveBits(o);
        o.m_type = Empty;
    }
    ~ScriptValue() {
        if (m_type >= String) release();
    }
    ScriptValue& operator=(const ScriptValue& o) {
        if (m_type < String && o.m_type < String) {
            m_type = o.m_type;
            m_int = o.m_int;
        } else if (this != &o) {
            ScriptValue t(o);
            swap(t);
        }
        return *this;
    }
    ScriptValue& operator=(ScriptValue&& o) noexcept {
        if (this != &o) {
            if (m_type >= String) release();
            m_type = o.m_type;
            moveBits(o);
            o.m_type = Empty;
        }
        return *this;
    }
    void swap(ScriptValue& o) noexcept {
        unsigned char tmp[sizeof m_str];
        std::memcpy(tmp, static_cast<const void*>(&m_int), sizeof m_str);
        std::memcpy(static_cast<void*>(&m_int), static_cast<const void*>(&o.m_int), sizeof m_str);
        std::memcpy(static_cast<void*>(&o.m_int), tmp, sizeof m_str);
        std::swap(m_type, o.m_type);
    }

    // Back to an empty value (frames left by a call).
    void clear() {
        if (m_type >= String) release();
        m_type = Empty;
    }

    // Overwrites with an integer in place (hot loops).
    void setInt(qint64 v) {
        if (m_type >= String) release();
        m_type = Integer;
        m_int = v;
    }

    static ScriptValue null() {
        ScriptValue v;
        v.m_type = Null;
        return v;
    }
    static ScriptValue dateTime(double serial) {
        ScriptValue v(serial);
        v.m_type = DateTime;
        return v;
    }
    // A host object (not owned) or, with owned, one the script made.
    static ScriptValue object(QObject* obj, bool owned = false, ScriptClass* cls = nullptr);
    static ScriptValue nil() { return object(nullptr); }
    // fill is what new elements start as (SetLength): the default of the element type.
    static ScriptValue array(QVector<ScriptValue> items, qint64 low = 0, const ScriptValue& fill = {});
    // A record: one element per field of its type, in the type's order.
    static ScriptValue record(std::shared_ptr<const ScriptRecordType> type, QVector<ScriptValue> fields);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Empty; }
    bool isNull() const { return m_type == Null; }
    bool isInteger() const { return m_type == Integer; }
    bool isString() const { return m_type == String; }
    bool isObject() const { return m_type == Object; }
    bool isArray() const { return m_type == Array; }
    bool isNumeric() const { return m_type == Integer || m_type == Float || m_type == DateTime; }

    // Raw access; valid only for the matching type.
    qint64 rawInt() const { return m_int; }
    double rawFloat() const { return m_float; }
    bool rawBool() const { return m_bool; }
    const QString& rawString() const { return *reinterpret_cast<const QString*>(m_str); }
    QString& rawString() { return *reinterpret_cast<QString*>(m_str); }
    ScriptObjectBox* rawObject() const { return m_obj; }
    ScriptArrayBox* rawArray() const { return m_arr; }

    // Conversions by Delphi's variant rules; a value that does not convert raises
    // ScriptRuntimeError (EVariantTypeCastError) "Could not convert variant of type (X) into
    // type (Y)". Null converts to nothing but itself.
    qint64 toInt() const;
    double toFloat() const;
    bool toBool() const;
    QString toString() const;
    QObject* toObject() const; // nil for an empty value
    double toDateTime() const; // serial

    // Array elements, with Delphi's low bound; a shared array is copied before it is written.
    qint64 arrayLow() const;
    int arrayCount() const;
    const ScriptValue& at(qint64 index) const;
    ScriptValue& at(qint64 index); // detaches
    const QVector<ScriptValue>& items() const;
    // An array to n elements: the first ones kept, new ones the array's fill.
    void resize(qsizetype n);
    // The record type of a record value, else nullptr.
    const ScriptRecordType* recordType() const;

    // Name of the variant type for messages: Empty, Null, Integer, Double, Boolean, Date,
    // String, Object, Array.
    QString variantTypeName() const;

    QVariant toVariant() const;
    static ScriptValue fromVariant(const QVariant& v);

private:
    void detach();
    // The payload of o, for m_type already set to o's. Only a string needs all its bytes; a
    // scalar is moved as the eight bytes it was stored with, which the processor forwards
    // straight from that store.
    void moveBits(const ScriptValue& o) {
        if (m_type == String)
            std::memcpy(static_cast<void*>(m_str), static_cast<const void*>(o.m_str), sizeof m_str);
        else
            m_int = o.m_int;
    }
    void copyFrom(const ScriptValue& o);
    void release();
    [[noreturn]] void castError(const char* target) const;

    Type m_type;
    union {
        qint64 m_int;
        double m_float;
        bool m_bool;
        ScriptObjectBox* m_obj;
        ScriptArrayBox* m_arr;
        alignas(QString) unsigned char m_str[sizeof(QString)];
    };
};

struct ScriptArrayBox {
    int refs = 1;
    qint64 low = 0;
    QVector<ScriptValue> items;
    ScriptValue fill;
    std::shared_ptr<const ScriptRecordType> record;
};

// The fields of a record type declared by a script, found without regard to case.
struct ScriptRecordType {
    QString name;
    QStringList fields;
    QHash<QString, int> byUpper;
    int field(const QString& upper) const { return byUpper.value(upper, -1); }
};

// Operators with Delphi's variant rules. Comparisons follow the loose null rules: Null equals
// only Null and orders before everything else.
namespace ScriptOps {
ScriptValue add(const ScriptValue& a, const ScriptValue& b);
ScriptValue sub(const ScriptValue& a, const ScriptValue& b);
ScriptValue mul(const ScriptValue& a, const ScriptValue& b);
ScriptValue fdiv(const ScriptValue& a, const ScriptValue& b);
ScriptValue idiv(const ScriptValue& a, const ScriptValue& b);
ScriptValue mod(const ScriptValue& a, const ScriptValue& b);
ScriptValue shl(const ScriptValue& a, const ScriptValue& b);
ScriptValue shr(const ScriptValue& a, const ScriptValue& b);
ScriptValue andOp(const ScriptValue& a, const ScriptValue& b);
ScriptValue orOp(const ScriptValue& a, const ScriptValue& b);
ScriptValue xorOp(const ScriptValue& a, const ScriptValue& b);
ScriptValue notOp(const ScriptValue& a);
ScriptValue neg(const ScriptValue& a);
bool equals(const ScriptValue& a, const ScriptValue& b);
// <0, 0, >0; raises when the values have no order.
int compare(const ScriptValue& a, const ScriptValue& b);
// Element membership for `in`: sets are arrays.
bool contains(const ScriptValue& set, const ScriptValue& element);
// The elements of a set once each, in ordinal order.
void normaliseSet(QVector<ScriptValue>& elements);
} // namespace ScriptOps
