/*
 * Shows the output-kind chooser as a radio group of six kinds and ties it to the global
 * OutputType. FormShow checks the button matching OutputType, Raporla stores the checked id back
 * into OutputType and closes with mrOk, and Kapat closes with mrCancel, leaving OutputType
 * unchanged. The button ids are the positions in the caption list, so OutputType and the radio ids
 * use the same numbering.
 */
#include "TFLCTuru.h"

#include "Errors.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFLCTuru::TFLCTuru(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FLCTuru"));
}

void TFLCTuru::buildComponents() {
    setWindowTitle(QStringLiteral("Çıktı Türünü Seçiniz"));
    auto* layout = new QVBoxLayout(this);
    RGCiktiTuru = new QGroupBox(QStringLiteral("Çıktı Şekli"), this);
    RGCiktiTuru->setObjectName(QStringLiteral("RGCiktiTuru"));
    auto* items = new QVBoxLayout(RGCiktiTuru);
    RGItems = new QButtonGroup(this);
    // Each caption's button gets its position as the group id (0 to 5), which is the value stored
    // into OutputType.
    const char* captions[] = {"&1-Ekran I",      "&2-Ekran II",        "&3-Excel Çıktısı",
                              "&4-Dosyaya Ekle", "&5-Tasarımı Göster", "&6-Fast Report 3"};
    int id = 0;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(c), RGCiktiTuru);
        b->setObjectName(QStringLiteral("RGCiktiTuru%1").arg(id));
        RGItems->addButton(b, id++);
        items->addWidget(b);
    }
    layout->addWidget(RGCiktiTuru);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    Raporla = new QPushButton(QStringLiteral("&Raporla"), this);
    Raporla->setObjectName(QStringLiteral("Raporla"));
    Raporla->setDefault(true);
    Vazgec = new QPushButton(QStringLiteral("&Kapat"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    Vazgec->setAutoDefault(false);
    bar->addWidget(Raporla);
    bar->addWidget(Vazgec);
    layout->addLayout(bar);
    connect(Raporla, &QPushButton::clicked, this, [this] { RunGuarded([this] { RaporlaClick(); }); });
    connect(Vazgec, &QPushButton::clicked, this, [this] { RunGuarded([this] { VazgecClick(); }); });
}

// checkedId gives -1 when no button is checked, and the null check covers a form whose components
// were never built.
int TFLCTuru::ItemIndex() const {
    return RGItems ? RGItems->checkedId() : -1;
}

void TFLCTuru::setItemIndex(int index) {
    // RGItems is dereferenced below without a check, so create() comes first and the form's
    // components must exist by then.
    create();
    const int count = int(RGItems->buttons().size());
    if (index < 0) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted while every button is cleared and then restored.
        RGItems->setExclusive(false);
        for (QAbstractButton* b : RGItems->buttons())
            b->setChecked(false);
        RGItems->setExclusive(true);
        return;
    }
    // An index past the end is clamped to the last button: 9 with six buttons checks id 5.
    RGItems->button(std::min(index, count - 1))->setChecked(true);
}

void TFLCTuru::FormShow() {
    // The chooser's captions stay as they are: no translation step.
    setItemIndex(OutputType);
}

void TFLCTuru::RaporlaClick() {
    // -1 is stored when nothing is checked.
    OutputType = ItemIndex();
    done(mrOk);
}

void TFLCTuru::VazgecClick() {
    done(mrCancel);
}
