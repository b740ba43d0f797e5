/*
 * Builds and runs the standard record form: a tab widget PC holds the list page TSG, the record
 * page TSR and the detail page TSD under a caption strip, plus a popup menu for the list grid. The
 * constructor only sets font and size. buildComponents creates the controls, and bindHandlers
 * routes their clicks, keys, wheel and focus events through RunGuarded to the form's handlers.
 * FormCreate reads the per-form Tnm settings. FormShow opens the list data, focuses the start
 * page, removes pages with nothing to show, applies rights and translates. ListWasOpen and
 * RecordDetailWasOpen record what was open before the show: FormClose closes the list only if the
 * show opened it, and page changes close the record data only if it was closed before.
 */
#include "TFStdAdo.h"

#include "AppFolders.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormHelp.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "ProgramDate.h"
#include "RecordFormColumns.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TnmLayout.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Background of even records in the record page's detail grid; odd records use the palette's Base
// colour (see the row painter in buildComponents).
const QColor kRecordDetailEven = RecordFormColumns::bgr(0x00F0EBFE);

// Without a layout the caller places the button itself, as Panel8Resize does for the detail page's
// buttons.
QPushButton* button(QWidget* parent, const char* name, const char* caption, QLayout* box = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false); // Enter moves the focus, it does not press the button
    if (box) box->addWidget(b);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// No controls are made here; buildComponents builds them.
