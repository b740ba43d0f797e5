#pragma once
#include "TFormML.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Outcome of the last password entry, read by the password prompts.
extern bool PasswordDialogOk;
extern QString PasswordDialogText;

// The password entry: one masked edit. The heading shows the caption the caller sets.
class TFSifreGir : public TFormML {
    Q_OBJECT
public:
    explicit TFSifreGir(QWidget* parent = nullptr);

    QLabel* Panel2 = nullptr;
    QLineEdit* ESifre = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnVazgec = nullptr;

    void BtnPostClick();
    void BtnVazgecClick();

protected:
    void buildComponents() override;
    void FormShow() override;
    void reject() override;
};
