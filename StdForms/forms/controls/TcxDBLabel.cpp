/*
 * Binds the label's text to its field and adds a forwarding DataBinding object.
 */
#include "TcxDBLabel.h"

#include "TcxDataBinding.h"

TcxDBLabel::TcxDBLabel(QWidget* parent) : QLabel(parent), DataAwareEditor(this) {
    bind("text");
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBLabel::dataBindingObject() const {
    return m_binding;
}
