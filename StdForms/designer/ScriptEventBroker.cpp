/*
 * Keeps a list of event bindings, and for each one installs a dispatch closure on the component
 * through PublishedEvents. The closure runs the script routine through TMScripter and fires the
 * component's own handler before or after it, depending on where the routine calls inherited. Bind
 * checks the event name, installs the closure, then either updates the existing record for that
 * component and event or appends a new one. Unbind, UnbindComponent and UnbindAll clear the
 * dispatch and drop the records; RoutineOf only reads the list.
 */
#include "ScriptEventBroker.h"

#include "Errors.h"
#include "PublishedEvents.h"
#include "TMScripter.h"

// Asks the scripter for the routine's info and passes on the name and inherited position that info
// carries, so the routine's own code decides the order against the own handler.
void ScriptEventBroker::Bind(QObject* component, const QString& event, const QString& routine) {
    const ScriptRoutineInfo info = m_scripter.routineInfo(routine);
    Bind(component, event, info.name, info.inheritedAt());
}

void ScriptEventBroker::Bind(QObject* component, const QString& event, const QString& routine,
                             ScriptRoutineInfo::InheritedAt mode) {
    // EventName maps the given event to the name kept in bindings and used for dispatch; an empty
    // result means the component publishes no such event.
    const QString name = PublishedEvents::EventName(component, event);
    if (name.isEmpty())
        throw EUserError(
            QStringLiteral("%1 has no event %2").arg(component ? component->objectName() : QString(), event));
    // The closure holds a QPointer, so a deleted component leaves target null and FireOwn is
    // skipped. It also keeps a raw pointer to the scripter, which must outlive every dispatch
    // installed here.
    QPointer<QObject> target(component);
    TMScripter* scripter = &m_scripter;
    const QString routineName = routine;
    PublishedEvents::SetDispatch(component, name,
                                 [target, name, scripter, routineName, mode](QObject* sender) {
                                     // Where inherited sits is read at each run: the routine may
                                     // have been edited since it was bound.
                                     ScriptRoutineInfo::InheritedAt at = mode;
                                     // The stored mode is used only when the scripter no longer
                                     // has the routine; otherwise the current position of
                                     // inherited wins.
                                     if (scripter->hasRoutine(routineName))
                                         at = scripter->routineInfo(routineName).inheritedAt();
                                     if (at == ScriptRoutineInfo::InheritedFirst && target)
                                         PublishedEvents::FireOwn(target, name);
                                     scripter->runRoutine(routineName, sender);
                                     if (at == ScriptRoutineInfo::InheritedLast && target)
                                         PublishedEvents::FireOwn(target, name);
                                 });
    // A second Bind for the same component and event rewrites routine and mode in place, so the
    // binding keeps its original position in the list.
    for (Binding& b : m_bindings)
        if (b.component == component && b.event == name) {
            b.routine = routine;
            b.mode = mode;
            return;
        }
    // The component's name is copied at bind time.
    m_bindings.push_back(Binding{target, component->objectName(), name, routine, mode});
}

void ScriptEventBroker::Unbind(QObject* component, const QString& event) {
    const QString name = PublishedEvents::EventName(component, event);
    // Stops at the first match; Bind keeps at most one record per component and event.
    for (int i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i].component == component && m_bindings[i].event == name) {
            PublishedEvents::ClearDispatch(component, name);
            m_bindings.removeAt(i);
            return;
        }
}

void ScriptEventBroker::UnbindComponent(const QObject* component) {
    // Walks backwards so that removeAt does not shift the next entry to be checked into the index
    // just visited.
    for (int i = int(m_bindings.size()) - 1; i >= 0; --i)
        if (m_bindings[i].component == component) {
            PublishedEvents::ClearDispatch(m_bindings[i].component, m_bindings[i].event);
            m_bindings.removeAt(i);
        }
}

void ScriptEventBroker::UnbindAll() {
    // Records whose component is already gone (null QPointer) get no ClearDispatch, but every
    // record is dropped.
    for (const Binding& b : std::as_const(m_bindings))
        if (b.component) PublishedEvents::ClearDispatch(b.component, b.event);
    m_bindings.clear();
}

// Also returns empty when the event name is unknown, since stored events are never empty.
QString ScriptEventBroker::RoutineOf(const QObject* component, const QString& event) const {
    const QString name = PublishedEvents::EventName(component, event);
    for (const Binding& b : m_bindings)
        if (b.component == component && b.event == name) return b.routine;
    return {};
}
