/*
 * An editable combo bound to its field. Its items are replaced by the properties' Items whenever
 * the properties report a change.
 */
#include "TcxDBComboBox.h"

#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

TcxDBComboBox::TcxDBComboBox(QWidget* parent) : QComboBox(parent), DataAwareEditor(this) {
    m_properties = new TcxEditProperties(this);
    setEditable(true);
    m_properties->OnChanged = [this] {
        // Kept because clear() also empties the edit text.
        const QString text = currentText();
        clear();
        addItems(m_properties->Items());
        setCurrentText(text);
    };
    bind();
    m_binding = new TcxDataBinding(this, this);
}

QObject* TcxDBComboBox::dataBindingObject() const {
    return m_binding;
}

QObject* TcxDBComboBox::propertiesObject() const {
    return m_properties;
}
