#pragma once
#include "TFAlanSec.h"

#include <QPointer>

// The record forms' column chooser: the field chooser's two lists and buttons alone (no
// table, no sort field, no "all fields"); "&Aktar" ends it with OK.
class TFKolonD : public TFAlanSec {
    Q_OBJECT
public:
    explicit TFKolonD(QWidget* parent = nullptr);

protected:
    void buildComponents() override;
    void FormShow() override {}
    void OKBtnClick() override { setModalResult(1); }
};

extern QPointer<TFKolonD> FKolonD;
