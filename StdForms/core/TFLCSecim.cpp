/*
 * A check-list chooser. buildComponents lays out a header, the checkable list CLB, a select-all
 * box and two buttons, and ties the buttons to done() with mrOk or mrCancel. Callers fill the list
 * through addItem, then read each row's state through isChecked once the dialog has returned.
 */
#include "TFLCSecim.h"

#include "UiServices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFLCSecim::TFLCSecim(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FLCSecim"));
}

void TFLCSecim::buildComponents() {
    setWindowTitle(QStringLiteral("Liste"));
    auto* layout = new QVBoxLayout(this);
    Header = new QLabel(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."), this);
    Header->setObjectName(QStringLiteral("Header"));
    layout->addWidget(Header);
    CLB = new QListWidget(this);
    CLB->setObjectName(QStringLiteral("CLB"));
    layout->addWidget(CLB);

    auto* bar = new QHBoxLayout;
    CBTumu = new QCheckBox(QStringLiteral("&Tümünü Seç"), this);
    CBTumu->setObjectName(QStringLiteral("CBTumu"));
    bar->addWidget(CBTumu);
    bar->addStretch();
    SB1 = new QPushButton(QStringLiteral("Seçili Olanları &Aktar"), this);
    SB1->setObjectName(QStringLiteral("SB1"));
    // Auto-default is off for both buttons, so taking focus does not make either one the button
    // that Enter presses.
    SB1->setAutoDefault(false);
    BtnPost = new QPushButton(QStringLiteral("&Kapat"), this);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnPost->setAutoDefault(false);
    bar->addWidget(SB1);
    bar->addWidget(BtnPost);
    layout->addLayout(bar);

    connect(SB1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // QCheckBox::clicked fires on user clicks but not on setChecked, so setting the box from code
    // leaves the rows as they are.
    connect(CBTumu, &QCheckBox::clicked, this, [this] { CBTumuClick(); });
}

void TFLCSecim::addItem(const QString& text, bool checked) {
    // create() runs before CLB is used, so the list exists even if the form has not been built
    // yet.
    create();
    auto* item = new QListWidgetItem(text, CLB);
    // Without ItemIsUserCheckable the row would show its check state but the user could not toggle
    // it.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TFLCSecim::isChecked(int row) const {
    QListWidgetItem* item = CLB->item(row);
    // A row outside the list has no item and reads as unchecked; for example, row 5 of a three-row
    // list gives false.
    return item && item->checkState() == Qt::Checked;
}

void TFLCSecim::CBTumuClick() {
    Qt::CheckState s = CBTumu->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Every row takes the box's state. Toggling single rows afterwards does not change the box.
    for (int i = 0; i < CLB->count(); ++i)
        CLB->item(i)->setCheckState(s);
}
