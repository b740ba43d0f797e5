/*
 * A spin box bound to its field that accepts the whole int range.
 */
#include "TcxDBSpinEdit.h"

#include "TcxDataBinding.h"

#include <limits>

TcxDBSpinEdit::TcxDBSpinEdit(QWidget* parent) : QSpinBox(parent), DataAwareEditor(this) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBSpinEdit::dataBindingObject() const {
    return m_binding;
}
