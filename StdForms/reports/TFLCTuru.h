#pragma once
#include "TFormML.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

// The output-kind chooser shown before a list is printed: Raporla takes the chosen kind as
// the program's output kind (modal result 1), Kapat leaves it (2).
class TFLCTuru : public TFormML {
    Q_OBJECT
public:
    explicit TFLCTuru(QWidget* parent = nullptr);

    QGroupBox* RGCiktiTuru = nullptr;
    QButtonGroup* RGItems = nullptr;
    QPushButton* Raporla = nullptr;
    QPushButton* Vazgec = nullptr;

    // The radio group's index: -1 for none; an index beyond the items selects the last one.
    int ItemIndex() const;
    void setItemIndex(int index);

    void RaporlaClick();
    void VazgecClick();

protected:
    void buildComponents() override;
    void FormShow() override;
};
