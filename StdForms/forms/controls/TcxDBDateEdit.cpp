/*
 * A dd.MM.yyyy date editor with a calendar popup, bound to its field.
 */
#include "TcxDBDateEdit.h"

#include "TcxDataBinding.h"

TcxDBDateEdit::TcxDBDateEdit(QWidget* parent) : QDateEdit(parent), DataAwareEditor(this) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(QDate(1899, 12, 30));
    // This text, a space, is shown whenever the date equals the minimum set above.
    setSpecialValueText(QStringLiteral(" "));
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBDateEdit::dataBindingObject() const {
    return m_binding;
}
