/*
 * Builds the dialog asked on a field drop made with Ctrl held: a combo box of editor classes, a
 * caption check box, and OK and Cancel buttons that set the modal result. The caller creates it,
 * presets the combo index and the check box, shows it modally, and on mrOk reads the chosen class
 * as the combo's text and the caption choice from the check box.
 */
#include "TFFieldProperty.h"

#include "UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TFFieldProperty::TFFieldProperty(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FFieldProperty"));
    setWindowTitle(QStringLiteral("Kontrol Özellikleri"));
}

// The order is the combo's index order: the field list presets index 1, which is TcxDBTextEdit
// here, so moving entries changes the default class.
QStringList TFFieldProperty::EditorClasses() {
    return {QStringLiteral("TcxDBLabel"),          QStringLiteral("TcxDBTextEdit"),
            QStringLiteral("TcxDBMemo"),           QStringLiteral("TcxDBCheckBox"),
            QStringLiteral("TcxDBRadioGroup"),     QStringLiteral("TcxDBMaskEdit"),
            QStringLiteral("TcxDBComboBox"),       QStringLiteral("TcxDBCurrencyEdit"),
            QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TcxDBDateEdit")};
}

void TFFieldProperty::buildComponents() {
    Label1 = new QLabel(QStringLiteral("Obje Tipi"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtTipi = new QComboBox(this);
    txtTipi->setObjectName(QStringLiteral("txtTipi"));
    // Filled from EditorClasses so the items and their indexes match that list exactly.
    txtTipi->addItems(EditorClasses());
    Label1->setBuddy(txtTipi);
    chkBaslik = new QCheckBox(QStringLiteral("Başlık Oluştur"), this);
    chkBaslik->setObjectName(QStringLiteral("chkBaslik"));
    btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    // The OK button is the default, so Enter accepts; Cancel is kept from becoming the default
    // when focused, so Enter still means OK.
    btnTamam->setDefault(true);
    btnVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    btnVazgec->setObjectName(QStringLiteral("btnVazgec"));
    btnVazgec->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtTipi, 0, 1);
    grid->addWidget(chkBaslik, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnTamam);
    buttons->addWidget(btnVazgec);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // The modal result set here is what ShowModal returns; the field list compares it with mrOk.
    connect(btnTamam, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(btnVazgec, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}
