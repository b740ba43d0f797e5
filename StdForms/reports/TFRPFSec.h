#pragma once
#include "TFSimple.h"

class QLabel;
class QListWidget;
class QToolButton;

// The record forms' template picker: the caller fills LB with the form templates listed in
// the file LDosya names; "Seçili Olanı Hazırla" closes with 11, BtnVazgec with 10.
class TFRPFSec : public TFSimple {
    Q_OBJECT
public:
    explicit TFRPFSec(QWidget* parent = nullptr);

    QListWidget* LB = nullptr;
    QLabel* LDosya = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "+": edit the list file

    void BtnPostClick() override;
    void BtnVazgecClick() override;
    Q_INVOKABLE void SpeedButton1Click();

protected:
    void buildComponents() override;
    void FormShow() override;
};
