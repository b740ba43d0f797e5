#pragma once
// Access from scripts to host objects: members registered on script classes first, then the
// object's Qt properties (declared, then dynamic), its named children and its invokable
// methods, all found without regard to case.
#include "ScriptNodes.h"

#include <QMetaMethod>

namespace ScriptBridge {
ScriptValue getMember(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
                      MemberCache& cache);
void setMember(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
               const ScriptValue& value, MemberCache& cache);
ScriptValue callMethod(ExecContext& ex, const ScriptValue& obj, const QString& name, const QString& upper,
                       const ScriptValue* args, int count, MemberCache& cache);
// obj.Name[indices] or, with an empty name, obj[indices]: false when the object has no such
// indexed property.
bool getIndexed(ExecContext& ex, const ScriptValue& obj, const QString& upper, const ScriptValue* idx,
                int count, ScriptValue& out);
bool setIndexed(ExecContext& ex, const ScriptValue& obj, const QString& upper, const ScriptValue* idx,
                int count, const ScriptValue& value);
// Whether a member of that name exists now (form mode checks identifiers while compiling).
bool hasMember(ScriptRuntime& rt, QObject* obj, const QString& upper);
// Breadth-first search of the object's descendants by objectName, without regard to case.
QObject* findChild(QObject* root, const QString& name);
QVariant toQt(const ScriptValue& v, QMetaType type);
ScriptValue invoke(QObject* obj, const QMetaMethod& m, const ScriptValue* args, int count);
QString classNameOf(ScriptRuntime& rt, const ScriptValue& obj);
} // namespace ScriptBridge
