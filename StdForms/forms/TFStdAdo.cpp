/*
 * Builds and runs a standard data form with three pages on PC: a list page whose grid DBG shows a
 * dataset queried through SQL the form assembles, a record page TSR with editors or the record
 * detail grid RDBD, and a detail page TSD with grid DBD. buildComponents creates the widgets and
 * connects the buttons, menu actions and events through RunGuarded. FormCreate reads start
 * settings, and FormShow reads the layout file (AlanlariOku), opens the data, drops unused pages
 * and applies rights. The layout file holds column captions and widths, page captions, read-only
 * flags, date filter and tab settings, and several menu commands rewrite it and read it back.
 * Shared state such as OpenPage, SelectMode, SaveAndNew, the *WasOpen flags and the filter widgets
 * steers how saving, cancelling and closing end.
 */
#include "TFStdAdo.h"

#include "AppFolders.h"
#include "Clock.h"
#include "ControlsOff.h"
#include "DataSetModel.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FoldedPrefix.h"
#include "FormHelp.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "GridHeaderView.h"
#include "ProgramDate.h"
#include "ReportServices.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFKolonD.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TnmLayout.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Delphi colours are $00BBGGRR.
QColor bgr(quint32 v) {
    // The low byte becomes red, the next byte green and the third blue; the top byte is dropped.
    // For example 0x00102030 gives red 0x30, green 0x20, blue 0x10.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Besides its look, this colour marks the sort column: ListQueryInput takes the column whose Color
// equals it as the sort field, and DBGTitleClick toggles it on and off.
const QColor kSortColour = bgr(0x00BBFFFF);
// SetupColumn gives looked-up and calculated columns these two colours, and DBGTitleClick leaves
// columns of either colour alone when it whitens the others.
const QColor kLookupColour = bgr(0x0080FFFF);
const QColor kCalcColour = bgr(0x00FFFF80);
const QColor kFilterEditColour = bgr(0x00C8FDFC);
// The cell colour of a disabled filter edit that stands in for a column whose field the dataset
// lacks.
const QColor kPlaceholderColour = bgr(0x008080FF);
// RDBD paints even record numbers in this colour and odd ones in the palette's base colour.
const QColor kRecordDetailEven = bgr(0x00F0EBFE);
// The title colour of the list grid's columns; the detail grids use navy and blue instead.
const QColor kMaroon(0x80, 0, 0);

// Titles of the grids: Arial 9, the list's bold; where Arial is missing the platform
// substitutes a family of its own.
void setTitleFont(StdGridColumn* c, bool bold) {
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(bold);
    c->HeaderFont = f;
    c->HasHeaderFont = true;
}

// Creates a named push button. When a layout is passed the button is added to it; otherwise the
// caller places it, as Panel8Resize does for the detail page's buttons.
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

// Decides three things: whether SetupColumn gives a column a date mask, whether a filter edit gets
// Tag 99 for day stepping, and whether Bul searches by date.
bool isDateTimeKind(const TField* f) {
    const DbFieldType t = f->DataType();
    return t == DbFieldType::Date || t == DbFieldType::DateTime;
}

// Columns of these field types are right-aligned by SetupColumn; every other type keeps its
// default alignment.
bool isNumberColumnKind(const TField* f) {
    switch (f->DataType()) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only the name, title, font and size are set here; the widgets come from buildComponents.
// objectName() is read later by LayoutFile, the report template names and FormCreate's settings
// key.
TFStdAdo::TFStdAdo(QWidget* parent) : StdDataForm(parent) {
    setObjectName(QStringLiteral("FStdAdo"));
    setWindowTitle(QStringLiteral("FStdAdo"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    resize(860, 600);
}

TFStdAdo::~TFStdAdo() {
    // Cuts each connection from a child to this form before the base destructor deletes the
    // children, so a signal a child emits while it is being destroyed reaches no slot of this
    // form.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------
// Components

void TFStdAdo::buildComponents() {
    // Order matters: the page builders fill TSG, TSR and TSD, Panel1 and PC are added to the form
    // box here, and bindHandlers runs last because it connects widgets and the menu that all the
    // earlier steps made.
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
    // Multi-select lets KayitSil delete every selected row at once; inserting and deleting stay
    // off on the grid, as rows are appended by enterInGrid and removed by KayitSil.
    DBG->setMultiSelect(true);
    DBG->setEditing(true);
    DBG->setInserting(false);
    DBG->setDeleting(false);
    // The custom context menu request is answered in bindHandlers by popping up PupM at the
    // clicked point.
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    // A column narrowed to 10 pixels or less is dropped when the layout is saved: the header
    // must let it get that narrow.
    DBG->header()->setMinimumSectionSize(1);
    // As the platform's data source: a change in the list grid or a record editor starts the
    // record's edit. Whether the grid may change anything is its read-only flag (the layout's
    // "Listeden Bilgi Girilemesin" and the edit right).
    dsDBG->AutoEdit = true;
    // DBD's selection feeds BitBtn4Click, which deletes each selected detail row.
    DBD->setMultiSelect(true);
    DBD->setEditing(true);
    RDBD->setEditing(true);
    for (StdGridView* g : {DBG.data(), DBD.data()})
        g->setRowPainter([](QPainter* p, const QRect& r, int recordNo, bool selected, const QPalette& pal) {
            DrawStripedRow(p, r, recordNo, selected, pal);
        });
    RDBD->setRowPainter([](QPainter* p, const QRect& r, int recordNo, bool, const QPalette& pal) {
        // Record numbers 1, 3, 5 take the base colour and 0, 2, 4 take kRecordDetailEven; this
        // painter ignores the selected flag, so it paints the stripe whatever the selection.
        p->fillRect(r, recordNo % 2 ? pal.color(QPalette::Base) : kRecordDetailEven);
    });
    bindHandlers();
}

void TFStdAdo::buildCaptionStrip() {
    // The caption strip across the top of the form: a logo, the form's caption in a larger bold
    // font, three clickable labels and two hidden controls.
    Panel1 = Named<QWidget>(this, "Panel1");
    Panel1->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    LOGO = label(Panel1, "LOGO", QStringLiteral("  "));
    Panel1Caption = label(Panel1, "Panel1Caption", QStringLiteral("Formun Adı"));
    QFont big = Panel1Caption->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    Panel1Caption->setFont(big);
    LogImage = label(Panel1, "LogImage", QStringLiteral("Log"));
    LogImage->setToolTip(QStringLiteral("Log Tutma Aktif ; Kayıt Geçmişi İçin Tıklayınız"));
    GuvenlikImage = label(Panel1, "GuvenlikImage", QStringLiteral("Yetki"));
    GuvenlikImage->setToolTip(QStringLiteral("Güvenlik Sistemi Devrede, Yetkiler İçin Tıklayınız"));
    RapImg = label(Panel1, "RapImg", QStringLiteral("Rapor"));
    RapImg->setToolTip(QStringLiteral("Rapor Hazırlamak İçin Tıklayınız"));
    // Hidden from the start; its click still opens the TFYTLCevir form if something shows it.
    btncevir = button(Panel1, "btncevir", "YTL");
    btncevir->hide();
    PLogHelp = Named<QWidget>(Panel1, "PLogHelp");
    PHvL = Named<QWidget>(PLogHelp, "PHvL");
    SBHelp = Named<QToolButton>(PLogHelp, "SBHelp");
    SBHelp->setText(QStringLiteral("?"));
    SBHelp->setToolTip(QStringLiteral("Yardım İçin Klikleyiniz"));
    // PLogHelp and the SBHelp button inside it start hidden; SBHelp's click shows the form's help.
    PLogHelp->hide();
    row->addWidget(LOGO);
    row->addWidget(Panel1Caption, 1);
    row->addWidget(RapImg);
    row->addWidget(GuvenlikImage);
    row->addWidget(LogImage);
    row->addWidget(btncevir);
    row->addWidget(PLogHelp);
    // These labels act as buttons: eventFilter turns a mouse release on LOGO into LOGOClick, on
    // LogImage into the record log, on GuvenlikImage into the rights form and on RapImg into the
    // report designer.
    for (QLabel* l : {LOGO, LogImage, GuvenlikImage, RapImg}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    // FormShow shows LogImage only when the connection has an eUserCode and GuvenlikImage only
    // when RightsActive is set.
    LogImage->hide();
    GuvenlikImage->hide();
}

void TFStdAdo::buildListPage() {
    auto* page = new QVBoxLayout(TSG);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    Panel4 = new QWidget(TSG);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* bar = new QHBoxLayout(Panel4);
    bar->setContentsMargins(4, 4, 4, 4);
    // The list page's button bar. Each button's enabled state is also its right: ApplyRights
    // enables them from the rights table and rightOf reads them back.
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
    // A second choose button in bold; it calls SelectRecClick like SelectRec and shares its right
    // in ApplyRights.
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
    // The filter edits on PFilter are placed by hand, not by a layout: addFilterEdit gives each
    // one a first geometry and layoutFilterEdits moves them under their header sections.
    PFilter->setFixedHeight(30);
    // The filter catches double-clicks on PFilter, which clear every filter edit and requery the
    // list.
    PFilter->installEventFilter(this);
    PFilitreSil = new QWidget(Panel2);
    PFilitreSil->setObjectName(QStringLiteral("PFilitreSil"));
    // SBSil's click runs SBSilClick, whose tooltip says it removes the filters and shows all
    // records.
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
    // The grid container is moved into Panel2 below the filter bar and takes the remaining height.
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
    // The quick-find edit: typing searches through EAraChange, key releases go to EAraKeyUp, and
    // BBul searches the field named in LBul.
    EAra = new QLineEdit(GBALt);
    EAra->setObjectName(QStringLiteral("EAra"));
    bottom->addWidget(EAra, 1);
    // Never shown; it holds the field name that Bul searches, set by SetFindCaption to the list's
    // first column.
    LBul = label(GBALt, "LBul");
    LBul->hide();
    // Holds the extra SQL condition from SBEkFilitreClick, which ListQueryInput adds to the query;
    // it is shown only while it holds text.
    EkFilitre = label(GBALt, "EkFilitre");
    EkFilitre->hide();
    bottom->addWidget(EkFilitre);
    // Checked by default but hidden until the layout turns the date filter on; unchecking it
    // clears the date filter edit and requeries.
    cbTarihFiltreVar = new QCheckBox(QStringLiteral("Tari&h Filtresi Var"), GBALt);
    cbTarihFiltreVar->setObjectName(QStringLiteral("cbTarihFiltreVar"));
    cbTarihFiltreVar->setChecked(true);
    cbTarihFiltreVar->hide();
    bottom->addWidget(cbTarihFiltreVar);
    SBEkFilitre = new QToolButton(GBALt);
    SBEkFilitre->setObjectName(QStringLiteral("SBEkFilitre"));
    SBEkFilitre->setText(QStringLiteral("..."));
    SBEkFilitre->setToolTip(QStringLiteral("Ek Filitreler Girmenizi Sağlar"));
    bottom->addWidget(SBEkFilitre);
    // RecordNoShow writes the record count here; the tooltip says a % filter lists every record.
    LCount = label(GBALt, "LCount");
    LCount->setToolTip(QStringLiteral("Tüm Kayıtlar İçin % Yazıp Filitreleyiniz..."));
    bottom->addWidget(LCount);
    page->addWidget(GBALt);
}

void TFStdAdo::buildRecordPage() {
    // Panel3 is centred on the page by PCResize; the descendants place their editors on it.
    delete TSR->layout();
    Panel3->setParent(TSR);
    // This size is what PCResize centres on the page.
    Panel3->resize(700, 380);
    auto* inner = new QVBoxLayout(Panel3);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addStretch(1);
    inner->addWidget(cxStdRGrid, 2);
    // PrunePages and RFOlustur do not count PAltToplam, SCB or cxStdRGrid as the form's own record
    // editors.
    PAltToplam = Named<QWidget>(Panel3, "PAltToplam");
    PAltToplam->hide();
    SCB = Named<QScrollArea>(Panel3, "SCB");
    // Not resizable: RFOlustur sizes the scrolled body itself to the bottom of the last editor it
    // places, so the area scrolls when the editors are taller than the page.
    SCB->setWidgetResizable(false);
    SCB->setWidget(new QWidget);
    SCB->widget()->setObjectName(QStringLiteral("SCBBody"));
    SCB->hide();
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
    // Resize events of TSR reach eventFilter, which calls PCResize.
    TSR->installEventFilter(this);
}

void TFStdAdo::buildDetailPage() {
    auto* page = new QVBoxLayout(TSD);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    Panel8 = Named<QWidget>(TSD, "Panel8");
    // Panel8's buttons are not in a layout; its resize events reach eventFilter, which calls
    // Panel8Resize to spread them across the bar.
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
    // Panel7 comes from this call and is added to the page just below.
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
    PupM = new QMenu(this);
    PupM->setObjectName(QStringLiteral("PupM"));
    // Each entry ties an action's object name and caption to the member function its trigger runs.
    struct Item {
        const char* name;
        const char* caption;
        void (TFStdAdo::*handler)();
    };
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
    // after[] holds how many items come before each separator: with after[0] = 1, i = 0 gives i +
    // 1 = 1, so CN1 follows the first item; the next ones follow the 4th, 6th, 10th and 14th.
    const char* separators[] = {"CN1", "MIAracizgi", "MAraCizgi2", "N1221", "Nyt1"};
    const int after[] = {1, 4, 6, 10, 14};
    int next = 0;
    for (int i = 0; i < int(std::size(items)); ++i) {
        QAction* a = PupM->addAction(QString::fromUtf8(items[i].caption));
        a->setObjectName(QLatin1String(items[i].name));
        const auto handler = items[i].handler;
        // Each action's handler runs through RunGuarded, like the buttons wired in bindHandlers.
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        // Only the calculator action gets a shortcut: Ctrl+Shift+F12.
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
    // Wraps a parameterless member function into a click slot run through RunGuarded.
    auto on = [this](QAbstractButton* b, void (TFStdAdo::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { RunGuarded([this, f] { (this->*f)(); }); });
    };
    on(NewRec, &TFStdAdo::NewRecClick);
    on(EditRec, &TFStdAdo::EditRecClick);
    on(DeleteRec, &TFStdAdo::KayitSil);
    on(SelectRec, &TFStdAdo::SelectRecClick);
    on(SelectRecBYKCHE, &TFStdAdo::SelectRecClick);
    on(CloneRec, &TFStdAdo::CloneRecClick);
    on(BtnDetay, &TFStdAdo::BtnDetayClick);
    on(Report, &TFStdAdo::ReportClick);
    on(btnFilitrele, &TFStdAdo::btnFilitreleClick);
    on(BtnPost, &TFStdAdo::BtnPostClick);
    on(BtnVazgec, &TFStdAdo::BtnVazgecClick);
    // Connected by hand because BtnKaydetClick returns bool and so does not fit the void member
    // pointer the on helper takes.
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
    // clicked fires on a user click only, so setChecked calls made by code never run
    // cbTarihFiltreVarClick.
    on(cbTarihFiltreVar, &TFStdAdo::cbTarihFiltreVarClick);
    // textEdited fires only for the user's own typing, so text set by code starts no search.
    connect(EAra, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { EAraChange(); }); });
    EAra->installEventFilter(this);
    connect(TabG, &QTabBar::currentChanged, this, [this] { RunGuarded([this] { TabGChange(); }); });
    // Switching pages refreshes BitBtn22's enabled state through updateActions.
    connect(PC, &QTabWidget::currentChanged, this, [this] { RunGuarded([this] { updateActions(); }); });
    connect(DBG, &StdGridView::titleClicked, this,
            [this](StdGridColumn* c) { RunGuarded([this, c] { DBGTitleClick(c); }); });
    // Double-clicking a list row opens the record through EditRecClick, which also checks the edit
    // right.
    connect(DBG, &StdGridView::cellDoubleClicked, this, [this] { RunGuarded([this] { EditRecClick(); }); });
    connect(DBG, &StdGridView::columnEntered, this, [this] { RunGuarded([this] { DBGColEnter(); }); });
    connect(DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PupM->popup(DBG->viewport()->mapToGlobal(p)); });
    // Double-clicking a detail row puts that row into edit through BitBtn3Click.
    connect(DBD, &StdGridView::cellDoubleClicked, this, [this] { RunGuarded([this] { BitBtn3Click(); }); });
    connect(RDBD, &StdGridView::columnEntered, this, [this] { RunGuarded([this] { RDBDColEnter(); }); });
    // Each move of the list's focused row rewrites the record counter.
    connect(DBG, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    // Filter edits follow their header sections.
    connect(DBG->header(), &QHeaderView::sectionResized, this, [this] { layoutFilterEdits(); });
    connect(DBG->header(), &QHeaderView::sectionMoved, this, [this] { layoutFilterEdits(); });
    connect(DBG->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFilterEdits(); });
    // The viewports' wheel events go to eventFilter, which moves the dataset instead of scrolling
    // the view; the two detail grids themselves are watched for focus.
    for (StdGridView* g : {DBG.data(), RDBD.data(), DBD.data()})
        g->viewport()->installEventFilter(this);
    for (StdGridView* g : {RDBD.data(), DBD.data()})
        g->installEventFilter(this);
    // The detail grid is left when the focus goes to another control of the form: not when it
    // goes to the grid's own cell editors (moving to the next cell) or to a list they drop.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // True when the widget is DBD or lies anywhere below it.
        auto inDetail = [this](QWidget* w) {
            for (; w; w = w->parentWidget())
                if (w == DBD) return true;
            return false;
        };
        // Fires only when the focus moves from inside DBD to another widget of this form; focus
        // leaving the window or staying in DBD's own editors starts no DBDExit.
        if (DBD && inDetail(old) && now && isAncestorOf(now) && !inDetail(now))
            RunGuarded([this] { DBDExit(); });
    });
}

// ---------------------------------------------------------------------------------------
// Creation and show

QString TFStdAdo::LayoutFile() const {
    // Built from objectName() and windowTitle() on every call, so both take part in choosing the
    // file every layout read and write uses.
    return TnmLayout::pathFor(objectName(), windowTitle());
}

// The platform's lines per wheel notch; eventFilter moves a grid's dataset by this many records
// for each wheel event.
int TFStdAdo::GetNumScrollLines() {
    return QApplication::wheelScrollLines();
}

void TFStdAdo::FormCreate() {
    // Kept apart from the window title: ApplyRights, RegisterFormCaption and YetkiTanmlar1Click
    // use this caption even after FormShow replaces the title.
    CreationCaption = windowTitle();
    // The first eight characters of the object name are the key under which this form's settings
    // are read.
    const QString name = objectName().left(8);
    AppFolder(QStringLiteral("Tnm"));
    // A setting of 2 opens the form maximised; any other value leaves the window state as it is.
    if (ReadTnm(name, QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                QStringLiteral("1")) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    // Only a positive whole number becomes every list's TOP; anything else keeps the count.
    const QString max =
        ReadTnm(name, QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), StdRecordCount);
    // The setting's default is StdRecordCount itself, so a missing key keeps the current count; a
    // value such as abc is reported on the status line and changes nothing.
    const QString count = RecordListSql::PositiveCount(max);
    if (!count.isEmpty())
        StdRecordCount = count;
    else
        StatusText(Translate(QStringLiteral("Açılırken Max Kayıt geçerli bir sayı değil : ")) + max, 0);
}

void TFStdAdo::FormShow() {
    {
        WaitCursor();
        // The guard restores the normal cursor when the block ends, whether the steps finish or
        // one of them throws.
        auto cursor = qScopeGuard([] { NormalCursor(); });
        // Cleared so the first list query carries no tab condition from an earlier show.
        TabFilterSql.clear();
        if (BtnVazgec) BtnVazgec->setVisible(true);
        // Columns and filter edits must exist before the list opens, because RefreshList builds
        // its query from them.
        AlanlariOku();
        OpenListData();
        FocusStartPage();
        RecordSelected = false;
        // Runs after the layout and data are read, since it judges the pages by DBD's data source
        // and Panel3's children.
        PrunePages();
        // The record detail grid shows only when RDBD is bound to a data source.
        if (TSR && RDBD) cxStdRGrid->setVisible(RDBD->DataSource() != nullptr);
        ShowPageCaption();
        ApplyRights(FSDM ? FSDM->RightsCode : QString(), CreationCaption, StdMenu);
        PCResize();
        TranslateForm(this, LanguageCode);
        SetFindCaption();
        RegisterFormCaption();
        // The tab bar is hidden: pages change only through code such as RecordShow and
        // ShowPageCaption.
        PC->tabBar()->hide();
    }
    // The title changes after every layout and settings read above, so those reads used the
    // original title.
    if (ForeignLanguage) setWindowTitle(QStringLiteral("QUENBY"));
    GuvenlikImage->setVisible(RightsActive);
    LogImage->setVisible(FSDM && FSDM->DB && !FSDM->DB->eUserCode.isEmpty());
    updateActions();
    // Deferred to the event loop so that the grid's header sections have their final positions
    // when the filter edits are placed over them.
    QTimer::singleShot(0, this, [this] { layoutFilterEdits(); });
}

void TFStdAdo::OpenListData() {
    TDataSet* list = listData();
    if (!list) return;
    if (list->Active()) {
        // FormClose closes the list only when it was closed before the show, so an open list
        // shared with a caller is left open.
        ListWasOpen = true;
    } else {
        ListWasOpen = false;
        list->setFiltered(false);
        list->setFilter(QString());
        auto* dd = qobject_cast<TDDSet*>(list);
        // The command text is cleared unless eNotClrCT is set or eFilter is exactly " 1=1 " with
        // its spaces.
        if (dd && !dd->eNotClrCT && dd->eFilter != QLatin1String(" 1=1 ")) dd->setCommandText(QString());
        try {
            RefreshList();
        } catch (const std::exception& e) {
            const QString message = ExceptionMessage(e);
            auto* dbe = dynamic_cast<const EDatabaseError*>(&e);
            // A connection failure is recognised either by EDatabaseError's own flag or by the
            // message text, compared in upper case for CONNECTION.
            if ((dbe && dbe->isConnectionError()) || message.contains(QLatin1String("Bağlantı ")) ||
                message.toUpper().contains(QLatin1String("CONNECTION"))) {
                // After a reconnect the list reopens with its current command text, and the
                // caption strip turns dark red as a visible sign that the connection was renewed.
                if (FSDM && FSDM->DB) {
                    FSDM->DB->Close();
                    FSDM->DB->Open();
                }
                StatusText(QStringLiteral("Bağlantı Açılıp Kapatıldı"), 0);
                Panel1->setStyleSheet(QStringLiteral("background: #800000"));
                list->Open();
                RecordNoShow();
            } else if (AskYesNoCancel(
                           Translate(QStringLiteral(
                               "Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) +
                           "\r" + Translate(QStringLiteral("Hata Mesajı")) + " : " + message)) {
                if (auto* t = qobject_cast<TDDSet*>(list)) AddMissingColumns(*t);
            }
        }
    }
    if (TDataSet* rd = RecordDataSet()) {
        // Remembered so PCChange, BtnKaydetClick and BtnVazgecClick close the record detail only
        // when this show opened it.
        RecordDetailWasOpen = rd->Active();
        try {
            // The record detail opens when the record page is active or the form starts on it
            // (OpenPage 1); otherwise it is closed unless it was already open.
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

// OpenPage 0 focuses the quick-find edit, 1 the first enabled focusable control inside TSR in
// focus-chain order, 2 the detail find edit.
void TFStdAdo::FocusStartPage() {
    QWidget* target = nullptr;
    if (OpenPage == 0)
        target = EAra;
    else if (OpenPage == 1 && TSR)
        for (QWidget* w = TSR->nextInFocusChain(); w && w != TSR && TSR->isAncestorOf(w);
             w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus && w->isEnabled()) {
                target = w;
                break;
            }
    // After removePage drops the detail page EAraD is null, so then nothing takes the focus.
    if (OpenPage == 2) target = EAraD;
    // A target hidden within the form is skipped, leaving the focus where it was.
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
    // The tab is removed before the page is deleted; deleting the page deletes every widget the
    // pointers above were cleared for.
    PC->removeTab(PC->indexOf(page));
    delete page;
}

void TFStdAdo::PrunePages() {
    // A detail grid without a data source means no detail page.
    if (DBD && !DBD->DataSource() && TSD) removePage(TSD);
    if (TSR && Panel3) {
        bool ownControls = false;
        // Any direct child of Panel3 besides SCB, cxStdRGrid and PAltToplam counts as a record
        // editor of the form's own.
        for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != SCB && w != cxStdRGrid && w != PAltToplam) ownControls = true;
        // No record editors: the list grid edits the records itself.
        if (!ownControls) removePage(TSR);
    }
}

void TFStdAdo::ShowPageCaption() {
    // The caption strip shows the list or record caption only when the layout gave one; otherwise
    // it keeps its current text.
    setActivePage(OpenPage);
    if (OpenPage == 0 && !ListCaption.isEmpty())
        Panel1Caption->setText(ListCaption);
    else if (OpenPage == 1 && !RecordCaption.isEmpty())
        Panel1Caption->setText(RecordCaption);
    else if (OpenPage == 2)
        Panel1Caption->setText(CaptionWithFields());
    // Starting on the detail page goes through BtnDetayClick, which sets the caption again only if
    // ShowDetailPage succeeds.
    if (OpenPage == 2) BtnDetayClick();
}

void TFStdAdo::SetFindCaption() {
    // The quick find searches the first column's field; an empty grid leaves LBul empty and Bul
    // finds no field.
    StdGridColumn* first = DBG->column(0);
    LBul->setText(first ? first->FieldName() : QString());
    const QString title = first ? first->Caption() : QString();
    // The caption puts the first column's title after the accelerated find word, so Alt with that
    // letter moves to the search.
    BBul->setText((ForeignLanguage ? QStringLiteral("&Find ") : QStringLiteral("&Bul  ")) + title);
}

void TFStdAdo::RegisterFormCaption() {
    AddToUsersCfg(CreationCaption);
}

void TFStdAdo::ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu) {
    // With rights off the buttons keep the state they were built with, and the menu is not
    // touched.
    if (!RightsActive) return;
    const RightsRow row = ReadFormRights(rightsCode, caption);
    const QPair<QPushButton*, Right> rules[] = {{NewRec, RightAdd},
                                                {EditRec, RightEdit},
                                                {DeleteRec, RightDelete},
                                                {SelectRec, RightSelect},
                                                {SelectRecBYKCHE, RightSelect},
                                                {CloneRec, RightClone},
                                                {PrintRec, RightPrint},
                                                {Report, RightList},
                                                {BtnDetay, RightDetail}};
    // Each button in the table is enabled by RightGranted for its right; row.found is passed along
    // for the case where no rights row exists.
    for (const auto& [button, right] : rules)
        button->setEnabled(RightGranted(row, right, row.found));
    // Without the edit right the list grid stops editing in place as well.
    if (!EditRec->isEnabled()) DBG->setEditing(false);
    if (!menu) return;
    // Menu rights come from a separate row read under the caption plus " Menu", the same name
    // YetkiTanmlar1Click opens.
    const RightsRow menuRow = FindRightsRow(rightsCode, caption + " Menu");
    const QList<QAction*> items = menu->actions();
    const bool RightsRow::*columns[] = {&RightsRow::LISTE,  &RightsRow::EKLE,  &RightsRow::YENILE,
                                        &RightsRow::SIL,    &RightsRow::SEC,   &RightsRow::COGALT,
                                        &RightsRow::YAZDIR, &RightsRow::DETAY, &RightsRow::RAPOR};
    // The first nine menu entries follow LISTE through RAPOR in that order and the rest stay
    // enabled; with no menu row, each entry is enabled only when UserLevel is above 1.
    for (int i = 0; i < items.size(); ++i)
        items[i]->setEnabled(menuRow.found ? (i < 9 ? menuRow.*columns[i] : true) : UserLevel > 1);
}

bool TFStdAdo::rightOf(QPushButton* b) const {
    // A button's enabled state stands for its right, so NewRec disabled by ApplyRights also blocks
    // save-and-new, Ctrl+Ins and appends from the list; a null button counts as no right.
    return b && b->isEnabled();
}

// ---------------------------------------------------------------------------------------
// The layout file

void TFStdAdo::fillColumnsFromGrid(TnmLayout& layout, const QString& section, StdGridView* grid) {
    // Writes one key per grid column into the section, with caption and width. A closed dataset is
    // opened just for this and closed again; a grid without columns first gets its default ones.
    TDataSet* ds = grid->dataSet();
    if (!ds) return;
    const bool wasOpen = ds->Active();
    if (!wasOpen) ds->Open();
    if (grid->columnCount() == 0) grid->createDefaultColumns();
    for (StdGridColumn* c : grid->columns())
        layout.ini().setValue(section, c->FieldName(), TnmLayout::columnValue(c->Caption(), c->Width()));
    layout.save();
    if (!wasOpen) ds->Close();
}

// Making the first column of an empty grid over an open dataset lets the grid add columns
// for every field first: only the layout's columns stay.
static void keepOnly(StdGridView* grid, const QList<StdGridColumn*>& made) {
    // Iterates over a copy, because removeColumn changes the grid's own list.
    for (StdGridColumn* c : QList<StdGridColumn*>(grid->columns()))
        if (!made.contains(c)) grid->removeColumn(c);
}

void TFStdAdo::loadGridColumns(TnmLayout& layout, const QString& section, StdGridView* grid,
                               const QColor& title) {
    // The grid is rebuilt from the section's keys, in their order. EditButtonColumn must already
    // be set for RDBD, as AlanlariOku sets it before this call.
    grid->clearColumns();
    QList<StdGridColumn*> made;
    for (const QString& key : layout.keys(section)) {
        const TnmLayout::Column col = TnmLayout::parseColumn(layout.value(section, key));
        StdGridColumn* c = grid->createColumn(key);
        made << c;
        setTitleFont(c, false);
        c->setCaption(col.title);
        c->setWidth(col.width);
        c->HeaderColor = title;
        c->HeaderTextColor = Qt::white;
        // The key is upper-cased to match EditButtonColumn, which AlanlariOku stores in upper
        // case.
        if (grid == RDBD && key.toUpper() == EditButtonColumn) c->EllipsisButton = true;
    }
    keepOnly(grid, made);
    // SetupColumn runs on every column left, adding masks, alignment and colours from each
    // column's field.
    for (int i = 0; i < grid->columnCount(); ++i)
        SetupColumn(grid, i);
}

void TFStdAdo::AlanlariOku() {
    const QString path = LayoutFile();
    TnmLayout layout(path);
    TDataSet* list = listData();
    auto* dd = qobject_cast<TDDSet*>(list);
    // The create handler has already written its two settings into the file: a first run is
    // one without columns yet.
    if (!layout.exists() || layout.keys(QStringLiteral("Alanlar")).isEmpty()) {
        // First run: the columns and the required fields only; nothing else applies yet.
        if (!list) return;
        const bool wasOpen = list->Active();
        const QString filter = dd ? dd->eFilter : QString();
        // A closed list is opened with eFilter set to 1=0 and its command text cleared, so the
        // open yields the fields without fetching rows.
        if (!wasOpen) {
            if (dd) {
                dd->eFilter = QStringLiteral("1=0");
                dd->setCommandText(QString());
            }
            list->Open();
        }
        // The guard closes the list and restores its filter on every exit, including the throw
        // when saving fails.
        auto restore = qScopeGuard([&] {
            if (!wasOpen) {
                list->Close();
                if (dd) {
                    dd->eFilter = filter;
                    dd->setCommandText(QString());
                }
            }
        });
        if (DBG->columnCount() == 0) DBG->createDefaultColumns();
        for (StdGridColumn* c : DBG->columns()) {
            TField* f = c->Field();
            // Each column's title comes from its field's display label when it has a field, else
            // from the column caption.
            layout.ini().setValue(QStringLiteral("Alanlar"), c->FieldName(),
                                  TnmLayout::columnValue(f ? f->DisplayLabel() : c->Caption(), c->Width()));
        }
        // Fields marked Required are written under Zorunlu Alanlar; RequiredFields reads only
        // these keys, and ZorunluAlanKontrol checks them before each save.
        for (StdGridColumn* c : DBG->columns())
            if (TField* f = c->Field(); f && f->Required)
                layout.ini().setValue(QStringLiteral("Zorunlu Alanlar"), c->FieldName(), c->Caption());
        if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + path);
        // The first run ends here: no filter edits, captions, date filter or tabs are set until
        // the next show reads the file.
        return;
    }

    // Old edits and pickers go first, since SetupColumn adds a fresh one for each list column
    // below.
    clearFilterEdits();
    DateFilterOn = false;
    const QString genel = QStringLiteral("Genel");
    if (layout.read(genel, QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        DateFilterOn = true;
        DateField =
            layout.read(genel, QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"))
                .toUpper();
        DateFilterWithTime =
            layout.read(genel, QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                        QStringLiteral("0")) == QLatin1String("1");
        cbTarihFiltreVar->setVisible(true);
    }
    RequiredFields = layout.keys(QStringLiteral("Zorunlu Alanlar"));

    // Fields for the columns: a closed list without fields opens empty meanwhile.
    bool opened = false;
    QString filter;
    // The same empty open as on the first run, but only for a closed list with no fields; if it
    // fails, the message goes to the status line and the columns get placeholder edits.
    if (list && !list->Active() && list->FieldCount() == 0) {
        filter = dd ? dd->eFilter : QString();
        if (dd) {
            dd->eFilter = QStringLiteral("1=0");
            dd->setCommandText(QString());
        }
        try {
            list->Open();
            opened = true;
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e), 0);
        }
    }
    // Keeps each field's description so ListQueryInput can describe the fields after the list is
    // closed again.
    rememberListFields();
    // After the open: a grid without columns of its own makes them for the fields it opens on.
    DBG->clearColumns();
    // addFilterEdit places the first filter edit at x 13 and moves FilterLeft right by each
    // column's width.
    FilterLeft = 13;
    QList<StdGridColumn*> made;
    for (const QString& key : layout.keys(QStringLiteral("Alanlar"))) {
        const TnmLayout::Column col = TnmLayout::parseColumn(layout.value(QStringLiteral("Alanlar"), key));
        StdGridColumn* c = DBG->createColumn(key);
        setTitleFont(c, true);
        c->setCaption(col.title);
        c->setWidth(col.width);
        c->HeaderColor = kMaroon;
        made << c;
    }
    keepOnly(DBG, made);
    // The white title text is set after SetupColumn, so on the list grid it replaces any title
    // colour SetupColumn chose.
    for (int i = 0; i < DBG->columnCount(); ++i) {
        SetupColumn(DBG, i);
        DBG->column(i)->HeaderTextColor = Qt::white;
    }
    if (opened) {
        list->Close();
        if (dd) {
            dd->eFilter = filter;
            dd->setCommandText(QString());
        }
    }

    const QString title = QStringLiteral("Başlık");
    // Each caption falls back to the window title when the layout has none.
    ListCaption = layout.read(title, QStringLiteral("Liste Başlığı"), windowTitle());
    RecordCaption = layout.read(title, QStringLiteral("Kart Başlığı"), windowTitle());
    DetailCaption = layout.read(title, QStringLiteral("Detay Başlığı"), windowTitle());
    // The flag is read and written back, so the key shows up in the file with its current value, 0
    // when it was absent.
    const bool listReadOnly = layout.read(genel, QStringLiteral("Listeden Bilgi Girilemesin"),
                                          QStringLiteral("0")) == QLatin1String("1");
    layout.write(genel, QStringLiteral("Listeden Bilgi Girilemesin"), listReadOnly ? "1" : "0");
    DBG->setEditing(!listReadOnly);

    // Without a detail grid the detail button is disabled for good on this show.
    if (!DBD) BtnDetay->setEnabled(false);
    if (DBD && DBD->DataSource()) {
        const bool ro = layout.read(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"),
                                    QStringLiteral("0")) == QLatin1String("1");
        layout.write(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"), ro ? "1" : "0");
        DBD->setEditing(!ro);
        // An empty detail section is first filled from DBD's own columns, so the load below has
        // keys to build from.
        if (layout.keys(QStringLiteral("Detay Alanlar")).isEmpty())
            fillColumnsFromGrid(layout, QStringLiteral("Detay Alanlar"), DBD);
        loadGridColumns(layout, QStringLiteral("Detay Alanlar"), DBD, QColor(0, 0, 0x80));
    }
    if (RDBD && RDBD->DataSource()) {
        const QString section = QStringLiteral("Record Form Detay Alanlar");
        if (layout.keys(section).isEmpty()) fillColumnsFromGrid(layout, section, RDBD);
        const QStringList keys = layout.keys(section);
        const QString params = QStringLiteral("Record Form Detay Parametreleri");
        // The edit-button column defaults to the section's first key and the auto-open column to
        // its second; with fewer keys the default is an empty name, which matches no column.
        EditButtonColumn =
            layout.read(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0).toUpper()).toUpper();
        AutoOpenColumn =
            layout.read(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1).toUpper()).toUpper();
        loadGridColumns(layout, section, RDBD, QColor(0, 0, 0xFF));
    }
    // Runs last because it reads the same file again for the tab settings.
    LoadTabSettings();
}

void TFStdAdo::SetupColumn(StdGridView* grid, int columnIndex) {
    StdGridColumn* c = grid->column(columnIndex);
    if (!c) return;
    TDataSet* ds = grid->dataSet();
    // The field is looked up by the column's field name in the grid's own dataset.
    TField* f = ds ? ds->FindField(c->FieldName()) : nullptr;
    if (!f) {
        // A field the dataset lacks: the message goes to the status panel; the list shows a
        // disabled placeholder in the column's place.
        StatusText(c->FieldName() + " : " + Translate(QStringLiteral("Alan bulunamadı")), 0);
        // Only the list grid gets a disabled placeholder edit, keeping the filter edits of later
        // columns in step with their columns.
        if (grid == DBG) addFilterEdit(c, true);
        return;
    }
    // Date and date-time fields get a mask unless the name contains SAAT or the field's Tag is 9.
    if (isDateTimeKind(f) && !f->FieldName.toUpper().contains(QLatin1String("SAAT")) &&
        f->property("Tag").toInt() != 9) {
        // The platform's "/" in a mask is the date separator; Qt takes it literally.
        const QString sep = QStringLiteral("\\") + Workstation().dateSeparator;
        // With a dot separator, sep is a backslash and a dot, so the mask reads 99\.99\.9999;_ and
        // the dots stay literal.
        c->EditMask = "99" + sep + "99" + sep + "9999;_";
    }
    if (isNumberColumnKind(f)) c->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Boolean columns without their own texts show Evet and Hayır.
    if (f->DataType() == DbFieldType::Boolean && c->BooleanTexts.isEmpty())
        c->BooleanTexts = QStringLiteral("Evet;Hayır");
    // Looked-up and calculated columns are told by their title's font and their cells' colour.
    if (f->FieldKind != fkData) c->HeaderTextColor = Qt::yellow;
    // A colour the column already has is kept; otherwise looked-up columns get kLookupColour with
    // yellow titles and calculated ones kCalcColour with blue titles.
    if (!c->Color.isValid()) {
        if (f->Lookup()) {
            c->Color = kLookupColour;
            c->HeaderTextColor = Qt::yellow;
        } else if (f->Calculated()) {
            c->Color = kCalcColour;
            c->HeaderTextColor = Qt::blue;
        }
    }
    // Each list column with a field gets its own filter edit, so the filter bar mirrors the grid's
    // columns.
    if (grid == DBG) addFilterEdit(c, false);
}

// ---------------------------------------------------------------------------------------
// Filter edits

void TFStdAdo::clearFilterEdits() {
    // The list holds QPointers, so widgets already deleted elsewhere, for instance replaced by
    // addFilterEdit, come back null and their delete does nothing.
    for (const QPointer<QWidget>& w : m_filterWidgets)
        delete w.data();
    m_filterWidgets.clear();
}

QLineEdit* TFStdAdo::filterEdit(const QString& fieldName) const {
    // Matches object names case-insensitively among PFilter's direct line edits; the first match
    // wins.
    for (QLineEdit* e : PFilter->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (e->objectName().compare(fieldName, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

QDateEdit* TFStdAdo::datePicker() const {
    // The picker is named dtp followed by DateField; with no date field there is none.
    return DateField.isEmpty() ? nullptr : PFilter->findChild<QDateEdit*>("dtp" + DateField);
}

void TFStdAdo::addFilterEdit(StdGridColumn* c, bool failed) {
    // The edits are made from the second show on: the first one only writes the layout.
    if (QLineEdit* old = filterEdit(c->FieldName())) delete old;
    auto* e = new QLineEdit(PFilter);
    e->setObjectName(c->FieldName());
    e->setFrame(false);
    m_filterWidgets << e;
    QPalette pal = e->palette();
    // A placeholder sits one pixel lower and further right than a real edit and takes exactly the
    // column's width, so the edits after it stay aligned.
    if (failed) {
        e->setEnabled(false);
        pal.setColor(QPalette::Base, kPlaceholderColour);
        e->setPalette(pal);
        e->setGeometry(FilterLeft + 1, 1, c->Width(), 22);
        FilterLeft += c->Width();
        e->show();
        return;
    }
    TField* f = c->Field();
    // Only stored fields and lookups can be filtered; other columns get a disabled edit in the
    // button colour.
    const bool usable = f && (f->FieldKind == fkData || f->Lookup());
    e->setEnabled(usable);
    pal.setColor(QPalette::Base, usable ? kFilterEditColour : palette().color(QPalette::Button));
    pal.setColor(QPalette::Text, Qt::black);
    e->setPalette(pal);
    e->setAutoFillBackground(true);
    if (usable) e->setToolTip("Aramak istediğiniz bilgiyi yazarak Enter a basınız. " + c->FieldName());
    // The edit starts at FilterLeft and is one pixel wider than its column: with FilterLeft 13 and
    // a width of 80 it spans 13 to 93, and the next starts at 94; layoutFilterEdits later follows
    // the header sections.
    e->setGeometry(FilterLeft, 5, c->Width() + 1, 22);
    FilterLeft += c->Width() + 1;
    // Tag 99 lets Up and Down in FormKeyDown step the date by a day; it is set only on date edits
    // wider than 55 pixels.
    if (f && isDateTimeKind(f) && c->Width() > 55) e->setProperty("Tag", 99);
    if (DateFilterOn && f && f->FieldName.toUpper() == DateField) {
        // The edit gets today's date only when the form starts on the list page, so the first list
        // query is limited to today.
        if (OpenPage == 0) e->setText(Workstation().dateText(ClockToday()));
        // A picker left from an earlier setup is deleted first, so only one picker carries this
        // name.
        if (QDateEdit* old = PFilter->findChild<QDateEdit*>("dtp" + DateField)) delete old;
        auto* picker = new QDateEdit(PFilter);
        picker->setObjectName("dtp" + DateField);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setCalendarPopup(true);
        picker->setDate(ClockToday());
        picker->setEnabled(e->isEnabled());
        picker->setPalette(pal);
        m_filterWidgets << picker;
        connect(picker, &QDateEdit::editingFinished, this,
                [this, picker] { RunGuarded([this, picker] { dtpEFiltreCloseUp(picker); }); });
        // The picker is raised over its edit and later gets the edit's geometry, so it covers it
        // while the checkbox is checked.
        picker->raise();
        picker->setVisible(cbTarihFiltreVar->isChecked());
    }
    e->show();
}

void TFStdAdo::layoutFilterEdits() {
    if (!DBG || !PFilter) return;
    // The grid viewport's left edge in PFilter's coordinates; section positions are measured from
    // it.
    const int origin = PFilter->mapFromGlobal(DBG->viewport()->mapToGlobal(QPoint(0, 0))).x();
    for (StdGridColumn* c : DBG->columns()) {
        QLineEdit* e = filterEdit(c->FieldName());
        if (!e || c->section() < 0) continue;
        // sectionViewportPosition already takes the horizontal scroll into account: with the
        // viewport at 15 and a section scrolled to 100, the edit moves to x 115.
        const int x = origin + DBG->header()->sectionViewportPosition(c->section());
        const int w = DBG->header()->sectionSize(c->section());
        // Only x and width follow the header; each edit keeps the height of 22 and its own y.
        e->setGeometry(x, e->y(), w + 1, 22);
        // The picker name is built from the upper-cased field name, which matches DateField
        // because that is stored upper-cased too.
        if (QDateEdit* picker = PFilter->findChild<QDateEdit*>("dtp" + c->FieldName().toUpper()))
            picker->setGeometry(e->geometry());
    }
}

// ---------------------------------------------------------------------------------------
// Counter, pages, resizing, drawing

void TFStdAdo::RecordNoShow() {
    TDataSet* list = listData();
    // A closed or absent list counts as zero records.
    const int count = list && list->Active() ? list->RecordCount() : 0;
    // The exact count with thousands separators, whatever its size.
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // A count of 12345 becomes 12.345, giving Toplam : 12.345 Kayıt.
    const QString n = turkish.toString(qlonglong(count));
    QString text = ForeignLanguage ? "Total : " + n + " Records" : "Toplam : " + n + " Kayıt";
    auto* dd = qobject_cast<TDDSet*>(list);
    // When the count equals the TOP the query used, the list was likely cut there: with eTop 500
    // and 500 rows, the text says only the first 500 are shown and how to see all.
    if (count != 0 && dd && dd->eTop == QString::number(count))
        text = Translate(QStringLiteral("İlk ")) + dd->eTop +
               Translate(QStringLiteral(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    LCount->setText(text);
}

void TFStdAdo::RecordShow() {
    RecordNoShow();
    // Without a record page the list grid itself edits the record, so it only takes the focus.
    if (!TSR) {
        DBG->setFocus();
        return;
    }
    if (BtnVazgec) BtnVazgec->setVisible(true);
    PC->setCurrentWidget(TSR);
    // PCChange opens or closes the detail datasets and sets the caption for the record page before
    // the record detail is opened below.
    PCChange();
    if (TDataSet* rd = RecordDataSet()) {
        WaitCursor();
        auto cursor = qScopeGuard([] { NormalCursor(); });
        try {
            if (!rd->Active()) rd->Open();
        } catch (const std::exception& e) {
            // A failed open offers AddMissingColumns on the table; nothing is rethrown and the
            // dataset is not reopened here.
            if (AskYesNoCancel(Translate(QStringLiteral(
                                   "Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) +
                               "\r" + Translate(QStringLiteral("Hata Mesajı")) + " : " + ExceptionMessage(e)))
                if (auto* t = qobject_cast<TDDSet*>(rd)) AddMissingColumns(*t);
        }
    }
}

void TFStdAdo::PCChange(QObject*) {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    update();
    const int page = activePage();
    // The detail dataset is handled only while DBakiye exists; once the detail page is removed,
    // this method neither opens nor closes it.
    if (TDataSet* detail = DetailDataSet(); detail && DBakiye) {
        if (TSD && page == pageIndex(TSD)) {
            try {
                if (!detail->Active()) detail->Open();
            } catch (const std::exception&) {
                // A failed open silently goes to AddMissingColumns, without asking as RecordShow
                // does.
                if (auto* t = qobject_cast<TDDSet*>(detail)) AddMissingColumns(*t);
            }
            try {
                TField* borc = detail->FindField(QStringLiteral("BORC"));
                TField* alacak = detail->FindField(QStringLiteral("ALACAK"));
                // With both BORC and ALACAK the balance line comes from DebitCreditText; with only
                // BORC it is the BORC sum with two decimals; with neither it stays as it was.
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
            // Leaving the detail page always closes the detail dataset.
            detail->Close();
        }
    }
    if (TDataSet* rd = RecordDataSet()) {
        // The record detail follows the same rule as in OpenListData: open on the record page,
        // otherwise closed unless it was open before the show.
        if (TSR && page == pageIndex(TSR)) {
            if (!rd->Active()) rd->Open();
        } else if (!RecordDetailWasOpen) {
            rd->Close();
        }
    }
    // Page 0 shows the list caption, the record page its caption, and any other page the caption
    // CaptionWithFields builds.
    if (page == 0)
        Panel1Caption->setText(ListCaption);
    else if (TSR && page == pageIndex(TSR))
        Panel1Caption->setText(RecordCaption);
    else
        Panel1Caption->setText(CaptionWithFields());
    updateActions();
}

void TFStdAdo::PCResize() {
    if (!TSR || !Panel3 || !Panel5 || !Panel6) return;
    const int barHeight = Panel5->sizeHint().height();
    // The two button bars split the bottom of TSR: with a width of 861, Panel5 takes 430 pixels
    // and Panel6 starts at 430 with 431.
    Panel5->setGeometry(0, TSR->height() - barHeight, TSR->width() / 2, barHeight);
    Panel6->setGeometry(TSR->width() / 2, TSR->height() - barHeight, TSR->width() - TSR->width() / 2,
                        barHeight);
    // Panel3 is centred across TSR and centred vertically in TSR's height less Panel4's: with a
    // height of 500, Panel4 40 and Panel3 380, y becomes 40.
    Panel3->move((TSR->width() - Panel3->width()) / 2,
                 (TSR->height() - Panel4->height() - Panel3->height()) / 2);
    // A page too short for Panel3 would give a negative y; it is pinned to the top instead.
    if (Panel3->y() < 0) Panel3->move(Panel3->x(), 0);
}

void TFStdAdo::Panel8Resize() {
    if (!Panel8) return;
    // The bar is cut into nine equal slots and each button moves by the same offset, which centres
    // BtnAdd's width: on a 900-pixel bar with BtnAdd 80 wide, the slots are 100 wide and the
    // buttons sit at 10, 110, 210 and so on.
    const int w = Panel8->width() / 9;
    const int o = (w - BtnAdd->width()) / 2;
    // The order on screen differs from the field names: BitBtn9 comes before BitBtn8, and BitBtn1
    // is last.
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
    // Null when the focus lies outside this form, so the key handling never acts on another
    // window's widget.
    QWidget* w = QApplication::focusWidget();
    return w && isAncestorOf(w) ? w : nullptr;
}

bool TFStdAdo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        for (StdGridView* g : {DBG.data(), RDBD.data(), DBD.data()})
            if (g && watched == g->viewport()) {
                TDataSet* ds = g->dataSet();
                // One wheel event moves one step in its direction whatever its size: a positive
                // delta with three lines per notch calls MoveBy(-3).
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                if (ds && ds->Active() && delta != 0) {
                    RunGuarded([&] { ds->MoveBy(delta > 0 ? -GetNumScrollLines() : GetNumScrollLines()); });
                    g->viewport()->update();
                }
                // Returns true for these viewports even with the dataset closed, so the view never
                // scrolls by itself on the wheel.
                return true; // the dataset moved; the view follows its current record
            }
    }
    if (type == QEvent::MouseButtonDblClick && watched == PFilter) {
        RunGuarded([this] { PFilterDblClick(); });
        return true;
    }
    // Mouse releases are not consumed; after the handlers run, the event still goes on to the base
    // filter.
    if (type == QEvent::MouseButtonRelease) {
        if (watched == LOGO) RunGuarded([this] { LOGOClick(); });
        if (watched == LogImage) RunGuarded([this] { KaytTarihesiLog1Click(); });
        if (watched == GuvenlikImage) RunGuarded([this] { YetkiTanmlar1Click(); });
        if (watched == RapImg) RunGuarded([this] { RaporTasarm1Click(); });
        // Labels that RFOlustur makes carry the LClickEvent property; clicking one lets the user
        // rename it.
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("LClickEvent").toBool())
            RunGuarded([this, l] { LClickEvent(l); });
    }
    if (type == QEvent::KeyRelease && watched == EAra)
        RunGuarded([&] { EAraKeyUp(static_cast<QKeyEvent*>(event)->key()); });
    if (type == QEvent::Resize) {
        if (watched == TSR) PCResize();
        if (watched == Panel8) Panel8Resize();
    }
    // Entering RDBD while the list record is being inserted posts it first, through RDBDEnter.
    if (type == QEvent::FocusIn && watched == RDBD) RunGuarded([this] { RDBDEnter(); });
    return StdDataForm::eventFilter(watched, event);
}

bool TFStdAdo::FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const {
    // Ctrl+Shift with F11 or F12 is claimed here; every other key is left to the base class.
    if ((key == Qt::Key_F11 || key == Qt::Key_F12) &&
        ModifiersAre(shift, Qt::ControlModifier | Qt::ShiftModifier))
        return true;
    return StdDataForm::FormPreviewsShortcut(key, shift);
}

// key is passed by reference: setting it to 0 means handled. The checks run in a fixed order, and
// the first one that applies returns.
void TFStdAdo::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool none = ModifiersAre(shift, Qt::NoModifier);
    QWidget* focus = focusedInForm();
    TDataSet* list = listData();
    const bool onList = activePage() == 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Ctrl+Delete is swallowed outright before any other handling.
    if (key == Qt::Key_Delete && ctrl) {
        key = 0;
        return;
    }
    // The tool handler gets the next chance; if it takes the key, nothing below runs.
    if (ToolKeyDown(key, shift)) return;
    if (key == Qt::Key_Escape) {
        // Never the dialog's own Escape: while the list is edited the key does nothing.
        const bool browsing = list && list->State() == dsBrowse;
        key = 0;
        // The key is consumed in every state, but the page is left only while the list is merely
        // browsed.
        if (browsing) LeavePage();
        return;
    }
    // On the list page Home and End jump to the first or last record, even while the focus is in
    // an edit.
    if ((key == Qt::Key_End || key == Qt::Key_Home) && onList && list && list->Active()) {
        StepList(list, key == Qt::Key_End ? ListStep::Last : ListStep::First);
        key = 0;
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(focus);
    // Up moves a Tag 99 filter edit's date one day back and Down one day forward.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && edit && edit->property("Tag").toInt() == 99 &&
        edit->parentWidget() == PFilter) {
        dateStep(edit, key == Qt::Key_Up ? -1 : 1);
        key = 0;
        return;
    }
    if (enter && focus && focus->parentWidget() == PFilter) {
        auto* picker = qobject_cast<QDateEdit*>(focus);
        if (!picker) picker = qobject_cast<QDateEdit*>(focus->parentWidget());
        // When the focus is on the date picker its date is copied into the date edit before the
        // list is requeried.
        if (QDateEdit* p = datePicker(); p && focus == p) dtpEFiltreCloseUp(p);
        RefreshList();
        // The key is consumed only for a picker or a non-empty edit; an empty filter edit
        // requeries the list and leaves the key as it was.
        if (picker || (edit && !edit->text().isEmpty())) key = 0;
        return;
    }
    const bool inBottom = focus && GBALt->isAncestorOf(focus);
    if (key == Qt::Key_Insert && ModifiersAre(shift, Qt::ControlModifier) && TSR &&
        activePage() == pageIndex(TSR) && !inBottom) {
        // Save and start a new one: as "Kaydet ve &Yeni", only with the add right.
        if (!KeepsCtrlIns(objectName()) && list && rightOf(NewRec)) {
            if (list->State() == dsBrowse) list->Edit();
            list->Post();
            list->Insert();
            key = 0;
            return;
        }
    }
    QComboBox* combo = nullptr;
    // The focus may sit in an inner part of a lookup combo, so its parents are searched for the
    // combo itself.
    for (QWidget* w = focus; w && !combo; w = w->parentWidget())
        if (auto* c = qobject_cast<TDBLookupComboBox*>(w)) combo = c;
    auto* lookup = qobject_cast<TDBLookupComboBox*>(combo);
    // Delete on a lookup with a value clears it: a bound lookup clears its field, putting the
    // dataset into edit first; an unbound one resets its key.
    if (key == Qt::Key_Delete && none && lookup && !inBottom && lookup->KeyValue().isValid() &&
        !lookup->KeyValue().isNull()) {
        if (TDataSource* src = lookup->DataSource(); src && src->DataSet()) {
            TDataSet* ds = src->DataSet();
            if (ds->State() == dsBrowse) ds->Edit();
            if (TField* f = lookup->Field()) f->Clear();
        } else {
            lookup->setKeyValue(QVariant());
        }
        key = 0;
        return;
    }
    // Up or Down on a closed lookup opens its list instead of changing the value.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && lookup && !lookup->view()->isVisible()) {
        lookup->showPopup();
        key = 0;
        return;
    }
    StdGridView* grid = nullptr;
    for (QWidget* w = focus; w && !grid; w = w->parentWidget())
        grid = qobject_cast<StdGridView*>(w);
    // Delete on the grid itself, not on one of its cell editors, clears the key field behind a
    // lookup column, so the lookup shows empty.
    if (key == Qt::Key_Delete && none && grid && focus == grid) {
        StdGridColumn* c = grid->focusedColumn();
        TField* f = c ? c->Field() : nullptr;
        TDataSet* ds = grid->dataSet();
        if (f && f->Lookup() && ds && !f->KeyFields.isEmpty()) {
            TField* keyField = ds->FindField(f->KeyFields);
            if (keyField && !keyField->IsNull()) {
                if (ds->State() == dsBrowse) ds->Edit();
                keyField->Clear();
                key = 0;
                return;
            }
        }
    }
    // Enter on the choose button in choose mode closes the form with mrOk, whereas clicking it
    // closes with mrChosen through SelectRecClick.
    if (enter && onList && SelectMode && focus == SelectRec) {
        SelectMode = false;
        setModalResult(mrOk);
        key = 0;
        return;
    }
    // In a memo or text edit Enter keeps its usual meaning, a new line; in a grid it moves to the
    // next cell through enterInGrid.
    if (enter && (grid || qobject_cast<TDBMemo*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                  qobject_cast<QPlainTextEdit*>(focus))) {
        if (grid) {
            enterInGrid(grid);
            key = 0;
        }
        if (onList) RecordNoShow();
        return;
    }
    // Anywhere else in the form Enter moves the focus to the next control, except in the bottom
    // find bar.
    if (enter && focus && !inBottom) {
        focusNextChild();
        key = 0;
    }
}

void TFStdAdo::enterInGrid(StdGridView* grid) {
    // A cell editor hands its value over as it loses the focus.
    if (QWidget* f = QApplication::focusWidget(); f && f != grid && grid->isAncestorOf(f)) grid->setFocus();
    const QList<StdGridColumn*> shown = grid->visibleColumns();
    StdGridColumn* current = grid->focusedColumn();
    // Steps along the visible columns: with three shown and the third focused, at is 2 and no next
    // column exists, so a new row may be appended.
    const int at = int(shown.indexOf(current));
    if (at >= 0 && at + 1 < shown.size()) {
        grid->setFocusedColumn(shown[at + 1]);
        return;
    }
    TDataSet* ds = grid->dataSet();
    // A dataset named tHESAPISL never gets rows appended from its grid.
    const bool editable = grid->Editing() && ds && ds->objectName() != QLatin1String("tHESAPISL");
    // Appending from the list follows the add right, as "&Ekle" does.
    const bool allowed = grid != DBG || rightOf(NewRec);
    // A read-only lock, a closed dataset or a grid without editing adds no row; in every case the
    // focus returns to the first visible column.
    if (editable && allowed && ds->Active() && !ReadOnlyLock(ds)) {
        ds->Append();
    }
    if (!shown.isEmpty()) grid->setFocusedColumn(shown.first());
}

void TFStdAdo::dateStep(QLineEdit* edit, int days) {
    bool ok = false;
    QDate d = Workstation().parseDate(edit->text().trimmed(), &ok);
    // An empty or unreadable text becomes today's date instead of being stepped; a valid date
    // moves by the given days and is written back in the workstation's format.
    if (edit->text().trimmed().isEmpty() || !ok)
        d = ClockToday();
    else
        d = d.addDays(days);
    edit->setText(Workstation().dateText(d));
}

// ---------------------------------------------------------------------------------------
// List query, filters, quick find

void TFStdAdo::rememberListFields() {
    TDataSet* list = listData();
    // A list without fields keeps the earlier map instead of emptying it.
    if (!list || list->FieldCount() == 0) return;
    m_listFields.clear();
    for (int i = 0; i < list->FieldCount(); ++i) {
        const TField* f = list->Fields(i);
        m_listFields.insert(f->FieldName.toUpper(), RecordListSql::FieldInfo::of(f));
    }
}

RecordListSql::FieldInfo TFStdAdo::listFieldInfo(const QString& name) const {
    // Names are compared upper-cased; a name not kept is looked up on the live list, and with
    // neither the result is the description of no field.
    const auto kept = m_listFields.constFind(name.toUpper());
    if (kept != m_listFields.cend()) return *kept;
    TDataSet* list = listData();
    return RecordListSql::FieldInfo::of(list ? list->FindField(name) : nullptr);
}

RecordListSql::Input TFStdAdo::ListQueryInput() const {
    RecordListSql::Input in;
    TDataSet* list = listData();
    auto* dd = qobject_cast<TDDSet*>(list);
    for (StdGridColumn* c : DBG->columns()) {
        RecordListSql::FilterColumn fc;
        // A HESAPKODU column filters and sorts under the name KODU: the filter edit is looked up
        // by that name too, while the field description still comes from HESAPKODU.
        fc.fieldName =
            c->FieldName().toUpper() == QLatin1String("HESAPKODU") ? QStringLiteral("KODU") : c->FieldName();
        fc.field = listFieldInfo(c->FieldName());
        if (QLineEdit* e = filterEdit(fc.fieldName)) {
            fc.hasEdit = true;
            fc.text = e->text();
        }
        in.columns << fc;
        // The sort field comes from the column painted in the sort colour; if several were, the
        // last one wins.
        if (c->Color == kSortColour) {
            in.sortField = c->FieldName().toUpper() == QLatin1String("HESAPKODU") ? QStringLiteral("KODU")
                                                                                  : c->FieldName();
        }
    }
    // Counts every child object of PFilter, pickers included, not just the line edits.
    in.filterEditCount = int(PFilter->children().size());
    in.tabFilter = TabFilterSql;
    in.fixedFilter = dd ? dd->eFilter : QString();
    in.extraFilter = EkFilitre->text();
    in.distinct = dd && dd->eDistinct;
    in.columnList = dd ? dd->eColumns : QString();
    in.table = dd ? dd->eTableName : QString();
    in.order = dd ? dd->eOrder : QString();
    in.recordCount = StdRecordCount;
    in.dateFilterOn = DateFilterOn;
    in.dateFilterWithTime = DateFilterWithTime;
    in.dateField = DateField;
    // Searching names on both guests needs a MADI2 field in the list and the Virari setting at 1,
    // its default.
    in.nameOnBothGuests = listFieldInfo(QStringLiteral("MADI2")).valid &&
                          ReadConfig(QStringLiteral("Virari"),
                                     QStringLiteral("Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"),
                                     QStringLiteral("1")) == QLatin1String("1");
    in.today = ClockToday();
    return in;
}

void TFStdAdo::RefreshList() {
    TDataSet* list = listData();
    if (!list) return;
    // PostListEdit runs before the query can close and reopen the list below.
    PostListEdit();
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    // m_refreshing stays true until the method returns, so a picker's editingFinished during the
    // requery does not start a second refresh.
    QScopedValueRollback busy(m_refreshing, true);
    auto* dd = qobject_cast<TDDSet*>(list);
    // Only TDDSet lists are requeried; any other list is left as it is.
    if (!dd) return;
    const RecordListSql::Result r = RecordListSql::Build(ListQueryInput(), DialectOf(list));
    ListWhere = r.where;
    // The TOP used is kept on the dataset, so RecordNoShow can tell when the list was cut at it.
    dd->eTop = r.top;
    StatusText(r.sql, 0);
    if (!r.ignored.isEmpty())
        ShowWarning(Translate(QStringLiteral("Bu filitreler alanın tipine uymadığı için kullanılmadı : ")) +
                    r.ignored.join(QStringLiteral(", ")));
    if (!r.refused.isEmpty()) ShowWarning(r.refused);
    // The list reopens only when the SQL changed or it is closed: pressing Enter twice with the
    // same filters requeries once and keeps the current row.
    if (r.sql != dd->CommandText() || !dd->Active()) {
        dd->Close();
        dd->setCommandText(r.sql);
        dd->Open();
        rememberListFields();
        RecordNoShow();
    }
}

void TFStdAdo::LoadTabSettings() {
    TnmLayout layout(LayoutFile());
    const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
    // Signals are blocked while the tabs are rebuilt, so removing, adding and selecting tabs never
    // runs TabGChange.
    QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    TabG->hide();
    TabField = layout.read(section, QStringLiteral("Tab de kullanilacak Alan"), QString());
    if (TabField.isEmpty()) return;
    if (!IsSafeIdentifier(TabField)) {
        // The tab field goes into the list's SQL: only a plain field name may.
        StatusText(Translate(QStringLiteral("Tab alanı geçerli bir alan adı değil : ")) + TabField, 0);
        ShowWarning(Translate(QStringLiteral("Tab alanı geçerli bir alan adı değil : ")) + TabField);
        TabField.clear();
        return;
    }
    // A width of 2 or more fixes each tab at that many pixels; smaller values leave the default
    // sizes.
    const int width = layout.read(section, QStringLiteral("Tab Genisligi"), QStringLiteral("0")).toInt();
    TabG->setStyleSheet(width >= 2 ? QStringLiteral("QTabBar::tab { width: %1px; }").arg(width) : QString());
    const QString sql = layout.value(section, QStringLiteral("SQL"));
    QStringList captions;
    if (!sql.trimmed().isEmpty()) {
        // Only one SELECT is accepted; anything else shows a warning and leaves the tabs hidden.
        if (!RecordListSql::IsSingleSelect(sql)) {
            ShowWarning(Translate(QStringLiteral("Tab SQL i tek bir SELECT olmalıdır : ")) + sql);
            return;
        }
        WaitCursor();
        auto cursor = qScopeGuard([] { NormalCursor(); });
        try {
            TMorvaneDB* db = FSDM ? FSDM->DB.data() : TDataSet::DefaultConnection();
            if (!db) return;
            const DbResult rows = db->Query(sql);
            // Each row's first column becomes a tab, numbered from 1 with an accelerator, so the
            // third row reads &3 followed by its value.
            for (qsizetype i = 0; i < rows.rowCount(); ++i)
                captions << "&" + QString::number(i + 1) + " " + rows.value(i, 0).toString();
        } catch (const std::exception&) {
            // A query error, or a missing connection above, also leaves the tabs hidden and
            // TabField set.
            return; // no tabs
        }
        if (captions.isEmpty()) return;
    } else {
        // Keys 1 to 100 are read in order; empty ones are skipped, but a tab keeps its key's
        // number, so keys 1 and 3 give &1 and &3.
        for (int n = 1; n <= 100; ++n) {
            const QString v = layout.value(section, QString::number(n));
            if (!v.isEmpty()) captions << "&" + QString::number(n) + " " + v;
        }
    }
    // The first tab, &0 HEPSI, is always added before the listed ones, and it is selected.
    TabG->addTab(QStringLiteral("&0 HEPSI"));
    for (const QString& c : captions)
        TabG->addTab(c);
    TabG->setFixedHeight(24);
    TabG->show();
    TabG->setCurrentIndex(0);
}

void TFStdAdo::TabGChange() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QString error;
    // The condition is built from the selected tab's text; an error is shown, yet the list is
    // still requeried with whatever condition came back.
    TabFilterSql = RecordListSql::TabCondition(TabField, TabG->tabText(TabG->currentIndex()),
                                               DialectOf(listData()), &error);
    if (!error.isEmpty()) ShowWarning(error);
    RefreshList();
}

void TFStdAdo::PFilterDblClick() {
    // Only line edits are cleared; the date picker keeps its date.
    for (QObject* o : PFilter->children()) {
        if (auto* e = qobject_cast<QLineEdit*>(o)) e->clear();
    }
    RefreshList();
}

void TFStdAdo::SBEkFilitreClick() {
    if (!PasswordCheck(QStringLiteral("Ek Filitre Şifresi"))) return;
    // The label's visibility is set from its current text before the dialog, so an extra filter in
    // force is shown.
    EkFilitre->setVisible(!EkFilitre->text().isEmpty());
    QString value = EkFilitre->text();
    // Cancelling, or confirming an unchanged value, changes nothing and starts no query.
    if (!Ui().inputQuery(Translate(QStringLiteral("Ek Filitreyi Giriniz")),
                         Translate(QStringLiteral("Ek Filitre")), value, false) ||
        value == EkFilitre->text())
        return;
    QString why;
    // An empty value is accepted and removes the extra filter.
    if (!value.trimmed().isEmpty() && !RecordListSql::IsSingleCondition(value, &why)) {
        // One condition only: a separator or a comment could start another statement, a stray
        // parenthesis could close the fixed filter's and widen the list past it.
        ShowWarning(RecordListSql::ExtraFilterRefusal(value, why));
        return;
    }
    EkFilitre->setText(value);
    EkFilitre->setVisible(!value.isEmpty());
    RefreshList();
}

void TFStdAdo::DBGTitleClick(StdGridColumn* column) {
    TField* f = column ? column->Field() : nullptr;
    // Only stored fields and the HESAPKODU column can sort the list; clicking any other title does
    // nothing.
    if (!f || (f->FieldKind != fkData && column->FieldName().toUpper() != QLatin1String("HESAPKODU"))) return;
    // Clicking the sort column again turns its sort off; clicking another whitens every column not
    // in a lookup or calculated colour and marks the clicked one, so only one column sorts at a
    // time.
    if (column->Color == kSortColour) {
        column->Color = Qt::white;
    } else {
        for (StdGridColumn* c : DBG->columns())
            if (c->Color != kLookupColour && c->Color != kCalcColour) c->Color = Qt::white;
        column->Color = kSortColour;
    }
    DBG->viewport()->update();
    // The colour change reaches the query through ListQueryInput, which reads the sort field from
    // the colours.
    RefreshList();
}

void TFStdAdo::cbTarihFiltreVarClick() {
    // Does nothing unless the date filter is on and its edit exists.
    QLineEdit* e = DateFilterOn ? filterEdit(DateField) : nullptr;
    QDateEdit* picker = datePicker();
    if (!e) return;
    const QString today = Workstation().dateText(ClockToday());
    // Checking shows the picker; an empty or unreadable edit gets today and requeries, while a
    // valid date only syncs the picker without a requery.
    if (cbTarihFiltreVar->isChecked()) {
        if (picker) picker->show();
        bool ok = false;
        const QDate d = Workstation().parseDate(e->text().trimmed(), &ok);
        if (e->text().isEmpty() || !ok) {
            e->setText(today);
            if (picker) picker->setDate(ClockToday());
            RefreshList();
        } else if (picker) {
            picker->setDate(d);
        }
    } else {
        // Unchecking hides the picker and requeries only when the edit held a date to remove.
        if (picker) picker->hide();
        if (!e->text().isEmpty()) {
            e->clear();
            RefreshList();
        }
    }
}

void TFStdAdo::dtpEFiltreCloseUp(QDateEdit* picker) {
    QLineEdit* e = DateFilterOn ? filterEdit(DateField) : nullptr;
    if (!e || !picker) return;
    // The picked date reaches the edit only while the checkbox is checked, but the list is
    // requeried either way unless a refresh is already running.
    if (cbTarihFiltreVar->isChecked()) e->setText(Workstation().dateText(picker->date()));
    if (!m_refreshing) RefreshList();
}

void TFStdAdo::Bul() {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    // The field searched is the one named in LBul, the list's first column; without it the search
    // does nothing.
    TField* f = list->FindField(LBul->text());
    if (!f) return;
    if (isDateTimeKind(f)) {
        const QString t = EAra->text();
        // Date searches take a five-character day and month or a full ten-character date; other
        // lengths are ignored without a message.
        if (t.size() != 5 && t.size() != 10) return;
        bool ok = false;
        QDate d;
        if (t.size() == 5) {
            // A five-character entry gets the date separator and the current year appended before
            // it is parsed.
            d = Workstation().parseDate(
                t + Workstation().dateSeparator + QString::number(ClockToday().year()), &ok);
        } else {
            d = Workstation().parseDate(t, &ok);
        }
        // Text of the right length that does not parse as a date is reported to the user as an
        // error.
        if (!ok) throw EUserError(Translate(QStringLiteral("Tarihi Lütfen Tam Giriniz !")));
        DBG->clearSelection();
        if (list->Locate(f->FieldName, QDateTime(d, QTime(0, 0)), 0)) DBG->selectRow(DBG->focusedRow());
        return;
    }
    // The first record whose text begins with the value, case and Turkish letters aside (ı, i,
    // İ and I alike), as the grid's own filter compares. A text field's cells are read where
    // they lie; other fields, and what the quick comparison cannot tell, by their text.
    list->CheckBrowseMode();
    DBG->clearSelection();
    const FoldedPrefix wanted(EAra->text());
    const bool inPlace = f->FieldKind == fkData && qobject_cast<const TStringField*>(f);
    // Rows are scanned from the first and the first match wins; RecNo counts from 1, hence row +
    // 1. With no match the current record stays where it was.
    for (int row = 0; row < list->RecordCount(); ++row) {
        FoldedPrefix::Match match = FoldedPrefix::Unsure;
        if (DbCells::TextRef text; inPlace && list->textAt(row, f, &text))
            match = text.string ? wanted.test(*text.string) : wanted.test(text.utf8, text.bytes);
        if (match == FoldedPrefix::Unsure)
            match = wanted.matchesFolding(f->valueText(list->valueAt(row, f), false)) ? FoldedPrefix::Yes
                                                                                      : FoldedPrefix::No;
        if (match == FoldedPrefix::Yes) {
            list->setRecNo(row + 1);
            DBG->selectRow(DBG->focusedRow());
            return;
        }
    }
}

void TFStdAdo::BBulClick() {
    EAra->setFocus();
    if (!EAra->text().isEmpty()) Bul();
}

void TFStdAdo::EAraChange() {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    int limit = 0;
    bool ok = false;
    // Typing searches only while the list is small enough: in choose mode up to the setting
    // (default 2000, or 2500 when it is unreadable), otherwise up to 100 by default.
    if (SelectMode) {
        limit = ReadConfig(QStringLiteral("Genel Tanimlar"),
                           QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi"),
                           QStringLiteral("2000"))
                    .toInt(&ok);
        if (!ok) limit = 2500;
    } else {
        limit = ReadConfig(QStringLiteral("Genel Tanimlar"),
                           QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"),
                           QStringLiteral("100"))
                    .toInt(&ok);
        if (!ok) limit = 100;
    }
    // A list of 150 rows under a limit of 100 is not searched while typing; Enter still searches
    // through EAraKeyUp.
    if (limit < list->RecordCount()) return;
    if (!EAra->text().isEmpty()) {
        Bul();
    } else {
        // Emptying the search text clears the selection and returns to the first record.
        DBG->clearSelection();
        list->First();
    }
}

void TFStdAdo::EAraKeyUp(int key) {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    // Handles key releases in the quick-find edit: Enter searches when there is text, and the
    // navigation keys move the list.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!EAra->text().isEmpty()) Bul();
        break;
    case Qt::Key_End:
        StepList(list, ListStep::Last);
        break;
    case Qt::Key_Home:
        StepList(list, ListStep::First);
        break;
    case Qt::Key_Up:
        StepList(list, ListStep::Prior);
        break;
    case Qt::Key_Down:
        StepList(list, ListStep::Next);
        break;
    default:
        break;
    }
}

void TFStdAdo::GridDataControllerSortingChanged(StdGridView* grid) {
    TDataSet* ds = grid ? grid->dataSet() : nullptr;
    auto* dd = qobject_cast<TDDSet*>(ds);
    if (!dd) return;
    if (!dd->Active()) dd->Open();
    // Field numbers count the data fields only: they are the SELECT's columns.
    auto fieldNo = [dd](const TField* f) {
        int n = 0;
        for (int i = 0; i < dd->FieldCount(); ++i) {
            if (dd->Fields(i)->FieldKind == fkData) ++n;
            if (dd->Fields(i) == f) return n;
        }
        return 0;
    };
    QStringList order;
    for (StdGridColumn* c : grid->sortedColumns()) {
        const TField* f = c->Field();
        if (!f || f->FieldKind != fkData) continue;
        // A descending column adds DESC, so a sort on CITY descending gives the order 2 DESC.
        order << QString::number(fieldNo(f)) + (c->SortOrder() == GridSortOrder::Descending ? " DESC" : "");
    }
    // The order is applied by closing, setting eOrder and reopening, not through RefreshList.
    dd->Close();
    dd->eOrder = order.join(u',');
    dd->Open();
}

void TFStdAdo::HepsiniSe1Click() {
    // Selects from the focused row (or the first when none is focused) down to the last row; the
    // rows above keep their selection state.
    const int from = std::max(0, DBG->focusedRow());
    const int rows = DBG->dataSetModel() ? DBG->dataSetModel()->rowCount() : 0;
    for (int r = from; r < rows; ++r)
        DBG->selectRow(r);
}

// ---------------------------------------------------------------------------------------
// Record actions

void TFStdAdo::NewRecClick() {
    TDataSet* list = listData();
    if (!list) return;
    // Under a read-only lock no record is inserted, but the record page still opens.
    if (!ReadOnlyLock(list)) {
        if (!list->Active()) list->Open();
        list->Insert();
    }
    RecordShow();
    // On the record page the save, save-and-new, save-and-print and row-delete buttons are enabled
    // for the new record.
    if (TSR)
        for (QPushButton* b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
            if (b) b->setEnabled(true);
}

void TFStdAdo::EditRecClick() {
    TDataSet* list = listData();
    // Needs the edit right and a current record; under a read-only lock the record page opens
    // without putting the list into edit.
    if (!rightOf(EditRec) || !list || !list->Active() || list->IsEmpty()) return;
    if (!ReadOnlyLock(list) && list->State() == dsBrowse) list->Edit();
    RecordShow();
}

void TFStdAdo::KayitSil() {
    TDataSet* list = listData();
    // Deleting works only on the list page, with an open, non-empty list and no read-only lock.
    if (activePage() != 0 || !list || ReadOnlyLock(list) || !list->Active() || list->IsEmpty()) return;
    // The focused row is added to the selection, so a plain click and Delete removes that row.
    if (DBG->focusedRow() >= 0) DBG->selectRow(DBG->focusedRow());
    const QList<int> rows = DBG->selectedRows();
    const int n = int(rows.size());
    if (!AskYesNoCancel(QString::number(n) + " " +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")))) {
        RecordNoShow();
        return;
    }
    try {
        // From the last row up, so the rows left keep their numbers.
        QList<TBookmark> marks;
        for (int r : rows) {
            list->setRecNo(r + 1);
            marks << list->GetBookmark();
        }
        for (TBookmark b : marks) {
            list->GotoBookmark(b);
            list->Delete();
        }
        // In batch mode the deletions are sent to the server here, in one go.
        if (BatchOptimistic(list)) list->UpdateBatch();
    } catch (const std::exception& e) {
        // A refusal for a reference from another table is turned into a user message; any other
        // error is rethrown unchanged.
        const QString refused = ForeignKeyDeleteMessage(e, list);
        if (!refused.isEmpty()) throw EUserError(refused);
        throw;
    }
    DBG->clearSelection();
    RecordNoShow();
}

bool TFStdAdo::CloneCopies(const TField* f, int index, bool listRules) {
    // Stored fields only, and never nulls or auto-increment fields.
    if (!f || f->FieldKind != fkData || f->IsNull() || f->DataType() == DbFieldType::AutoInc) return false;
    if (!listRules) return true;
    const QString upper = f->FieldName.toUpper();
    // The list's own rules also skip a field named exactly ID, any name containing OTOID, and the
    // first field when its name contains ID, since these identify the record.
    if (f->FieldName == QLatin1String("ID") || upper.contains(QLatin1String("OTOID"))) return false;
    if (index == 0 && upper.contains(QLatin1String("ID"))) return false;
    return true;
}

void TFStdAdo::CloneRecClick() {
    TDataSet* list = listData();
    // The clone adds a record: it follows its button's right.
    if (!list || !list->Active() || list->IsEmpty() || !rightOf(CloneRec)) return;
    QList<QPair<int, QVariant>> copied;
    // Values are read before Insert, because Insert moves to a new empty record; they go into the
    // same field positions.
    for (int i = 0; i < list->FieldCount(); ++i)
        if (CloneCopies(list->Fields(i), i, true)) copied << qMakePair(i, list->Fields(i)->Value());
    list->Insert();
    for (const auto& [i, v] : copied)
        list->Fields(i)->setValue(v);
    RecordShow();
}

void TFStdAdo::SelectRecClick() {
    // Outside choose mode the button only moves the focus to the list grid.
    if (!SelectMode) {
        DBG->setFocus();
        return;
    }
    if (!rightOf(SelectRec)) return; // both choose buttons need the choose right
    // If a line edit of the form with text has the focus, the click requeries the list instead of
    // choosing.
    if (auto* e = qobject_cast<QLineEdit*>(focusedInForm()); e && !e->text().isEmpty()) {
        RefreshList();
        return;
    }
    // The chosen record's first field becomes SelectedKey, and the form closes with mrChosen.
    SelectedKey = firstFieldText();
    SelectMode = false;
    RecordSelected = true;
    setModalResult(mrChosen);
}

void TFStdAdo::ZorunluAlanKontrol() {
    // No check while the form is hidden.
    if (!isVisible()) return;
    TDataSet* list = listData();
    if (!list) return;
    for (const QString& name : RequiredFields) {
        TField* f = list->FindField(name);
        // Fields are checked in RequiredFields order and the first empty one throws; a name the
        // list lacks is skipped.
        if (f && f->IsNull())
            throw EUserError(name + Translate(QStringLiteral(" Alanı Doldurulması Zorunludur")) + "\r" +
                             QStringLiteral("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    }
}

bool TFStdAdo::saveRecord() {
    TDataSet* list = listData();
    TDataSet* rd = RecordDataSet();
    TMorvaneDB* db = list ? list->Connection() : nullptr;
    if (!db) db = TDataSet::DefaultConnection();
    // The record and its detail rows go in together or not at all.
    const bool own = db && !db->InTransaction() && (BatchOptimistic(list) || BatchOptimistic(rd));
    if (own) db->BeginTrans();
    // Until CommitTrans, any return or throw rolls the own transaction back.
    auto rollback = qScopeGuard([&] {
        if (own && db->InTransaction()) db->RollbackTrans();
    });
    if (list && list->Active() && list->State() != dsBrowse) {
        try {
            // In batch mode the record detail is posted and sent before the list record, so both
            // go in the same transaction.
            if (BatchOptimistic(list)) {
                if (BatchOptimistic(rd) && rd->Active()) {
                    if (rd->State() != dsBrowse) rd->Post();
                    rd->UpdateBatch();
                }
                if (list->State() != dsBrowse) list->Post();
                list->UpdateBatch();
            } else {
                list->Post();
            }
        } catch (const std::exception& e) {
            ShowInfo(Translate(QStringLiteral("Kayıt yapılamadı : ")) + ExceptionMessage(e));
            return false;
        }
    }
    // A list that is not in batch mode still gets its record detail's batch sent here.
    if (!BatchOptimistic(list) && BatchOptimistic(rd) && rd->Active()) {
        try {
            if (rd->State() != dsBrowse) rd->Post();
            rd->UpdateBatch();
        } catch (const std::exception& e) {
            ShowInfo(Translate(QStringLiteral("Detay kaydı yapılamadı : ")) + ExceptionMessage(e));
            return false;
        }
    }
    if (own) db->CommitTrans();
    rollback.dismiss();
    return true;
}

bool TFStdAdo::BtnKaydetClick() {
    ZorunluAlanKontrol();
    if (!saveRecord()) return false;
    // A record detail opened only for this edit is closed after a successful save.
    if (TDataSet* rd = RecordDataSet(); rd && !RecordDetailWasOpen) rd->Close();
    // A form opened for one record (OpenPage 1 or -1) returns the first field as SelectedKey and
    // closes with mrOk unless SaveAndNew is set; otherwise the list page comes back.
    if (OpenPage == 1 || OpenPage == -1) {
        SelectedKey = firstFieldText();
        if (!SaveAndNew) setModalResult(mrOk);
    } else {
        ShowListPage();
    }
    NormalCursor();
    return true;
}

void TFStdAdo::BtnVazgecClick() {
    if (TDataSet* rd = RecordDataSet()) {
        // The record detail is cancelled before the list, then closed if this show opened it.
        if (rd->Active()) CancelChanges(rd);
        if (!RecordDetailWasOpen) rd->Close();
    }
    if (TDataSet* list = listData(); list && list->Active()) CancelChanges(list);
    LeaveRecordPage();
}

void TFStdAdo::BitBtn10Click() {
    if (!rightOf(NewRec)) return; // a new record needs the add right
    // OpenPage is set to 0 and not restored, so the save goes back to the list page instead of
    // closing the form, and later saves do the same.
    OpenPage = 0;
    // SaveAndNew stays true only for this call and is restored on every exit.
    QScopedValueRollback saving(SaveAndNew, true);
    if (!BtnKaydetClick()) return; // a failed save inserts nothing
    NewRecClick();
}

void TFStdAdo::BtnDetayClick() {
    if (ShowDetailPage()) Panel1Caption->setText(CaptionWithFields());
}

void TFStdAdo::BtnAddClick() {
    // A new detail row is appended even when the detail dataset was closed, and the grid takes the
    // focus.
    if (TDataSet* d = DetailDataSet()) {
        if (!d->Active()) d->Open();
        d->Append();
        DBD->setFocus();
    }
}

void TFStdAdo::BitBtn3Click() {
    if (TDataSet* d = DetailDataSet(); d && d->Active() && !d->IsEmpty()) {
        d->Edit();
        DBD->setFocus();
    }
}

void TFStdAdo::BitBtn4Click() {
    TDataSet* d = DetailDataSet();
    if (!d || !d->Active() || d->IsEmpty()) return;
    if (DBD->focusedRow() >= 0) DBD->selectRow(DBD->focusedRow());
    const QList<int> rows = DBD->selectedRows();
    // The focused detail row is added to the selection first; the rows are deleted by bookmark,
    // with no batch send and no foreign-key message.
    if (!AskYesNoCancel(QString::number(rows.size()) + " " +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    QList<TBookmark> marks;
    for (int r : rows) {
        d->setRecNo(r + 1);
        marks << d->GetBookmark();
    }
    for (TBookmark b : marks) {
        d->GotoBookmark(b);
        d->Delete();
    }
    DBD->clearSelection();
}

void TFStdAdo::BitBtn6Click() {
    TDataSet* d = DetailDataSet();
    if (!d || !d->Active() || d->IsEmpty()) return;
    QList<QPair<int, QVariant>> copied;
    for (int i = 0; i < d->FieldCount(); ++i)
        if (CloneCopies(d->Fields(i), i, false)) copied << qMakePair(i, d->Fields(i)->Value());
    d->Insert();
    for (const auto& [i, v] : copied)
        d->Fields(i)->setValue(v);
}

void TFStdAdo::BitBtn9Click() {
    if (TDataSet* d = DetailDataSet()) {
        // Closing and reopening requeries the detail rows.
        d->Close();
        d->Open();
    }
}

void TFStdAdo::BitBtn1Click() {
    BackToListPage();
}

void TFStdAdo::DBDExit() {
    TDataSet* d = DetailDataSet();
    // Asks only for a changed row in edit or insert; answering no leaves the row in its state,
    // neither posted nor cancelled.
    if (d && (d->State() == dsEdit || d->State() == dsInsert) && d->Modified() &&
        ConfirmYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        d->Post();
}

void TFStdAdo::RDBDEnter() {
    TDataSet* list = listData();
    // Only a list record being inserted is handled; one in edit or browse is left as it is.
    if (!list || list->State() != dsInsert) return;
    try {
        ZorunluAlanKontrol();
        // The new list record is posted and put back into edit, so it stays editable while detail
        // rows are entered.
        list->Post();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
        // After a failed post the focus goes back to the previous control.
        focusPreviousChild();
        return;
    }
    list->Edit();
}

void TFStdAdo::RDBDColEnter() {
    StdGridColumn* c = RDBD->focusedColumn();
    TField* f = c ? c->Field() : nullptr;
    // Only the auto-open column opens its list, and only when it is a lookup whose value is still
    // empty.
    if (!f || f->FieldName.toUpper() != AutoOpenColumn || !f->Lookup() || !f->IsNull()) return;
    if (f->LookupDataSet) {
        try {
            // Sorting the lookup source by its result field may fail; that failure is ignored and
            // the list still opens.
            f->LookupDataSet->setSort(f->LookupResultField);
        } catch (const std::exception&) {
        }
    }
    // An Alt+Down key press sent to the grid opens the focused cell's drop-down list.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(RDBD, &down);
}

void TFStdAdo::DBGColEnter() {
    TDataSet* list = listData();
    StdGridColumn* c = DBG->focusedColumn();
    TField* f = c ? c->Field() : nullptr;
    // On the list grid, entering a lookup column drops its list only while the record is in edit
    // or insert.
    if (!list || list->State() == dsBrowse || !f || !f->Lookup()) return;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(DBG, &down);
}

void TFStdAdo::SatirSil() {
    TDataSet* rd = RecordDataSet();
    if (rd && rd->Active() && !rd->IsEmpty() &&
        ConfirmYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
        rd->Delete();
}

void TFStdAdo::RFOlustur() {
    TDataSet* list = listData();
    if (!list || !TSR || !SCB) return;
    const QStringList own = {QStringLiteral("LOrnek"), QStringLiteral("EnabledEditOrnek"),
                             QStringLiteral("DisabledEditOrnek")};
    // Editors are built only when Panel3 holds nothing but the grid, PAltToplam, SCB or the three
    // sample widgets.
    for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != cxStdRGrid && w != PAltToplam && w != SCB && !own.contains(w->objectName())) return;
    if (!list->Active()) list->Open();
    // With four fields or fewer the record page is dropped; the list grid edits such records.
    if (list->FieldCount() <= 4) {
        removePage(TSR);
        return;
    }
    // SCB is moved onto TSR and covers the whole page.
    SCB->setParent(TSR);
    SCB->setGeometry(TSR->rect());
    SCB->show();
    SCB->raise();
    QWidget* body = SCB->widget();
    int n = 0;
    for (int i = 0; i < list->FieldCount(); ++i)
        if (list->Fields(i)->property("Tag").toInt() != 99) ++n;
    // Rows are centred for a height of 400 at 12.5 per field: 20 fields start at 75, while 40
    // would give -50 and start at 15 instead.
    int top = std::max(15, qRound(double(400 - 12.5 * n) / 2.0));
    int left = 15;
    int bottom = top;
    for (int i = 0; i < list->FieldCount(); ++i) {
        TField* f = list->Fields(i);
        const int tag = f->property("Tag").toInt();
        if (tag != 99) {
            // Tag 98 starts a new row: 10 pixels lower when the current row is empty, 35 when it
            // already holds a field.
            if (tag == 98) {
                top += left <= 100 ? 10 : 35;
                left = 15;
            }
            // Each field takes a 110-pixel label and a 250-pixel editor, 370 pixels in all.
            auto* l = new QLabel(f->DisplayLabel() + " ", body);
            l->setObjectName("L" + f->FieldName);
            l->setGeometry(left, top + 3, 110, 20);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold"));
            l->installEventFilter(this);
            l->setProperty("LClickEvent", true);
            left += 110;
            QWidget* editor = nullptr;
            if (f->Lookup()) {
                auto* c = new TDBLookupComboBox(body);
                // Every editor is bound to the list grid's data source dsDBG, so it edits the same
                // record.
                c->setDataSource(dsDBG);
                c->setDataField(f->FieldName);
                c->setGeometry(left, top, 250, 22);
                editor = c;
            } else if (f->DataType() == DbFieldType::Boolean) {
                auto* c = new TDBCheckBox(body);
                c->setDataSource(dsDBG);
                c->setDataField(f->FieldName);
                c->setLayoutDirection(Qt::RightToLeft);
                c->setGeometry(left, top + 3, 100, 20);
                editor = c;
            } else {
                auto* e = new TDBEdit(body);
                e->setDataSource(dsDBG);
                e->setDataField(f->FieldName);
                e->setGeometry(left, top, 250, 22);
                editor = e;
            }
            editor->setObjectName("RF" + f->FieldName);
            left += 260;
        }
        // After the first field left is 385, so a second fits on the row; after the second it is
        // 755 and the next row starts 25 pixels lower, so two fields share a row.
        if (left > 500) {
            top += 25;
            left = 15;
        }
        bottom = std::max(bottom, top + 30);
    }
    // The body ends 10 pixels below the lowest row so the scroll area can reach every editor.
    body->resize(SCB->viewport()->width(), bottom + 10);
    update();
}

void TFStdAdo::LClickEvent(QLabel* l) {
    // The new text lasts only as long as the label; nothing is written to the layout here.
    QString value = l->text();
    if (Ui().inputQuery(Translate(QStringLiteral("Label Adı")), Translate(QStringLiteral("Adını Giriniz")),
                        value, false) &&
        value != l->text())
        l->setText(value);
}

// ---------------------------------------------------------------------------------------
// Closing

void TFStdAdo::FormDeactivate() {
    if (FormTabs()) ClearActiveFormTab();
}

void TFStdAdo::changeEvent(QEvent* e) {
    StdDataForm::changeEvent(e);
    // Losing activation runs FormDeactivate, which clears the active form tab when there is one.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) RunGuarded([this] { FormDeactivate(); });
}

void TFStdAdo::FormClose() {
    TDataSet* list = listData();
    // An unsaved list record is handed to PostListAtClose before the data is closed.
    if (list && list->Active() && list->State() != dsBrowse) PostListAtClose(list);
    CloseDataAndRelease([this, list] {
        // A client-side filter is removed while the current record is kept by bookmark; the list
        // is closed only when it was closed before the show.
        if (list && list->Filtered()) {
            const TBookmark keep = list->Active() ? list->GetBookmark() : 0;
            list->setFiltered(false);
            list->setFilter(QString());
            if (list->Active() && list->BookmarkValid(keep)) list->GotoBookmark(keep);
        }
        if (list && !ListWasOpen) list->Close();
    });
}

// ---------------------------------------------------------------------------------------
// Printing, reports, layout tools

namespace {

ReportServices* reports() {
    // When no report services exist the user is told once, and callers stop on the null result.
    ReportServices* s = CurrentReportServices();
    if (!s) ShowInfo(Translate(QStringLiteral("Raporlar bu programda henüz yok.")));
    return s;
}

} // namespace

QString TFStdAdo::ListTemplateName() const {
    // With the object name FStdAdo the four names are FStdAdo.Lst, FStdAdo.Rpf, DFStdAdo.Rpf and
    // DFStdAdo.Lst; the D names keep seven characters so they stay eight long.
    return objectName().left(8) + QStringLiteral(".Lst");
}

QString TFStdAdo::RecordTemplateName() const {
    return objectName() + QStringLiteral(".Rpf");
}

QString TFStdAdo::DetailPrintTemplateName() const {
    return "D" + objectName().left(7) + QStringLiteral(".Rpf");
}

QString TFStdAdo::DetailListTemplateName() const {
    return "D" + objectName().left(7) + QStringLiteral(".Lst");
}

bool TFStdAdo::WriteDefaultListTemplate() {
    AppFolder(QStringLiteral("Tsr"));
    // An existing template is never overwritten; only a missing one is written from DBG's columns
    // and the list caption.
    if (QFile::exists(TsrFolder() + ListTemplateName())) return true;
    ReportServices* s = reports();
    return s && s->createListTemplate(ListTemplateColumnsOf(DBG), ListTemplateName(), ListCaption, true);
}

void TFStdAdo::ReportClick() {
    ReportServices* s = reports();
    if (!s) return;
    // The output kind is chosen before checking that there is anything to print.
    if (s->chooseOutputKind() == mrCancel) return;
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
    WriteDefaultListTemplate();
    if (!AskYesNoCancel(Panel1Caption->text() + " " +
                        Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    ControlsOff off;
    off.add(list);
    ReportTitle = Panel1Caption->text();
    // During the report only the fields of the grid's columns are visible; the guard afterwards
    // makes every field visible, not their earlier state.
    auto showAll = qScopeGuard([list] {
        for (int i = 0; i < list->FieldCount(); ++i)
            list->Fields(i)->Visible = true;
    });
    for (int i = 0; i < list->FieldCount(); ++i)
        list->Fields(i)->Visible = false;
    for (StdGridColumn* c : DBG->columns())
        if (TField* f = c->Field()) f->Visible = true;
    s->runTextReport(ListTemplateName(), list, list);
}

bool TFStdAdo::ChooseRecordReport(QString& reportName, bool& useDesign) {
    const QString path = LayoutFile();
    // Without a layout file there is no record report.
    if (!QFile::exists(path)) return false;
    TnmLayout layout(path);
    const QString section = QStringLiteral("Raporlar");
    const QStringList keys = layout.keys(section);
    // An empty section gets one default entry written, yet the keys read above stay empty, so the
    // form's own name is used.
    if (keys.isEmpty()) layout.write(section, objectName() + " Formu", objectName());
    // With fewer than two entries the report is the form's name; with more the user chooses and
    // the entry's value names the report file.
    if (keys.size() < 2) {
        reportName = objectName();
    } else {
        ReportServices* s = reports();
        QString chosen;
        if (!s || !s->chooseFormTemplate(keys, path, chosen)) return false;
        reportName = layout.value(section, chosen);
    }
    useDesign = layout.read(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"),
                            QStringLiteral("1")) == QLatin1String("1");
    return true;
}

bool TFStdAdo::PrintRecClick() {
    QString name;
    bool design = true;
    if (!ChooseRecordReport(name, design)) return false;
    ReportServices* s = reports();
    if (!s) return false;
    TDataSet* list = listData();
    // The record detail and the detail take part only when their grids are bound; both are opened
    // if needed.
    TDataSet* rd = RDBD && RDBD->DataSource() ? RecordDataSet() : nullptr;
    TDataSet* detail = DBD && DBD->DataSource() ? DetailDataSet() : nullptr;
    ControlsOff off;
    off.add(list);
    // The guard closes both datasets at the end, even those that were open before the print.
    auto closeAll = qScopeGuard([&] {
        for (TDataSet* ds : {rd, detail})
            if (ds) ds->Close();
    });
    for (TDataSet* ds : {rd, detail})
        if (ds) {
            if (!ds->Active()) ds->Open();
            off.add(ds);
        }
    if (design) return s->printFr3Report(name + ".FR3", {list, rd, detail, nullptr, nullptr, nullptr}, false);
    // The text report uses the detail as its second dataset, else the record detail, else the list
    // itself.
    return s->runTextReport(name + ".Rpf", list, detail ? detail : rd ? rd : list);
}

void TFStdAdo::KYazClick() {
    // Saving and printing follows the print right.
    if (!rightOf(PrintRec)) return;
    TDataSet* list = listData();
    // A browsed record is put into edit so the save path posts it, since saveRecord skips a list
    // in browse state.
    if (list && list->Active() && list->State() == dsBrowse && !list->IsEmpty()) list->Edit();
    if (!BtnKaydetClick()) return; // a failed save neither prints nor ends the form
    PrintRecClick();
    // After printing, the same ending as a save runs again: the record detail closes if this show
    // opened it, and the form closes or the list page returns.
    if (TDataSet* rd = RecordDataSet(); rd && !RecordDetailWasOpen) rd->Close();
    if (OpenPage == 1) {
        SelectedKey = firstFieldText();
        setModalResult(mrOk);
    } else {
        ShowListPage();
    }
    NormalCursor();
}

bool TFStdAdo::WriteDefaultRecordTemplate(TDataSet* dataSet, const QString& fileName) {
    const QString path = AppFolder(QStringLiteral("Tsr")) + fileName;
    if (QFile::exists(path) || !dataSet) return true;
    QStringList lines;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const QString n = dataSet->Fields(i)->FieldName;
        // Each field gives one line, its name padded to 20: KODU becomes KODU, 16 spaces, then " :
        // [KODU]".
        lines << n.leftJustified(20, u' ') + " : [" + n + "]";
    }
    return WriteTextLines(path, lines);
}

void TFStdAdo::BitBtn7Click() {
    TDataSet* list = listData();
    // The check is made on the list, while the template and the print use the detail dataset.
    if (!list || !list->Active() || list->IsEmpty()) return;
    TDataSet* detail = DetailDataSet();
    // The default goes under the name the detail print reads.
    WriteDefaultRecordTemplate(detail, DetailPrintTemplateName());
    if (Ui().messageBox(QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? "), QString(),
                        MsgIcon::Question, mbYesNo) != mrYes)
        return;
    if (ReportServices* s = reports()) s->runTextReport(DetailPrintTemplateName(), detail, nullptr);
}

void TFStdAdo::BitBtn8Click() {
    TDataSet* detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
    // Excel export is used unless the setting is 0; only then is a list template built and the
    // detail printed as text.
    if (ReadConfig(QStringLiteral("StdForm"), QStringLiteral("Detay Listede Excel Aktif"),
                   QStringLiteral("1")) != QLatin1String("0")) {
        if (ReportServices* s = reports()) s->excelExportWithTitle(detail, Panel1Caption->text());
        return;
    }
    ReportServices* s = reports();
    if (!s) return;
    s->createListTemplate(ListTemplateColumnsOf(DBD), DetailListTemplateName(),
                          Panel1Caption->text() + " Raporu", false);
    if (AskYesNoCancel(Panel1Caption->text() + " " +
                       Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        s->runTextReport(DetailListTemplateName(), detail, detail);
}

void TFStdAdo::RaporFormat1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + ListTemplateName());
}

// The file the record print reads.
void TFStdAdo::YazdrFormat1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + RecordTemplateName());
}

// The detail entries open the files the detail print and the detail list read.
void TFStdAdo::DetayRaporFormu1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + DetailListTemplateName());
}

void TFStdAdo::DetayYazdrFormu1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + DetailPrintTemplateName());
}

void TFStdAdo::ListeAlanlar1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(LayoutFile());
}

void TFStdAdo::ListektsnOtomaikDizaynEt1Click() {
    if (!ConfirmYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"))) return;
    // The old template is removed first, so WriteDefaultListTemplate builds a fresh one from the
    // current columns.
    QFile::remove(AppFolder(QStringLiteral("Tsr")) + ListTemplateName());
    if (WriteDefaultListTemplate()) ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void TFStdAdo::RaporTasarm1Click() {
    if (!PasswordCheck(QStringLiteral("Rapor Tasarıma Giriş Şifresi"))) return;
    // The designer with the list's SQL; the services say so when there is no designer.
    if (ReportServices* s = reports())
        s->designTextReport(listData() ? listData()->CommandText() : QString());
}

QList<int> TFStdAdo::ChooserWidths(int gridWidth, int chosen) {
    QList<int> widths;
    if (chosen <= 0) return widths;
    // Over 15 chosen fields each gets the width of one of 20 equal parts; up to 15, the first ones
    // share the width equally and the last takes the rest: an 800-pixel grid with 3 fields gives
    // 253, 253 and 249.
    if (chosen > 15) {
        for (int i = 0; i < chosen; ++i)
            widths << (gridWidth - 39) / 20;
        return widths;
    }
    int sum = 0;
    for (int i = 0; i < chosen - 1; ++i) {
        widths << (gridWidth - 39) / chosen;
        sum += widths.last();
    }
    widths << gridWidth - sum - 45;
    return widths;
}

void TFStdAdo::AlanlarListedenSe1Click() {
    if (!SystemPasswordCheck()) return;
    TDataSet* list = listData();
    if (!list) return;
    // The chooser dialog is made once and reused on later calls.
    if (!FKolonD) {
        FKolonD = new TFKolonD(this);
        FKolonD->create();
    }
    FKolonD->SrcList->clear();
    FKolonD->DstList->clear();
    TnmLayout layout(LayoutFile());
    const QString section = QStringLiteral("Alanlar");
    // A field lacking from the Alanlar section is listed as available; the -1 default is only what
    // marks that it lacks.
    for (int i = 0; i < list->FieldCount(); ++i)
        if (layout.value(section, list->Fields(i)->FieldName, QStringLiteral("-1")) == QLatin1String("-1"))
            FKolonD->SrcList->addItem(list->Fields(i)->FieldName);
    // The chosen list starts with the layout's columns in their current order.
    FKolonD->DstList->addItems(layout.keys(section));
    FKolonD->UpdateButtons();
    if (FKolonD->ShowModal() != mrOk) return;
    const QStringList chosen = FKolonD->chosen();
    if (chosen.isEmpty()) {
        // A list needs a column: the layout stays as it was.
        ShowWarning(Translate(QStringLiteral("En az bir alan seçmelisiniz.")));
        return;
    }
    // Old entries are kept by upper-cased key so a column chosen again keeps its title.
    const QMap<QString, QString> before = [&] {
        QMap<QString, QString> m;
        for (const QString& k : layout.keys(section))
            m[k.toUpper()] = layout.value(section, k);
        return m;
    }();
    // Every chosen field is written, in the chosen order.
    layout.ini().removeSection(section);
    const QList<int> widths = ChooserWidths(DBG->width(), int(chosen.size()));
    for (int i = 0; i < chosen.size(); ++i) {
        const QString old = before.value(chosen[i].toUpper());
        QString title;
        // The title is the old entry's text before its first comma, or the field's display label
        // for a newly chosen field.
        if (old.contains(u','))
            title = old.left(old.indexOf(u','));
        else if (TField* f = list->FindField(chosen[i]))
            title = f->DisplayLabel();
        layout.ini().setValue(section, chosen[i], TnmLayout::columnValue(title, widths[i]));
    }
    if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + layout.path());
    // The file is read back at once, so columns and filter edits follow the new choice.
    AlanlariOku();
    layoutFilterEdits();
    update();
}

void TFStdAdo::ListeAlanlarnKaydet1Click() {
    if (!LayoutSaveAllowed()) return;
    TnmLayout layout(LayoutFile());
    const int page = activePage();
    auto store = [&](const QString& section, StdGridView* grid, int minWidth, bool byTitle) {
        layout.ini().removeSection(section);
        for (StdGridColumn* c : grid->columns()) {
            // Widths come from the header sections, so columns narrowed on screen are saved as
            // they are.
            const int w = c->section() >= 0 ? grid->header()->sectionSize(c->section()) : c->Width();
            if (w <= minWidth) continue;
            TField* f = c->Field();
            // The list saves its fields' display labels as titles, while the two detail grids save
            // their column captions.
            const QString title = byTitle || !f ? c->Caption() : f->DisplayLabel();
            layout.ini().setValue(section, c->FieldName(), TnmLayout::columnValue(title, w));
        }
    };
    // Only the active page's grid is rewritten; on any other page the file is saved and read back
    // unchanged.
    if (page == 0)
        store(QStringLiteral("Alanlar"), DBG, 10, false);
    else if (TSD && page == pageIndex(TSD))
        store(QStringLiteral("Detay Alanlar"), DBD, 20, true);
    else if (TSR && page == pageIndex(TSR) && RDBD && RDBD->DataSource())
        store(QStringLiteral("Record Form Detay Alanlar"), RDBD, 20, true);
    if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + layout.path());
    AlanlariOku();
    update();
}

void TFStdAdo::LanguageDesign1Click() {
    OpenInNotepad(LangFolder() + objectName() + ".Lng");
}

void TFStdAdo::KaytTarihesiLog1Click() {
    auto* dd = ListDataSet();
    // The log form is filtered on the record's first field and the list's table name, both passed
    // through QuoteSql.
    OpenFormByClassName(QStringLiteral("TFLog"), 0,
                        "KAYITNO=" + QuoteSql(firstFieldText()) +
                            " AND [TABLOADI]=" + QuoteSql(dd ? dd->TableNameFind() : QString()),
                        true);
}

void TFStdAdo::YetkiTanmlar1Click() {
    if (!SystemPasswordCheck()) return;
    RightsFormCaption = CreationCaption;
    OpenFormByClassName(
        QStringLiteral("TFYetkiT"), 0,
        "(FORM=" + QuoteSql(CreationCaption) + " OR FORM=" + QuoteSql(CreationCaption + " Menu") + ")", true);
}

void TFStdAdo::AktifParametreler1Click() {
    if (!SystemPasswordCheck()) return;
    // A read-only list of the module's globals; the database password is not among them.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FAktifParametre"));
    dialog.setWindowTitle(QStringLiteral("Aktif Parametre Listesi"));
    auto* box = new QVBoxLayout(&dialog);
    auto* values = new QListWidget(&dialog);
    values->setObjectName(QStringLiteral("VLE"));
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("ProgName"), ProgName},
        {QStringLiteral("ModuleCode"), QString::number(ModuleCode)},
        {QStringLiteral("VersionText"), VersionText},
        {QStringLiteral("IsSqlServer"), IsSqlServer ? "1" : "0"},
        {QStringLiteral("DbServer"), DbServer},
        {QStringLiteral("DbName"), DbName},
        {QStringLiteral("DbLogin"), DbLogin},
        {QStringLiteral("UserLevel"), QString::number(UserLevel)},
        {QStringLiteral("LanguageCode"), LanguageCode},
        {QStringLiteral("BranchCode"), BranchCode},
        {QStringLiteral("UserBranches"), UserBranches},
        {QStringLiteral("StdRecordCount"), StdRecordCount},
        {QStringLiteral("RightsActive"), RightsActive ? "1" : "0"},
        {QStringLiteral("MainCurrency"), MainCurrency},
        {QStringLiteral("HostName"), HostName},
        {QStringLiteral("UserCode"), FSDM ? FSDM->UserCode : QString()},
        {QStringLiteral("RightsCode"), FSDM ? FSDM->RightsCode : QString()},
    };
    for (const auto& [k, v] : rows)
        values->addItem(k + " = " + v);
    box->addWidget(values);
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    box->addWidget(ok);
    // The dialog lives on the stack and is destroyed when runModal returns.
    Ui().runModal(&dialog);
}

void TFStdAdo::elefonRehberi1Click() {
    OpenFormByClassName(QStringLiteral("TFRehber"), 0, QString(), true);
}

void TFStdAdo::HesapMakinesi1Click() {
    RunCalculator();
}

void TFStdAdo::Manual1Click() {
    OpenFormByClassName(QStringLiteral("TFManual"), 0, QString(), true);
}

void TFStdAdo::BtncevirClick() {
    OpenFormByClassName(QStringLiteral("TFYTLCevir"), 0, QString(), true);
}

void TFStdAdo::LOGOClick() {
    TDataSet* list = listData();
    QString text = list ? list->CommandText() : QString();
    if (TDataSet* d = DetailDataSet())
        text += "\r" + QString(d->Active() ? "Detay : (Acık) " : "Detay : (Kapalı) ") + d->CommandText();
    ShowInfo(text);
}
