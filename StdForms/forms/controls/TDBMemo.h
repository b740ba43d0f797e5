#pragma once
#include "DataAwareEditor.h"

#include <QPlainTextEdit>

// A multi-line text bound to a field. Enter breaks the line; Tab moves on.
class TDBMemo : public QPlainTextEdit, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    bool keepsEnter() const override { return true; }
    // The link's read-only switch: the editor's own one follows the dataset's state.
    using DataAwareEditor::ReadOnly;
    using DataAwareEditor::setReadOnly;
};