TFStdAdo::TFStdAdo(QWidget* parent) : StdDataForm(parent) {
    setObjectName(QStringLiteral("FStdAdo"));
    setWindowTitle(QStringLiteral("FStdAdo"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    resize(860, 600);
}

TFStdAdo::~TFStdAdo() {
    // Every child's connections into this form are cut first. A signal a child emits while the
    // widget tree is torn down after this destructor then cannot reach a handler of the
    // half-destroyed form.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------
// Components

void TFStdAdo::buildComponents() {
    // The pages and the form box must exist before the build steps fill them, and bindHandlers
    // comes last because it connects controls that the build steps create.
    createPages();
    QVBoxLayout* box = createFormBox();
    buildCaptionStrip();
    box->addWidget(Panel1);
    box->addWidget(PC, 1);
    buildListPage();
    buildRecordPage();
    buildDetailPage();
    buildMenu();
    // The list grid: server mode (the form builds the SELECT), no filter row; the form's
    // own filter edits stand above it.
    DBG->setServerMode(true);
    DBG->setFilterRowVisible(false);
    // Rows can be selected in bulk and edited in place, but the grid itself neither inserts nor
    // deletes: NewRec and DeleteRec do that.
    DBG->setMultiSelect(true);
    DBG->setEditing(true);
    DBG->setInserting(false);
    DBG->setDeleting(false);
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    // A column narrowed to 10 pixels or less is dropped when the layout is saved: the header
    // must let it get that narrow.
    DBG->header()->setMinimumSectionSize(1);
    // As the platform's data source: a change in the list grid or a record editor starts the
    // record's edit. Whether the grid may change anything is its read-only flag (the layout's
    // "Listeden Bilgi Girilemesin" and the edit right).
    dsDBG->AutoEdit = true;
    DBD->setMultiSelect(true);
    DBD->setEditing(true);
    RDBD->setEditing(true);
    // The list and detail grids draw striped rows through DrawStripedRow.
    for (StdGridView* g : {DBG.data(), DBD.data()})
        g->setRowPainter([](QPainter* p, const QRect& r, int recordNo, bool selected, const QPalette& pal) {
            DrawStripedRow(p, r, recordNo, selected, pal);
        });
    // Selection is ignored here, so a selected row of the record page's grid keeps its stripe
    // colour.
    RDBD->setRowPainter([](QPainter* p, const QRect& r, int recordNo, bool, const QPalette& pal) {
        p->fillRect(r, recordNo % 2 ? pal.color(QPalette::Base) : kRecordDetailEven);
    });
    bindHandlers();
}

void TFStdAdo::buildCaptionStrip() {
    Panel1 = Named<QWidget>(this, "Panel1");
    Panel1->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    LOGO = label(Panel1, "LOGO", QStringLiteral("  "));
    Panel1Caption = label(Panel1, "Panel1Caption", QStringLiteral("Formun Adı"));
    QFont big = Panel1Caption->font();
    big.setBold(true);
    // The caption is bold and three points larger than the strip's font.
    big.setPointSize(big.pointSize() + 3);
    Panel1Caption->setFont(big);
    LogImage = label(Panel1, "LogImage", QStringLiteral("Log"));
    LogImage->setToolTip(QStringLiteral("Log Tutma Aktif ; Kayıt Geçmişi İçin Tıklayınız"));
    GuvenlikImage = label(Panel1, "GuvenlikImage", QStringLiteral("Yetki"));
    GuvenlikImage->setToolTip(QStringLiteral("Güvenlik Sistemi Devrede, Yetkiler İçin Tıklayınız"));
    RapImg = label(Panel1, "RapImg", QStringLiteral("Rapor"));
    RapImg->setToolTip(QStringLiteral("Rapor Hazırlamak İçin Tıklayınız"));
    // Created hidden; nothing here shows it.
    btncevir = button(Panel1, "btncevir", "YTL");
    btncevir->hide();
    PLogHelp = Named<QWidget>(Panel1, "PLogHelp");
    PHvL = Named<QWidget>(PLogHelp, "PHvL");
    SBHelp = Named<QToolButton>(PLogHelp, "SBHelp");
    SBHelp->setText(QStringLiteral("?"));
    SBHelp->setToolTip(QStringLiteral("Yardım İçin Klikleyiniz"));
    // SBHelp sits inside PLogHelp, so hiding the panel hides the help button with it.
    PLogHelp->hide();
    row->addWidget(LOGO);
    row->addWidget(Panel1Caption, 1);
    row->addWidget(RapImg);
    row->addWidget(GuvenlikImage);
    row->addWidget(LogImage);
    row->addWidget(btncevir);
    row->addWidget(PLogHelp);
    // These labels act as buttons: eventFilter turns a mouse release on them into LOGOClick, the
    // log, the rights or the report design.
    for (QLabel* l : {LOGO, LogImage, GuvenlikImage, RapImg}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    // FormShow shows them again according to RightsActive and the database's user code.
    LogImage->hide();
    GuvenlikImage->hide();
}

void TFStdAdo::buildListPage() {
    // Top to bottom: button bar, filter row over the grid, filter tabs, then the find box.
    auto* page = new QVBoxLayout(TSG);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    Panel4 = new QWidget(TSG);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* bar = new QHBoxLayout(Panel4);
    bar->setContentsMargins(4, 4, 4, 4);
    NewRec = button(Panel4, "NewRec", "&Ekle", bar);
    EditRec = button(Panel4, "EditRec", "&Yenile", bar);
    DeleteRec = button(Panel4, "DeleteRec", " &Sil", bar);
    SelectRec = button(Panel4, "SelectRec", " Se&ç", bar);
    CloneRec = button(Panel4, "CloneRec", "Ç&oğalt", bar);
    BtnDetay = button(Panel4, "BtnDetay", "&Detay", bar);
    PrintRec = button(Panel4, "PrintRec", "Ya&z", bar);
    Report = button(Panel4, "Report", "&Listele", bar);
    btnFilitrele = button(Panel4, "btnFilitrele", "&Filtrele", bar);
    BtnPost = button(Panel4, "BtnPost", "Kapa&t", bar);
    // Bound to SelectRecClick like SelectRec, and enabled by the same select right.
    SelectRecBYKCHE = button(Panel4, "SelectRecBYKCHE", " Se&Ç ", bar);
    QFont bold = SelectRecBYKCHE->font();
    bold.setBold(true);
    SelectRecBYKCHE->setFont(bold);
    page->addWidget(Panel4);

    Panel2 = new QWidget(TSG);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* area = new QVBoxLayout(Panel2);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    PFilter = new QWidget(Panel2);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    // A strip for the filter edits that layoutFilterEdits places; a double-click on it goes to
    // PFilterDblClick through eventFilter.
    PFilter->setFixedHeight(30);
    PFilter->installEventFilter(this);
    PFilitreSil = new QWidget(Panel2);
    PFilitreSil->setObjectName(QStringLiteral("PFilitreSil"));
    SBSil = new QToolButton(PFilitreSil);
    SBSil->setObjectName(QStringLiteral("SBSil"));
    SBSil->setText(QStringLiteral("X"));
    SBSil->setToolTip(QStringLiteral("Filitreleri Kaldırıp Tüm Kayıtları Gösterir"));
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(PFilter, 1);
    filterRow->addWidget(PFilitreSil);
    auto* sil = new QHBoxLayout(PFilitreSil);
    sil->setContentsMargins(2, 2, 2, 2);
    sil->addWidget(SBSil);
    area->addLayout(filterRow);
    // The grid container is moved into Panel2 and takes all spare height (stretch 1).
    cxStdGrid->setParent(Panel2);
    area->addWidget(cxStdGrid, 1);
    page->addWidget(Panel2, 1);

    page->addWidget(createFilterTabs());
    TabG->setDocumentMode(true);

    GBALt = new QGroupBox(TSG);
    GBALt->setObjectName(QStringLiteral("GBALt"));
    auto* bottom = new QHBoxLayout(GBALt);
    bottom->setContentsMargins(4, 2, 4, 2);
    BBul = button(GBALt, "BBul", "&Bul", bottom);
    EAra = new QLineEdit(GBALt);
    EAra->setObjectName(QStringLiteral("EAra"));
    bottom->addWidget(EAra, 1);
    LBul = label(GBALt, "LBul");
    // Never shown: SetFindCaption keeps the first column's field name in it.
    LBul->hide();
    EkFilitre = label(GBALt, "EkFilitre");
    EkFilitre->hide();
    bottom->addWidget(EkFilitre);
    cbTarihFiltreVar = new QCheckBox(QStringLiteral("Tari&h Filtresi Var"), GBALt);
    cbTarihFiltreVar->setObjectName(QStringLiteral("cbTarihFiltreVar"));
    // Starts checked but hidden.
    cbTarihFiltreVar->setChecked(true);
    cbTarihFiltreVar->hide();
    bottom->addWidget(cbTarihFiltreVar);
    SBEkFilitre = new QToolButton(GBALt);
    SBEkFilitre->setObjectName(QStringLiteral("SBEkFilitre"));
    SBEkFilitre->setText(QStringLiteral("..."));
    SBEkFilitre->setToolTip(QStringLiteral("Ek Filitreler Girmenizi Sağlar"));
    bottom->addWidget(SBEkFilitre);
    LCount = label(GBALt, "LCount");
    // Holds the record counter that RecordNoShow writes.
    LCount->setToolTip(QStringLiteral("Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."));
    bottom->addWidget(LCount);
    page->addWidget(GBALt);
}

void TFStdAdo::buildRecordPage() {
    // Panel3 is centred on the page by PCResize; the descendants place their editors on it.
    delete TSR->layout();
    Panel3->setParent(TSR);
    // The starting size that PCResize centres on the page.
    Panel3->resize(700, 380);
    auto* inner = new QVBoxLayout(Panel3);
    inner->setContentsMargins(0, 0, 0, 0);
    // The stretch above the grid takes one part of Panel3's free height and the grid takes two.
    inner->addStretch(1);
    inner->addWidget(cxStdRGrid, 2);
    PAltToplam = Named<QWidget>(Panel3, "PAltToplam");
    PAltToplam->hide();
    SCB = Named<QScrollArea>(Panel3, "SCB");
    // The scroll body keeps its own size and scrolls instead of shrinking to the view.
    SCB->setWidgetResizable(false);
    SCB->setWidget(new QWidget);
    SCB->widget()->setObjectName(QStringLiteral("SCBBody"));
    SCB->hide();
    // Panel5 and Panel6 are in no layout: PCResize puts them at the bottom, in the left and right
    // halves.
    Panel5 = Named<QWidget>(TSR, "Panel5");
    auto* bar = new QHBoxLayout(Panel5);
    bar->setContentsMargins(4, 4, 4, 4);
    BtnVazgec = button(Panel5, "BtnVazgec", "&Vazgeç", bar);
    BtnKaydet = button(Panel5, "BtnKaydet", "&Kaydet", bar);
    BitBtn10 = button(Panel5, "BitBtn10", "Kaydet ve &Yeni", bar);
    Panel6 = Named<QWidget>(TSR, "Panel6");
    auto* bar2 = new QHBoxLayout(Panel6);
    bar2->setContentsMargins(4, 4, 4, 4);
    BitBtn22 = button(Panel6, "BitBtn22", "Satır &Sil  ", bar2);
    KYaz = button(Panel6, "KYaz", "Kaydet ve Ya&zdır", bar2);
    // Each resize of TSR re-runs PCResize through eventFilter.
    TSR->installEventFilter(this);
}

void TFStdAdo::buildDetailPage() {
    auto* page = new QVBoxLayout(TSD);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Its buttons are in no layout; eventFilter calls Panel8Resize on each resize to spread them.
    Panel8 = Named<QWidget>(TSD, "Panel8");
    Panel8->setFixedHeight(34);
    Panel8->installEventFilter(this);
    BitBtn1 = button(Panel8, "BitBtn1", "&Kapat");
    BtnAdd = button(Panel8, "BtnAdd", "&Ekle");
    BitBtn3 = button(Panel8, "BitBtn3", "&Yenile");
    BitBtn4 = button(Panel8, "BitBtn4", " &Sil  ");
    BitBtn5 = button(Panel8, "BitBtn5", " Se&ç ");
    BitBtn6 = button(Panel8, "BitBtn6", "Ç&oğalt");
    BitBtn7 = button(Panel8, "BitBtn7", "Ya&zdır");
    BitBtn8 = button(Panel8, "BitBtn8", "&Excel");
    BitBtn9 = button(Panel8, "BitBtn9", "&Yenile");
    page->addWidget(Panel8);
    // Panel7 is added right after this call, so the call has to leave it set.
    createDetailPanel(nullptr);
    page->addWidget(Panel7, 1);
    GB1 = Named<QGroupBox>(TSD, "GB1");
    auto* bottom = new QHBoxLayout(GB1);
    bottom->setContentsMargins(4, 2, 4, 2);
    SpeedButton2 = Named<QToolButton>(GB1, "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("&Bul"));
    EAraD = Named<QLineEdit>(GB1, "EAraD");
    LCountD = label(GB1, "LCountD");
    DBakiye = label(GB1, "DBakiye");
    bottom->addWidget(SpeedButton2);
    bottom->addWidget(EAraD, 1);
    bottom->addWidget(DBakiye);
    bottom->addWidget(LCountD);
    page->addWidget(GB1);
}

void TFStdAdo::buildMenu() {
    // Opened at the click point by the list grid's context-menu request.
    PupM = new QMenu(this);
    PupM->setObjectName(QStringLiteral("PupM"));
    struct Item {
        const char* name;
        const char* caption;
        void (TFStdAdo::*handler)();
    };
    // Each entry gives the action's object name, its caption, and the handler its trigger calls
    // through RunGuarded.
    const Item items[] = {
        {"KaytTarihesiLog1", "Kayıt Tarihçesi (Log)", &TFStdAdo::KaytTarihesiLog1Click},
        {"RaporFormat1", "Liste Çıktısı Dizaynını Göster", &TFStdAdo::RaporFormat1Click},
        {"ListektsnOtomaikDizaynEt1", "Liste Çıktısını Otomaik Dizayn Et",
         &TFStdAdo::ListektsnOtomaikDizaynEt1Click},
        {"YazdrFormat1", "Kayıt Yaz Formu Dizaynı", &TFStdAdo::YazdrFormat1Click},
        {"DetayRaporFormu1", "Detay Listesi Rapor Dizaynı", &TFStdAdo::DetayRaporFormu1Click},
        {"DetayYazdrFormu1", "Detay Listesi Kayıt Yaz Formu ", &TFStdAdo::DetayYazdrFormu1Click},
        {"AlanlarListedenSe1", "Formda Gözükecek Alanları Seç", &TFStdAdo::AlanlarListedenSe1Click},
        {"ListeAlanlar1", "Form Tasarım Dosyasını Aç", &TFStdAdo::ListeAlanlar1Click},
        {"ListeAlanlarnKaydet1", "Form Tasarımını Kaydet", &TFStdAdo::ListeAlanlarnKaydet1Click},
        {"LanguageDesign1", "Language Design", &TFStdAdo::LanguageDesign1Click},
        {"HepsiniSe1", "Tüm Kayıtları Seçili Yap", &TFStdAdo::HepsiniSe1Click},
        {"AktifParametreler1", "Aktif Parametreler", &TFStdAdo::AktifParametreler1Click},
        {"elefonRehberi1", "Telefon Rehberi", &TFStdAdo::elefonRehberi1Click},
        {"HesapMakinesi1", "Hesap Makinesi", &TFStdAdo::HesapMakinesi1Click},
        {"YetkiTanmlar1", "Yetki Tanımları", &TFStdAdo::YetkiTanmlar1Click},
        {"RaporTasarm1", "Rapor Tasarımı", &TFStdAdo::RaporTasarm1Click},
    };
    // after[k] is how many items precede separator k: with after[0] = 1, CN1 follows the first
    // item, and MIAracizgi follows the fourth. Both arrays must stay five long and after must
    // ascend, since only after[next] is compared.
    const char* separators[] = {"CN1", "MIAracizgi", "MAraCizgi2", "N1221", "Nyt1"};
    const int after[] = {1, 4, 6, 10, 14};
    int next = 0;
    for (int i = 0; i < int(std::size(items)); ++i) {
        QAction* a = PupM->addAction(QString::fromUtf8(items[i].caption));
        a->setObjectName(QLatin1String(items[i].name));
        const auto handler = items[i].handler;
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        // Only the calculator gets a shortcut, Ctrl+Shift+F12.
        if (QLatin1String(items[i].name) == QLatin1String("HesapMakinesi1"))
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
        if (next < 5 && i + 1 == after[next]) {
            QAction* s = PupM->addSeparator();
            s->setObjectName(QLatin1String(separators[next]));
            ++next;
        }
    }
}

void TFStdAdo::bindHandlers() {
    auto on = [this](QAbstractButton* b, void (TFStdAdo::*f)()) {
        // Each bound click calls its member through RunGuarded.
        connect(b, &QAbstractButton::clicked, this, [this, f] { RunGuarded([this, f] { (this->*f)(); }); });
    };
    on(NewRec, &TFStdAdo::NewRecClick);
    on(EditRec, &TFStdAdo::EditRecClick);
    // The list's delete button calls KayitSil; the record page's row delete calls SatirSil.
    on(DeleteRec, &TFStdAdo::KayitSil);
    on(SelectRec, &TFStdAdo::SelectRecClick);
    on(SelectRecBYKCHE, &TFStdAdo::SelectRecClick);
    on(CloneRec, &TFStdAdo::CloneRecClick);
    on(BtnDetay, &TFStdAdo::BtnDetayClick);
    on(Report, &TFStdAdo::ReportClick);
    on(btnFilitrele, &TFStdAdo::btnFilitreleClick);
    on(BtnPost, &TFStdAdo::BtnPostClick);
    on(BtnVazgec, &TFStdAdo::BtnVazgecClick);
    connect(BtnKaydet, &QAbstractButton::clicked, this, [this] { RunGuarded([this] { BtnKaydetClick(); }); });
    on(BitBtn10, &TFStdAdo::BitBtn10Click);
    on(BitBtn22, &TFStdAdo::SatirSil);
    on(KYaz, &TFStdAdo::KYazClick);
    on(BitBtn1, &TFStdAdo::BitBtn1Click);
    on(BtnAdd, &TFStdAdo::BtnAddClick);
    on(BitBtn3, &TFStdAdo::BitBtn3Click);
    on(BitBtn4, &TFStdAdo::BitBtn4Click);
    on(BitBtn6, &TFStdAdo::BitBtn6Click);
    on(BitBtn7, &TFStdAdo::BitBtn7Click);
    on(BitBtn8, &TFStdAdo::BitBtn8Click);
    on(BitBtn9, &TFStdAdo::BitBtn9Click);
    on(BBul, &TFStdAdo::BBulClick);
    on(SBSil, &TFStdAdo::SBSilClick);
    on(SBEkFilitre, &TFStdAdo::SBEkFilitreClick);
    on(SBHelp, &TFStdAdo::SBHelpClick);
    on(btncevir, &TFStdAdo::BtncevirClick);
    on(cbTarihFiltreVar, &TFStdAdo::cbTarihFiltreVarClick);
    // textEdited fires only on user typing, not on setText, so setting the find text from code
    // does not call EAraChange.
    connect(EAra, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { EAraChange(); }); });
    // Key releases on EAra reach EAraKeyUp through eventFilter.
    EAra->installEventFilter(this);
    connect(TabG, &QTabBar::currentChanged, this, [this] { RunGuarded([this] { TabGChange(); }); });
    // A page change refreshes the button enables.
    connect(PC, &QTabWidget::currentChanged, this, [this] { RunGuarded([this] { updateActions(); }); });
    connect(DBG, &StdGridView::titleClicked, this,
            [this](StdGridColumn* c) { RunGuarded([this, c] { DBGTitleClick(c); }); });
    // A double-click edits the list's row; on the detail grid it calls BitBtn3Click.
    connect(DBG, &StdGridView::cellDoubleClicked, this, [this] { RunGuarded([this] { EditRecClick(); }); });
    connect(DBG, &StdGridView::columnEntered, this, [this] { RunGuarded([this] { DBGColEnter(); }); });
    // The request comes in viewport coordinates, mapped to the screen for the popup.
    connect(DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PupM->popup(DBG->viewport()->mapToGlobal(p)); });
    connect(DBD, &StdGridView::cellDoubleClicked, this, [this] { RunGuarded([this] { BitBtn3Click(); }); });
    connect(RDBD, &StdGridView::columnEntered, this, [this] { RunGuarded([this] { RDBDColEnter(); }); });
    // The counter is redrawn when the list's current row changes.
    connect(DBG, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    // Filter edits follow their header sections.
    connect(DBG->header(), &QHeaderView::sectionResized, this, [this] { layoutFilterEdits(); });
    connect(DBG->header(), &QHeaderView::sectionMoved, this, [this] { layoutFilterEdits(); });
    connect(DBG->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFilterEdits(); });
    // Wheel events on these viewports are caught in eventFilter, which moves the dataset instead
    // of scrolling the view.
    for (StdGridView* g : {DBG.data(), RDBD.data(), DBD.data()})
        g->viewport()->installEventFilter(this);
    // RDBD's focus-in reaches RDBDEnter through eventFilter.
    for (StdGridView* g : {RDBD.data(), DBD.data()})
        g->installEventFilter(this);
    // The detail grid is left when the focus goes to another control of the form: not when it
    // goes to the grid's own cell editors (moving to the next cell) or to a list they drop.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // True when w is DBD or lies anywhere inside it.
        auto inDetail = [this](QWidget* w) {
            for (; w; w = w->parentWidget())
                if (w == DBD) return true;
            return false;
        };
        // Focus that goes to nothing, goes to another window, or stays inside DBD does not count
        // as leaving it.
        if (DBD && inDetail(old) && now && isAncestorOf(now) && !inDetail(now))
            RunGuarded([this] { DBDExit(); });
    });
}

