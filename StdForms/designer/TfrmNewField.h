#pragma once
#include "TFormML.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "<Yeni Alan>": the name and type of a field to add to a data set and to its table.
class TfrmNewField : public TFormML {
    Q_OBJECT
public:
    explicit TfrmNewField(QWidget* parent = nullptr);
    ~TfrmNewField() override;

    QLineEdit* txtName;
    QComboBox* txtFieldType;
    QPushButton* btnCancel;
    QPushButton* btnOk;

    // The type list's rows: the field class and the column type the table gets; -1 / empty
    // out of range. Blob is NTEXT on SQL Server (which takes no width for it), TEXT on SQLite.
    static int FieldTypeCount();
    static QString FieldClassName(int index);
    static QString ColumnType(int index, bool sqlServer);

protected:
    void FormClose() override;
};
