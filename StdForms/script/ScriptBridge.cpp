/*
 * Connects script values to host QObjects. Member reads, writes and calls look first for members
 * registered on the object's ScriptClass. Unless that class is sealed, they then try the Qt side:
 * static and dynamic properties, named descendants, and public methods and slots. The built-ins
 * ClassName, Name and Free come last. getMember and callMethod keep a MemberCache per access site,
 * keyed on the meta-object and script class, so repeated accesses skip the lookup. Values cross
 * over through toQt and ScriptValue::fromVariant, and invoke builds the argv array for
 * QMetaObject::metacall. Guards refuse QObject's own methods, allow closing slots only on the
 * running form, and refuse renames of objects the script did not make.
 */
#include "ScriptBridge.h"

#include "Clock.h"
#include "ScriptError.h"
#include "ScriptRuntime.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QQueue>

namespace ScriptBridge {
namespace {
// QtClosingMethod: a slot that closes its object, open to a form's script on its own form only.
enum CacheKind { None = 0, ScriptMemberKind = 1, QtProperty = 2, QtMethod = 3, QtClosingMethod = 4 };

[[noreturn]] void nilError(const QString& name) {
    throw ScriptRuntimeError(QStringLiteral("Object reference is nil (reading %1)").arg(name),
                             QStringLiteral("EAccessViolation"));
}
[[noreturn]] void unknownMember(ScriptRuntime& rt, const ScriptValue& obj, const QString& name) {
    throw ScriptRuntimeError(QStringLiteral("Undeclared member '%1' of %2").arg(name, classNameOf(rt, obj)));
}

// Returns the QObject behind v or throws. An empty value, or a box whose object pointer is null,
// reads as a nil reference (EAccessViolation). A value that is not an object is an EInvalidCast.
QObject* objectOf(const ScriptValue& v, const QString& name) {
    if (v.isEmpty()) nilError(name);
    if (!v.isObject())
        throw ScriptRuntimeError(
            QStringLiteral("%1 is not an object (reading %2)").arg(v.variantTypeName(), name),
            QStringLiteral("EInvalidCast"));
    QObject* o = v.rawObject()->object.data();
    if (!o) nilError(name);
    return o;
}

// Case-insensitive linear scan over all properties, inherited ones included, since Qt numbers them
// from QObject's upward. For names that differ only in case, the base-most declaration wins.
int findProperty(const QMetaObject* mo, const QString& name) {
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (name.compare(QLatin1String(mo->property(i).name()), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Returns the exact stored key of a dynamic property that matches without regard to case, so
// callers can pass it to property/setProperty. An empty array means there is no such property.
QByteArray findDynamic(QObject* o, const QString& name) {
    const QList<QByteArray> names = o->dynamicPropertyNames();
    for (const QByteArray& n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return n;
    return {};
}

// Scripts reach what the program's objects show, never their lifetime: a shared query freed
// from a menu command crashed the next user of it. QObject's own members (deleteLater, the
// destroyed signals) are never called from a script; the slots that close a window or dialog
// (and so may free it) only by a form's script on its own form, where Close is the form's
// published method. No slot of a widget reparents it.
bool endsLifetime(const QString& name) {
    // Compares against every method QObject itself declares. A subclass slot that merely shares
    // such a name is refused too.
    const QMetaObject& o = QObject::staticMetaObject;
    for (int i = 0; i < o.methodCount(); ++i)
        if (name.compare(QLatin1String(o.method(i).name()), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Matches on the Qt method name, case-sensitively: exactly done, accept or reject, or any name
// beginning with "close". A script writing Close still lands here because findMethod resolved it
// to the Qt name first.
bool closesObject(const QMetaMethod& m) {
    const QByteArray n = m.name();
    return n == "done" || n == "accept" || n == "reject" || n.startsWith("close");
}

// QObject's own members are refused on every object, the form included. A closing slot passes only
// when o is the runtime's form; on any other object it throws.
void checkLifetime(ExecContext& ex, QObject* o, const QString& name, bool closes) {
    if (!closes && !endsLifetime(name)) return;
    if (closes && o == ex.runtime->form()) return;
    throw ScriptRuntimeError(
        QStringLiteral("%1 of %2 is not open to scripts: the program frees and closes its own objects")
            .arg(name, QLatin1String(o->metaObject()->className())));
}

// The host finds its components by name, so only what the script made may be renamed.
void checkRename(const ScriptValue& obj, QObject* o, const QString& upper) {
    // Only Name and ObjectName assignments are checked. Objects whose box is owned, i.e. made by
    // the script, may be renamed.
    if (upper != QLatin1String("NAME") && upper != QLatin1String("OBJECTNAME")) return;
    if (obj.rawObject()->owned) return;
    throw ScriptRuntimeError(
        QStringLiteral("Name of %1 (%2) is read-only to scripts: the program finds its own objects by name")
            .arg(o->objectName(), QLatin1String(o->metaObject()->className())));
}

// Returns the index of a public method or slot with exactly argc parameters. It returns -2 when
// the name exists but no overload fits, and -1 when the name is absent; signals and constructors
// are skipped. The scan runs from the highest index down, so a subclass overload wins over a base
// one. With argc -1 no arity matches, so any existing name yields -2. Example: setValue(int)
// called with two arguments gives -2.
int findMethod(const QMetaObject* mo, const QString& name, int argc) {
    int fallback = -1;
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) != 0) continue;
        if (m.parameterCount() == argc) return i;
        fallback = -2;
    }
    return fallback;
}

ScriptValue callMember(ExecContext& ex, const ScriptMember* m, QObject* self, const ScriptValue* args,
                       int count) {
    // args may be null with count 0 for a property read or a zero-argument call.
    ScriptCall c;
    c.args = args;
    c.count = count;
    c.self = self;
    c.scripter = ex.runtime->owner();
    c.line = ex.line;
    // The caller's own argument copies: it writes them back into the variables afterwards.
    if (m->varArgs) c.vars = const_cast<ScriptValue*>(args);
    return m->call(c);
}

void checkArgs(const ScriptMember* m, int count) {
    // A negative maxArgs means no upper limit; minArgs is always enforced.
    if (count < m->minArgs || (m->maxArgs >= 0 && count > m->maxArgs))
        throw ScriptRuntimeError(QStringLiteral("Wrong number of arguments calling %1").arg(m->name));
}

ScriptValue builtinMember(ExecContext& ex, const ScriptValue& obj, QObject* o, const QString& upper,
                          bool* found) {
    *found = true;
    if (upper == QLatin1String("CLASSNAME")) return ScriptValue(classNameOf(*ex.runtime, obj));
    if (upper == QLatin1String("NAME")) return ScriptValue(o->objectName());
    if (upper == QLatin1String("FREE")) {
        // Only what the script made is the script's to free; host objects stay.
        ScriptObjectBox* box = obj.rawObject();
        if (box->owned && box->object) delete box->object.data();
        return ScriptValue();
    }
    *found = false;
    return ScriptValue();
}
} // namespace

QString classNameOf(ScriptRuntime& rt, const ScriptValue& obj) {
    // Gives "nil" for a non-object or a null object pointer. A registered script class name is
    // preferred over the Qt class name.
    if (!obj.isObject() || !obj.rawObject()->object) return QStringLiteral("nil");
    if (ScriptClass* c = rt.classOf(obj)) return c->name();
    return QString::fromLatin1(obj.rawObject()->object->metaObject()->className());
}

// Breadth-first search of the whole subtree below root, root excluded, so a direct child wins over
// a deeper namesake. An empty name returns null, so unnamed objects never match.
QObject* findChild(QObject* root, const QString& name) {
    if (!root || name.isEmpty()) return nullptr;
    QQueue<QObject*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        QObject* o = queue.dequeue();
        for (QObject* c : o->children()) {
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
            queue.enqueue(c);
        }
    }
    return nullptr;
}

// Converts a script value to the exact Qt type a property or parameter expects. Date and time
// types go through SerialToDateTime. A string list takes an array's elements, or else splits a
// string on CRLF: "a\r\nb" gives ["a","b"]. Any type not handled falls back to QVariant::convert
// and fails as EInvalidCast.
QVariant toQt(const ScriptValue& v, QMetaType type) {
    switch (type.id()) {
    case QMetaType::QVariant:
        return QVariant::fromValue(v.toVariant());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
        return int(v.toInt());
    case QMetaType::UInt:
        return uint(v.toInt());
    case QMetaType::LongLong:
        return qlonglong(v.toInt());
    case QMetaType::ULongLong:
        return qulonglong(v.toInt());
    case QMetaType::Double:
        return v.toFloat();
    case QMetaType::Float:
        return float(v.toFloat());
    case QMetaType::QDateTime:
        return SerialToDateTime(v.toDateTime());
    case QMetaType::QDate:
        return SerialToDateTime(v.toDateTime()).date();
    case QMetaType::QTime:
        return SerialToDateTime(v.toDateTime()).time();
    case QMetaType::QStringList: {
        QStringList l;
        if (v.isArray())
            for (const ScriptValue& e : v.items())
                l << e.toString();
        else
            l = v.toString().split(QStringLiteral("\r\n"));
        return l;
    }
    default:
        break;
    }
    // A null object passes without a class check. A non-null one must inherit the target pointer's
    // class; the variant then stores the pointer under the target type.
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* p = v.toObject();
        if (p && type.metaObject() && !p->metaObject()->inherits(type.metaObject()))
            throw ScriptRuntimeError(QStringLiteral("Incompatible types: %1 and %2")
                                         .arg(QLatin1String(p->metaObject()->className()),
                                              QLatin1String(type.metaObject()->className())),
                                     QStringLiteral("EInvalidCast"));
        return QVariant(type, &p);
    }
    QVariant q = v.toVariant();
    if (!q.convert(type))
        throw ScriptRuntimeError(QStringLiteral("Incompatible types: %1 and %2")
                                     .arg(v.variantTypeName(), QLatin1String(type.name())),
                                 QStringLiteral("EInvalidCast"));
    return q;
}

ScriptValue invoke(QObject* obj, const QMetaMethod& m, const ScriptValue* args, int count) {
    // argv[0] is the return slot and argv[1..count] point at the arguments, so ten arguments is
    // the limit. vals must outlive the metacall because argv points into them. Arity is not
    // checked here: callers pick the method through findMethod with the same count.
    if (count > 10)
        throw ScriptRuntimeError(
            QStringLiteral("Too many arguments calling %1").arg(QLatin1String(m.name())));
    QVariant vals[10];
    void* argv[11];
    QVariant ret;
    QMetaType rt = m.returnMetaType();
    // A default-constructed variant of the return type gives the method storage to write into. For
    // void, argv[0] stays null and ret stays invalid.
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        ret = QVariant(rt);
        argv[0] = ret.data();
    } else {
        argv[0] = nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // A QVariant parameter gets a pointer to the QVariant itself; other parameters get a
        // pointer to the converted value's storage.
        if (m.parameterMetaType(i).id() == QMetaType::QVariant) {
            vals[i] = args[i].toVariant();
            argv[i + 1] = &vals[i];
        } else {
            vals[i] = toQt(args[i], m.parameterMetaType(i));
            argv[i + 1] = vals[i].data();
        }
    }
    // A direct, synchronous call on the caller's thread, with no queued connection involved.
    QMetaObject::metacall(obj, QMetaObject::InvokeMetaMethod, m.methodIndex(), argv);
    // A method returning QVariant filled a variant inside ret; it is unwrapped so the script sees
    // the inner value.
    if (ret.metaType().id() == QMetaType::QVariant) ret = *static_cast<QVariant*>(ret.data());
    return ScriptValue::fromVariant(ret);
}

static QVariant enumAware(const QMetaProperty& p, const ScriptValue& v) {
    // A string for an enum property is taken as key names: a flag type accepts combinations such
    // as "AlignLeft|AlignTop", an enum a single key. An unknown key throws. Non-string values pass
    // as plain ints.
    if (p.isEnumType() && v.isString()) {
        bool ok = false;
        int e = p.isFlagType() ? p.enumerator().keysToValue(v.rawString().toLatin1(), &ok)
                               : p.enumerator().keyToValue(v.rawString().toLatin1(), &ok);
        if (!ok) throw ScriptRuntimeError(QStringLiteral("Invalid property value: %1").arg(v.rawString()));
        return e;
    }
    if (p.isEnumType()) return int(v.toInt());
    return toQt(v, p.metaType());
}

// A member cache made for another class starts again: a registered member comes first.
// True when the cache was started again (the caller then looks the name up on the Qt side).
static bool restartCache(MemberCache& cache, const QMetaObject* mo, ScriptClass* cls, const QString& upper) {
    if (cache.meta == mo && cache.cls == cls) return false;
    // A miss resets the kind to None and the index to -1; registered members are looked up before
    // anything on the Qt side.
    cache = MemberCache{mo, cls, None, -1, nullptr};
    if (cls)
        if (const ScriptMember* m = cls->findMember(upper)) {
            cache.kind = ScriptMemberKind;
            cache.member = m;
        }
    return true;
}

ScriptValue getMember(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
                      MemberCache& cache) {
    // Lookup order: registered member, cached Qt property, then uncached dynamic property, named
    // descendant and zero-parameter method or slot, then built-ins. A sealed class skips every
    // Qt-side step.
    QObject* o = objectOf(obj, name);
    ScriptClass* cls = ex.runtime->classOf(obj);
    const QMetaObject* mo = o->metaObject();
    const bool sealed = cls && cls->isSealed();
    if (restartCache(cache, mo, cls, upper)) {
        if (cache.kind == None && !sealed) {
            int p = findProperty(mo, name);
            if (p >= 0) {
                cache.kind = QtProperty;
                cache.index = p;
            }
        }
    }
    if (cache.kind == ScriptMemberKind) {
        const ScriptMember* m = cache.member;
        if (m->kind == ScriptMember::Property || m->kind == ScriptMember::Method ||
            m->kind == ScriptMember::ClassMethod) {
            // Properties are not arity-checked; methods and class methods must accept zero
            // arguments.
            if (m->kind != ScriptMember::Property) checkArgs(m, 0);
            return callMember(ex, m, o, nullptr, 0);
        }
        // An indexed property read without brackets cannot supply its indices.
        throw ScriptRuntimeError(QStringLiteral("Property %1 needs an index").arg(m->name));
    }
    // cache.index is valid for mo, because restartCache keeps the cache only while the meta-object
    // matches.
    if (cache.kind == QtProperty) return ScriptValue::fromVariant(mo->property(cache.index).read(o));
    if (!sealed) {
        QByteArray dyn = findDynamic(o, name);
        if (!dyn.isEmpty()) return ScriptValue::fromVariant(o->property(dyn.constData()));
        if (QObject* child = findChild(o, name)) return ScriptValue::object(child);
        // QObject's own names are refused before the method lookup. The second check then lets a
        // closing slot run only on the form.
        checkLifetime(ex, o, name, false);
        int mi = findMethod(mo, name, 0);
        if (mi >= 0) {
            checkLifetime(ex, o, name, closesObject(mo->method(mi)));
            return invoke(o, mo->method(mi), nullptr, 0);
        }
    }
    bool found;
    ScriptValue b = builtinMember(ex, obj, o, upper, &found);
    if (found) return b;
    unknownMember(*ex.runtime, obj, name);
}

void setMember(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
               const ScriptValue& value, MemberCache& cache) {
    // Not cached: each assignment repeats the lookup. Order: registered setter, sealed stop, Qt
    // property with enum handling, existing dynamic property, then Name.
    QObject* o = objectOf(obj, name);
    // Runs before any lookup, so a host object's name is refused even if its class registers a
    // Name setter.
    checkRename(obj, o, upper);
    ScriptClass* cls = ex.runtime->classOf(obj);
    if (cls)
        if (const ScriptMember* m = cls->findMember(upper)) {
            if (m->kind != ScriptMember::Property || !m->setter)
                throw ScriptRuntimeError(
                    QStringLiteral("Cannot assign to a read-only property: %1").arg(m->name));
            ScriptCall c;
            c.args = &value;
            c.count = 1;
            c.self = o;
            c.scripter = ex.runtime->owner();
            c.line = ex.line;
            m->setter(c);
            return;
        }
    if (cls && cls->isSealed()) unknownMember(*ex.runtime, obj, name);
    const QMetaObject* mo = o->metaObject();
    int p = findProperty(mo, name);
    if (p >= 0) {
        QMetaProperty prop = mo->property(p);
        if (!prop.isWritable())
            throw ScriptRuntimeError(QStringLiteral("Cannot assign to a read-only property: %1").arg(name));
        if (!prop.write(o, enumAware(prop, value)))
            throw ScriptRuntimeError(QStringLiteral("Could not set property %1").arg(name));
        return;
    }
    QByteArray dyn = findDynamic(o, name);
    if (!dyn.isEmpty()) {
        // Only a dynamic property that already exists is written; an unknown name does not create
        // one.
        o->setProperty(dyn.constData(), value.toVariant());
        return;
    }
    // "Name" matches no Qt property (the Qt one is objectName), so it is handled here; checkRename
    // has already limited it to owned objects.
    if (upper == QLatin1String("NAME")) {
        o->setObjectName(value.toString());
        return;
    }
    Q_UNUSED(cache);
    unknownMember(*ex.runtime, obj, name);
}

ScriptValue callMethod(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
                       const ScriptValue* args, int count, MemberCache& cache) {
    // Qt methods are resolved once per cache by argument count. A name that exists only with other
    // arities throws at once, on the first call.
    QObject* o = objectOf(obj, name);
    ScriptClass* cls = ex.runtime->classOf(obj);
    const QMetaObject* mo = o->metaObject();
    if (restartCache(cache, mo, cls, upper)) {
        if (cache.kind == None && !(cls && cls->isSealed())) {
            checkLifetime(ex, o, name, false);
            int mi = findMethod(mo, name, count);
            if (mi >= 0) {
                cache.kind = closesObject(mo->method(mi)) ? QtClosingMethod : QtMethod;
                cache.index = mi;
            } else if (mi == -2) {
                throw ScriptRuntimeError(QStringLiteral("Wrong number of arguments calling %1").arg(name));
            }
        }
    }
    if (cache.kind == ScriptMemberKind) {
        const ScriptMember* m = cache.member;
        // Call syntax on an indexed property, e.g. obj.Items(1), reads it through getIndexed. Its
        // result is not needed because the member is already known to be indexed.
        if (m->kind == ScriptMember::IndexedProperty) {
            ScriptValue out;
            getIndexed(ex, obj, upper, args, count, out);
            return out;
        }
        if (m->kind == ScriptMember::Property) {
            if (count) throw ScriptRuntimeError(QStringLiteral("%1 is not a method").arg(m->name));
            return callMember(ex, m, o, nullptr, 0);
        }
        checkArgs(m, count);
        return callMember(ex, m, o, args, count);
    }
    // Re-checked on every call, not only when cached: another object of the same class may share
    // this cache and need not be the form.
    if (cache.kind == QtClosingMethod) checkLifetime(ex, o, name, true);
    if (cache.kind == QtMethod || cache.kind == QtClosingMethod)
        return invoke(o, mo->method(cache.index), args, count);
    // With no arguments the name may still be a non-method member; getMember takes over with the
    // same cache.
    if (count == 0) return getMember(ex, obj, name, upper, cache);
    unknownMember(*ex.runtime, obj, name);
}

bool getIndexed(ExecContext& ex, const ScriptValue& obj, const QString& upper, const ScriptValue* idx,
                int count, ScriptValue& out) {
    QObject* o = objectOf(obj, upper.isEmpty() ? QStringLiteral("[]") : upper);
    ScriptClass* cls = ex.runtime->classOf(obj);
    if (!cls) return false;
    const ScriptMember* m = upper.isEmpty() ? cls->defaultProperty() : cls->findMember(upper);
    if (!m || m->kind != ScriptMember::IndexedProperty) return false;
    if (count != m->minArgs)
        throw ScriptRuntimeError(QStringLiteral("Wrong number of indices for %1").arg(m->name));
    out = callMember(ex, m, o, idx, count);
    return true;
}

bool setIndexed(ExecContext& ex, const ScriptValue& obj, const QString& upper, const ScriptValue* idx,
                int count, const ScriptValue& value) {
    QObject* o = objectOf(obj, upper.isEmpty() ? QStringLiteral("[]") : upper);
    ScriptClass* cls = ex.runtime->classOf(obj);
    if (!cls) return false;
    const ScriptMember* m = upper.isEmpty() ? cls->defaultProperty() : cls->findMember(upper);
    if (!m || m->kind != ScriptMember::IndexedProperty) return false;
    if (!m->setter)
        throw ScriptRuntimeError(QStringLiteral("Cannot assign to a read-only property: %1").arg(m->name));
    if (count != m->minArgs)
        throw ScriptRuntimeError(QStringLiteral("Wrong number of indices for %1").arg(m->name));
    // The setter receives the indices followed by the value: Cells[1, 2] := x gives args (1, 2, x)
    // with count 3. Up to four values are held inline.
    QVarLengthArray<ScriptValue, 4> a;
    for (int i = 0; i < count; ++i)
        a.append(idx[i]);
    a.append(value);
    ScriptCall c;
    c.args = a.data();
    c.count = int(a.size());
    c.self = o;
    c.scripter = ex.runtime->owner();
    c.line = ex.line;
    m->setter(c);
    return true;
}

bool hasMember(ScriptRuntime& rt, QObject* o, const QString& upper) {
    // Tests for presence without reading or calling. A sealed class reports only its registered
    // members plus ClassName and Name. Otherwise it accepts a Qt or dynamic property, a
    // descendant, or a public method or slot of that name at any arity (findMethod with -1 returns
    // -2 on any match), excluding QObject's own methods.
    if (!o) return false;
    ScriptValue v = ScriptValue::object(o);
    if (ScriptClass* cls = rt.classOf(v)) {
        if (cls->findMember(upper)) return true;
        if (cls->isSealed()) return upper == QLatin1String("CLASSNAME") || upper == QLatin1String("NAME");
    }
    const QMetaObject* mo = o->metaObject();
    if (findProperty(mo, upper) >= 0) return true;
    if (!findDynamic(o, upper).isEmpty()) return true;
    if (findChild(o, upper)) return true;
    if (!endsLifetime(upper) && findMethod(mo, upper, -1) == -2) return true;
    return upper == QLatin1String("CLASSNAME") || upper == QLatin1String("NAME");
}
} // namespace ScriptBridge
