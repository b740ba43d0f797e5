#include "TFDebugForm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFDebugForm::TFDebugForm(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FDebugForm"));
    ScriptMemo = new QPlainTextEdit(this);
    ScriptMemo->setObjectName(QStringLiteral("ScriptMemo"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ScriptMemo);
}
TFDebugForm::~TFDebugForm() = default;
void TFDebugForm::SetScripter(TMScripter* scripter) { m_scripter = scripter; }
