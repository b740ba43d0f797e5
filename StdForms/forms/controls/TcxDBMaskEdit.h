#pragma once
#include "DataAwareEditor.h"

#include <QLineEdit>

class TcxDataBinding;
class TcxEditProperties;

// A line editor with an input mask (Properties.EditMask) bound to a field.
class TcxDBMaskEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QObject* DataBinding READ dataBindingObject CONSTANT)
    Q_PROPERTY(QObject* Properties READ propertiesObject CONSTANT)
public:
    explicit TcxDBMaskEdit(QWidget* parent = nullptr);
    TcxDataBinding* DataBinding() const { return m_binding; }
    TcxEditProperties* Properties() const { return m_properties; }
    // The link's read-only switch: the editor's own one follows the dataset's state.
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;

private:
    QObject* dataBindingObject() const;
    TcxDataBinding* m_binding;
    QObject* propertiesObject() const;
    TcxEditProperties* m_properties;
};
