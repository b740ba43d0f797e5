/*
 * Adds the DataBinding and Properties objects to the lookup combo, whose base constructor has
 * already bound the field. Each change the properties report copies ListSource, the shown field
 * name and the key field names into the base class's plain-field list settings.
 */
#include "TcxDBLookupComboBox.h"

#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

TcxDBLookupComboBox::TcxDBLookupComboBox(QWidget* parent) : TDBLookupComboBox(parent) {
    m_binding = new TcxDataBinding(this, this);
    m_properties = new TcxEditProperties(this);
    m_properties->OnChanged = [this] {
        ListSource = m_properties->ListSource();
        // The first of several list fields is the one shown.
        ListField = m_properties->ListFieldNames().section(QLatin1Char(';'), 0, 0).trimmed();
        KeyField = m_properties->KeyFieldNames();
    };
}

QObject* TcxDBLookupComboBox::dataBindingObject() const {
    return m_binding;
}

QObject* TcxDBLookupComboBox::propertiesObject() const {
    return m_properties;
}
