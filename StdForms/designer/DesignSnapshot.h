#pragma once
#include "FormDesignRow.h"

#include <QList>
#include <QPointer>

class QWidget;

// What the form's own controls were when design mode began, as the rows a save would store
// for them (FormDesignRow::FromControl, the save's own mapping): parent, place, size, shown,
// tab order, caption, binding and lists. Design work that is not saved is undone by putting
// every stored column back and loading the stored design again.
class DesignSnapshot {
public:
    // The form's own (declared) controls under root, into what holds controls.
    void Take(QWidget* form, QWidget* root);
    // Every control of the snapshot back as its row was.
    void Restore() const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QPointer<QWidget> parent;
        FormDesignRow row;
        bool hiddenByDesign = false;
    };
    QPointer<QWidget> m_form;
    QList<Entry> m_entries;
};
