/*
 * Binds a plain text editor to its field and adds a forwarding DataBinding object.
 */
#include "TcxDBMemo.h"

#include "TcxDataBinding.h"

TcxDBMemo::TcxDBMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareEditor(this) {
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBMemo::dataBindingObject() const {
    return m_binding;
}
