/*
 * Builds the field chooser's controls, then hides its label, sort-field box and "all fields" check
 * box, leaving only the lists and buttons.
 */
#include "TFKolonD.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

QPointer<TFKolonD> FKolonD;

TFKolonD::TFKolonD(QWidget* parent) : TFAlanSec(parent) {
    setObjectName(QStringLiteral("FKolonD"));
    setWindowTitle(QStringLiteral("Kolon Dizayn"));
}

void TFKolonD::buildComponents() {
    TFAlanSec::buildComponents();
    Label1->hide();
    cbSiralama->hide();
    Hepsi->hide();
}
