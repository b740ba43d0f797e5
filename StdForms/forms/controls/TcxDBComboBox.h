/*
 * Declares an editable combo that offers its data binding and its item properties both as typed
 * pointers and as constant QObject properties.
 */
#pragma once
#include "DataAwareEditor.h"

#include <QComboBox>

class TcxDataBinding;
class TcxEditProperties;

// An editable choice list (Properties.Items) bound to a text field.
class TcxDBComboBox : public QComboBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
    Q_PROPERTY(QObject* Properties READ propertiesObject CONSTANT)
public:
    explicit TcxDBComboBox(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    TcxEditProperties* Properties() const { return m_properties; }

private:
    QObject* dataBindingObject() const;
    // Parented to the control by TcxDataBinding's constructor, so it is deleted with it.
    TcxDataBinding* m_binding;
    QObject* propertiesObject() const;
    TcxEditProperties* m_properties;
};
