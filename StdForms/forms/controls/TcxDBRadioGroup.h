#pragma once
#include "DataAwareEditor.h"

#include <QGroupBox>

class QButtonGroup;
class TcxDataBinding;
class TcxEditProperties;

// A choice among Properties.Items shown as radio buttons, bound to a text field: the field
// holds the chosen item's text; a value that is no item checks nothing.
class TcxDBRadioGroup : public QGroupBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE setValue NOTIFY ValueChanged USER true)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
    Q_PROPERTY(QObject* Properties READ propertiesObject CONSTANT)
public:
    explicit TcxDBRadioGroup(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    TcxEditProperties* Properties() const { return m_properties; }

    QString Value() const;
    void setValue(const QString& value);
    int ItemIndex() const;
    void setItemIndex(int index);

signals:
    void ValueChanged();

private:
    void rebuild();
    QObject* dataBindingObject() const;
    QObject* propertiesObject() const;
    TcxDataBinding* m_binding;
    TcxEditProperties* m_properties;
    QButtonGroup* m_group;
};
