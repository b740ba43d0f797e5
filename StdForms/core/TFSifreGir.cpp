/*
 * Shows a modal password prompt with one masked edit and two buttons, and hands its outcome back
 * through two globals rather than through the dialog object. The caller sets the window title
 * before showing, and FormShow copies that title into the heading and focuses the edit.
 * Confirming, by the button or Enter in the edit, stores true and the typed text. Cancelling, by
 * the button, Esc or the close box, stores false and an empty text. Each path then ends the dialog
 * with mrOk or mrCancel.
 */
#include "TFSifreGir.h"

#include "UiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Written by both the confirm and the cancel path, so a caller reads them after the dialog
// returns; they keep the last run's values until the next one.
bool PasswordDialogOk = false;
QString PasswordDialogText;

TFSifreGir::TFSifreGir(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FSifreGir"));
}

void TFSifreGir::buildComponents() {
    setWindowTitle(QStringLiteral("Şifre Giriş"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    Panel2 = new QLabel(QStringLiteral("Sistem Şifrenizi Giriniz."), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    QFont bold = Panel2->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    Panel2->setFont(bold);
    layout->addWidget(Panel2);

    ESifre = new QLineEdit(this);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    layout->addWidget(ESifre);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnPost = new QPushButton(QStringLiteral("&Tamam"), this);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    // With no focus policy the buttons never take the keyboard from the edit, so Enter stays in
    // the edit and reaches BtnPostClick through returnPressed.
    BtnPost->setDefault(true);
    BtnPost->setFocusPolicy(Qt::NoFocus);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    BtnVazgec->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(BtnPost);
    bar->addWidget(BtnVazgec);
    layout->addLayout(bar);

    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
    // Enter in the edit presses the default button.
    connect(ESifre, &QLineEdit::returnPressed, this, [this] { BtnPostClick(); });
}

void TFSifreGir::FormShow() {
    // The caller's title replaces the fixed heading text, so one form serves different prompts.
    Panel2->setText(windowTitle());
    ESifre->setFocus();
}

void TFSifreGir::BtnPostClick() {
    PasswordDialogOk = true;
    PasswordDialogText = ESifre->text();
    done(mrOk);
}

void TFSifreGir::BtnVazgecClick() {
    PasswordDialogOk = false;
    PasswordDialogText.clear();
    done(mrCancel);
}

// Esc and the window's close button cancel through the same path.
void TFSifreGir::reject() {
    BtnVazgecClick();
}
