/*
 * Builds the template picker on TFSimple's frame: a list in Panel3, a hidden label that carries
 * the list file's path, and a "+" button in Panel1's bar. Double-clicking an entry or pressing the
 * post button closes with 11. Cancelling closes with 10. The caller then reads the chosen entry
 * from LB.
 */
#include "TFRPFSec.h"

#include "Errors.h"
#include "ExternalPrograms.h"
#include "RuntimeServices.h"
#include "TPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFRPFSec::TFRPFSec(QWidget* parent) : TFSimple(parent) {
    setObjectName(QStringLiteral("FRPFSec"));
}

void TFRPFSec::buildComponents() {
    // The base builds Panel1, Panel3 and BtnPost first, and every step below uses them.
    TFSimple::buildComponents();
    setWindowTitle(QStringLiteral("Formu Seçiniz"));
    BtnPost->setText(QStringLiteral("Seçili Olanı &Hazırla"));
    BtnPost->setMinimumWidth(170);
    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(6, 6, 6, 6);
    LB = new QListWidget(Panel3);
    LB->setObjectName(QStringLiteral("LB"));
    layout->addWidget(LB);
    LDosya = new QLabel(Panel3);
    LDosya->setObjectName(QStringLiteral("LDosya"));
    // LDosya stays hidden. It only holds the path that SpeedButton1Click opens.
    LDosya->hide();
    layout->addWidget(LDosya);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setToolTip(QStringLiteral("Yeni Rapor Ekle"));
    // Index 1 puts "+" after the bar's first item. If Panel1 has no horizontal layout, the button
    // is created but never placed.
    if (auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout())) bar->insertWidget(1, SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButton1Click(); }); });
    // A double-click acts like the post button and closes with 11.
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
}

void TFRPFSec::FormShow() {
    TFSimple::FormShow();
    LB->setFocus();
}

// The callers test 11 and 10 rather than the base dialog's 1 and 2.
void TFRPFSec::BtnPostClick() {
    setModalResult(11);
}

void TFRPFSec::BtnVazgecClick() {
    setModalResult(10);
}

void TFRPFSec::SpeedButton1Click() {
    // The list file opens only after SystemPasswordCheck passes. LB is not reloaded afterwards.
    if (SystemPasswordCheck()) OpenInNotepad(LDosya->text());
}
