/*
 * Binds checked to the field, then adds a DataBinding object forwarding to it.
 */
#include "TcxDBCheckBox.h"

#include "TcxDataBinding.h"

TcxDBCheckBox::TcxDBCheckBox(QWidget* parent) : QCheckBox(parent), DataAwareEditor(this) {
    bind("checked");
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBCheckBox::dataBindingObject() const {
    return m_binding;
}
