/*
 * Builds a standard list form: its actions, toolbars, date bar, pages and grid settings are made
 * in code. At creation it reads the form's FORMLAR row, inserting one when missing, and applies
 * captions, editing, date and tab filters, required fields and the designer. Actions live in
 * m_actions and are found by name through action(), so createActions runs before createBars and
 * bindHandlers, which wire each action to a handler run through RunGuarded. tDBG's record events
 * carry the designer's script routines next to any handler the form set. FormShow opens the list
 * data and prunes pages, FormClose posts pending edits, and the destructor unhooks what the form
 * attached.
 */
#include "TFStdDev.h"

#include "AppFolders.h"
#include "ClearableDateEdit.h"
#include "ClipboardRows.h"
#include "Clock.h"
#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormDesignerLink.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridFilterList.h"
#include "LabelCaptions.h"
#include "ListFilterSql.h"
#include "ListFormOutput.h"
#include "ProgramDate.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "TypedSqlCheck.h"
#include "UiServices.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A user code as one component of a file name: no separators, no way up or out.
QString SafeFileNameComponent(const QString& text) {
    // Characters other than letters, digits, "_", "-", space and "." become "_". A leading dot
    // becomes "_" as often as needed, and then the ends are trimmed. "../ab" first gives ".._ab",
    // then "_._ab".
    QString out;
    for (QChar c : text)
        out += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u' ' || c == u'.' ? c : QChar(u'_');
    while (out.startsWith(u'.'))
        out[0] = u'_';
    return out.trimmed();
}

