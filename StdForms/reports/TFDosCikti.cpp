/*
 * A modal printer-choice dialog for DOS printing. The constructor builds the printer list, a
 * progress bar, the two buttons and a silent TTranPrn. ShowModal runs the dialog through
 * Ui().runModal. The result recorded by done, from the buttons or from Escape through reject, wins
 * over runModal's own return value.
 */
#include "TFDosCikti.h"

#include "AppHome.h"
#include "ExternalPrograms.h"
#include "TPrnComboBox.h"
#include "TTranPrn.h"
#include "UiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFDosCikti::TFDosCikti(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDosCikti"));
    setWindowTitle(QStringLiteral("Yazici Seçimi"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Lütfen &Yaziciyi Seçiniz :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    PCB = new TPrnComboBox(this);
    PCB->setMinimumWidth(320);
    Label1->setBuddy(PCB);
    layout->addWidget(PCB);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Ya&zdir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    // The buttons end the dialog through done, so their result is recorded in m_modalResult.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // A raw printer of the form's own, silent like the module's.
    TranPrn1 = new TTranPrn(this);
    TranPrn1->setObjectName(QStringLiteral("TranPrn1"));
    TranPrn1->DefaultMessage = false;
    PCB->setFocus();
}

int TFDosCikti::ShowModal() {
    // Resetting the result means a previous run's result cannot leak into this one. runModal's
    // value is used only when done was never called.
    m_modalResult = 0;
    PCB->setFocus();
    const int r = Ui().runModal(this);
    if (m_modalResult == 0) m_modalResult = r;
    return m_modalResult;
}

// Looks for an exact case-insensitive match first. Failing that, it searches from the end for a
// case-sensitive substring. For example, with items "HP" and "HP LaserJet", "hp" selects "HP" and
// "Laser" selects "HP LaserJet".
bool TFDosCikti::SelectPrinter(const QString& name) {
    for (int i = 0; i < PCB->count(); ++i)
        if (PCB->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            PCB->setCurrentIndex(i);
            return true;
        }
    for (int i = PCB->count() - 1; i >= 0; --i)
        if (PCB->itemText(i).contains(name)) {
            PCB->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TFDosCikti::setPrinting(bool on) {
    // All three controls switch together, so nothing can be chosen or started while a print is
    // under way.
    BitBtn1->setEnabled(!on);
    BtnVazgec->setEnabled(!on);
    PCB->setEnabled(!on);
}

void TFDosCikti::FormDblClick() {
    // Uses the first eight characters of the object name. "FDosCikti" gives the file
    // Lng/FDosCikt.Lng.
    OpenInNotepad(AppPath(QStringLiteral("Lng/") + objectName().left(8) + QStringLiteral(".Lng")));
}

void TFDosCikti::done(int r) {
    // The result is recorded before QDialog::done, so ShowModal returns it whatever runModal
    // reports.
    m_modalResult = r;
    QDialog::done(r);
}

void TFDosCikti::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) FormDblClick();
    QDialog::mouseDoubleClickEvent(e);
}
