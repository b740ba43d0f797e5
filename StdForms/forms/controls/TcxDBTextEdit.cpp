/*
 * Binds a line edit to its field and adds a forwarding DataBinding object.
 */
#include "TcxDBTextEdit.h"

#include "TcxDataBinding.h"

TcxDBTextEdit::TcxDBTextEdit(QWidget* parent) : QLineEdit(parent), DataAwareEditor(this) {
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBTextEdit::dataBindingObject() const {
    return m_binding;
}
