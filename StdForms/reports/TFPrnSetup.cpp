/*
 * Edits the screen and printer output settings kept in the PC configuration's "Printer" section,
 * plus the output kind used for this run. FormShow loads each field from its key, falling back to
 * a built-in default, and sets the radio group from OutputType. BtnPostClick writes the fields
 * back, clears the configuration cache, runs the base dialog's post step, and then, if the FCikti
 * viewer form is open, applies the screen font and the Windows settings to it. Both font buttons
 * do nothing unless that viewer is open.
 */
#include "TFPrnSetup.h"

#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "Settings.h"
#include "TFCikti.h"
#include "TPanel.h"
#include "UiServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The configuration section that holds every key below; the other constants are key names within
// it.
const QString kPrinter = QStringLiteral("Printer");
const QString kWinLines = QStringLiteral("Windows Çıktısında Satır Sayısı");
const QString kWinFontSize = QStringLiteral("Windows Çıktısındaki Font Büyüklüğü");
const QString kWinFontName = QStringLiteral("Windows Çıktısındaki Font Adı");
const QString kScreenFontName = QStringLiteral("Ekran Çıktı Font Adı");
const QString kScreenFontSize = QStringLiteral("Ekran Çıktı Font Büyüklüğü");
const QString kDosLines = QStringLiteral("DOS Çıktı Satır Sayısı");
const QString kDosBold = QStringLiteral("DOS Çıktı Koyu Yazı Komutu");
const QString kDosCondensed = QStringLiteral("DOS Çıktı Dar Yazı Modu");

// The combo is editable with NoInsert, so a typed value becomes its current text, and is saved as
// such, without being added to the list. Typing "72" into WinSatS saves "72".
QComboBox* comboOf(QWidget* parent, const char* name, const QList<int>& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (int v : items)
        c->addItem(QString::number(v));
    return c;
}

