#include "TMScripter.h"

#include "ControlProperties.h"
#include "ScriptEventBroker.h"
#include "ScriptRunWatch.h"

#include <QWidget>

TMScripter::TMScripter(QWidget* form) : m_form(form), m_broker(std::make_unique<ScriptEventBroker>(*this)) {
    setForm(form);
    ControlProperties::RegisterScriptClass(*this);
}

TMScripter::~TMScripter() {
    // Components outlive the scripter only when the form does; they get their own handlers back.
    m_broker->UnbindAll();
}

void TMScripter::runRoutine(const QString& routine, QObject* sender) {
    ScriptRunWatch::Run(*this, [&] {
        const ScriptRoutineInfo info = routineInfo(routine);
        QVector<ScriptValue> args;
        if (info.paramCount == 1) args << ScriptValue::object(sender);
        call(info.name, args);
    });
}
