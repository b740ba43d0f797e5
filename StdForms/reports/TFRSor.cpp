/*
 * Stacks four buttons. Each one closes the dialog through done() with its own code from 11 to 14,
 * and the caller reads that code as the chosen action. The show button is the default.
 */
#include "TFRSor.h"

#include <QPushButton>
#include <QVBoxLayout>

TFRSor::TFRSor(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FRSor"));
}

void TFRSor::buildComponents() {
    setWindowTitle(QStringLiteral("Rapor"));
    auto* layout = new QVBoxLayout(this);
    auto add = [&](QPushButton*& b, const char* name, const char* caption, int result) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter triggers only BitBtn1, the explicit default, and not
        // whichever button has focus.
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    };
    add(BitBtn1, "BitBtn1", "Raporu Ekranda &Göster", 11);
    add(BtnVazgec, "BtnVazgec", "&Vazgeç", 12);
    add(BtnDizayn, "BtnDizayn", "&Dizayn Et", 13);
    add(SBYazdir, "SBYazdir", "&Yazdır", 14);
    BitBtn1->setDefault(true);
    BitBtn1->setFocus();
}
