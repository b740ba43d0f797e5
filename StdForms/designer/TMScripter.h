#pragma once
#include "PascalScripter.h"

class QWidget;
class ScriptEventBroker;

// The form scripter of a designed form: the script engine in form mode on the form, with
// every control's Delphi properties as script members, and the broker that binds the
// script's routines to the components' events.
class TMScripter : public PascalScripter {
public:
    explicit TMScripter(QWidget* form);
    ~TMScripter() override;

    QWidget* formWidget() const { return m_form; }
    ScriptEventBroker& EventBroker() { return *m_broker; }

    // The stored binding lines of a load whose script did not compile: never bound, yet the
    // user's; a design save writes them again once the script declares their routines.
    QString UnboundEvents;

    // Runs a routine of the compiled script under a run watch; one declared with a parameter
    // gets Sender.
    void runRoutine(const QString& routine, QObject* sender = nullptr);

private:
    QWidget* m_form;
    std::unique_ptr<ScriptEventBroker> m_broker;
};
