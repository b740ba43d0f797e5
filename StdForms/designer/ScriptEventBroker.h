#pragma once
#include "PascalScripter.h"

#include <QPointer>
#include <QString>
#include <QVector>

class QObject;
class TMScripter;

// Binds routines of a form's script to the published events of its components. A routine
// runs after the component's own handler when its first call is `inherited`, before it when
// its last call is, and in place of it otherwise. One routine per component and event;
// bindings keep the order they were made in (the stored binding lines are written in it), and
// taking a binding away gives the component its own handler back.
class ScriptEventBroker {
public:
    struct Binding {
        QPointer<QObject> component;
        QString componentName;
        QString event; // as the class declares it: "OnClick"
        QString routine;
        ScriptRoutineInfo::InheritedAt mode = ScriptRoutineInfo::NoInherited;
    };

    explicit ScriptEventBroker(TMScripter& scripter) : m_scripter(scripter) {}

    // Binds the compiled script's routine; its place against the own handler comes from where
    // the routine calls inherited. Throws EScriptError when the script has no such routine, and
    // EUserError when the component publishes no such event.
    void Bind(QObject* component, const QString& event, const QString& routine);
    void Bind(QObject* component, const QString& event, const QString& routine,
              ScriptRoutineInfo::InheritedAt mode);
    void Unbind(QObject* component, const QString& event);
    // Every binding of the component: it is being deleted, and a line naming it would no
    // longer load.
    void UnbindComponent(const QObject* component);
    void UnbindAll();
    const QVector<Binding>& Bindings() const { return m_bindings; }
    // The routine bound to that component and event, empty when none.
    QString RoutineOf(const QObject* component, const QString& event) const;

private:
    TMScripter& m_scripter;
    QVector<Binding> m_bindings;
};
