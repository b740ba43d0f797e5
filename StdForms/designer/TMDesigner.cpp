#include "TMDesigner.h"

#include "TMInspector.h"

#include <QVariant>
#include <QWidget>

TMDesigner::TMDesigner(QWidget* form) : QObject(form), m_form(form), m_root(form) {}
TMDesigner::~TMDesigner() = default;
QWidget* TMDesigner::Form() const { return m_form; }
QWidget* TMDesigner::Root() const { return m_root; }
void TMDesigner::SetRoot(QWidget* root) { m_root = root; }
bool TMDesigner::Active() const { return m_active; }
void TMDesigner::SetActive(bool on) { m_active = on; }
TMInspector* TMDesigner::Inspector() const { return m_inspector; }
void TMDesigner::SetInspector(TMInspector* inspector) { m_inspector = inspector; }
int TMDesigner::SelectedCount() const { return 0; }
QWidget* TMDesigner::Selected(int) const { return nullptr; }
QList<QWidget*> TMDesigner::Selection() const { return {}; }
QWidget* TMDesigner::CurrentControl() const { return nullptr; }
void TMDesigner::Select(QWidget*, bool) {}
void TMDesigner::ClearSelection() {}
void TMDesigner::SelectAll() {}
bool TMDesigner::IsLocked(const QWidget* control) const {
    return control && LockedControls.contains(control->objectName(), Qt::CaseInsensitive);
}
void TMDesigner::AlignToGrid(QWidget*) {}
void TMDesigner::StartPlacing(const QString&) {}
void TMDesigner::CancelPlacing() {}
QString TMDesigner::PlacingClass() const { return {}; }
void TMDesigner::Copy() {}
void TMDesigner::Paste() {}
void TMDesigner::ShowSizeDialog() {}
void TMDesigner::ShowTabOrderDialog() {}
void TMDesigner::Update() {}
bool TMDesigner::IsDeclared(const QObject* component) {
    return component && !component->property("ostrelDesigned").toBool();
}
void TMDesigner::MarkDesigned(QObject* component) {
    if (component) component->setProperty("ostrelDesigned", true);
}
