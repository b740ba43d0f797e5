#pragma once
#include "DataAwareEditor.h"

#include <QComboBox>

// An editable combo box bound to a text field: the items are suggestions, the text is the
// value. Del empties the field (through the data source: an edit starts only where AutoEdit
// and the dataset allow, so a record opened read-only stays as it is); without a data source
// it empties the text and drops the list down. Up and Down drop the closed list down.
class TDBComboBox : public QComboBox, public DataAwareEditor {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
