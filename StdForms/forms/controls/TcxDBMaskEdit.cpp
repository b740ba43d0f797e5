/*
 * A line edit bound to its field. Its input mask follows the properties' EditMask each time the
 * properties report a change.
 */
#include "TcxDBMaskEdit.h"

#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

TcxDBMaskEdit::TcxDBMaskEdit(QWidget* parent) : QLineEdit(parent), DataAwareEditor(this) {
    m_properties = new TcxEditProperties(this);
    m_properties->OnChanged = [this] { setInputMask(m_properties->EditMask()); };
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBMaskEdit::dataBindingObject() const {
    return m_binding;
}

QObject* TcxDBMaskEdit::propertiesObject() const {
    return m_properties;
}
