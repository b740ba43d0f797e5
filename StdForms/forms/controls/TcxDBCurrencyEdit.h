/*
 * Declares the bound amount editor, with its data binding reachable both as a typed pointer and as
 * a constant QObject property.
 */
#pragma once
#include "DataAwareEditor.h"

#include <QDoubleSpinBox>

class TcxDataBinding;

// An amount bound to a number field, two decimals.
class TcxDBCurrencyEdit : public QDoubleSpinBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBCurrencyEdit(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
