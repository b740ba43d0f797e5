#include "TDBComboBox.h"

#include "Errors.h"

#include <QKeyEvent>
#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), DataAwareEditor(this) {
    setEditable(true); // before the link: typed text is stored when committed
    setInsertPolicy(QComboBox::NoInsert);
    bind("currentText");
}

void TDBComboBox::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier && !currentText().isEmpty()) {
        RunGuarded([this] {
            if (clearThroughSource()) return;
            clearEditText();
            showPopup();
        });
        return;
    }
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::NoModifier && count() > 0) {
        showPopup(); // only reached while the list is closed: the open list takes its own keys
        return;
    }
    QComboBox::keyPressEvent(e);
}
