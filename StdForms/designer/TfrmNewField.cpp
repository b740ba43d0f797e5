/*
 * Builds the dialog for a new field's name and type, and holds the table of types it offers. Each
 * row of that table pairs the name shown in the combo box with a field class and a column type for
 * SQL Server and for SQLite. The combo row index is the key the static lookups take, so the combo
 * order and the table order must stay the same. The buttons only set the modal result. FormClose
 * hides the dialog, so the caller can still read txtName and the chosen index afterwards.
 */
#include "TfrmNewField.h"

#include "UiServices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the type list. All four strings are plain ASCII literals read with fromLatin1.
struct FieldType {
    const char* shown;
    const char* fieldClass;
    const char* sqlServerColumn;
    const char* sqliteColumn;
};

// Row order is the combo order and also the index that FieldClassName and ColumnType take. For
// example, index 4 gives TBlobField, with NTEXT on SQL Server or TEXT on SQLite.
constexpr FieldType kTypes[] = {
    {"String", "TStringField", "NVARCHAR (100)", "NVARCHAR (100)"},
    {"Integer", "TIntegerField", "INTEGER", "INTEGER"},
    {"Float", "TFloatField", "FLOAT", "FLOAT"},
    {"DateTime", "TDateTimeField", "DATETIME", "DATETIME"},
    {"Blob", "TBlobField", "NTEXT", "TEXT"},
};

} // namespace

TfrmNewField::TfrmNewField(QWidget* parent)
    : TFormML(parent), txtName(new QLineEdit(this)), txtFieldType(new QComboBox(this)),
      btnCancel(new QPushButton(QStringLiteral("İptal"), this)),
      btnOk(new QPushButton(QStringLiteral("Tamam"), this)) {
    setObjectName(QStringLiteral("frmNewField"));
    setWindowTitle(QStringLiteral("<Yeni Alan>"));
    setWindowFlag(Qt::Tool);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtFieldType->setObjectName(QStringLiteral("txtFieldType"));
    for (const FieldType& t : kTypes)
        txtFieldType->addItem(QString::fromLatin1(t.shown));
    // The dialog starts with no type chosen. currentIndex is -1, for which FieldClassName and
    // ColumnType both return an empty string.
    txtFieldType->setCurrentIndex(-1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setAutoDefault(false);
    btnOk->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Alan Adı :"), this), txtName);
    form->addRow(new QLabel(QStringLiteral("Alan Tipi :"), this), txtFieldType);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

TfrmNewField::~TfrmNewField() = default;

void TfrmNewField::FormClose() {
    CloseAction = caHide; // the inspector frees the dialog after reading it
}

// The count comes from the table itself, so a row added to kTypes also shows in the combo and
// passes the range checks below.
int TfrmNewField::FieldTypeCount() {
    return int(std::size(kTypes));
}

QString TfrmNewField::FieldClassName(int index) {
    // Any index outside 0..4 gives an empty QString, for example the -1 of an empty selection or
    // 5.
    return index >= 0 && index < FieldTypeCount() ? QString::fromLatin1(kTypes[index].fieldClass) : QString();
}

QString TfrmNewField::ColumnType(int index, bool sqlServer) {
    if (index < 0 || index >= FieldTypeCount()) return {};
    return QString::fromLatin1(sqlServer ? kTypes[index].sqlServerColumn : kTypes[index].sqliteColumn);
}
