#pragma once
#include "TFormML.h"

#include <QList>
#include <QPointer>

class TMorvaneDesigner;

// The designer's tool window: tool buttons, the component palette, and what must be saved
// (the changed controls and the deleted names). It exists exactly while design mode is on.
class TFToolForm : public TFormML {
    Q_OBJECT
public:
    explicit TFToolForm(TMorvaneDesigner* designer, QWidget* parent = nullptr);
    ~TFToolForm() override;

    // The open tool window; nullptr when design mode is off.
    static TFToolForm* Current();

    TMorvaneDesigner* Designer() const { return m_designer; }
    // Appends a control unless it is listed already or is Panel3.
    void AddChangedControl(QWidget* control);
    QList<QWidget*> ChangedControls() const;
    // A designed control renamed in the inspector: its row under the old name goes at save.
    void ControlRenamed(QWidget* control, const QString& oldName);
    // Work that is not a changed control (a binding made in the inspector) but must be saved.
    void MarkChanged() { m_otherChanges = true; }
    void SaveDesign();

private:
    TMorvaneDesigner* m_designer;
    QList<QPointer<QWidget>> m_changed;
    bool m_otherChanges = false;
};
