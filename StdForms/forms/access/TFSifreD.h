#pragma once
#include "TFSimple.h"

class QLineEdit;

// The password change: the user's code, the old password and the new one twice.
class TFSifreD : public TFSimple {
    Q_OBJECT
public:
    explicit TFSifreD(QWidget* parent = nullptr);

    QLineEdit* EKodu = nullptr;
    QLineEdit* EEskiSifre = nullptr;
    QLineEdit* EYeniSifre = nullptr;
    QLineEdit* EYeniSifreTekrar = nullptr;

    // "&Değiştir": the dialog stays open until the change is made.
    void BtnPostClick() override;

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void change();
};