// ---------------------------------------------------------------------------------------
// Creation and show

QString TFStdAdo::LayoutFile() const {
    // The layout file is found from the form's object name and caption.
    return TnmLayout::pathFor(objectName(), windowTitle());
}

int TFStdAdo::GetNumScrollLines() {
    // The system's wheel setting: eventFilter moves a dataset by this many records per wheel
    // notch.
    return QApplication::wheelScrollLines();
}

void TFStdAdo::FormCreate() {
    AttachActionShortcuts();
    // Kept as the caption the form had at creation, before anything renames the window.
    CreationCaption = windowTitle();
    // The rights stay with the caption the form was made with.
    PinRightsKey(this);
    // The Tnm section is the first eight characters of the object name; for "FMusteriler" it is
    // "FMusteri".
    const QString name = objectName().left(8);
    AppFolder(QStringLiteral("Tnm"));
    // "2" opens the form maximised; any other value keeps the normal size.
    if (ReadTnm(name, QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                QStringLiteral("1")) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    // Only a positive whole number becomes every list's TOP; anything else keeps the count.
    const QString max =
        ReadTnm(name, QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), StdRecordCount);
    // Example: "500" sets StdRecordCount to "500"; "0" or "abc" keep the old count and put the bad
    // value in the status text.
    const QString count = RecordListSql::PositiveCount(max);
    if (!count.isEmpty())
        StdRecordCount = count;
    else
        StatusText(Translate(QStringLiteral("Açılırken Max Kayıt geçerli bir sayı değil : ")) + max, 0);
}

