/*
 * A spin box without arrows, bound to its field, that shows amounts to two decimals with group
 * separators, from minus to plus 1e15.
 */
#include "TcxDBCurrencyEdit.h"

#include "TcxDataBinding.h"

TcxDBCurrencyEdit::TcxDBCurrencyEdit(QWidget* parent) : QDoubleSpinBox(parent), DataAwareEditor(this) {
    setDecimals(2);
    setRange(-1e15, 1e15);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setGroupSeparatorShown(true);
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBCurrencyEdit::dataBindingObject() const {
    return m_binding;
}
