/*
 * A bound check box exposing its data binding as a constant QObject property.
 */
#pragma once
#include "DataAwareEditor.h"

#include <QCheckBox>

class TcxDataBinding;

// A check box bound to a flag field.
class TcxDBCheckBox : public QCheckBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBCheckBox(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }

private:
    QObject* dataBindingObject() const;
    // A child of the control, so it is deleted with it.
    TcxDataBinding* m_binding;
};