void TFStdAdo::FormShow() {
    {
        // The wait cursor is restored when the block ends, even if a step throws, and before the
        // steps after it.
        WaitCursor();
        auto cursor = qScopeGuard([] { NormalCursor(); });
        // Tab filters of an earlier show are dropped.
        TabFilterSql.clear();
        if (BtnVazgec) BtnVazgec->setVisible(true);
        AlanlariOku();
        OpenListData();
        FocusStartPage();
        RecordSelected = false;
        // May delete the record and detail pages, nulling the form's pointers to what they held.
        PrunePages();
        // The record page's grid shows only when RDBD has a data source.
        if (TSR && RDBD) cxStdRGrid->setVisible(RDBD->DataSource() != nullptr);
        ShowPageCaption();
        // Rights go to the buttons, the data controls and the menu bar StdMenu.
        ApplyRights(FSDM ? FSDM->RightsCode : QString(), RightsKeyOf(this), StdMenu);
        PCResize();
        TranslateForm(this, LanguageCode);
        SetFindCaption();
        RegisterFormCaption();
        // The tab bar is hidden: pages change by code, not by tab clicks.
        PC->tabBar()->hide();
    }
    if (ForeignLanguage) setWindowTitle(QStringLiteral("QUENBY"));
    GuvenlikImage->setVisible(RightsActive);
    // The log icon shows only when the database has a non-empty eUserCode.
    LogImage->setVisible(FSDM && FSDM->DB && !FSDM->DB->eUserCode.isEmpty());
    updateActions();
    // Deferred until the event loop runs, so the filter edits are laid out after the header has
    // its final section sizes.
    QTimer::singleShot(0, this, [this] { layoutFilterEdits(); });
}

