#pragma once
#include "ScriptValue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class PascalScripter;

// One call from a script into the host: the arguments, the object the method was called on
// (nullptr for procedures and class methods) and the scripter that runs.
struct ScriptCall {
    const ScriptValue* args = nullptr;
    int count = 0;
    QObject* self = nullptr;
    PascalScripter* scripter = nullptr;
    int line = 0;
    // The arguments of a routine's var parameters, written back into the caller's variables
    // after the call; nullptr for routines without var parameters.
    ScriptValue* vars = nullptr;
    const ScriptValue& arg(int i) const { return args[i]; }
    ScriptValue& var(int i) const { return vars[i]; }
    // An omitted optional argument reads as Empty.
    ScriptValue argOr(int i, const ScriptValue& def) const { return i < count ? args[i] : def; }
};

// A host routine; its result is ignored for procedures.
using ScriptFunction = std::function<ScriptValue(ScriptCall&)>;

struct ScriptMember {
    enum Kind { Method, Property, IndexedProperty, ClassMethod };
    Kind kind = Method;
    QString name;
    int minArgs = 0;
    int maxArgs = 0;       // methods: argument counts; indexed properties: index count
    ScriptFunction call;   // method, class method, or property/indexed getter (indices as args)
    ScriptFunction setter; // property setter: value as the last argument; empty = read-only
    quint32 varArgs = 0;   // methods: bit i set when argument i is a var parameter
};

// A script class: methods, properties and class methods that the host defines for objects of
// one type. Members are found without regard to case and searched up the parent chain; a
// QObject of the class also shows its Qt properties, named children and invokable methods.
class ScriptClass {
public:
    ScriptClass(QString name, ScriptClass* parent, const QMetaObject* qtClass)
        : m_name(std::move(name)), m_parent(parent), m_qtClass(qtClass) {}

    const QString& name() const { return m_name; }
    ScriptClass* parent() const { return m_parent; }
    const QMetaObject* qtClass() const { return m_qtClass; }
    bool inheritsFrom(const ScriptClass* other) const;

    // A sealed class shows scripts its registered members only (and ClassName, Name): none of
    // the object's Qt properties, children or methods. For host objects that hold more than a
    // script may see or change.
    void setSealed(bool on) { m_sealed = on; }
    bool isSealed() const;

    // varArgs: bit i set when argument i is a var parameter (written back after the call).
    ScriptClass& addMethod(const QString& name, int minArgs, int maxArgs, ScriptFunction fn,
                           quint32 varArgs = 0);
    ScriptClass& addProperty(const QString& name, ScriptFunction getter, ScriptFunction setter = {});
    // obj.Name[i] (and obj[i] when isDefault).
    ScriptClass& addIndexedProperty(const QString& name, int indexCount, ScriptFunction getter,
                                    ScriptFunction setter = {}, bool isDefault = false);
    // Called on the class itself (TStringList.Create); self is nullptr.
    ScriptClass& addClassMethod(const QString& name, int minArgs, int maxArgs, ScriptFunction fn);

    // This class's or an ancestor's member.
    const ScriptMember* findMember(const QString& upperName) const;
    const ScriptMember* defaultProperty() const;

private:
    ScriptClass& add(ScriptMember m);

    QString m_name;
    ScriptClass* m_parent;
    const QMetaObject* m_qtClass;
    bool m_sealed = false;
    QHash<QString, std::shared_ptr<ScriptMember>> m_members; // by upper-case name
    std::shared_ptr<ScriptMember> m_default;
};
