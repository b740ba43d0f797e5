#include "TMScripter.h"

#include "ControlProperties.h"
#include "DesignerLink.h"
#include "ScriptEventBroker.h"
#include "ScriptRunWatch.h"
#include "TMorvaneDesigner.h"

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
    // The designer owns this scripter: it stays for the run as the form does.
    ScriptRunWatch::Run(*this,
                        [&] {
                            const ScriptRoutineInfo info = routineInfo(routine);
                            QVector<ScriptValue> args;
                            if (info.paramCount == 1) args << ScriptValue::object(sender);
                            call(info.name, args);
                        },
                        {static_cast<QObject*>(DesignerLink::DesignerOf(m_form))});
}
