/*
 * Turns Tab into a focus move and reports editingFinished both on losing focus and on Ctrl+Enter.
 */
#include "BandMemoTextEdit.h"

#include <QKeyEvent>

BandMemoTextEdit::BandMemoTextEdit(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
    setTabChangesFocus(true);
}

void BandMemoTextEdit::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    emit editingFinished();
}

void BandMemoTextEdit::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Enter is swallowed rather than inserting a line break; a plain Enter still reaches the
    // base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        emit editingFinished();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