void TFStdAdo::OpenListData() {
    TDataSet* list = listData();
    if (!list) return;
    if (list->Active()) {
        // Remembered so FormClose closes the list only when this show opened it.
        ListWasOpen = true;
    } else {
        ListWasOpen = false;
        list->setFiltered(false);
        list->setFilter(QString());
        auto* dd = qobject_cast<TDDSet*>(list);
        // The command text is cleared so RefreshList builds a fresh one, unless eNotClrCT is set
        // or the filter is exactly " 1=1 ".
        if (dd && !dd->eNotClrCT && dd->eFilter != QLatin1String(" 1=1 ")) dd->setCommandText(QString());
        try {
            RefreshList();
        } catch (const std::exception& e) {
            const QString message = ExceptionMessage(e);
            auto* dbe = dynamic_cast<const EDatabaseError*>(&e);
            // A connection error is a database error flagged as such, or a message holding
            // "Bağlantı " or "CONNECTION" in any case. The database is then closed and reopened,
            // the caption strip is marked, and the list is opened once more outside the try, so a
            // second failure leaves this method.
            if ((dbe && dbe->isConnectionError()) || message.contains(QLatin1String("Bağlantı ")) ||
                message.toUpper().contains(QLatin1String("CONNECTION"))) {
                if (FSDM && FSDM->DB) {
                    FSDM->DB->Close();
                    FSDM->DB->Open();
                }
                StatusText(QStringLiteral("Bağlantı Açılıp Kapatıldı"), 0);
                Panel1->setStyleSheet(QStringLiteral("background: #800000"));
                list->Open();
                RecordNoShow();
            } else if (AskToRepairTable(message)) {
                if (auto* t = qobject_cast<TDDSet*>(list)) AddMissingColumns(*t);
            }
        }
    }
    if (TDataSet* rd = RecordDataSet()) {
        // Kept for PCChange, which closes the record data on leaving the record page only when it
        // was closed before the show.
        RecordDetailWasOpen = rd->Active();
        try {
            // The record data opens when the record page is active or is the start page.
            if ((TSR && activePage() == pageIndex(TSR)) || OpenPage == 1) {
                if (!rd->Active()) rd->Open();
            } else if (!RecordDetailWasOpen) {
                rd->Close();
            }
        } catch (const std::exception& e) {
            ShowInfo(ExceptionMessage(e) + " :  Table Açılamadı");
        }
    }
}

