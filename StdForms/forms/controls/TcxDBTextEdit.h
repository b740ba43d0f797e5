#pragma once
#include "DataAwareEditor.h"

#include <QLineEdit>

class TcxDataBinding;

// A line editor bound to a field.
class TcxDBTextEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBTextEdit(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    // The link's read-only switch: the editor's own one follows the dataset's state.
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
