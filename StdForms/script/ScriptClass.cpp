/*
 * Holds the members a host registers for one script class and looks them up through the parent
 * chain, nearest class first. Every add method builds a ScriptMember and stores it under its
 * upper-case name, so a lookup with an upper-cased name ignores case.
 */
#include "ScriptClass.h"

bool ScriptClass::inheritsFrom(const ScriptClass* other) const {
    // The chain starts at this class, so a class inherits from itself.
    for (const ScriptClass* c = this; c; c = c->m_parent)
        if (c == other) return true;
    return false;
}

bool ScriptClass::isSealed() const {
    // A seal set on any ancestor seals every descendant too.
    for (const ScriptClass* c = this; c; c = c->m_parent)
        if (c->m_sealed) return true;
    return false;
}

ScriptClass& ScriptClass::add(ScriptMember m) {
    auto p = std::make_shared<ScriptMember>(std::move(m));
    // QHash::insert replaces an existing entry, so adding one name twice keeps only the later
    // member; "count" and "Count" count as one name.
    m_members.insert(p->name.toUpper(), p);
    return *this;
}

ScriptClass& ScriptClass::addMethod(const QString& name, int minArgs, int maxArgs, ScriptFunction fn,
                                    quint32 varArgs) {
    return add({ScriptMember::Method, name, minArgs, maxArgs, std::move(fn), {}, varArgs});
}

ScriptClass& ScriptClass::addProperty(const QString& name, ScriptFunction getter, ScriptFunction setter) {
    return add({ScriptMember::Property, name, 0, 0, std::move(getter), std::move(setter)});
}

ScriptClass& ScriptClass::addIndexedProperty(const QString& name, int indexCount, ScriptFunction getter,
                                             ScriptFunction setter, bool isDefault) {
    add({ScriptMember::IndexedProperty, name, indexCount, indexCount, std::move(getter), std::move(setter)});
    // Looked up right after the insert, so this is the member just added.
    if (isDefault) m_default = m_members.value(name.toUpper());
    return *this;
}

ScriptClass& ScriptClass::addClassMethod(const QString& name, int minArgs, int maxArgs, ScriptFunction fn) {
    return add({ScriptMember::ClassMethod, name, minArgs, maxArgs, std::move(fn), {}});
}

const ScriptMember* ScriptClass::findMember(const QString& upperName) const {
    // The first class that has the name wins, so a member redefined in a subclass hides the
    // parent's.
    for (const ScriptClass* c = this; c; c = c->m_parent) {
        auto it = c->m_members.constFind(upperName);
        if (it != c->m_members.constEnd()) return it->get();
    }
    return nullptr;
}

const ScriptMember* ScriptClass::defaultProperty() const {
    for (const ScriptClass* c = this; c; c = c->m_parent)
        if (c->m_default) return c->m_default.get();
    return nullptr;
}