QLineEdit* editOf(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* labelOf(QWidget* parent, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

// An empty field is not written, so the value already stored stays in effect.
void writeWhenGiven(const QString& key, const QString& value) {
    if (!value.isEmpty()) WritePCConfig(kPrinter, key, value);
}

// Null when no form named "FCikti" is open or when that form is not a TFCikti.
TFCikti* openViewer() {
    return qobject_cast<TFCikti*>(FindOpenForm(QStringLiteral("FCikti")));
}

// The size choices shared by the screen and Windows font combos.
const QList<int> kFontSizes{7, 8, 9, 10, 11, 12, 14, 16};

} // namespace

TFPrnSetup::TFPrnSetup(QWidget* parent) : TFSimple(parent) {
    setObjectName(QStringLiteral("FPrnSetup"));
}

void TFPrnSetup::buildComponents() {
    TFSimple::buildComponents();
    setWindowTitle(QStringLiteral("Ekran ve Yazici Ayarlari"));
    setFixedSize(560, 384);

    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    // The "..." buttons take no focus, so clicking one leaves keyboard focus in the field being
    // edited.
    auto fontButton = [](QWidget* parent, const char* name) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };

    GroupBox1 = new QGroupBox(QStringLiteral("Ekran Ayarlari"), Panel3);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    {
        auto* g = new QGridLayout(GroupBox1);
        EkranFontName = editOf(GroupBox1, "EkranFontName");
        EkranFontSize = comboOf(GroupBox1, "EkranFontSize", kFontSizes);
        SpeedButton1 = fontButton(GroupBox1, "SpeedButton1");
        g->addWidget(labelOf(GroupBox1, QStringLiteral("Font Adı"), EkranFontName), 0, 0);
        g->addWidget(EkranFontName, 0, 1);
        g->addWidget(SpeedButton1, 0, 2);
        g->addWidget(labelOf(GroupBox1, QStringLiteral("Font Büyüklüğü"), EkranFontSize), 1, 0);
        g->addWidget(EkranFontSize, 1, 1);
    }
    GroupBox2 = new QGroupBox(QStringLiteral("Windows Yazici Çiktisi"), Panel3);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    {
        auto* g = new QGridLayout(GroupBox2);
        WinSatS = comboOf(GroupBox2, "WinSatS", {45, 50, 55, 60, 65, 70, 75, 80, 85});
        WinFontName = editOf(GroupBox2, "WinFontName");
        WinFontSize = comboOf(GroupBox2, "WinFontSize", kFontSizes);
        SpeedButton2 = fontButton(GroupBox2, "SpeedButton2");
        g->addWidget(labelOf(GroupBox2, QStringLiteral("Satır Sayısı"), WinSatS), 0, 0);
        g->addWidget(WinSatS, 0, 1);
        g->addWidget(labelOf(GroupBox2, QStringLiteral("Font Adı"), WinFontName), 1, 0);
        g->addWidget(WinFontName, 1, 1);
        g->addWidget(SpeedButton2, 1, 2);
        g->addWidget(labelOf(GroupBox2, QStringLiteral("Font Büyüklüğü"), WinFontSize), 2, 0);
        g->addWidget(WinFontSize, 2, 1);
    }
    GroupBox3 = new QGroupBox(QStringLiteral("Dos Yazici Çiktisi"), Panel3);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    {
        auto* g = new QGridLayout(GroupBox3);
        DosSatS = comboOf(GroupBox3, "DosSatS", {45, 47, 50, 52, 55, 57, 60});
        DosDar = editOf(GroupBox3, "DosDar");
        DosKoyu = editOf(GroupBox3, "DosKoyu");
        g->addWidget(labelOf(GroupBox3, QStringLiteral("Satır Sayısı"), DosSatS), 0, 0);
        g->addWidget(DosSatS, 0, 1);
        g->addWidget(labelOf(GroupBox3, QStringLiteral("Dar Yazi"), DosDar), 1, 0);
        g->addWidget(DosDar, 1, 1);
        g->addWidget(labelOf(GroupBox3, QStringLiteral("Koyu Yazi"), DosKoyu), 2, 0);
        g->addWidget(DosKoyu, 2, 1);
    }
    RGCikti = new QGroupBox(QStringLiteral("Standart Çikti Türü"), Panel3);
    RGCikti->setObjectName(QStringLiteral("RGCikti"));
    {
        auto* g = new QGridLayout(RGCikti);
        RGItems = new QButtonGroup(this);
        const QStringList captions{QStringLiteral("Ekran I"), QStringLiteral("Ekran II"),
                                   QStringLiteral("Excel"), QStringLiteral("Dosya")};
        // Two columns, filled down the first one first.
        const int rows = int(captions.size() + 1) / 2;
        for (int i = 0; i < captions.size(); ++i) {
            auto* b = new QRadioButton(captions[i], RGCikti);
            b->setObjectName(QStringLiteral("RGCikti%1").arg(i));
            RGItems->addButton(b, i);
            // The button id is the caption's position, the same number that is read from and
            // stored into OutputType.
            g->addWidget(b, i % rows, i / rows);
        }
    }
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 1, 0);
    grid->addWidget(GroupBox3, 0, 1);
    grid->addWidget(RGCikti, 1, 1);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButton2Click(); }); });
}

int TFPrnSetup::ItemIndex() const {
    return RGItems ? RGItems->checkedId() : -1;
}

void TFPrnSetup::setItemIndex(int index) {
    create();
    const int count = int(RGItems->buttons().size());
    if (index < 0) {
        RGItems->setExclusive(false);
        for (QAbstractButton* b : RGItems->buttons())
            b->setChecked(false);
        RGItems->setExclusive(true);
        return;
    }
    RGItems->button(std::min(index, count - 1))->setChecked(true);
}

