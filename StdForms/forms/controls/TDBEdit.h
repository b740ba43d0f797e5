#pragma once
#include "DataAwareEditor.h"

#include <QLineEdit>

// A line edit bound to a field: shows the current record's value, stores what is typed when
// the text is committed.
class TDBEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    // The link's read-only switch: the editor's own one follows the dataset's state.
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;
};