void TFStdAdo::FocusStartPage() {
    QWidget* target = nullptr;
    // Page 0 focuses the find edit, and page 2 the detail find edit. Page 1 focuses the first
    // enabled, focusable control inside TSR in tab order; the walk stops when the chain wraps back
    // to TSR or leaves it.
    if (OpenPage == 0)
        target = EAra;
    else if (OpenPage == 1 && TSR)
        for (QWidget* w = TSR->nextInFocusChain(); w && w != TSR && TSR->isAncestorOf(w);
             w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus && w->isEnabled()) {
                target = w;
                break;
            }
    if (OpenPage == 2) target = EAraD;
    // EAraD is null once the detail page is gone, so the target may be null; a hidden target is
    // not focused.
    if (target && target->isVisibleTo(this)) target->setFocus();
}

void TFStdAdo::removePage(QWidget* page) {
    if (!page) return;
    // The form's own pointers to what the page holds go with it.
    auto forget = [page](auto*& m) {
        if (m && (m == page || page->isAncestorOf(m))) m = nullptr;
    };
    forget(Panel5), forget(Panel6), forget(Panel7), forget(Panel8), forget(PAltToplam), forget(SCB);
    forget(GB1), forget(LCountD), forget(DBakiye), forget(EAraD), forget(SpeedButton2);
    for (QPushButton** b : {&BtnVazgec, &BtnKaydet, &BitBtn10, &BitBtn22, &KYaz, &BitBtn1, &BtnAdd, &BitBtn3,
                            &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7, &BitBtn8, &BitBtn9})
        forget(*b);
    // removeTab only detaches the page; the delete frees it and everything on it.
    PC->removeTab(PC->indexOf(page));
    delete page;
}

void TFStdAdo::PrunePages() {
    // The detail page goes when its grid has no data source.
    if (DBD && !DBD->DataSource() && TSD) removePage(TSD);
    if (TSR && Panel3) {
        bool ownControls = false;
        // Any direct child of Panel3 besides the scroll box, the record grid and PAltToplam counts
        // as an editor a descendant placed.
        for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != SCB && w != cxStdRGrid && w != PAltToplam) ownControls = true;
        // No record editors: the list grid edits the records itself.
        if (!ownControls) removePage(TSR);
    }
}

void TFStdAdo::ShowPageCaption() {
    setActivePage(OpenPage);
    // The list and record captions replace the strip's text only when set; page 2 takes
    // CaptionWithFields and opens the detail at once.
    if (OpenPage == 0 && !ListCaption.isEmpty())
        Panel1Caption->setText(ListCaption);
    else if (OpenPage == 1 && !RecordCaption.isEmpty())
        Panel1Caption->setText(RecordCaption);
    else if (OpenPage == 2)
        Panel1Caption->setText(CaptionWithFields());
    if (OpenPage == 2) BtnDetayClick();
}