void TFPrnSetup::FormShow() {
    TFSimple::FormShow();
    WinSatS->setCurrentText(ReadPCConfig(kPrinter, kWinLines, QStringLiteral("75")));
    WinFontSize->setCurrentText(ReadPCConfig(kPrinter, kWinFontSize, QStringLiteral("8")));
    WinFontName->setText(ReadPCConfig(kPrinter, kWinFontName, QStringLiteral("Courier New")));
    // OutputType is the value in effect for this run, not a value read from the configuration.
    setItemIndex(OutputType);
    EkranFontName->setText(ReadPCConfig(kPrinter, kScreenFontName, QStringLiteral("Courier New")));
    EkranFontSize->setCurrentText(ReadPCConfig(kPrinter, kScreenFontSize, QStringLiteral("9")));
    DosSatS->setCurrentText(ReadPCConfig(kPrinter, kDosLines, QStringLiteral("55")));
    // The two DOS control fields are plain text and are shown as stored.
    DosKoyu->setText(ReadPCConfig(kPrinter, kDosBold, QStringLiteral("027014")));
    DosDar->setText(ReadPCConfig(kPrinter, kDosCondensed, QStringLiteral("027015")));
}

// Shared by both font buttons. It returns without showing the font dialog when no viewer is open.
void TFPrnSetup::chooseViewerFont(QLineEdit* name, QComboBox* size) {
    if (!openViewer()) return;
    FontChoice font;
    font.family = name->text();
    bool ok = false;
    font.pointSize = size->currentText().trimmed().toInt(&ok);
    // A size that is not a whole number goes to the font dialog as 0.
    if (!ok) font.pointSize = 0;
    // Cancelling the dialog leaves both fields as they were.
    if (!Ui().chooseFont(font, true)) return;
    // The size field is changed only when the dialog returns a positive size; the family is always
    // taken.
    if (font.pointSize > 0) size->setCurrentText(QString::number(font.pointSize));
    name->setText(font.family);
}

void TFPrnSetup::SpeedButton1Click() {
    chooseViewerFont(EkranFontName, EkranFontSize);
}

void TFPrnSetup::SpeedButton2Click() {
    chooseViewerFont(WinFontName, WinFontSize);
}

void TFPrnSetup::BtnPostClick() {
    // Only these six fields go through writeWhenGiven and are skipped when empty.
    writeWhenGiven(kWinLines, WinSatS->currentText());
    writeWhenGiven(kWinFontSize, WinFontSize->currentText());
    writeWhenGiven(kWinFontName, WinFontName->text());
    writeWhenGiven(kScreenFontName, EkranFontName->text());
    writeWhenGiven(kScreenFontSize, EkranFontSize->currentText());
    writeWhenGiven(kDosLines, DosSatS->currentText());
    // For this run only; the stored default is the start-up's own key.
    OutputType = ItemIndex();
    // The two DOS control strings are written even when empty, so clearing the field clears the
    // stored value.
    WritePCConfig(kPrinter, kDosBold, DosKoyu->text());
    WritePCConfig(kPrinter, kDosCondensed, DosDar->text());
    // The cache is cleared after all the writes and before this method reads keys back for the
    // viewer below.
    ClearConfigCache();
    TFSimple::BtnPostClick();

    // With no viewer open, the settings are only stored.
    TFCikti* viewer = openViewer();
    if (!viewer) return;
    QFont f = viewer->M->font();
    bool ok = false;
    const int size = EkranFontSize->currentText().trimmed().toInt(&ok);
    // The point size is applied only when it parses as a positive number; otherwise the viewer
    // keeps its current size.
    if (ok && size > 0) f.setPointSize(size);
    f.setFamily(EkranFontName->text());
    viewer->M->setFont(f);
    // The viewer's fields are filled from the configuration just written, not from this form's
    // widgets, so a value skipped as empty shows the value already stored.
    viewer->ESS->setText(ReadPCConfig(kPrinter, kWinLines, QStringLiteral("75")));
    viewer->EFB->setText(ReadPCConfig(kPrinter, kWinFontSize, QStringLiteral("9")));
}
