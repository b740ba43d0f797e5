/*
 * Declares the bound label, with its data binding both as a typed pointer and as a constant
 * QObject property.
 */
#pragma once
#include "DataAwareEditor.h"

#include <QLabel>

class TcxDataBinding;

// The bound field's text, not editable.
class TcxDBLabel : public QLabel, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBLabel(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
