#pragma once
#include "TFormML.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Asked on a field drop made with Ctrl held: which editor class to make, and whether a caption
// goes beside it.
class TFFieldProperty : public TFormML {
    Q_OBJECT
public:
    explicit TFFieldProperty(QWidget* parent = nullptr);

    // The classes offered, in list order.
    static QStringList EditorClasses();

    QLabel* Label1 = nullptr;
    QComboBox* txtTipi = nullptr;
    QCheckBox* chkBaslik = nullptr;
    QPushButton* btnTamam = nullptr;
    QPushButton* btnVazgec = nullptr;

protected:
    void buildComponents() override;
};
