#include "ClearableDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

void ClearableDateEdit::keyPressEvent(QKeyEvent* e) {
    const bool erase = (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) &&
                       (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (erase) {
        const QLineEdit* edit = lineEdit();
        const bool all = edit->hasSelectedText() && edit->selectedText() == edit->text();
        if (all || date() == minimumDate()) {
            setDate(minimumDate());
            selectAll();
            e->accept();
            return;
        }
    }
    // Typing into an empty box starts a date over the whole text; the blank takes no digits.
    if (date() == minimumDate() && !e->text().isEmpty() && e->text().front().isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(e);
}
