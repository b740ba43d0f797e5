#pragma once
#include "TDBLookupComboBox.h"

class TcxDataBinding;
class TcxEditProperties;

// The lookup combo under the cx names: DataBinding for the key field, Properties for the
// list (ListSource, ListFieldNames shown, KeyFieldNames stored).
class TcxDBLookupComboBox : public TDBLookupComboBox {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
    Q_PROPERTY(QObject* Properties READ propertiesObject CONSTANT)
public:
    explicit TcxDBLookupComboBox(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    TcxEditProperties* Properties() const { return m_properties; }

private:
    QObject* dataBindingObject() const;
    QObject* propertiesObject() const;
    TcxDataBinding* m_binding;
    TcxEditProperties* m_properties;
};