// Whole names of a comma list, compared as field names are.
bool listsName(const QString& list, const QString& name) {
    // Splits on commas, trims each piece and ignores case: "KOD, Ad" lists "ad" but not "KO".
    for (const QString& n : list.split(u','))
        if (n.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TMorvaneDB* mainDb() {
    return FSDM ? FSDM->DB : nullptr;
}

// Searches all descendants, not only direct children, and returns the first match in findChildren
// order. An empty name never matches, so unnamed objects are never returned.
QObject* findByNameCi(QObject* root, const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (QObject* o : root->findChildren<QObject*>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

} // namespace

// "FStdDev" is the generic name that FormCreate replaces with GenericFormName when one is set.
TFStdDev::TFStdDev(QWidget* parent) : StdDataForm(parent) {
    setObjectName(QStringLiteral("FStdDev"));
    setWindowTitle(QStringLiteral("Standart Liste"));
    resize(900, 600);
}

// List hooks are cleared only where this form installed them (m_ownScroll, m_ownCancel), so
// handlers a form set itself stay. tDBG's four record events are cleared in every case, together
// with any handler the form had that attach combined with a script routine.
TFStdDev::~TFStdDev() {
    // The children go after this body: none of their signals may reach the form's handlers.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    if (m_actionsList) disconnect(m_actionsList, nullptr, this, nullptr);
    if (m_hookedList) {
        if (m_ownScroll) m_hookedList->AfterScroll = nullptr;
        if (m_ownCancel) m_hookedList->AfterCancel = nullptr;
    }
    tDBG->BeforePost = tDBG->AfterPost = tDBG->BeforeDelete = tDBG->AfterDelete = nullptr;
    disconnect(m_focusLink);
}

// 30 December 1899 means "no date". It is the date edits' minimum and shows as their blank
// special-value text.
QDate TFStdDev::emptyDate() {
    return QDate(1899, 12, 30);
}

// An invalid QDate means no first date, whether SDTP1 is missing or shows the empty date;
// secondDate works the same way.
QDate TFStdDev::firstDate() const {
    return SDTP1 && SDTP1->date() != emptyDate() ? SDTP1->date() : QDate();
}

QDate TFStdDev::secondDate() const {
    return SDTP2 && SDTP2->date() != emptyDate() ? SDTP2->date() : QDate();
}

// Blocking signals keeps SDTP1Change from running here; an invalid date shows as empty.
void TFStdDev::setDates(const QDate& first, const QDate& second) {
    QSignalBlocker b1(SDTP1), b2(SDTP2);
    SDTP1->setDate(first.isValid() ? first : emptyDate());
    SDTP2->setDate(second.isValid() ? second : emptyDate());
}

// ---------------------------------------------------------------------------------------
// Components

QAction* TFStdDev::addAction(const QString& name, const QString& caption, const QKeySequence& key) {
    // Actions belong to StdActList. A given shortcut works only while the focus is in a widget the
    // action is added to or its children, here the form. m_actions keeps creation order for
    // action() and actionNames().
    auto* a = new QAction(caption, StdActList);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    QWidget::addAction(a);
    m_actions << a;
    return a;
}

// Exact, case-sensitive match; the first match wins, and an unknown name gives null.
QAction* TFStdDev::action(const QString& name) const {
    for (QAction* a : m_actions)
        if (a->objectName() == name) return a;
    return nullptr;
}

QStringList TFStdDev::actionNames() const {
    QStringList names;
    for (QAction* a : m_actions)
        names << a->objectName();
    return names;
}

// These names are the keys action() looks up, so bars, handlers and menus find the actions only
// under these exact spellings.
void TFStdDev::createActions() {
    struct Def {
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    const Def defs[] = {
        // List query.
        {"AFilitre", "&Filitrele", {}},
        // Layouts and appearance.
        {"AFormTasKaydet", "Kolon Tasarımını Kaydet", {}},
        {"AKolonTasSifirla", "Kolon Tasarımını Orjinale Çevir", {}},
        {"AOtoKolonGenis", "Otomatik Kolon Genişliği Ver", {}},
        {"AEkranaSig", "Tüm Kolonları Ekrana Sığdır", {}},
        {"ATumunuSec", "Tümünü Seç", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ATumBirak", "Tüm Seçimleri Kaldır", {}},
        {"ACopyClip", "Seçili Olanları Clipboarda Kopyala", {}},
        {"AGruplama", "Gruplama", {}},
        {"AAltBilgi", "Liste Alt Bilgi", {}},
        {"AGrupAltBilgi", "Grup AltBilgi", {}},
        {"AGFilitre", "Ek Filitre", {}},
        {"btnFormBoyutlariniKaydet", "Form Boyutlarını Kaydet", {}},
        // Record actions.
        {"AEkle", "&Ekle ", {}},
        {"AYenile", "&Yenile", {}},
        {"ASil", "&Sil", {}},
        {"ASec", "Se&ç", {}},
        {"ACogalt", "Ç&oğalt", {}},
        {"AKaydet", "&Kaydet", {}},
        {"AIlkKayit", "Ilk Kayit", {}},
        {"AOnceki", "Önceki", {}},
        {"ASonraki", "Sonraki", {}},
        {"ASonKayit", "Son Kayit", {}},
        {"AGor", "Gör", {}},
        {"ADetay", "&Detay", {}},
        {"Kapat", "Kapa&t", {}},
        {"ADgeri", "Geri", {}},
        {"AOtoEdit", "Listeden Oto Edit", {}},
        {"AZorunlu", "Zorunlu Alanları Seç", {}},
        // Detail page and record grid.
        {"ADYenile", "Yenile", {}},
        {"ADYazdir", "Yazdyr", {}},
        {"ADexcel", "Excel", {}},
        {"ARecSatirSil", "Satyr Sil", {}},
        // Printing, reports, exports, record history.
        {"AYazdir", "Ya&zdır", {}},
        {"AListele", "&Listele", {}},
        {"ARaporlama", "Rapor Tasarım", {}},
        {"ATextGonder", "Listeyi Text Olarak Gönder", {}},
        {"AXMLGonder", "Listeyi XML e Gönder", {}},
        {"AExceleGonder", "Listeyi Excel e Gonder", {}},
        {"AHTMLGonder", "Listeyi HTML Gönder", {}},
        {"AElExcel", "Morvane Excele Aktarym", {}},
        {"AKayitGecmisi", "Kayıt Geçmişi", {}},
        {"AKayitGecmisi2", "Kayıt Geçmişi", {}},
        {"AShowSQL", "SQL", {}},
        // Rights, design, languages.
        {"AYetkiler", "Form Yetki Tanımları", {}},
        {"AYetkiler2", "Form Yetki Tanımları", {}},
        {"AFormDizayn", "Form Tasarımı Aktif", {}},
        {"AFormSil", "Form Tasarımını Orjinale Çevir", {}},
        {"AFormTasAc", "Form Tasarım Kaydını Göster", {}},
        {"AMenuTasarim", "Menu Olustur", {}},
        {"ADilTablo", "Language Conversion Table", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)},
        {"AEnglish", "English", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)},
        {"ATurkish", "Turkish", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"AGerman", "German", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
        {"ARussian", "Russian", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
    };
    for (const Def& d : defs)
        addAction(QLatin1String(d.name), QString::fromUtf8(d.caption), d.key);
    // These five keep a checked state; bindHandlers applies the first four through their toggled
    // signal.
    for (const char* toggle : {"AGruplama", "AAltBilgi", "AGrupAltBilgi", "AGFilitre", "AEkranaSig"})
        action(QLatin1String(toggle))->setCheckable(true);
}

// Builds the caption bar, the record and output bar with the tools menu, the date bar and the
// navigation bar. Actions are taken by name, so createActions must have run.
void TFStdDev::createBars() {
    auto named = [](QObject* o, const char* name) {
        o->setObjectName(QLatin1String(name));
        return o;
    };
    auto bar = [&](const char* name, const char* title) {
        auto* b = new QToolBar(QString::fromUtf8(title), this);
        named(b, name);
        b->setMovable(false);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    // The tool-button widget exists only after addAction; naming it lets lookups by object name
    // reach it.
    auto button = [](QToolBar* b, QAction* a, const char* name) {
        b->addAction(a);
        if (QWidget* w = b->widgetForAction(a)) w->setObjectName(QLatin1String(name));
    };

    // "Form Baslik": rights, record history, the caption, the branch box, the SQL button.
    BMBarCaption = bar("BMBarCaption", "Form Baslik");
    button(BMBarCaption, action(QStringLiteral("AYetkiler2")), "BBYetki");
    button(BMBarCaption, action(QStringLiteral("AKayitGecmisi2")), "BBKayitGecmisi");
    mnuFormCaption = new QLabel(BMBarCaption);
    mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    QFont captionFont = mnuFormCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    mnuFormCaption->setFont(captionFont);
    mnuFormCaption->setContentsMargins(8, 0, 8, 0);
    mnuFormCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BMBarCaption->addWidget(mnuFormCaption);
    auto* branchBox = new QWidget(BMBarCaption);
    branchBox->setObjectName(QStringLiteral("BESubelerBox"));
    auto* branchRow = new QHBoxLayout(branchBox);
    branchRow->setContentsMargins(4, 0, 4, 0);
    auto* branchLabel = new QLabel(QStringLiteral("Sube :"), branchBox);
    branchLabel->setObjectName(QStringLiteral("BESubelerLabel"));
    // The branch box gets codes from the picker or from UserBranches in FormShow; box and label
    // start hidden.
    BESubeler = new QLineEdit(branchBox);
    BESubeler->setObjectName(QStringLiteral("BESubeler"));
    BESubeler->setReadOnly(true); // codes come from the branch picker only
    BESubeler->setMinimumWidth(120);
    QAction* pick = BESubeler->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("BESubelerButton"));
    connect(pick, &QAction::triggered, this, [this] { RunGuarded([this] { BESubelerButtonClick(); }); });
    branchRow->addWidget(branchLabel);
    branchRow->addWidget(BESubeler);
    BESubeler->hide();
    branchLabel->hide();
    BMBarCaption->addWidget(branchBox);
    button(BMBarCaption, action(QStringLiteral("AShowSQL")), "mnuShowSQL");

    // "Standart (Küçük)": the record and output actions and the tools menu.
    BMBarSmlStd = bar("BMBarSmlStd", "Standart (Küçük)");
    for (const char* n : {"AEkle", "AYenile", "ASil", "ASec", "ACogalt", "AKaydet"})
        BMBarSmlStd->addAction(action(QLatin1String(n)));
    // "Kaydet Yeni" and "Form Kapat" are made outside addAction, so they are not in m_actions and
    // action() does not find them.
    auto* saveNew = new QAction(QStringLiteral("Kaydet Yeni"), BMBarSmlStd);
    saveNew->setObjectName(QStringLiteral("btnKaydetYeni"));
    saveNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    saveNew->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    BMBarSmlStd->addAction(saveNew);
    button(BMBarSmlStd, action(QStringLiteral("AYazdir")), "BBYazdir");
    button(BMBarSmlStd, action(QStringLiteral("AListele")), "mnuSListRecords");
    BMBarSmlStd->addAction(action(QStringLiteral("AFilitre")));
    BMBarSmlStd->addAction(action(QStringLiteral("Kapat")));
    auto* closeForm = new QAction(QStringLiteral("Form Kapat"), BMBarSmlStd);
    closeForm->setObjectName(QStringLiteral("btnFormKapat"));
    closeForm->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    closeForm->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    BMBarSmlStd->addAction(closeForm);
    connect(closeForm, &QAction::triggered, this, [this] { RunGuarded([this] { btnFormKapatClick(); }); });
    connect(saveNew, &QAction::triggered, this, [this] { RunGuarded([this] { btnKaydetYeniClick(); }); });
    mnuSTools = new QMenu(QStringLiteral("&Araçlar"), this);
    mnuSTools->setObjectName(QStringLiteral("mnuSTools"));
    for (const char* n : {"AFormTasKaydet", "AKolonTasSifirla", "AOtoKolonGenis", "AEkranaSig", "ATumunuSec",
                          "ATumBirak", "ACopyClip", "btnFormBoyutlariniKaydet"})
        mnuSTools->addAction(action(QLatin1String(n)));
    mnuSTools->addSeparator();
    for (const char* n :
         {"ATextGonder", "AXMLGonder", "AExceleGonder", "AHTMLGonder", "AElExcel", "ARaporlama"})
        mnuSTools->addAction(action(QLatin1String(n)));
    mnuSTools->addSeparator();
    mnuListeyiClipboardYapistir = mnuSTools->addAction(QStringLiteral("Clipboarddaki bilgileri yapıştır"));
    mnuListeyiClipboardYapistir->setObjectName(QStringLiteral("mnuListeyiClipboardYapistir"));
    connect(mnuListeyiClipboardYapistir, &QAction::triggered, this,
            [this] { RunGuarded([this] { mnuListeyiClipboardYapistirClick(); }); });
    mnuSTools->addSeparator();
    for (const char* n : {"AYetkiler", "AFormDizayn", "AFormSil", "AFormTasAc", "AMenuTasarim", "AZorunlu",
                          "AOtoEdit", "ADilTablo", "AEnglish", "ATurkish", "AGerman", "ARussian"})
        mnuSTools->addAction(action(QLatin1String(n)));
    auto* tools = new QToolButton(BMBarSmlStd);
    tools->setObjectName(QStringLiteral("BBTools"));
    tools->setText(mnuSTools->title());
    tools->setMenu(mnuSTools);
    tools->setPopupMode(QToolButton::InstantPopup);
    BMBarSmlStd->addWidget(tools);

    // The date bar.
    PStdT = bar("PStdT", "");
    auto* dates = new QWidget(PStdT);
    dates->setObjectName(QStringLiteral("PStdTBody"));
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(4, 0, 4, 0);
    auto dateEdit = [&](const char* name, const char* label) {
        auto* l = new QLabel(QString::fromUtf8(label), dates);
        l->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        auto* e = new ClearableDateEdit(dates);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        // With the empty date as minimum, the blank special-value text shows whenever a field
        // holds no date.
        e->setMinimumDate(emptyDate());
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDate(emptyDate());
        dateRow->addWidget(l);
        dateRow->addWidget(e);
        return e;
    };
    SDTP1 = dateEdit("SDTP1", "İlk Tarih : ");
    // Tag 1 makes SetupDateBarAndPaths start both dates at today. The bar stays hidden until
    // readFormValuesFromRow finds a date field.
    SDTP1->setProperty("Tag", 1);
    SDTP2 = dateEdit("SDTP2", "Son Tarih : ");
    PStdT->addWidget(dates);
    button(PStdT, action(QStringLiteral("AFilitre")), "BBFilitre");
    PStdT->hide();

    // "Gezgin": navigation, the counter and the appearance switches.
    BMBarDBNav = bar("BMBarDBNav", "Gezgin");
    for (const char* n : {"AIlkKayit", "AOnceki"})
        BMBarDBNav->addAction(action(QLatin1String(n)));
    mnuRecInfo = new QLabel(QStringLiteral("0/0"), BMBarDBNav);
    mnuRecInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    mnuRecInfo->setContentsMargins(8, 0, 8, 0);
    BMBarDBNav->addWidget(mnuRecInfo);
    for (const char* n : {"ASonraki", "ASonKayit"})
        BMBarDBNav->addAction(action(QLatin1String(n)));
    BMBarDBNav->addSeparator();
    button(BMBarDBNav, action(QStringLiteral("AGruplama")), "BBGruplama");
    button(BMBarDBNav, action(QStringLiteral("AGrupAltBilgi")), "BBGrupAltBilgi");
    button(BMBarDBNav, action(QStringLiteral("AAltBilgi")), "BBAltBilgi");
    button(BMBarDBNav, action(QStringLiteral("AGFilitre")), "BBGFilitre");
}

// Pages come first, since the layouts below fill TSG, Panel3 and TSD. Actions come before the bars
// that look them up by name, and the bars before the form box that stacks them. Handlers are bound
// last, once grids and actions exist.
void TFStdDev::buildComponents() {
    createPages();
    StdActList = new QObject(this);
    StdActList->setObjectName(QStringLiteral("StdActList"));
    BM = new QObject(this);
    BM->setObjectName(QStringLiteral("BM"));
    createActions();
    createBars();

    QVBoxLayout* box = createFormBox();
    box->addWidget(BMBarCaption);
    box->addWidget(BMBarSmlStd);
    box->addWidget(PStdT);
    box->addWidget(PC, 1);
    box->addWidget(BMBarDBNav);
    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBarPanel0 = new QLabel(SBar);
    SBarPanel0->setObjectName(QStringLiteral("SBarPanel0"));
    SBarPanel1 = new QLabel(SBar);
    SBarPanel1->setObjectName(QStringLiteral("SBarPanel1"));
    SBar->addWidget(SBarPanel0, 1);
    SBar->addWidget(SBarPanel1, 1);
    SBar->hide();
    box->addWidget(SBar);

    // The list page.
    auto* listBox = new QVBoxLayout(TSG);
    listBox->setContentsMargins(0, 0, 0, 0);
    listBox->setSpacing(0);
    listBox->addWidget(cxStdGrid, 1);
    listBox->addWidget(createFilterTabs());
    Panel1 = Named<QWidget>(TSG, "Panel1");
    Panel1->hide();
    GBAlt = Named<QWidget>(TSG, "GBAlt");
    GBAlt->hide();
    LCount = Named<QLabel>(Panel1, "LCount");
    LCount->setToolTip(QStringLiteral("Tüm Kayitlar Için % Yazip Filitreleyiniz..."));
    ZELTOLOGO = new QLabel(TSG);
    ZELTOLOGO->setObjectName(QStringLiteral("ZELTOLOGO"));
    ZELTOLOGO->hide();

    // The record page: Panel3 is the design root.
    auto* recordBox = new QVBoxLayout(Panel3);
    recordBox->setContentsMargins(0, 0, 0, 0);
    recordBox->addWidget(cxStdRGrid);
    PAltToplam = Named<QGroupBox>(Panel3, "PAltToplam");
    PAltToplam->hide();
    Panel5 = Named<QWidget>(Panel3, "Panel5");
    Panel5->hide();
    recordBox->addStretch(1);

    // The detail page.
    auto* detailBox = new QVBoxLayout(TSD);
    detailBox->setContentsMargins(0, 0, 0, 0);
    createDetailPanel("cxGDL");
    detailBox->addWidget(Panel7);

    // Components that carry only their names here: printing, menus, images, styles, designer.
    for (const char* n : {"dsStdPageStp", "dxStdPrinter", "dxStdPrintStyleMgr", "StdImgList",
                          "cxStyleRepository1", "cxStyle1", "ZeltoDesigner"})
        (new QObject(this))->setObjectName(QLatin1String(n));
    for (const char* n : {"cxGridPMenu", "cxGPM", "cxGPopM", "DBGPop", "DBDPop"})
        (new QMenu(this))->setObjectName(QLatin1String(n));

    // The list grid: grid mode (filter and sort on the server), several rows selectable, the
    // filter row, columns fitted to the width; no editing until FORMLAR allows it.
    DBG->setServerMode(true);
    DBG->setMultiSelect(true);
    DBG->setFilterRowVisible(true);
    DBG->setColumnAutoWidth(true);
    DBG->setEditing(false);
    DBG->setInserting(false);
    DBG->setDeleting(false);
    DBD->setEditing(false);
    DBD->setInserting(false);
    bindHandlers();
    bindDetailHandlers();
    Output = new ListFormOutput(this); // also the print link dxStdCPLink1
    Output->bindActions();
}

void TFStdDev::bindHandlers() {
    // Turns a member pointer into a slot that runs it through RunGuarded.
    auto guarded = [this](auto f) { return [this, f] { RunGuarded([this, f] { (this->*f)(); }); }; };
    connect(DBG, &StdGridView::filterChanging, this,
            [this](const GridFilterList& filter, const QString& text, bool active) {
                // Raised errors travel back to the grid, which keeps its previous filter.
                DBGFilterChanging(filter, text, active);
            });
    connect(DBG, &StdGridView::sortingChanged, this, guarded(&TFStdDev::DBGSortingChanged));
    connect(DBG, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    connect(DBD, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    // A double-click runs AYenileExecute only when its action is enabled, as its button would.
    connect(DBG, &StdGridView::cellDoubleClicked, this, [this] {
        RunGuarded([this] {
            if (QAction* a = action(QStringLiteral("AYenile")); a && a->isEnabled()) AYenileExecute();
        });
    });
    // The editor kind passes through an int for DBGClmGetPropertiesForEdit, and the same function
    // then serves all three grids.
    DBG->OnGetPropertiesForEdit = [this](StdGridColumn* column, bool filterRow, GridEditorKind& kind) {
        int k = int(kind);
        DBGClmGetPropertiesForEdit(column, filterRow, k);
        kind = GridEditorKind(k);
    };
    DBD->OnGetPropertiesForEdit = DBG->OnGetPropertiesForEdit;
    RDBD->OnGetPropertiesForEdit = DBG->OnGetPropertiesForEdit;
    connect(TabG, &QTabBar::currentChanged, this, guarded(&TFStdDev::TabGChange));
    connect(SDTP1, &QDateEdit::dateChanged, this, guarded(&TFStdDev::SDTP1Change));
    connect(PC, &QTabWidget::currentChanged, this, [this] { RunGuarded([this] { updateActions(); }); });
    // On each state change the form reacts first, then the record display, then the action states.
    connect(dsDBG, &TDataSource::StateChange, this, [this] {
        RunGuarded([this] {
            dsDBGStateChange();
            RecordNoShow();
            updateActions();
        });
    });

    // Connects the named action's triggered signal to a function of the form, run through
    // RunGuarded.
    auto on = [this](const char* name, auto f) {
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, f] { RunGuarded([this, f] { f(this); }); });
    };
    on("AFilitre", [](TFStdDev* s) { s->AFilitreExecute(); });
    on("AFormTasKaydet", [](TFStdDev* s) { s->ListeAlanlariniKaydet(); });
    on("AKolonTasSifirla", [](TFStdDev* s) { s->AKolonTasSifirlaExecute(); });
    on("AOtoKolonGenis", [](TFStdDev* s) {
        if (StdGridView* v = s->FindActiveView()) v->bestFitAll();
    });
    on("AEkranaSig", [](TFStdDev* s) {
        if (StdGridView* v = s->FindActiveView()) v->setColumnAutoWidth(!v->ColumnAutoWidth());
    });
    on("ATumunuSec", [](TFStdDev* s) {
        if (StdGridView* v = s->FindActiveView()) v->selectAll();
    });
    on("ATumBirak", [](TFStdDev* s) {
        if (StdGridView* v = s->FindActiveView()) v->clearSelection();
    });
    on("ACopyClip", [](TFStdDev* s) { s->DBG->copyToClipboard(); });
    // Because of toggled, a programmatic setChecked reaches the grid just as a click does.
    for (const char* toggle : {"AGruplama", "AAltBilgi", "AGrupAltBilgi", "AGFilitre"}) {
        const QString name = QLatin1String(toggle);
        connect(action(name), &QAction::toggled, this,
                [this, name] { RunGuarded([this, name] { applyAppearanceToggle(name); }); });
    }
    on("btnFormBoyutlariniKaydet", [](TFStdDev* s) { s->btnFormBoyutlariniKaydetClick(); });
    // Rights, design and language tools.
    on("AYetkiler", [](TFStdDev* s) { s->AYetkilerExecute(); });
    on("AYetkiler2", [](TFStdDev* s) { s->AYetkilerExecute(); });
    on("AFormDizayn", [](TFStdDev* s) { s->AFormDizaynExecute(); });
    on("AFormSil", [](TFStdDev* s) { s->AFormSilExecute(); });
    on("AFormTasAc", [](TFStdDev* s) { s->AFormTasAcExecute(); });
    on("AMenuTasarim", [](TFStdDev* s) { s->AMenuTasarimExecute(); });
    on("ADilTablo", [](TFStdDev* s) { ShowFormTranslations(s); });
    on("AEnglish", [](TFStdDev* s) { TranslateForm(s, QStringLiteral("EN")); });
    on("ATurkish", [](TFStdDev* s) { TranslateForm(s, QStringLiteral("TR")); });
    on("AGerman", [](TFStdDev* s) { TranslateForm(s, QStringLiteral("de")); });
    on("ARussian", [](TFStdDev* s) { TranslateForm(s, QStringLiteral("ru")); });
    on("AEkle", [](TFStdDev* s) { s->AEkleExecute(); });
    on("AYenile", [](TFStdDev* s) { s->AYenileExecute(); });
    on("ASec", [](TFStdDev* s) { s->ASecExecute(); });
    // AKaydet saves only when actionRule allows it.
    on("AKaydet", [](TFStdDev* s) {
        if (s->actionRule(QStringLiteral("AKaydet"))) s->AKaydetExecute();
    });
    on("Kapat", [](TFStdDev* s) { s->KapatExecute(); });
    on("AGor", [](TFStdDev* s) { s->AGorExecute(); });
    on("ASil", [](TFStdDev* s) { s->ASilExecute(); });
    on("ACogalt", [](TFStdDev* s) { s->ACogaltExecute(); });
    on("AIlkKayit", [](TFStdDev* s) { s->AIlkKayitExecute(); });
    on("AOnceki", [](TFStdDev* s) { s->AOncekiExecute(); });
    on("ASonraki", [](TFStdDev* s) { s->ASonrakiExecute(); });
    on("ASonKayit", [](TFStdDev* s) { s->ASonKayitExecute(); });
    on("AOtoEdit", [](TFStdDev* s) { s->AOtoEditExecute(); });
    on("AZorunlu", [](TFStdDev* s) { s->AZorunluExecute(); });
    // Switching the page through setCurrentWidget is followed by an explicit PCChange call.
    on("ADetay", [](TFStdDev* s) {
        if (s->TSD) {
            s->PC->setCurrentWidget(s->TSD);
            s->PCChange();
        }
    });
    on("ADgeri", [](TFStdDev* s) { s->ADgeriExecute(); });
}

// Switching grouping off shows every grouped column before the grouping is cleared. The filter box
// shows always when AGFilitre is checked, and otherwise only while a filter is set.
void TFStdDev::applyAppearanceToggle(const QString& name) {
    const bool down = action(name)->isChecked();
    if (name == QLatin1String("AGruplama")) {
        DBG->setGroupByBoxVisible(down);
        if (!down) {
            for (StdGridColumn* c : DBG->groupedColumns())
                c->setVisible(true);
            DBG->clearGrouping();
        }
    } else if (name == QLatin1String("AAltBilgi")) {
        // Footer sums read every row the dataset holds; the list always holds them all.
        DBG->setFooterVisible(down);
    } else if (name == QLatin1String("AGrupAltBilgi")) {
        DBG->setGroupFootersVisible(down);
    } else if (name == QLatin1String("AGFilitre")) {
        DBG->setFilterBoxMode(down ? StdGridView::FilterBoxMode::Always
                                   : StdGridView::FilterBoxMode::WhenSet);
    }
}

// ---------------------------------------------------------------------------------------
// Creation

void TFStdDev::FormCreate() {
    // The generic name is replaced before anything reads objectName(), since the date defaults,
    // the layout file and the FORMLAR row depend on it. ReadFormValues runs before SetupDesigner
    // and BuildTabs, which use the DesignActive and tab settings it fills. The check-box filter is
    // installed after the base FormCreate.
    AttachActionShortcuts();
    setActivePage(0);
    // Only while the name is still the generic one (ignoring case) and GenericFormName is set.
    if (objectName().toUpper() == QLatin1String("FSTDDEV") && !GenericFormName.isEmpty())
        setObjectName(GenericFormName);
    UpgradeFormlarTable();
    SetupDateBarAndPaths();
    ReadFormValues();
    WireDetail();
    SetupDesigner();
    BuildTabs();
    // Labels and static texts take the caption editor on double-click (the base form); check
    // boxes take it on a press with exactly Shift and Ctrl held.
    TFormML::FormCreate();
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->installEventFilter(this);
}

// Runs once per configuration: with "Formlar Tablosu Yenilendi" at "0", its default, every
// statement runs through ExecOrOpenSqlQuiet and the flag becomes "1". The flag is written only
// after the loop, so a statement that raises leaves it at "0" and all of them run again next time.
// Nothing happens without FSDM.
void TFStdDev::UpgradeFormlarTable() {
    if (!FSDM) return;
    const QString section = QStringLiteral("Guncelleme"), key = QStringLiteral("Formlar Tablosu Yenilendi");
    if (ReadConfig(section, key, QStringLiteral("0")) != QLatin1String("0")) return;
    const char* const statements[] = {
        "ALTER TABLE FORMLAR ADD WIDTH  Integer",
        "ALTER TABLE FORMLAR ADD HEIGHT Integer",
        "ALTER TABLE FORMLAR ADD TASARIMAKTIF Integer",
        "ALTER TABLE FORMLAR ADD KAYITSAYFASIAKTIF Integer",
        "UPDATE FORMLAR SET TASARIMAKTIF=1 WHERE TASARIMAKTIF IS NULL",
        // Changing the type in place keeps every stored value; a value that does not fit makes
        // the statement fail, and the column stays as it was.
        "ALTER TABLE FORMLAR ALTER COLUMN EFILTER nvarchar(150) NULL",
        "ALTER TABLE FORMLAR ADD   DETAYTABLO [nvarchar] (30)  NULL ",
        "ALTER TABLE FORMLAR ADD   DETAYKEY [nvarchar] (30)  NULL ",
        "ALTER TABLE FORMLAR ADD   MASTERKEY [nvarchar] (30)  NULL ",
        "ALTER TABLE FORMLAR ADD FSCRIPT [ntext] NULL ",
        "ALTER TABLE FORMLAR ADD SCRIPTEVENTS [ntext] NULL ",
    };
    for (const char* sql : statements)
        ExecOrOpenSqlQuiet(QString::fromLatin1(sql));
    WriteConfig(section, key, QStringLiteral("1"));
}

// SDTP1's Tag picks the start dates: tag 1 (set in createBars), or a form named FKASA, FBANKA,
// FGELGID or FCARI, gives today for both. Tag 2 gives the current month, tag 3 the current year,
// and anything else no dates.
void TFStdDev::SetupDateBarAndPaths() {
    // Date defaults.
    const QDate today = ClockToday();
    const int tag = SDTP1->property("Tag").toInt();
    const QString upper = objectName().toUpper();
    const bool todayNames = upper == QLatin1String("FKASA") || upper == QLatin1String("FBANKA") ||
                            upper == QLatin1String("FGELGID") || upper == QLatin1String("FCARI");
    if (tag == 1 || todayNames)
        setDates(today, today);
    else if (tag == 2)
        setDates(FirstDayOfMonth(today), LastDayOfMonth(today));
    else if (tag == 3)
        setDates(FirstDayOfYear(today), LastDayOfYear(today));
    else
        setDates(QDate(), QDate());

    TDataSet* list = listData();
    // A separate list data set takes tDBG's connection when tDBG has one.
    if (list && list != tDBG && tDBG->Connection()) list->setConnection(tDBG->Connection());
    // m_hookedList tells the destructor which data set to unhook.
    m_hookedList = list;
    // A cancel handler is installed only where none is set, and m_ownCancel marks it as this
    // form's.
    if (list && !list->AfterCancel) {
        m_ownCancel = true;
        list->AfterCancel = [this](TDataSet*) { DoAfterCancel(); };
    }
    // The script's record routines: an error is shown once, here, and goes no further, so a
    // script never stops a post or a delete.
    auto hook = [this](const char* routine) {
        // The designer link and the routine are looked up anew each time the event fires.
        return [this, routine](TDataSet*) {
            FormDesignerLink* link = CurrentFormDesignerLink();
            if (!link || !link->hasScriptRoutine(this, QLatin1String(routine))) return;
            try {
                link->runScriptRoutine(this, QLatin1String(routine));
            } catch (...) {
                HandleException(std::current_exception());
            }
        };
    };
    // A form that sets its own record handler keeps it: it runs first, then the script's.
    auto attach = [&hook](TDataSet::DataSetEvent& slot, const char* routine) {
        TDataSet::DataSetEvent script = hook(routine);
        if (!slot) {
            slot = std::move(script);
            return;
        }
        // The existing handler is copied into the combined one, so overwriting the slot keeps it.
        slot = [own = slot, script](TDataSet* ds) {
            own(ds);
            script(ds);
        };
    };
    attach(tDBG->BeforePost, "onRecordBeforePost");
    attach(tDBG->AfterPost, "onRecordAfterPost");
    attach(tDBG->BeforeDelete, "onRecordBeforeDelete");
    attach(tDBG->AfterDelete, "onRecordAfterDelete");
    // RecordNoShow waits until the grid has a model; ListAfterScroll runs on every scroll.
    if (list && !list->AfterScroll) {
        m_ownScroll = true;
        list->AfterScroll = [this](TDataSet*) {
            RunGuarded([this] {
                if (DBG && DBG->dataSetModel()) RecordNoShow();
                ListAfterScroll();
            });
        };
    }

    // The layout file: per user when the settings say so; the user code is one plain
    // component of the path.
    QString folder = AppFolder(QStringLiteral("Tnm"));
    // The setting defaults to "1", so layouts are per user unless it says otherwise, and the user
    // folder is created when missing. A code that is empty after cleaning keeps the shared folder.
    // User "ali" on form "FCari" gives the Tnm folder plus "ali/FCari2.tnm".
    if (ReadConfig(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                   QStringLiteral("1")) == QLatin1String("1")) {
        const QString user = SafeFileNameComponent(FSDM ? FSDM->UserCode : QString());
        if (!user.isEmpty()) {
            folder += user + u'/';
            QDir().mkpath(folder);
        }
    }
    TnmFile = folder + objectName() + QStringLiteral("2.tnm");
    // Tab and date filter texts start empty.
    TabFilterSql.clear();
    DateFilterSql.clear();
}

// Empty when there is no active FORMLAR row, the column is missing or its value is null.
QString TFStdDev::formlarText(const char* column) const {
    if (!FormRow || !FormRow->Active()) return QString();
    TField* f = FormRow->FindField(QLatin1String(column));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// If the table cannot be read the form keeps its defaults. A missing row is inserted from the
// current window, grids and list settings, then read again; if it is still not found nothing is
// applied. A found row becomes the form's child and replaces the previous FormRow.
void TFStdDev::ReadFormValues() {
    if (!FSDM) return;
    const QString name = objectName();
    const QString select = "SELECT * FROM FORMLAR WHERE FORMADI=" + QuoteSql(name);
    TDDSet* row = nullptr;
    bool found = OpenNewDataSet(row, select);
    std::unique_ptr<TDDSet> owned(row);
    if (!row->Active()) return; // the table cannot be read: the form keeps its own defaults
    if (!found) {
        TDDSet* list = ListDataSet();
        // Texts are cut to their columns, so a long caption cannot make the INSERT fail.
        const QString caption = QuoteSql(windowTitle().left(50));
        // Cut lengths: 50 for caption and table, 150 for the filter, 100 for the columns, 15 for
        // the order and the date field. WSTATE is 2 for a maximized window, else 1, and LGIRIS and
        // DGIRIS take the grids' current editing flags.
        const QString sql =
            "INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, "
            "DBASLIK, "
            "LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES (" +
            QuoteSql(name) + ",1," + caption + "," + (windowState() & Qt::WindowMaximized ? "2" : "1") + "," +
            ListFilterSql::RowLimit(StdRecordCount, false) + "," + caption + "," + caption + "," + caption +
            "," + (DBG->Editing() ? "1" : "0") + "," + (DBD->Editing() ? "1" : "0") + "," +
            QuoteSql(list ? list->eTableName.left(50) : QString()) + "," +
            QuoteSql(list ? list->eFilter.left(150) : QString()) + "," +
            QuoteSql(list ? list->eColumns.left(100) : QString()) + "," +
            QuoteSql(list ? list->eOrder.left(15) : QString()) + "," + FloatToSqlText(width()) + "," +
            FloatToSqlText(height()) + "," + QuoteSql(PStdT->windowTitle().left(15)) + ")";
        ExecOrOpenSql(sql);
        // The first data set is freed before the second query fills row.
        owned.reset();
        row = nullptr;
        found = OpenNewDataSet(row, select);
        owned.reset(row);
        if (!found) return;
    }
    // Ownership moves from the unique_ptr to the form as its QObject child.
    owned.release()->setParent(this);
    if (FormRow) delete FormRow.data();
    FormRow = row;
    readFormValuesFromRow();
}

void TFStdDev::readFormValuesFromRow() {
    // Trims and converts, so a missing or non-numeric value reads as 0.
    auto number = [this](const char* column) { return formlarText(column).trimmed().toInt(); };
    RecordPageActive = number("KAYITSAYFASIAKTIF") == 1;
    DetailTable = formlarText("DETAYTABLO");
    DetailKey = formlarText("DETAYKEY");
    MasterKey = formlarText("MASTERKEY");
    const QString design = formlarText("TASARIMAKTIF").trimmed();
    // An empty TASARIMAKTIF counts as design active, like "1".
    DesignActive = design.isEmpty() || design == QLatin1String("1");

    // Window.
    if (number("WSTATE") == 2) {
        // WSTATE 2 maximizes. Otherwise a stored width or height is used only above 100 pixels,
        // each on its own.
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        const int w = number("WIDTH"), h = number("HEIGHT");
        if (w > 100) resize(w, height());
        if (h > 100) resize(width(), h);
        QWidget* main = MainForm();
        // With the setting at "1" the window covers the main form's image, 45 pixels lower. With
        // an ST widget it starts 25 below that widget and grows by 90.
        if (main &&
            ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Ana Ekranda Formlar Resim Buyuklugunde"),
                       QStringLiteral("0")) == QLatin1String("1"))
            if (auto* image = main->findChild<QWidget*>(QStringLiteral("MainImage"))) {
                setGeometry(image->x(), image->y() + 45, image->width(), image->height());
                if (auto* st = main->findChild<QWidget*>(QStringLiteral("ST")))
                    setGeometry(x(), st->y() + 25, width(), height() + 90);
            }
    }

    // Captions.
    const QString l = formlarText("LBASLIK"), k = formlarText("KBASLIK"), d = formlarText("DBASLIK");
    ListCaption = Translate(l);
    // A record or detail caption equal to the list caption reuses the translated list caption.
    RecordCaption = k == l ? ListCaption : Translate(k);
    DetailCaption = d == l ? ListCaption : Translate(d);

    MaxRecords = formlarText("MAXKAYIT");
    // LGIRIS and DGIRIS at 1 allow both editing and inserting in the list and detail grids.
    const bool listInput = number("LGIRIS") == 1, detailInput = number("DGIRIS") == 1;
    DBG->setEditing(listInput);
    DBG->setInserting(listInput);
    DBD->setEditing(detailInput);
    DBD->setInserting(detailInput);

    // The date bar: a caption naming a field of the list becomes the date field.
    QString dateField = formlarText("TARIHALANI");
    const QString barCaption = PStdT->windowTitle();
    // Without a stored date field, a bar caption naming a list field becomes the date field and is
    // written back to FORMLAR, cut to 15 characters. For a list with default fields and a plain
    // table name, a column of that table also counts. A failed column query counts as no match.
    if (dateField.isEmpty() && !barCaption.isEmpty()) {
        TDDSet* list = ListDataSet();
        bool isField = list && list->FindField(barCaption);
        if (!isField && list && list->DefaultFields() && IsSafeIdentifier(list->eTableName) && mainDb()) {
            try {
                const DbResult cols = mainDb()->Query(DialectFor(*mainDb()).columnsSql(list->eTableName));
                for (qsizetype r = 0; r < cols.rowCount() && !isField; ++r)
                    isField = cols.value(r, 0).toString().compare(barCaption, Qt::CaseInsensitive) == 0;
            } catch (const std::exception&) {
            }
        }
        if (isField) {
            ExecOrOpenSql("UPDATE FORMLAR SET TARIHALANI=" + QuoteSql(barCaption.left(15)) +
                          " WHERE FORMADI=" + QuoteSql(objectName()));
            dateField = barCaption;
        }
    }
    DateField = dateField;
    // The date bar shows only with a date field.
    DateBarOn = !DateField.isEmpty();
    PStdT->setVisible(DateBarOn);

    TabField = formlarText("TABALAN");
    TabWidth = number("TABGENISLIK");
    TabSql = formlarText("TABSQL");
    TabList = formlarText("TABS");
    // The Required flag of every list field is set from this comma list below, so unnamed fields
    // lose it; this happens only when the list is open.
    RequiredFields = formlarText("ZORUNLUALAN");

    // Caption overrides: "name=caption;" pieces; names without a component are skipped.
    for (const auto& [component, caption] : ParseLabelEntries(formlarText("ETIKETLER")))
        if (QObject* o = findByNameCi(this, component)) SetComponentCaption(o, caption);

    // Required fields: whole names of the list only.
    if (TDataSet* list = listData(); list && list->Active())
        for (int i = 0; i < list->FieldCount(); ++i)
            list->Fields(i)->Required = listsName(RequiredFields, list->Fields(i)->FieldName);
}

// Skipped when the "Form Tasarimi Aktif" setting is "0" or FORMLAR turns design off; Panel3 is the
// root handed to the designer.
void TFStdDev::SetupDesigner() {
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
            QLatin1String("0") ||
        !DesignActive)
        return;
    if (FormDesignerLink* link = CurrentFormDesignerLink()) link->setupDesigner(this, Panel3);
}

bool TFStdDev::hasScriptRoutine(const QString& routine) const {
    FormDesignerLink* link = CurrentFormDesignerLink();
    // const_cast only because the link takes a non-const form.
    return link && link->hasScriptRoutine(const_cast<TFStdDev*>(this), routine);
}

// An absent routine does nothing; errors from a present one go through RunGuarded.
void TFStdDev::RunScriptEvent(const QString& routine) {
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link || !link->hasScriptRoutine(this, routine)) return;
    RunGuarded([&] { link->runScriptRoutine(this, routine); });
}

// Signals are blocked, so TabGChange does not run while tabs change. The bar stays hidden without
// TabField, when ReadStatement returns a non-empty answer for TabSql, or when the query yields no
// rows. After the "&0 HEPSI" tab, rows add "&1 A", "&2 B" from their first column, the ampersand
// giving an Alt+digit shortcut. TabList lines are added as they are.
void TFStdDev::BuildTabs() {
    QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    if (TabWidth > 0) TabG->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(TabWidth));
    TabG->hide();
    if (TabField.isEmpty()) return;
    if (!TabSql.isEmpty()) {
        // The stored text shows rows: one statement that only reads, as the record form's tabs.
        if (!TypedSqlCheck::ReadStatement(TabSql, DialectOf(listData())).isEmpty()) {
            ShowWarning(
                TranslatedText(Translate(QStringLiteral("Tab SQL i tek bir SELECT olmalıdır : ")) + TabSql));
            return;
        }
        TDDSet* rows = nullptr;
        const bool any = OpenNewDataSet(rows, TabSql);
        std::unique_ptr<TDDSet> owned(rows);
        if (!any) return;
        TabG->addTab(QStringLiteral("&0 HEPSI"));
        int n = 1;
        for (rows->First(); !rows->Eof(); rows->Next())
            TabG->addTab("&" + QString::number(n++) + " " + rows->Fields(0)->AsString());
        TabG->setFixedHeight(24);
        TabG->show();
    } else if (!TabList.isEmpty()) {
        TabG->addTab(QStringLiteral("&0 HEPSI"));
        for (const QString& line : ClipboardRows::SplitLines(TabList))
            TabG->addTab(line);
        TabG->show();
    }
    TabG->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------------------
// Showing and closing

void TFStdDev::replaceGridTexts() {
    // Only existing grids get these texts; FormShow calls this only when ForeignLanguage is off.
    for (StdGridView* v : {DBG.data(), RDBD.data(), DBD.data()}) {
        if (!v) continue;
        v->setText(StdGridView::GroupByBoxText, QStringLiteral("Gruplama Alanı"));
        v->setText(StdGridView::ApplyFilterText, QStringLiteral("Filtreyi Uygula"));
        v->setText(StdGridView::FilterEmptyText, QStringLiteral("Filter Boş"));
        v->setText(StdGridView::BandsCustomizeText,
                   QStringLiteral("Kolonları Açıp Kapamak İçin Buraya Tıklayın"));
    }
}

// The before-show script runs first, and the guard restores the cursor on any exit. The list data
// opens before its column layout is read. Rights are applied before translation and the user
// menus, and the after-show script runs last.
void TFStdDev::FormShow() {
    ReportFolder = RprTsrFolder() + objectName() + u'/';
    if (!ForeignLanguage) replaceGridTexts();
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    if (!BESubeler->isHidden()) BESubeler->setText(UserBranches);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("BESubelerLabel")))
        label->setVisible(!BESubeler->isHidden());
    PC->tabBar()->hide();
    OpenListData();
    AlanlariOku();
    FocusStartPage();
    RecordSelected = false;
    PrunePages();
    ShowPageCaption();
    ApplyRights(FSDM ? FSDM->RightsCode : QString(), RightsKeyOf(this), StdMenu);
    TranslateForm(this, LanguageCode);
    RegisterFormCaption();
    if (FSDM) FSDM->BuildUserMenus(this);
    updateActions();
    RunScriptEvent(QStringLiteral("onFormAfterShow"));
}

// Page 0 focuses the list grid and, when it has rows, its first row in the first visible column;
// an error is shown, not raised. Page 1 focuses the widget after TSR in the focus chain only when
// it lies inside TSR.
void TFStdDev::FocusStartPage() {
    setActivePage(OpenPage);
    if (OpenPage == 0) {
        try {
            DBG->setFocus();
            if (DBG->dataSetModel() && DBG->dataSetModel()->rowCount() > 0) {
                const QList<StdGridColumn*> shown = DBG->visibleColumns();
                DBG->focusRecord(0, shown.value(0));
            }
        } catch (const std::exception& e) {
            Ui().showMessage("SetFocus Hata : " + ExceptionMessage(e));
        }
    } else if (OpenPage == 1 && TSR) {
        if (QWidget* next = TSR->nextInFocusChain(); next && TSR->isAncestorOf(next)) next->setFocus();
    }
}

// The detail page goes when no detail table is set and the detail grid has no data source. The
// record page goes only when FORMLAR leaves it inactive, TSR holds nothing but Panel3, and Panel3
// nothing but its grid, subtotal box and Panel5.
void TFStdDev::PrunePages() {
    if (DetailTable.isEmpty() && DBD && !DBD->DataSource() && TSD) {
        PC->removeTab(PC->indexOf(TSD));
        delete TSD.data();
    }
    if (!RecordPageActive && TSR && Panel3) {
        const QList<QWidget*> own = {cxStdRGrid.data(), PAltToplam, Panel5};
        bool onlyOwn = true;
        for (QWidget* w : Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!own.contains(w)) onlyOwn = false;
        bool onlyPanel = true;
        for (QWidget* w : TSR->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != Panel3) onlyPanel = false;
        if (onlyOwn && onlyPanel) {
            // No record controls: the list grid edits the records itself.
            PC->removeTab(PC->indexOf(TSR));
            delete TSR.data();
        }
    }
    // The record grid shows only when it has a data source.
    if (TSR && cxStdRGrid) cxStdRGrid->setVisible(RDBD && RDBD->DataSource());
}

// Page 1 takes the caption with fields only when a record caption is set and turns on dsDBG's
// AutoEdit. Page 2 always takes it and then runs ADetay, which moves to the detail page.
void TFStdDev::ShowPageCaption() {
    setActivePage(OpenPage);
    if (OpenPage == 0) {
        if (!ListCaption.isEmpty()) mnuFormCaption->setText(ListCaption);
    } else if (OpenPage == 1) {
        if (!RecordCaption.isEmpty()) mnuFormCaption->setText(CaptionWithFields());
    } else if (OpenPage == 2) {
        mnuFormCaption->setText(CaptionWithFields());
    }
    if (OpenPage == 2) action(QStringLiteral("ADetay"))->trigger();
    if (OpenPage == 1) dsDBG->AutoEdit = true;
}

// ---------------------------------------------------------------------------------------
// Closing and window events

void TFStdDev::FormClose() {
    // A refused close sets caNone, keeping the form open and skipping the close script. Pending
    // list edits are posted only when dsDBG and the grid's data source are both out of browse
    // state. CloseDataAndRelease receives the step that closes the list.
    if (!FormCloseQuery()) {
        CloseAction = caNone;
        return;
    }
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    TDataSet* list = listData();
    if (list && list->Active() && dsDBG->State() != dsBrowse && DBG->DataSource() &&
        DBG->DataSource()->State() != dsBrowse)
        PostListAtClose(list);
    CloseDataAndRelease([list] {
        if (list) list->Close();
    });
}

// Keypad state is ignored, and exactly Ctrl and Alt must be held, so Ctrl+Alt+Shift+L does
// nothing.
void TFStdDev::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    // The form's own keys; no rights shortcut here. Ctrl+Alt+L is the translation table.
    if (key == Qt::Key_L && (shift & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::AltModifier))
        action(QStringLiteral("ADilTablo"))->trigger();
}

// On a 900-pixel form the caption takes at most 640 pixels; below 260 the limit is 0.
void TFStdDev::resizeEvent(QResizeEvent* e) {
    StdDataForm::resizeEvent(e);
    // The caption takes the width the bar's buttons leave, up to the form's width less 260.
    if (mnuFormCaption) mnuFormCaption->setMaximumWidth(std::max(0, width() - 260));
}

// A press with exactly Shift and Ctrl on a check box inside this form opens the caption editor and
// is consumed, so the box receives no press. Everything else goes to the base filter.
bool TFStdDev::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QCheckBox*>(watched) &&
        isAncestorOf(static_cast<QWidget*>(watched))) {
        auto* m = static_cast<QMouseEvent*>(event);
        if ((m->modifiers() & ~Qt::KeypadModifier) == (Qt::ShiftModifier | Qt::ControlModifier)) {
            Label20DblClick(watched);
            return true;
        }
    }
    return StdDataForm::eventFilter(watched, event);
}
