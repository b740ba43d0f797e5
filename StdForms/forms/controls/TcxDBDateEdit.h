#pragma once
#include "DataAwareEditor.h"

#include <QDateEdit>

class TcxDataBinding;

// A date editor bound to a field; an empty field shows blank.
class TcxDBDateEdit : public QDateEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBDateEdit(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