void TFStdAdo::SetFindCaption() {
    // Example: a first column captioned "Kodu" gives "&Bul  Kodu"; with no column the button reads
    // just "&Bul  ".
    StdGridColumn* first = DBG->column(0);
    LBul->setText(first ? first->FieldName() : QString());
    const QString title = first ? first->Caption() : QString();
    BBul->setText((ForeignLanguage ? QStringLiteral("&Find ") : QStringLiteral("&Bul  ")) + title);
}

void TFStdAdo::RegisterFormCaption() {
    // Unlike the base dialog, registration here depends on no config switch.
    AddToUsersCfg(RightsKeyOf(this));
}

void TFStdAdo::ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu) {
    if (!RightsActive) return;
    // Each button below is enabled exactly when its right is granted; both select buttons share
    // RightSelect.
    const FormRights rights = ReadRights(rightsCode, caption);
    const QPair<QPushButton*, Right> rules[] = {{NewRec, RightAdd},
                                                {EditRec, RightEdit},
                                                {DeleteRec, RightDelete},
                                                {SelectRec, RightSelect},
                                                {SelectRecBYKCHE, RightSelect},
                                                {CloneRec, RightClone},
                                                {PrintRec, RightPrint},
                                                {Report, RightList},
                                                {BtnDetay, RightDetail}};
    for (const auto& [button, right] : rules)
        button->setEnabled(rights.granted[right]);
    // Without the edit right, the list grid also stops in-place editing; this reads EditRec after
    // the loop set it.
    if (!EditRec->isEnabled()) DBG->setEditing(false);
    ApplyDataRights(rights);
    ApplyMenuRights(menu, rights);
}

bool TFStdAdo::rightOf(QPushButton* b) const {
    // The right as the buttons now show it; a null button counts as not granted.
    return b && b->isEnabled();
}

// ---------------------------------------------------------------------------------------
// Counter, pages, resizing, drawing

