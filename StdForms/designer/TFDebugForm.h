#pragma once
#include "TFormML.h"

#include <QPointer>

class QPlainTextEdit;
class TMScripter;

// The script IDE: the form script's editor with its debugger.
class TFDebugForm : public TFormML {
    Q_OBJECT
public:
    explicit TFDebugForm(QWidget* parent = nullptr);
    ~TFDebugForm() override;

    // The editor memo; the inspector, the tool window and the menu designer use its text.
    QPlainTextEdit* ScriptMemo = nullptr;

    // The scripter the memo edits and the debugger runs.
    void SetScripter(TMScripter* scripter);
    TMScripter* Scripter() const { return m_scripter; }

private:
    TMScripter* m_scripter = nullptr;
};
