#include "TFToolForm.h"

namespace {
QPointer<TFToolForm> g_toolForm;
}

TFToolForm::TFToolForm(TMorvaneDesigner* designer, QWidget* parent) : TFormML(parent), m_designer(designer) {
    setObjectName(QStringLiteral("FToolForm"));
    g_toolForm = this;
}

TFToolForm::~TFToolForm() = default;

TFToolForm* TFToolForm::Current() { return g_toolForm; }

void TFToolForm::AddChangedControl(QWidget* control) {
    if (!control || control->objectName() == QLatin1String("Panel3")) return;
    for (const auto& c : m_changed)
        if (c == control) return;
    m_changed.append(control);
}

QList<QWidget*> TFToolForm::ChangedControls() const {
    QList<QWidget*> out;
    for (const auto& c : m_changed)
        if (c) out.append(c);
    return out;
}

void TFToolForm::SaveDesign() {}

void TFToolForm::ControlRenamed(QWidget* control, const QString& oldName) {
    Q_UNUSED(oldName);
    AddChangedControl(control);
}