void TFStdAdo::RecordNoShow() {
    TDataSet* list = listData();
    // A missing or closed list counts as 0.
    const int count = list && list->Active() ? list->RecordCount() : 0;
    // The exact count with thousands separators, whatever its size.
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString n = turkish.toString(qlonglong(count));
    QString text = ForeignLanguage ? "Total : " + n + " Records" : "Toplam : " + n + " Kayıt";
    auto* dd = qobject_cast<TDDSet*>(list);
    // When the count equals the list's TOP, the list may be cut off, so the text tells the user to
    // filter with % to see all records. Example: eTop "500" and 500 records give "İlk 500 Kayıt
    // ...".
    if (count != 0 && dd && dd->eTop == QString::number(count))
        text = Translate(QStringLiteral("İlk ")) + dd->eTop +
               Translate(QStringLiteral(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    LCount->setText(text);
}

void TFStdAdo::RecordShow() {
    RecordNoShow();
    if (TSR && BtnVazgec) BtnVazgec->setVisible(true);
    // If ShowRecordPage returns false, no record data is opened.
    if (!ShowRecordPage()) return;
    if (TDataSet* rd = RecordDataSet()) {
        WaitCursor();
        auto cursor = qScopeGuard([] { NormalCursor(); });
        try {
            if (!rd->Active()) rd->Open();
        } catch (const std::exception& e) {
            // An open failure may offer the table repair, as in OpenListData.
            if (AskToRepairTable(ExceptionMessage(e)))
                if (auto* t = qobject_cast<TDDSet*>(rd)) AddMissingColumns(*t);
        }
    }
}

void TFStdAdo::PCChange(QObject*) {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    update();
    const int page = activePage();
    // DBakiye is null once the detail page was removed, which skips this block.
    if (TDataSet* detail = DetailDataSet(); detail && DBakiye) {
        if (TSD && page == pageIndex(TSD)) {
            try {
                if (!detail->Active()) detail->Open();
            } catch (const std::exception&) {
                // Here missing columns are added at once, without asking.
                if (auto* t = qobject_cast<TDDSet*>(detail)) AddMissingColumns(*t);
            }
            try {
                TField* borc = detail->FindField(QStringLiteral("BORC"));
                TField* alacak = detail->FindField(QStringLiteral("ALACAK"));
                // With BORC and ALACAK, the balance comes from DebitCreditText. With BORC alone,
                // it is BORC's sum with two decimals; with neither, DBakiye keeps its text.
                if (borc && alacak)
                    DBakiye->setText(
                        DebitCreditText(*detail, QStringLiteral("BORC"), QStringLiteral("ALACAK")));
                else if (borc)
                    DBakiye->setText("Bakiye : " +
                                     Workstation().numberText(SumField(*detail, QStringLiteral("BORC")), 2));
            } catch (const std::exception&) {
                ShowInfo(QStringLiteral("Bakiye Hesaplanamadı "));
            }
        } else {
            // Leaving the detail page closes its data.
            detail->Close();
        }
    }
    if (TDataSet* rd = RecordDataSet()) {
        if (TSR && page == pageIndex(TSR)) {
            if (!rd->Active()) rd->Open();
        } else if (!RecordDetailWasOpen) {
            rd->Close();
        }
    }
    // TSR's index is looked up because removed pages shift indexes; a page that is neither the
    // list nor the record page is the detail page.
    if (page == 0)
        Panel1Caption->setText(ListCaption);
    else if (TSR && page == pageIndex(TSR))
        Panel1Caption->setText(RecordCaption);
    else
        Panel1Caption->setText(CaptionWithFields());
    updateActions();
}

void TFStdAdo::PCResize() {
    // Nothing to place once the record page or its bars are gone.
    if (!TSR || !Panel3 || !Panel5 || !Panel6) return;
    const int barHeight = Panel5->sizeHint().height();
    // Panel5 takes the left half and Panel6 the rest, so at width 701 they are 350 and 351 pixels
    // wide.
    Panel5->setGeometry(0, TSR->height() - barHeight, TSR->width() / 2, barHeight);
    Panel6->setGeometry(TSR->width() / 2, TSR->height() - barHeight, TSR->width() - TSR->width() / 2,
                        barHeight);
    // Example: TSR 800×600, Panel3 700×380 and Panel4 40 high give x = 50, y = (600 − 40 − 380) /
    // 2 = 90. A Panel3 taller than the room is pinned to the top.
    Panel3->move((TSR->width() - Panel3->width()) / 2,
                 (TSR->height() - Panel4->height() - Panel3->height()) / 2);
    if (Panel3->y() < 0) Panel3->move(Panel3->x(), 0);
}

void TFStdAdo::Panel8Resize() {
    if (!Panel8) return;
    // Nine equal slots, with each button centred as if it were as wide as BtnAdd. A 900-pixel
    // panel with 80-pixel buttons gives slots of 100 and buttons at x = 10, 110, 210 and so on,
    // with BitBtn1 (Kapat) last.
    const int w = Panel8->width() / 9;
    const int o = (w - BtnAdd->width()) / 2;
    QPushButton* order[] = {BtnAdd, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn9, BitBtn8, BitBtn1};
    for (int k = 0; k < 9; ++k)
        order[k]->move(k * w + o, 4);
}

void TFStdAdo::resizeEvent(QResizeEvent* e) {
    StdDataForm::resizeEvent(e);
    PCResize();
}

void TFStdAdo::SBHelpClick() {
    ShowFormHelp(this);
}

void TFStdAdo::updateActions() {
    // The list's buttons follow the rights ApplyRights gave; the row delete needs a detail grid.
    if (BitBtn22) BitBtn22->setEnabled(RecordDataSet() != nullptr);
}

// ---------------------------------------------------------------------------------------
// Events

QWidget* TFStdAdo::focusedInForm() const {
    QWidget* w = QApplication::focusWidget();
    // Null when the focus is outside this form.
    return w && isAncestorOf(w) ? w : nullptr;
}

bool TFStdAdo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // One wheel notch up (angle 120) with three scroll lines moves the dataset back three records.
    // The event is eaten for these viewports even when nothing moves, as with a horizontal wheel
    // or a closed dataset.
    if (type == QEvent::Wheel) {
        for (StdGridView* g : {DBG.data(), RDBD.data(), DBD.data()})
            if (g && watched == g->viewport()) {
                TDataSet* ds = g->dataSet();
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                if (ds && ds->Active() && delta != 0) {
                    RunGuarded([&] { ds->MoveBy(delta > 0 ? -GetNumScrollLines() : GetNumScrollLines()); });
                    g->viewport()->update();
                }
                return true; // the dataset moved; the view follows its current record
            }
    }
    if (type == QEvent::MouseButtonDblClick && watched == PFilter) {
        RunGuarded([this] { PFilterDblClick(); });
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (watched == LOGO) RunGuarded([this] { LOGOClick(); });
        if (watched == LogImage) RunGuarded([this] { KaytTarihesiLog1Click(); });
        if (watched == GuvenlikImage) RunGuarded([this] { YetkiTanmlar1Click(); });
        if (watched == RapImg) RunGuarded([this] { RaporTasarm1Click(); });
        // A label with the property "LClickEvent" set goes to LClickEvent, provided this form
        // filters its events.
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("LClickEvent").toBool())
            RunGuarded([this, l] { LClickEvent(l); });
    }
    // The key code is passed on release, after EAra has taken the key's text.
    if (type == QEvent::KeyRelease && watched == EAra)
        RunGuarded([&] { EAraKeyUp(static_cast<QKeyEvent*>(event)->key()); });
    if (type == QEvent::Resize) {
        if (watched == TSR) PCResize();
        if (watched == Panel8) Panel8Resize();
    }
    if (type == QEvent::FocusIn && watched == RDBD) RunGuarded([this] { RDBDEnter(); });
    // Only the grid wheel and the filter double-click are consumed above; every other event also
    // reaches the base filter.
    return StdDataForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Closing

void TFStdAdo::FormClose() {
    TDataSet* list = listData();
    // A list still in edit or insert state is posted before the data closes.
    if (list && list->Active() && list->State() != dsBrowse) PostListAtClose(list);
    CloseDataAndRelease([this, list] {
        // The filter is removed and the cursor put back on the same record when its bookmark is
        // still valid; a closed list yields bookmark 0.
        if (list && list->Filtered()) {
            const TBookmark keep = list->Active() ? list->GetBookmark() : 0;
            list->setFiltered(false);
            list->setFilter(QString());
            if (list->Active() && list->BookmarkValid(keep)) list->GotoBookmark(keep);
        }
        // The list is closed only when it was closed before the show.
        if (list && !ListWasOpen) list->Close();
    });
}
