#pragma once
#include "DataAwareEditor.h"

#include <QPlainTextEdit>

class TcxDataBinding;

// A multi-line text bound to a field; Enter breaks the line.
class TcxDBMemo : public QPlainTextEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
public:
    explicit TcxDBMemo(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    bool keepsEnter() const override { return true; }
    // The link's read-only switch: the editor's own one follows the dataset's state.
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
};
