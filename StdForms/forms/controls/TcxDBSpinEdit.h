/*
 * Declares the bound whole-number editor, with its data binding both as a typed pointer and as a
 * constant QObject property.
 */
#pragma once
#include "DataAwareEditor.h"

#include <QSpinBox>

class TcxDataBinding;

// A whole number bound to a field.
class TcxDBSpinEdit : public QSpinBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBSpinEdit(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
