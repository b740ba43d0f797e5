#pragma once
#include "TFormML.h"

class QPushButton;

// The report action chooser of band-report printing: show (11), cancel (12), design (13),
// print (14).
class TFRSor : public TFormML {
    Q_OBJECT
public:
    explicit TFRSor(QWidget* parent = nullptr);

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QPushButton* BtnDizayn = nullptr;
    QPushButton* SBYazdir = nullptr;

protected:
    void buildComponents() override;
};
