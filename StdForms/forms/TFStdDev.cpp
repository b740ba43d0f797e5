/*
 * Builds and runs the standard list, record and detail form: actions, toolbars, pages and grids
 * are created in code; per-form settings come from the FORMLAR table; the list dataset is opened
 * and filtered; and the record actions add, edit, clone, delete, save and navigate.
 * buildComponents creates the widgets and connects every handler, and FormCreate and then FormShow
 * rely on those widgets. FormCreate renames the form, upgrades FORMLAR, sets the date defaults and
 * dataset hooks, reads the form's row, starts the designer and builds the filter tabs. FormShow
 * opens the list, loads the column layouts, removes empty pages and applies rights and language.
 * RefreshList joins the grid filter row (GridFilterSql), the date bar (DateFilterSql) and the tab
 * bar (TabFilterSql) with the branch rule into the list's query. GrantedRights and the
 * kActionRules table decide which record actions are enabled, and SaveAndStay decides whether a
 * save leaves the page.
 */
#include "TFStdDev.h"

#include "AppFolders.h"
#include "ClearableDateEdit.h"
#include "ClipboardRows.h"
#include "Clock.h"
#include "DataAwareEditor.h"
#include "DataModuleStyles.h"
#include "DataSetModel.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FormDesignerLink.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridFilterList.h"
#include "GridFilterRow.h"
#include "IniFile.h"
#include "LabelCaptions.h"
#include "ListFilterSql.h"
#include "ListFormOutput.h"
#include "ProgramDate.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StatusText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFLCSecim.h"
#include "TFMenuDesigner.h"
#include "TFSDM.h"
#include "TField.h"
#include "TFieldLink.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "UiServices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A user code as one component of a file name: no separators, no way up or out.
QString SafeFileNameComponent(const QString& text) {
    // Each character that is not a letter, digit, underscore, hyphen, space or dot becomes an
    // underscore, so "u1/../x" gives "u1_.._x" and no path separator can survive.
    QString out;
    for (QChar c : text)
        out += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u' ' || c == u'.' ? c : QChar(u'_');
    // Leading dots are replaced one at a time, so ".." becomes "__" instead of a step up to the
    // parent folder.
    while (out.startsWith(u'.'))
        out[0] = u'_';
    // An empty or all-space code comes back empty, and SetupDateBarAndPaths then keeps the shared
    // layout folder.
    return out.trimmed();
}

// Whole names of a comma list, compared as field names are.
bool listsName(const QString& list, const QString& name) {
    // Each comma piece is trimmed and compared case-insensitively as a whole, so "KOD, Ad" lists
    // "ad" but "KODX" does not list "KOD"; an empty piece matches only an empty name.
    for (const QString& n : list.split(u','))
        if (n.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TMorvaneDB* mainDb() {
    // Null when the data module does not exist; readFormValuesFromRow and OpenListData test for
    // that before they use it.
    return FSDM ? FSDM->DB : nullptr;
}

// Either the database error type reports a connection error, or the message text contains one of
// the two fixed substrings; OpenListData makes its single reconnect attempt only in that case.
bool isConnectionFailure(const std::exception& e) {
    if (auto* db = dynamic_cast<const EDatabaseError*>(&e); db && db->isConnectionError()) return true;
    const QString m = ExceptionMessage(e);
    return m.contains(QLatin1String("Bağlantı ")) || m.contains(QLatin1String("Connection"));
}

// Searches every descendant, not just direct children, and returns the first match in findChildren
// order; an empty name returns null so that unnamed objects are never matched.
QObject* findByNameCi(QObject* root, const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (QObject* o : root->findChildren<QObject*>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

// The colour is always applied; the font is taken only when some of its properties were set
// explicitly, and HasFont tells the grid to use it.
void applyStyle(StdGridColumn* column, const TcxStyle& style) {
    column->Color = style.Color;
    // Only a font some setting chose: the styles are made before the application, when a
    // default font is not the application's.
    if (style.Font.resolveMask() != 0) {
        column->Font = style.Font;
        column->HasFont = true;
    }
}

} // namespace

// Only the name, title and size are set here; the widgets come from buildComponents, which must
// run before FormCreate.
TFStdDev::TFStdDev(QWidget* parent) : StdDataForm(parent) {
    setObjectName(QStringLiteral("FStdDev"));
    setWindowTitle(QStringLiteral("Standart Liste"));
    resize(900, 600);
}

// Datasets can outlive the form, so their callbacks are cleared as well as the signal links.
TFStdDev::~TFStdDev() {
    // The children go after this body: none of their signals may reach the form's handlers.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    if (m_actionsList) disconnect(m_actionsList, nullptr, this, nullptr);
    // Only the scroll and cancel callbacks that SetupDateBarAndPaths installed itself, as recorded
    // in m_ownScroll and m_ownCancel, are removed; a handler another owner set is left alone.
    if (m_hookedList) {
        if (m_ownScroll) m_hookedList->AfterScroll = nullptr;
        if (m_ownCancel) m_hookedList->AfterCancel = nullptr;
    }
    // All four record callbacks of tDBG are reset, whether or not this form installed them.
    tDBG->BeforePost = tDBG->AfterPost = tDBG->BeforeDelete = tDBG->AfterDelete = nullptr;
    // m_focusLink is the application-wide focusChanged connection made in bindDetailHandlers; it
    // would otherwise keep calling into a destroyed form.
    disconnect(m_focusLink);
}

// Sentinel for "no date": the date edits use it as their minimum, and their special value text
// shows that minimum as a blank.
QDate TFStdDev::emptyDate() {
    return QDate(1899, 12, 30);
}

QDate TFStdDev::firstDate() const {
    // Returns an invalid QDate when the edit is missing or shows the sentinel, so callers use
    // isValid to mean "a date was entered".
    return SDTP1 && SDTP1->date() != emptyDate() ? SDTP1->date() : QDate();
}

QDate TFStdDev::secondDate() const {
    return SDTP2 && SDTP2->date() != emptyDate() ? SDTP2->date() : QDate();
}

// Signals are blocked, so SDTP1Change does not run while both dates are set together; an invalid
// date is stored as the blank sentinel.
void TFStdDev::setDates(const QDate& first, const QDate& second) {
    QSignalBlocker b1(SDTP1), b2(SDTP2);
    SDTP1->setDate(first.isValid() ? first : emptyDate());
    SDTP2->setDate(second.isValid() ? second : emptyDate());
}

// ---------------------------------------------------------------------------------------
// Components

QAction* TFStdDev::addAction(const QString& name, const QString& caption, const QKeySequence& key) {
    // The action is parented to StdActList, so buildComponents creates that object before
    // createActions runs.
    auto* a = new QAction(caption, StdActList);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // With this context a shortcut fires only while the focus is inside this form, so two open
        // forms do not both react to one key.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Adding the action to the form is what makes its shortcut active; m_actions is the separate
    // list that action() searches.
    QWidget::addAction(a);
    m_actions << a;
    return a;
}

// Linear, case-sensitive search of m_actions; returns null for a name that was never created,
// including the bar-only actions btnKaydetYeni and btnFormKapat.
QAction* TFStdDev::action(const QString& name) const {
    for (QAction* a : m_actions)
        if (a->objectName() == name) return a;
    return nullptr;
}

// Names come out in creation order, which is the order of the defs table.
QStringList TFStdDev::actionNames() const {
    QStringList names;
    for (QAction* a : m_actions)
        names << a->objectName();
    return names;
}

void TFStdDev::createActions() {
    struct Def {
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    // Each row gives the object name that handlers, rules and bars look the action up by, the
    // shown caption and an optional shortcut.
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
    // Captions are decoded as UTF-8 because the table holds non-ASCII text.
    for (const Def& d : defs)
        addAction(QLatin1String(d.name), QString::fromUtf8(d.caption), d.key);
    // These five actions keep a checked state; four of them drive applyAppearanceToggle through
    // toggled, while AEkranaSig flips the active view's auto width on each trigger.
    for (const char* toggle : {"AGruplama", "AAltBilgi", "AGrupAltBilgi", "AGFilitre", "AEkranaSig"})
        action(QLatin1String(toggle))->setCheckable(true);
}

// Needs createActions to have run, because every button is placed from an existing action found by
// name.
void TFStdDev::createBars() {
    auto named = [](QObject* o, const char* name) {
        o->setObjectName(QLatin1String(name));
        return o;
    };
    // Every bar is fixed in place and shows text only, so actions without icons still display
    // their captions.
    auto bar = [&](const char* name, const char* title) {
        auto* b = new QToolBar(QString::fromUtf8(title), this);
        named(b, name);
        b->setMovable(false);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    // Names the tool button created for the action, so that name lookups such as the ETIKETLER
    // caption overrides can find it.
    auto button = [](QToolBar* b, QAction* a, const char* name) {
        b->addAction(a);
        if (QWidget* w = b->widgetForAction(a)) w->setObjectName(QLatin1String(name));
    };

    // "Form Baslik": rights, record history, the caption, the branch box, the SQL button.
    BMBarCaption = bar("BMBarCaption", "Form Baslik");
    button(BMBarCaption, action(QStringLiteral("AYetkiler2")), "BBYetki");
    button(BMBarCaption, action(QStringLiteral("AKayitGecmisi2")), "BBKayitGecmisi");
    // The caption label shows the list, record or detail caption, and each page change rewrites
    // it.
    mnuFormCaption = new QLabel(BMBarCaption);
    mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    QFont captionFont = mnuFormCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    mnuFormCaption->setFont(captionFont);
    mnuFormCaption->setContentsMargins(8, 0, 8, 0);
    // The label takes the spare width of the bar, and resizeEvent caps how wide it may grow.
    mnuFormCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BMBarCaption->addWidget(mnuFormCaption);
    auto* branchBox = new QWidget(BMBarCaption);
    branchBox->setObjectName(QStringLiteral("BESubelerBox"));
    auto* branchRow = new QHBoxLayout(branchBox);
    branchRow->setContentsMargins(4, 0, 4, 0);
    auto* branchLabel = new QLabel(QStringLiteral("Sube :"), branchBox);
    branchLabel->setObjectName(QStringLiteral("BESubelerLabel"));
    BESubeler = new QLineEdit(branchBox);
    BESubeler->setObjectName(QStringLiteral("BESubeler"));
    BESubeler->setReadOnly(true); // codes come from the branch picker only
    BESubeler->setMinimumWidth(120);
    // The trailing icon is the only way to change the branch codes, because the line edit itself
    // is read-only.
    QAction* pick = BESubeler->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("BESubelerButton"));
    // Every slot in this file goes through RunGuarded, so an exception from a handler takes the
    // same error path.
    connect(pick, &QAction::triggered, this, [this] { RunGuarded([this] { BESubelerButtonClick(); }); });
    branchRow->addWidget(branchLabel);
    branchRow->addWidget(BESubeler);
    // The branch box starts hidden; FormShow fills it only when it is shown, and branchFilter
    // reads it only in that case.
    BESubeler->hide();
    branchLabel->hide();
    BMBarCaption->addWidget(branchBox);
    button(BMBarCaption, action(QStringLiteral("AShowSQL")), "mnuShowSQL");

    // "Standart (Küçük)": the record and output actions and the tools menu.
    BMBarSmlStd = bar("BMBarSmlStd", "Standart (Küçük)");
    for (const char* n : {"AEkle", "AYenile", "ASil", "ASec", "ACogalt", "AKaydet"})
        BMBarSmlStd->addAction(action(QLatin1String(n)));
    // This action is not in m_actions, so action() cannot find it; it is connected directly a few
    // lines below.
    auto* saveNew = new QAction(QStringLiteral("Kaydet Yeni"), BMBarSmlStd);
    saveNew->setObjectName(QStringLiteral("btnKaydetYeni"));
    saveNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    saveNew->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    BMBarSmlStd->addAction(saveNew);
    button(BMBarSmlStd, action(QStringLiteral("AYazdir")), "BBYazdir");
    button(BMBarSmlStd, action(QStringLiteral("AListele")), "mnuSListRecords");
    BMBarSmlStd->addAction(action(QStringLiteral("AFilitre")));
    BMBarSmlStd->addAction(action(QStringLiteral("Kapat")));
    // Like btnKaydetYeni, this action lives only on the bar, and its handler closes the form only
    // from the list page.
    auto* closeForm = new QAction(QStringLiteral("Form Kapat"), BMBarSmlStd);
    closeForm->setObjectName(QStringLiteral("btnFormKapat"));
    closeForm->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    closeForm->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    BMBarSmlStd->addAction(closeForm);
    connect(closeForm, &QAction::triggered, this, [this] { RunGuarded([this] { btnFormKapatClick(); }); });
    connect(saveNew, &QAction::triggered, this, [this] { RunGuarded([this] { btnKaydetYeniClick(); }); });
    // The menu reuses the same QAction objects as the bars, so one setEnabled call changes every
    // place an action appears.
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
    // The paste item is not in m_actions; updateActions enables it through pasteAllowed.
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
    // InstantPopup opens the menu on a plain click, because the button has no action of its own.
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
        // The minimum date and the blank special text together make the sentinel date display as
        // an empty edit.
        auto* e = new ClearableDateEdit(dates);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        e->setMinimumDate(emptyDate());
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDate(emptyDate());
        dateRow->addWidget(l);
        dateRow->addWidget(e);
        return e;
    };
    SDTP1 = dateEdit("SDTP1", "İlk Tarih : ");
    // SetupDateBarAndPaths reads this Tag: 1 defaults both dates to today, 2 to the current month
    // and 3 to the current year.
    SDTP1->setProperty("Tag", 1);
    SDTP2 = dateEdit("SDTP2", "Son Tarih : ");
    PStdT->addWidget(dates);
    button(PStdT, action(QStringLiteral("AFilitre")), "BBFilitre");
    // The bar stays hidden until readFormValuesFromRow finds a date field, and PCChange shows it
    // again on the detail page.
    PStdT->hide();

    // "Gezgin": navigation, the counter and the appearance switches.
    BMBarDBNav = bar("BMBarDBNav", "Gezgin");
    for (const char* n : {"AIlkKayit", "AOnceki"})
        BMBarDBNav->addAction(action(QLatin1String(n)));
    // RecordNoShow keeps this counter in the form "record / total".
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

// createPages runs first because the layout below uses PC, TSG, Panel3 and TSD; the actions need
// StdActList, and the bars need the actions.
void TFStdDev::buildComponents() {
    createPages();
    StdActList = new QObject(this);
    StdActList->setObjectName(QStringLiteral("StdActList"));
    BM = new QObject(this);
    BM->setObjectName(QStringLiteral("BM"));
    createActions();
    createBars();

    // Widgets are stacked top to bottom: caption bar, record bar, date bar, pages (which take the
    // stretch), navigator and status bar.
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
    // The status bar starts hidden; its first panel still receives the dataset state text from
    // dsDBGStateChange.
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
    // The logo label is hidden and gets no content here.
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
    // Handlers are bound after the grids are configured, so the setup calls above do not trigger
    // them.
    bindHandlers();
    bindDetailHandlers();
    // AYazdir, AListele, the exports and record history get no handler in bindHandlers; the
    // Execute wrappers at the end of this file forward them to Output.
    Output = new ListFormOutput(this); // also the print link dxStdCPLink1
    Output->bindActions();
}

void TFStdDev::bindHandlers() {
    // Turns a member function pointer into a slot that calls it inside RunGuarded.
    auto guarded = [this](auto f) { return [this, f] { RunGuarded([this, f] { (this->*f)(); }); }; };
    // This is the one grid signal that is not guarded, so the EAbort or rethrow from
    // DBGFilterChanging reaches the grid, which then keeps its old filter.
    connect(DBG, &StdGridView::filterChanging, this,
            [this](const GridFilterList& filter, const QString& text, bool active) {
                // Raised errors travel back to the grid, which keeps its previous filter.
                DBGFilterChanging(filter, text, active);
            });
    connect(DBG, &StdGridView::sortingChanged, this, guarded(&TFStdDev::DBGSortingChanged));
    connect(DBG, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    connect(DBD, &StdGridView::focusedRowChanged, this, [this] { RunGuarded([this] { RecordNoShow(); }); });
    // A double-click edits only when AYenile is enabled, so it follows the same rights and rule as
    // the edit button.
    connect(DBG, &StdGridView::cellDoubleClicked, this, [this] {
        RunGuarded([this] {
            if (QAction* a = action(QStringLiteral("AYenile")); a && a->isEnabled()) AYenileExecute();
        });
    });
    // The handler takes the editor kind as an int, so the value is converted on the way in and
    // back; the same function serves all three grids.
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
    // A state change of the list's data source refreshes the status text, the counter and the
    // action rules, in that order.
    connect(dsDBG, &TDataSource::StateChange, this, [this] {
        RunGuarded([this] {
            dsDBGStateChange();
            RecordNoShow();
            updateActions();
        });
    });

    // Connects the triggered signal of an action found by name; the callable receives the form, so
    // each entry below stays a one-line forwarder.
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
    // Connected to toggled rather than triggered, so a programmatic setChecked changes the grid
    // just as a click does.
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
    // The click path checks the AKaydet rule first; FormKeyDown, navigate and btnKaydetYeniClick
    // call AKaydetExecute without it.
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
    // The detail page is used only while it still exists; PrunePages deletes it when no detail
    // table is set.
    on("ADetay", [](TFStdDev* s) {
        if (s->TSD) {
            s->PC->setCurrentWidget(s->TSD);
            s->PCChange();
        }
    });
    on("ADgeri", [](TFStdDev* s) { s->ADgeriExecute(); });
}

void TFStdDev::applyAppearanceToggle(const QString& name) {
    // The checked state has already changed when toggled fires, so "down" is the new state.
    const bool down = action(name)->isChecked();
    if (name == QLatin1String("AGruplama")) {
        DBG->setGroupByBoxVisible(down);
        // When grouping is switched off, the grouped columns are shown again before the grouping
        // is cleared; the order keeps the columns from staying hidden.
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
        // Checked shows the filter box always; unchecked shows it only while a filter is set.
        DBG->setFilterBoxMode(down ? StdGridView::FilterBoxMode::Always
                                   : StdGridView::FilterBoxMode::WhenSet);
    }
}

// ---------------------------------------------------------------------------------------
// Creation

void TFStdDev::FormCreate() {
    // The form's name must be settled first, because FORMLAR rows, the layout file name and the
    // date defaults are all keyed by objectName.
    setActivePage(0);
    // A generic form created under the default name takes GenericFormName, so it gets a FORMLAR
    // row and a layout file of its own.
    if (objectName().toUpper() == QLatin1String("FSTDDEV") && !GenericFormName.isEmpty())
        setObjectName(GenericFormName);
    UpgradeFormlarTable();
    SetupDateBarAndPaths();
    ReadFormValues();
    WireDetail();
    SetupDesigner();
    // ReadFormValues must run before SetupDesigner and BuildTabs, which read DesignActive and the
    // tab settings that it fills.
    BuildTabs();
    // Labels and static texts take the caption editor on double-click (the base form); check
    // boxes take it on a press with exactly Shift and Ctrl held.
    TFormML::FormCreate();
    // This runs after SetupDesigner, so check boxes created by the design are filtered too; check
    // boxes added later are not.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->installEventFilter(this);
}

void TFStdDev::UpgradeFormlarTable() {
    // A configuration flag makes the upgrade run once; each statement runs quietly, so a column
    // that already exists does not stop the rest.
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
    // The flag is written after every statement has been tried, whether or not each one succeeded.
    WriteConfig(section, key, QStringLiteral("1"));
}

void TFStdDev::SetupDateBarAndPaths() {
    // Date defaults.
    const QDate today = ClockToday();
    const int tag = SDTP1->property("Tag").toInt();
    const QString upper = objectName().toUpper();
    // Names are compared upper-cased, so a form named "fKasa" also defaults to today.
    const bool todayNames = upper == QLatin1String("FKASA") || upper == QLatin1String("FBANKA") ||
                            upper == QLatin1String("FGELGID") || upper == QLatin1String("FCARI");
    // With no tag and no matching name both dates are blank, so RefreshList builds no date
    // condition.
    if (tag == 1 || todayNames)
        setDates(today, today);
    else if (tag == 2)
        setDates(FirstDayOfMonth(today), LastDayOfMonth(today));
    else if (tag == 3)
        setDates(FirstDayOfYear(today), LastDayOfYear(today));
    else
        setDates(QDate(), QDate());

    TDataSet* list = listData();
    // A list dataset other than tDBG takes tDBG's connection, so both work on the same database
    // session.
    if (list && list != tDBG && tDBG->Connection()) list->setConnection(tDBG->Connection());
    m_hookedList = list;
    // A cancel handler is installed only where none exists, and m_ownCancel lets the destructor
    // remove only its own.
    if (list && !list->AfterCancel) {
        m_ownCancel = true;
        list->AfterCancel = [this](TDataSet*) { DoAfterCancel(); };
    }
    // The script's record routines: an error is shown once, here, and goes no further, so a
    // script never stops a post or a delete.
    auto hook = [this](const char* routine) {
        // The link and the routine are looked up on each event, so a script loaded after creation
        // still runs; each hook is installed only on an empty tDBG slot.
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
    if (!tDBG->BeforePost) tDBG->BeforePost = hook("onRecordBeforePost");
    if (!tDBG->AfterPost) tDBG->AfterPost = hook("onRecordAfterPost");
    if (!tDBG->BeforeDelete) tDBG->BeforeDelete = hook("onRecordBeforeDelete");
    if (!tDBG->AfterDelete) tDBG->AfterDelete = hook("onRecordAfterDelete");
    // After each scroll the counter is refreshed (when the grid has a model), then ListAfterScroll
    // follows the detail page; m_ownScroll marks the handler as this form's.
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
    // The default "1" means layouts are stored per user unless the setting says otherwise.
    if (ReadConfig(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                   QStringLiteral("1")) == QLatin1String("1")) {
        // The user code passes through SafeFileNameComponent, so "u1/../x" becomes the single
        // folder name "u1_.._x".
        const QString user = SafeFileNameComponent(FSDM ? FSDM->UserCode : QString());
        if (!user.isEmpty()) {
            // The per-user subfolder is created on demand, so saving a layout later does not fail
            // for lack of a folder.
            folder += user + u'/';
            QDir().mkpath(folder);
        }
    }
    // The layout file is the folder plus the form name and the suffix 2.tnm; LoadGridLayout,
    // ListeAlanlariniKaydet, AKolonTasSifirlaExecute and AFormSilExecute all use this path.
    TnmFile = folder + objectName() + QStringLiteral("2.tnm");
    // Tab and date conditions start empty, so the first RefreshList uses only what is set at that
    // point.
    TabFilterSql.clear();
    DateFilterSql.clear();
}

QString TFStdDev::formlarText(const char* column) const {
    // Empty for a missing or closed row, an unknown column or NULL, so callers cannot tell an
    // absent value from an empty one.
    if (!FormRow || !FormRow->Active()) return QString();
    TField* f = FormRow->FindField(QLatin1String(column));
    return f && !f->IsNull() ? f->AsString() : QString();
}

void TFStdDev::ReadFormValues() {
    if (!FSDM) return;
    const QString name = objectName();
    // The row is selected by the form's current name; FormCreate has already applied
    // GenericFormName.
    const QString select = "SELECT * FROM FORMLAR WHERE FORMADI=" + QuoteSql(name);
    TDDSet* row = nullptr;
    bool found = OpenNewDataSet(row, select);
    std::unique_ptr<TDDSet> owned(row);
    // A row set that is not active means the table could not be read, and the form keeps the
    // defaults already in its widgets.
    if (!row->Active()) return; // the table cannot be read: the form keeps its own defaults
    // With no row for this form, a default row is inserted from the widgets' current state and
    // then read back, so the first open and every later one read settings the same way.
    if (!found) {
        TDDSet* list = ListDataSet();
        // Texts are cut to their columns, so a long caption cannot make the INSERT fail.
        const QString caption = QuoteSql(windowTitle().left(50));
        // WSTATE is 2 for a maximized window and 1 otherwise; LGIRIS and DGIRIS record the grids'
        // editing flags; the texts are cut to 50, 150, 100 and 15 characters to fit their columns.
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
        // The first, empty result is freed before the select runs again.
        owned.reset();
        row = nullptr;
        found = OpenNewDataSet(row, select);
        owned.reset(row);
        // If the inserted row still cannot be read, the unique_ptr frees the result and the form
        // keeps its defaults.
        if (!found) return;
    }
    // Ownership passes to the form as a child object; the previous FormRow is deleted so repeated
    // reads do not pile up row sets.
    owned.release()->setParent(this);
    if (FormRow) delete FormRow.data();
    FormRow = row;
    readFormValuesFromRow();
}

void TFStdDev::readFormValuesFromRow() {
    // Values that are not numbers, empty or NULL count as 0.
    auto number = [this](const char* column) { return formlarText(column).trimmed().toInt(); };
    RecordPageActive = number("KAYITSAYFASIAKTIF") == 1;
    DetailTable = formlarText("DETAYTABLO");
    DetailKey = formlarText("DETAYKEY");
    MasterKey = formlarText("MASTERKEY");
    const QString design = formlarText("TASARIMAKTIF").trimmed();
    // An empty TASARIMAKTIF counts as active, so a row written before that column existed keeps
    // the designer enabled.
    DesignActive = design.isEmpty() || design == QLatin1String("1");

    // Window.
    if (number("WSTATE") == 2) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        const int w = number("WIDTH"), h = number("HEIGHT");
        if (w > 100) resize(w, height());
        if (h > 100) resize(width(), h);
        QWidget* main = MainForm();
        // With this setting on, the form is placed over the main window's MainImage widget, and
        // shifted again by the ST widget when that exists.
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
    // When the record or detail text equals the list text, the list's translation is reused
    // instead of translating again.
    RecordCaption = k == l ? ListCaption : Translate(k);
    DetailCaption = d == l ? ListCaption : Translate(d);

    MaxRecords = formlarText("MAXKAYIT");
    // Editing and inserting are switched together: 1 allows both on that grid, and any other value
    // allows neither.
    const bool listInput = number("LGIRIS") == 1, detailInput = number("DGIRIS") == 1;
    DBG->setEditing(listInput);
    DBG->setInserting(listInput);
    DBD->setEditing(detailInput);
    DBD->setInserting(detailInput);

    // The date bar: a caption naming a field of the list becomes the date field.
    QString dateField = formlarText("TARIHALANI");
    const QString barCaption = PStdT->windowTitle();
    // With no stored date field, the bar title becomes the date field if it names a field of the
    // list, or a column of its table for lists with default fields and a table name that passes
    // IsSafeIdentifier.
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
            // The found name is written back, cut to 15 characters, so later opens read it
            // directly.
            ExecOrOpenSql("UPDATE FORMLAR SET TARIHALANI=" + QuoteSql(barCaption.left(15)) +
                          " WHERE FORMADI=" + QuoteSql(objectName()));
            dateField = barCaption;
        }
    }
    DateField = dateField;
    // DateBarOn drives the bar's visibility here and in PCChange, and whether RefreshList builds a
    // date condition.
    DateBarOn = !DateField.isEmpty();
    PStdT->setVisible(DateBarOn);

    // The tab settings are only stored here; BuildTabs turns them into tabs.
    TabField = formlarText("TABALAN");
    TabWidth = number("TABGENISLIK");
    TabSql = formlarText("TABSQL");
    TabList = formlarText("TABS");
    RequiredFields = formlarText("ZORUNLUALAN");

    // Caption overrides: "name=caption;" pieces; names without a component are skipped.
    for (const auto& [component, caption] : ParseLabelEntries(formlarText("ETIKETLER")))
        if (QObject* o = findByNameCi(this, component)) SetComponentCaption(o, caption);

    // Required fields: whole names of the list only.
    if (TDataSet* list = listData(); list && list->Active())
        for (int i = 0; i < list->FieldCount(); ++i)
            list->Fields(i)->Required = listsName(RequiredFields, list->Fields(i)->FieldName);
}

void TFStdDev::SetupDesigner() {
    // The designer starts only when both the configuration switch and the form's own TASARIMAKTIF
    // allow it; Panel3 is handed over as the design root.
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
            QLatin1String("0") ||
        !DesignActive)
        return;
    if (FormDesignerLink* link = CurrentFormDesignerLink()) link->setupDesigner(this, Panel3);
}

bool TFStdDev::hasScriptRoutine(const QString& routine) const {
    FormDesignerLink* link = CurrentFormDesignerLink();
    // The link API takes a non-const form, hence the const_cast on an otherwise read-only query.
    return link && link->hasScriptRoutine(const_cast<TFStdDev*>(this), routine);
}

void TFStdDev::RunScriptEvent(const QString& routine) {
    FormDesignerLink* link = CurrentFormDesignerLink();
    // A missing link or routine does nothing; an error raised by the routine goes through
    // RunGuarded, so FormShow and FormClose go on.
    if (!link || !link->hasScriptRoutine(this, routine)) return;
    RunGuarded([&] { link->runScriptRoutine(this, routine); });
}

void TFStdDev::BuildTabs() {
    // Signals stay blocked through the final setCurrentIndex(0), so TabGChange never runs here and
    // TabFilterSql keeps the empty value from SetupDateBarAndPaths.
    QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    // A positive TABGENISLIK gives every tab that fixed width through a style sheet.
    if (TabWidth > 0) TabG->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(TabWidth));
    TabG->hide();
    // Without TABALAN the bar stays hidden and empty, even when tabs are listed.
    if (TabField.isEmpty()) return;
    // SQL tabs take the first column of each row, numbered with an ampersand for an Alt shortcut:
    // rows A and B give a fixed first tab, "&1 A" and "&2 B"; a query with no rows leaves the bar
    // hidden.
    if (!TabSql.isEmpty()) {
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
    // Null views are skipped; the texts are replaced only when the form is not shown in a foreign
    // language (see FormShow).
    for (StdGridView* v : {DBG.data(), RDBD.data(), DBD.data()}) {
        if (!v) continue;
        v->setText(StdGridView::GroupByBoxText, QStringLiteral("Gruplama Alanı"));
        v->setText(StdGridView::ApplyFilterText, QStringLiteral("Filtreyi Uygula"));
        v->setText(StdGridView::FilterEmptyText, QStringLiteral("Filter Boş"));
        v->setText(StdGridView::BandsCustomizeText,
                   QStringLiteral("Kolonları Açıp Kapamak İçin Buraya Tıklayın"));
    }
}

// The steps follow each other: the list opens before its layouts load, pages are pruned after
// that, and rights, translation and menus come before updateActions and the after-show script.
void TFStdDev::FormShow() {
    ReportFolder = RprTsrFolder() + objectName() + u'/';
    if (!ForeignLanguage) replaceGridTexts();
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
    WaitCursor();
    // The guard restores the normal cursor even when a step throws.
    auto cursor = qScopeGuard([] { NormalCursor(); });
    if (!BESubeler->isHidden()) BESubeler->setText(UserBranches);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("BESubelerLabel")))
        label->setVisible(!BESubeler->isHidden());
    // Page tabs are hidden; pages change only through the actions and PCChange.
    PC->tabBar()->hide();
    OpenListData();
    AlanlariOku();
    FocusStartPage();
    RecordSelected = false;
    PrunePages();
    ShowPageCaption();
    ApplyRights(FSDM ? FSDM->RightsCode : QString(), windowTitle(), StdMenu);
    TranslateForm(this, LanguageCode);
    RegisterFormCaption();
    if (FSDM) FSDM->BuildUserMenus(this);
    updateActions();
    RunScriptEvent(QStringLiteral("onFormAfterShow"));
}

// Page 0 focuses the list grid and, when it has rows, row 0 in the first visible column; an error
// is shown as a message instead of stopping the show.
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
        // On the record page the first control in the focus chain that lies inside TSR gets the
        // focus.
        if (QWidget* next = TSR->nextInFocusChain(); next && TSR->isAncestorOf(next)) next->setFocus();
    }
}

void TFStdDev::PrunePages() {
    // The detail page is deleted when there is no detail table and the detail grid has no source;
    // TSD is then null, which later code tests for.
    if (DetailTable.isEmpty() && DBD && !DBD->DataSource() && TSD) {
        PC->removeTab(PC->indexOf(TSD));
        delete TSD.data();
    }
    // The record page is deleted only when Panel3 holds nothing but its own three widgets and TSR
    // holds nothing but Panel3, so a designed record page is kept.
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
    // The record grid is visible only when it has a data source.
    if (TSR && cxStdRGrid) cxStdRGrid->setVisible(RDBD && RDBD->DataSource());
}

void TFStdDev::ShowPageCaption() {
    setActivePage(OpenPage);
    // Page 0 keeps the current caption when ListCaption is empty; page 1 uses the field caption
    // only when a record caption is set.
    if (OpenPage == 0) {
        if (!ListCaption.isEmpty()) mnuFormCaption->setText(ListCaption);
    } else if (OpenPage == 1) {
        if (!RecordCaption.isEmpty()) mnuFormCaption->setText(CaptionWithFields());
    } else if (OpenPage == 2) {
        mnuFormCaption->setText(CaptionWithFields());
    }
    // Opening on page 2 triggers ADetay, so the detail page is selected and its datasets activated
    // by PCChange.
    if (OpenPage == 2) action(QStringLiteral("ADetay"))->trigger();
    // Opening on the record page sets AutoEdit, so typing starts editing without pressing edit
    // first.
    if (OpenPage == 1) dsDBG->AutoEdit = true;
}

void TFStdDev::ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu) {
    // Every right until the rights of the user are read (the rights work narrows them).
    for (bool& r : GrantedRights)
        r = true;
    // Index i of this table is Right(i), the same position GrantedRights and the kActionRules rows
    // use.
    static const char* const actions[8] = {"AEkle",   "AYenile", "ASil",     "ASec",
                                           "ACogalt", "AYazdir", "AListele", "ADetay"};
    if (RightsActive) {
        const RightsRow row = ReadFormRights(rightsCode, caption);
        // Without a row the user level decides; a rights table that cannot be read grants nothing.
        for (int i = 0; i < 8; ++i) {
            // The third argument says whether the row decides; RightsActive off leaves every right
            // granted and the actions' enabled state unchanged.
            const bool on = RightGranted(row, Right(i), row.found || row.failed);
            action(QLatin1String(actions[i]))->setEnabled(on);
            GrantedRights[i] = on;
        }
        if (menu) {
            // The menu row is looked up under the caption with " MENU" appended.
            const RightsRow m = FindRightsRow(rightsCode, caption + " MENU");
            const bool byItem[9] = {m.LISTE,  m.EKLE,   m.YENILE, m.SIL,  m.SEC,
                                    m.COGALT, m.YAZDIR, m.RAPOR,  m.DETAY};
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i < items.size(); ++i)
                items[i]->setEnabled(m.found || m.failed ? (i < 9 ? byItem[i] : m.RAPOR) : UserLevel > 1);
        }
    }
    // Without a record page the list grid itself edits and inserts, so its flags follow AYenile
    // and AEkle and override the FORMLAR values.
    if (!TSR) {
        const bool edit = action(QStringLiteral("AYenile"))->isEnabled();
        const bool add = action(QStringLiteral("AEkle"))->isEnabled();
        DBG->setEditing(edit);
        DBG->setInserting(add);
        dsDBG->AutoEdit = edit;
    }
}

// Rights editor, design, design reset, design record and menu: the tools of the rights
// and design menu.

void TFStdDev::AYetkilerExecute() {
    // The editor form is found by class name and opened filtered to this form's caption and its
    // menu caption.
    if (!SystemPasswordCheck()) return;
    RightsFormCaption = windowTitle();
    const TFormClass editor = FindFormClass(QStringLiteral("TFYetkiTDev"));
    if (editor.isNull()) {
        ShowInfo(Translate(QStringLiteral("Yetki tanımları bu programda henüz yok.")));
        return;
    }
    QPointer<QWidget> form;
    OpenForm(editor, form, 0,
             "(FORM=" + QuoteSql(windowTitle()) + " OR FORM=" + QuoteSql(windowTitle() + " Menu") + ")",
             true);
}

void TFStdDev::AFormDizaynExecute() {
    // The configuration switch being off is a user error thrown to RunGuarded; the form's own flag
    // being off is only an information message.
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
        QLatin1String("0"))
        throw EUserError(Translate(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil")));
    if (!DesignActive) {
        ShowInfo(Translate(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !")));
        return;
    }
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link) {
        ShowInfo(Translate(QStringLiteral("Form tasarımı bu programda henüz yok.")));
        return;
    }
    // The link asks for the system password: a design is every user's.
    link->startDesign(this, 1);
}

// Both the FORMDETAY and the FORMLAR rows of this form are deleted; the next open writes a fresh
// default FORMLAR row through ReadFormValues.
void TFStdDev::AFormSilExecute() {
    // The reset wipes the design of every user: the system password guards it.
    if (!SystemPasswordCheck()) return;
    if (!ConfirmYesNo(Translate(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"))))
        return;
    const QString reopen = Translate(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
    try {
        ExecOrOpenSql("DELETE FROM FORMDETAY WHERE FORMADI=" + QuoteSql(objectName()));
        ExecOrOpenSql("DELETE FROM FORMLAR WHERE FORMADI=" + QuoteSql(objectName()));
        if (ConfirmYesNo(Translate(QStringLiteral("Kolon Tasarımları da Silinsin mi ?"))) &&
            !TnmFile.isEmpty())
            QFile::remove(TnmFile);
    } catch (...) {
        // The reopen notice is shown even when a delete fails, and the error is then rethrown to
        // RunGuarded.
        ShowInfo(reopen);
        throw;
    }
    ShowInfo(reopen);
}

void TFStdDev::AFormTasAcExecute() {
    if (!SystemPasswordCheck()) return;
    const TFormClass list = FindFormClass(QStringLiteral("TFFormList"));
    if (list.isNull()) {
        ShowInfo(Translate(QStringLiteral("Form listesi bu programda henüz yok.")));
        return;
    }
    QPointer<QWidget> form;
    // The form list opens filtered to this form's FORMLAR row.
    OpenForm(list, form, 1, "FORMADI=" + QuoteSql(objectName()), true);
}

void TFStdDev::AMenuTasarimExecute() {
    // A command's script runs for everyone who picks it: only the system password edits them.
    if (!SystemPasswordCheck() || !FSDM) return;
    // Menus are rebuilt before editing so the editor starts from the current menu, and rebuilt
    // again only when the editor reports a change.
    FSDM->BuildUserMenus(this);
    if (EditFormMenu(this, StdMenu)) FSDM->BuildUserMenus(this);
}

void TFStdDev::RegisterFormCaption() {
    AddToUsersCfg(windowTitle());
}

void TFStdDev::FormClose() {
    // A refused close sets caNone, so the window stays open and no close script or post runs.
    if (!FormCloseQuery()) {
        CloseAction = caNone;
        return;
    }
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    TDataSet* list = listData();
    // A pending edit is posted only when both the form's data source and the grid's data source
    // are out of browse state.
    if (list && list->Active() && dsDBG->State() != dsBrowse && DBG->DataSource() &&
        DBG->DataSource()->State() != dsBrowse)
        PostListAtClose(list);
    // The list is closed inside the release callback, so it closes together with the rest of the
    // form's data.
    CloseDataAndRelease([list] {
        if (list) list->Close();
    });
}

void TFStdDev::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    // The form's own keys; no rights shortcut here. Ctrl+Alt+L is the translation table.
    if (key == Qt::Key_L && (shift & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::AltModifier))
        action(QStringLiteral("ADilTablo"))->trigger();
}

void TFStdDev::resizeEvent(QResizeEvent* e) {
    StdDataForm::resizeEvent(e);
    // The caption takes the width the bar's buttons leave, up to the form's width less 260.
    if (mnuFormCaption) mnuFormCaption->setMaximumWidth(std::max(0, width() - 260));
}

void TFStdDev::changeEvent(QEvent* e) {
    StdDataForm::changeEvent(e);
    // FormDeactivate: leaving the form leaves no form tab active.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        if (QTabBar* bar = FormTabs()) {
            QSignalBlocker block(bar);
            bar->setCurrentIndex(-1);
        }
}

bool TFStdDev::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on check boxes inside this form are handled; with exactly Shift and Ctrl held
    // the caption editor opens and the press is consumed, so the box does not toggle.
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

// ---------------------------------------------------------------------------------------
// Detail page, record grid and keyboard

void TFStdDev::bindDetailHandlers() {
    auto on = [this](const char* name, auto f) {
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, f] { RunGuarded([this, f] { f(this); }); });
    };
    on("ADYenile", [](TFStdDev* s) { s->ADYenileExecute(); });
    // Printing from the detail page triggers the main AYazdir action, so both share the one print
    // path.
    on("ADYazdir", [](TFStdDev* s) { s->action(QStringLiteral("AYazdir"))->trigger(); });
    on("ARecSatirSil", [](TFStdDev* s) { s->ARecSatirSilExecute(); });
    // The record grid's enter event: focus may arrive at the view, its filter row or an editor.
    m_focusLink = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* old, QWidget* now) { recordGridFocusChanged(old, now); });
    // The list grid's cell editors see their keys here, after the form's own rules.
}

void TFStdDev::ADetayExecute() {
    ShowDetailPage();
}

void TFStdDev::BtnDetayClick(QObject*) {
    ADetayExecute();
}

// Reopening reruns the detail query, which picks up the current master record and filters.
void TFStdDev::ADYenileExecute() {
    if (TDataSet* detail = DetailDataSet()) ReopenDataSet(detail);
}

void TFStdDev::cxBtnHazirlaClick(QObject*) {
    ADYenileExecute();
}

void TFStdDev::ListAfterScroll() {
    // Only while the detail page is showing; on other pages the detail is reopened when PCChange
    // activates it.
    if (!TSD || activePage() != pageIndex(TSD)) return;
    TDataSet* detail = DetailDataSet();
    if (!detail) return;
    // A detail linked to the list has read its rows for the new record already.
    if (detail->Active() && detail->DataSource() && detail->DataSource() == DBG->DataSource()) return;
    ReopenDataSet(detail);
}

void TFStdDev::BtnDEkleClick(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (!detail) return;
    // A closed detail is opened first, because appending needs an active dataset.
    if (!detail->Active()) detail->Open();
    detail->Append();
}

void TFStdDev::BtnDSilClick(QObject*) {
    // One selected row that is not the focused one: both go (the grid's own rule).
    if (DBD && DetailDataSet()) DBD->deleteSelectedRows();
}

void TFStdDev::BtnDCogaltClick(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty()) return;
    // Values are read before Insert, because Insert moves the dataset to a blank record.
    QVariantList values;
    for (int i = 0; i < detail->FieldCount(); ++i)
        values << detail->Fields(i)->Value();
    detail->Insert();
    for (int i = 0; i < detail->FieldCount() && i < values.size(); ++i) {
        TField* f = detail->Fields(i);
        // Calculated and lookup fields, NULL values and auto-increment keys are skipped, so the
        // new row takes its own key.
        if (f->FieldKind != fkData || values[i].isNull() || f->DataType() == DbFieldType::AutoInc) continue;
        f->setValue(values[i]);
    }
}

void TFStdDev::DBDExit(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (!DBD || !DBD->DataSource() || !detail) return;
    // The question comes only for a modified record in edit or insert; answering no leaves the
    // record in its edit state.
    if ((detail->State() == dsEdit || detail->State() == dsInsert) && detail->Modified() &&
        ConfirmYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        detail->Post();
}

bool TFStdDev::EnterRecordGrid() {
    TDataSet* list = listData();
    // Only a new list record is posted, so the record grid's rows have a saved master; in any
    // other state entry is allowed as it is.
    if (!list || list->State() != dsInsert) return true;
    try {
        list->Post();
    } catch (const std::exception& e) {
        // A failed post is shown and reported as false, so the caller can send the focus back.
        ShowInfo(ExceptionMessage(e));
        return false;
    }
    return true;
}

void TFStdDev::recordGridFocusChanged(QWidget* old, QWidget* now) {
    // m_enteringRecordGrid stops re-entry, because the setFocus calls below raise focusChanged
    // again.
    if (m_enteringRecordGrid || !now || !cxStdRGrid || cxStdRGrid->isHidden() || !RDBD || !RDBD->DataSource())
        return;
    // Only a move into the grid from outside it counts; moves between the grid's own parts are
    // ignored.
    if (!cxStdRGrid->isAncestorOf(now) || (old && cxStdRGrid->isAncestorOf(old))) return;
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return;
    QScopedValueRollback guard(m_enteringRecordGrid, true);
    // A click, or a step from one of the record's controls, is the user's. Otherwise a page
    // switch or a show carried the focus here as the first control of the page: the record's
    // own controls come first, so that a new record is not posted before it is filled in.
    const bool userStep = QGuiApplication::mouseButtons() != Qt::NoButton || (old && TSR->isAncestorOf(old));
    if (!userStep) {
        // The focus chain is walked from the form until it wraps back to it, looking for the first
        // visible, enabled, tab-focusable control of the record page outside the grid.
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (TSR->isAncestorOf(w) && !cxStdRGrid->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // A guarded pointer is kept because the post may delete the previous focus widget.
    const QPointer<QWidget> back = old;
    bool entered = true;
    RunGuarded([&] { entered = EnterRecordGrid(); });
    // The record stays as it was: the user goes on with the record page's controls.
    if (!entered && back) back->setFocus(Qt::OtherFocusReason);
}

void TFStdDev::RDBDEnter(QObject*) {
    TDataSet* list = listData();
    if (!list || list->State() != dsInsert) return;
    // The required-field check throws before any post, so an incomplete new record is never saved
    // from here.
    ZorunluAlanKontrol();
    if (!EnterRecordGrid()) return;
    // After the post the list is put back into edit, so the record page stays editable.
    list->Edit();
}

void TFStdDev::ARecSatirSilExecute() {
    TDataSet* rows = RecordDataSet();
    if (!RDBD || !RDBD->DataSource() || !rows) return;
    if (!ConfirmYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?"))) return;
    // Nothing is deleted from a closed or empty record dataset, even after a yes.
    if (rows->Active() && !rows->IsEmpty()) rows->Delete();
}

void TFStdDev::OpenPhoneBook() {
    const TFormClass phoneBook = FindFormClass(QStringLiteral("TFRehber"));
    if (phoneBook.isNull()) {
        ShowInfo(Translate(QStringLiteral("Telefon rehberi bu programda henüz yok.")));
        return;
    }
    QPointer<QWidget> form;
    ShowFormModal(phoneBook, form, 0);
}

void TFStdDev::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The base handler runs first; a key it sets to 0 has been consumed and is ignored here.
    StdDataForm::FormKeyDown(key, shift);
    if (key == 0) return;
    // Only Ctrl, Alt and Shift count, so keypad and other modifier flags do not stop the rules
    // below.
    const Qt::KeyboardModifiers mods = shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    TDataSet* list = listData();
    const int page = activePage();

    // Tool keys take precedence over every rule below.
    if (ToolKeyDown(key, shift)) return;
    // Escape leaves the page only while the list is browsing, so Escape during an edit stays with
    // the editor.
    if (key == Qt::Key_Escape && DBG && DBG->DataSource() && DBG->DataSource()->State() == dsBrowse) {
        key = 0;
        LeavePage();
        return;
    }
    // Home and End jump to the first or last record only on the list page with no modifiers; the
    // key is left set after the jump.
    if ((key == Qt::Key_End || key == Qt::Key_Home) && mods == Qt::NoModifier && TSG &&
        page == pageIndex(TSG)) {
        StepList(list, key == Qt::Key_End ? ListStep::Last : ListStep::First);
        return;
    }
    // Ctrl+Delete is swallowed, so no control acts on it.
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        key = 0;
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier) {
        // Ctrl+Insert is handled only on the record page and for forms that KeepsCtrlIns does not
        // exempt.
        if (!TSR || page != pageIndex(TSR) || KeepsCtrlIns(objectName())) return;
        key = 0;
        // Saved as every save is (required fields, the form's after-save step), staying on the
        // record page; then added as the add action adds, only where it may.
        {
            QScopedValueRollback stay(SaveAndStay, true);
            AKaydetExecute();
        }
        // The save changed the list's state, so the rules are refreshed before AEkle's enabled
        // state is read.
        updateActions();
        if (QAction* add = action(QStringLiteral("AEkle")); add && add->isEnabled()) AEkleExecute();
        return;
    }
    // Del, Up and Down on the data-aware combo boxes and on a grid's lookup cell are the
    // controls' own (TDBComboBox, TDBLookupComboBox, StdGridView).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A combo box's inner edit: the combo itself holds the focus, or its edit does.
        auto* combo = qobject_cast<QComboBox*>(focus);
        if (!combo && focus && focus->parentWidget())
            if (auto* outer = qobject_cast<QComboBox*>(focus->parentWidget());
                outer && outer->lineEdit() == focus)
                combo = outer;
        if (combo) {
            // With the popup open, Enter belongs to the list view and picks an item.
            if (combo->view() && combo->view()->isVisible()) return;
            // A data-aware combo writes its value into the record before the focus moves on.
            if (auto* editor = dynamic_cast<DataAwareEditor*>(combo); editor && editor->fieldLink())
                editor->fieldLink()->UpdateRecord();
        }
        DataAwareControl* control = EnclosingDataAwareControl(focus);
        // A grid moves between its cells itself; a memo breaks the line.
        if (!control || !control->keepsEnter()) {
            key = 0;
            focusNextChild();
            return;
        }
        // On the list page the counter is refreshed before the grid handles the key.
        if (page == 0) RecordNoShow();
    }
    DBGEditKeyDown(key, shift);
}

void TFStdDev::DBGEditKeyDown(int& key, Qt::KeyboardModifiers) {
    QWidget* focus = QApplication::focusWidget();
    // Only Enter inside the list grid is considered; any other key passes through unchanged.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !DBG || !focus || !DBG->isAncestorOf(focus))
        return;
    auto within = [focus](QWidget* w) { return w && (w == focus || w->isAncestorOf(focus)); };
    if (GridFilterRow* row = DBG->filterRow(); row && within(row->editor())) {
        // The filter applies at once, not when the user leaves the row.
        key = 0;
        row->apply();
        return;
    }
    QWidget* editor = DBG->cellEditor();
    if (!within(editor)) return;
    const QList<StdGridColumn*> shown = DBG->visibleColumns();
    // Enter starts a new row only from the last visible column; in other columns the grid moves
    // between cells itself.
    if (shown.isEmpty() || DBG->focusedColumn() != shown.last()) return;
    // The cell's value goes into the record before a new one starts.
    key = 0;
    // A value the editor cannot post keeps the key consumed but adds no record.
    if (!DBG->postEditor()) return;
    if (QAction* add = action(QStringLiteral("AEkle")); add && add->isEnabled()) AEkleExecute();
}

void TFStdDev::keyPressEvent(QKeyEvent* e) {
    // Esc is the form's (above): a control that leaves it does not close the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    StdDataForm::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// List query and filters

QString TFStdDev::branchFilter() const {
    TDataSet* list = listData();
    if (!list) return QString();
    // The cast is null for lists that are not table-bound datasets, and the SUBEID rule then never
    // applies.
    auto* dd = qobject_cast<TDDSet*>(list);
    const SqlDialect& dialect = DialectOf(list);
    // Builds one condition for each branch field the list has, in the order KSKODU, SKODU,
    // SUBEKODU, SUBEID.
    auto matches = [&](const QString& codes) {
        QStringList m;
        if (list->FindField(QStringLiteral("KSKODU")))
            m << ListLikeFilter(codes, QStringLiteral("KSKODU"), dialect);
        if (list->FindField(QStringLiteral("SKODU")))
            m << ListLikeFilter(codes, QStringLiteral("SKODU"), dialect);
        if (list->FindField(QStringLiteral("SUBEKODU"))) m << BranchFilterSql(codes);
        // SUBEID is filtered only when the dataset marks branches as required.
        if (list->FindField(QStringLiteral("SUBEID")) && dd && dd->eSubeZorunlu) m << BranchFilterSql(codes);
        return m;
    };
    QStringList parts;
    if (!BESubeler->isHidden()) {
        const QStringList m = matches(BESubeler->text());
        if (!m.isEmpty()) parts << m.last(); // a later rule replaces an earlier one
    }
    // For example, a list with SKODU and SUBEKODU, a shown box and user branches gives parts: the
    // SUBEKODU rule for the box, then the SKODU and SUBEKODU rules for the user branches.
    if (!UserBranches.isEmpty()) parts << matches(UserBranches);
    // Each rule is an OR chain of its own: bracketed before the rules are joined by AND.
    return ListFilterSql::JoinConditions(parts);
}

void TFStdDev::RefreshList() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    // m_refreshing makes DBGSortingChanged ignore sort signals while the list reopens.
    QScopedValueRollback refreshing(m_refreshing, true);
    TDataSet* list = listData();
    if (!list) return;
    // A pending edit is posted first, so reopening does not discard it.
    PostListEdit();
    const SqlDialect& dialect = DialectOf(list);
    const bool otherForm =
        FindOpenForm(QStringLiteral("FCariIslemAnaliz")) && !FindOpenForm(QStringLiteral("FBaBs"));
    // The date condition is rebuilt only with the bar and both edits shown, both dates set and the
    // one open-form combination absent; otherwise DateFilterSql keeps its earlier value.
    if (DateBarOn && !PStdT->isHidden() && !SDTP1->isHidden() && !SDTP2->isHidden() && !otherForm &&
        firstDate().isValid() && secondDate().isValid())
        DateFilterSql = ListFilterSql::DateFilterSql(DateField, firstDate(), secondDate(), dialect);
    const QString user = ListFilterSql::JoinUserFilter({GridFilterSql, DateFilterSql, TabFilterSql});
    auto* dd = qobject_cast<TDDSet*>(list);
    if (dd) {
        // The row limit applies only without a user filter, so a filtered query returns every
        // match.
        dd->eTop = user.trimmed().isEmpty() ? ListFilterSql::RowLimit(MaxRecords, true) : QString();
        const QString branch = branchFilter();
        // The list is reopened only when the user or branch condition changed, which avoids a
        // requery on every call.
        if (user != dd->eFilterUser || branch != dd->eFilterSube) {
            dd->eFilterUser = user;
            dd->eFilterSube = branch;
            ReopenDataSet(dd);
        }
    }
    // A list still closed is opened here; a failure is shown and the missing fields are added,
    // instead of throwing.
    if (!list->Active()) {
        try {
            list->Open();
        } catch (const std::exception& e) {
            ShowInfo(ExceptionMessage(e));
            AddMissingFields(list);
        }
        // The branch fields are known once the list has opened: a branch rule they call for
        // applies before the rows are shown.
        if (dd && list->Active()) {
            const QString branch = branchFilter();
            if (branch != dd->eFilterSube) {
                dd->eFilterSube = branch;
                ReopenDataSet(dd);
            }
        }
    }
    RecordNoShow();
    updateActions();
}

void TFStdDev::OpenListData() {
    TDDSet* list = ListDataSet();
    // Runs only for a closed list that has SQL text or a table name.
    if (!list || list->Active() || (list->CommandText().isEmpty() && list->eTableName.isEmpty())) return;
    list->setFiltered(false);
    list->setFilter(QString());
    // The command text is cleared unless the dataset keeps it (eNotClrCT).
    if (!list->eNotClrCT) list->setCommandText(QString());
    QString message;
    try {
        RefreshList();
        return;
    } catch (const std::exception& e) {
        message = ExceptionMessage(e);
        // A lost connection gets one reconnect: the database is closed and the list opened again,
        // and success ends here.
        if (isConnectionFailure(e)) {
            // A lost connection: one reconnect, nothing to repair.
            try {
                if (TMorvaneDB* db = mainDb()) db->Close();
                list->Open();
                RecordNoShow();
                updateActions();
                return;
            } catch (const std::exception& again) {
                message = ExceptionMessage(again);
            }
        }
    }
    // When both tries fail, the user is offered a structure repair; declining leaves the list
    // closed.
    if (!AskYesNoCancel(
            Translate(QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) +
            "\r" + Translate(QStringLiteral("Hata Mesajı")) + " : " + message + " " + list->objectName()))
        return;
    // The missing columns are added before the one final open, whose failure is only shown.
    AddMissingColumns(*list);
    try {
        if (!list->Active()) list->Open();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
    }
    RecordNoShow();
    updateActions();
}

void TFStdDev::DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active) {
    // A refused filter never stays: the one before it is the last the list opened with.
    const QString working = GridFilterSql;
    // An empty or inactive filter clears the grid condition instead of building one.
    if (!text.isEmpty() && active)
        GridFilterSql = ListFilterSql::GridFilterSql(filter, listData(), DialectOf(listData()));
    else
        GridFilterSql.clear();
    bool refused = false;
    try {
        RefreshList();
        // The open's own failure was told there already: the grid goes back in silence.
        refused = listData() && !listData()->Active();
    } catch (const std::exception&) {
        restoreGridFilter(working);
        throw; // told once by whoever changed the filter; the grid puts its own one back
    }
    if (refused) {
        restoreGridFilter(working);
        // EAbort tells the grid to restore its previous filter without a second message.
        throw EAbort();
    }
}

void TFStdDev::restoreGridFilter(const QString& working) {
    // The earlier condition is restored and the list reopened with it; errors of this reopen are
    // swallowed.
    GridFilterSql = working;
    // The SELECT built for the refused open stays behind, as no close cleared it.
    if (TDDSet* list = ListDataSet();
        list && !list->Active() && !list->eTableName.isEmpty() && !list->eNotClrCT)
        list->setCommandText(QString());
    try {
        RefreshList();
    } catch (const std::exception&) {
        // The refusal is what the user is told; this reopen is the best that can be done.
    }
}

void TFStdDev::DBGSortingChanged() {
    TDDSet* list = ListDataSet();
    // Sort changes raised during a refresh are ignored, so RefreshList does not start itself
    // again.
    if (!list || m_refreshing) return;
    if (!list->Active()) list->Open();
    QStringList order;
    // Sorted data columns become the ORDER text, for example AD descending then KOD gives "AD
    // DESC,KOD".
    for (StdGridColumn* c : DBG->sortedColumns()) {
        TField* f = c->Field();
        if (!f || f->FieldKind != fkData) continue; // calculated and lookup columns sort nothing
        order << f->FieldName +
                     (c->SortOrder() == GridSortOrder::Descending ? QStringLiteral(" DESC") : QString());
    }
    // With no sortable column the previous order stays in place.
    if (order.isEmpty()) return;
    const QString text = order.join(u',');
    // An unchanged order leaves the list open as it is; otherwise it is closed, given the new
    // order and refreshed.
    if (text == list->eOrder) return;
    list->Close();
    list->eOrder = text;
    RefreshList();
}

void TFStdDev::SDTP1Change() {
    // A first date later than the second pulls the second up to it: day 10 and day 5 become day 10
    // and day 10; the blocker keeps the change from firing again.
    if (firstDate().isValid() && secondDate().isValid() && firstDate() > secondDate()) {
        QSignalBlocker block(SDTP2);
        SDTP2->setDate(firstDate());
    }
}

void TFStdDev::mnuTarihEsitleClick() {
    // SDTP2 has no dateChanged handler, so this only copies the date.
    SDTP2->setDate(SDTP1->date());
}

void TFStdDev::mnuilktarihesitleClick() {
    // This runs SDTP1Change, which changes nothing because the two dates are then equal.
    SDTP1->setDate(SDTP2->date());
}

void TFStdDev::HepsiniSe1Click() {
    DBG->selectAll();
}

// Kept as an empty handler; sorting is handled by DBGSortingChanged.
void TFStdDev::DBGTitleClick(StdGridColumn*) {}

void TFStdDev::AFilitreExecute() {
    // Page 0 requeries the list and page 2 reopens the detail; on the record page the action does
    // nothing.
    const int page = activePage();
    if (page == 0) {
        RefreshList();
    } else if (page == 2) {
        if (TDataSet* detail = DetailDataSet()) ReopenDataSet(detail);
    }
}

void TFStdDev::BESubelerButtonClick() {
    // The picker starts from the current codes, and the view of the current page is refreshed with
    // the new ones.
    BESubeler->setText(PickBranches(BESubeler->text()));
    const int page = activePage();
    if (page == 0)
        RefreshList();
    else if (page == 2 && DetailDataSet())
        ReopenDataSet(DetailDataSet());
}

void TFStdDev::TabGChange() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    // The caption is parsed back into a choice; the first tab built by BuildTabs stands for every
    // record.
    const ListFilterSql::TabChoice choice =
        ListFilterSql::ParseTabCaption(TabG->tabText(TabG->currentIndex()));
    if (choice.all) {
        TabFilterSql.clear();
    } else {
        try {
            TabFilterSql = ListFilterSql::TabFilterSql(TabField, choice, DialectOf(listData()));
        } catch (const EUserError& e) {
            // For the TARIH field the error is rethrown before the refresh, so the tab condition
            // and the list stay as they were.
            if (TabField == QLatin1String("TARIH")) throw; // the filter stays as it was
            // A "::" tab whose text is no number: no condition, and the user is told.
            TabFilterSql.clear();
            ShowWarning(e.message());
        }
    }
    // Every other outcome refreshes the list with the new tab condition.
    RefreshList();
}

// ---------------------------------------------------------------------------------------
// Layouts, appearance, counter

StdGridView* TFStdDev::viewByName(const QString& name) const {
    // Recursive search by exact object name; null when the view is missing.
    return findChild<StdGridView*>(name);
}

void TFStdDev::AlanlariOku() {
    // The three grids load in this order; a grid without a data source is skipped.
    for (const char* name : {"DBG", "RDBD", "DBD"})
        LoadGridLayout(QLatin1String(name));
}

void TFStdDev::LoadGridLayout(const QString& viewName) {
    StdGridView* view = viewByName(viewName);
    if (!view || !view->DataSource() || !view->DataSource()->DataSet()) return;
    TDataSet* ds = view->DataSource()->DataSet();
    bool opened = false;
    // A detail dataset opened only to build default columns is closed again by the guard, on every
    // exit path.
    auto close = qScopeGuard([&] {
        if (opened) ds->Close();
    });
    // Default columns are made only for a grid that has none; a grid with columns keeps them.
    if (view->columnCount() == 0) {
        if (view == DBD && !ds->Active()) {
            ds->Open();
            opened = true;
        }
        view->createDefaultColumns();
    }
    // The layout file holds one section per view name; without the file the columns stay as they
    // are.
    if (QFile::exists(TnmFile)) {
        IniFile file(TnmFile);
        view->restoreLayout(file, view->objectName());
    }
    // Styles are applied after the layout restore, so a restored column still shows the lookup and
    // calculated colours.
    for (int i = 0; i < view->columnCount(); ++i)
        StyleColumn(view, i);
}

void TFStdDev::StyleColumn(StdGridView* view, int columnIndex) {
    StdGridColumn* column = view->column(columnIndex);
    TField* f = column ? column->Field() : nullptr;
    if (!f) return;
    // Lookup columns take the filter style and calculated columns the calculated style; other
    // columns are left as they are.
    if (f->Lookup())
        applyStyle(column, cxStyleFilter);
    else if (f->Calculated())
        applyStyle(column, cxSCalculated);
}

void TFStdDev::DBGClmGetPropertiesForEdit(StdGridColumn* column, bool filterRow, int& kind) {
    // In the filter row a lookup column takes plain text: the criterion matches by prefix.
    if (!filterRow || !column) return;
    // Only filter-row editors of lookup columns change; cell editors keep their own kind.
    if (TField* f = column->Field(); f && f->Lookup()) kind = int(GridEditorKind::MaskedText);
}

void TFStdDev::ListeAlanlariniKaydet() {
    // All three grids are written to one file in sections named after each view; a file that
    // cannot be saved is a user error naming the path.
    if (!LayoutSaveAllowed()) return;
    IniFile file(TnmFile);
    for (StdGridView* v : {DBG.data(), DBD.data(), RDBD.data()})
        if (v) v->saveLayout(file, v->objectName());
    if (!file.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + TnmFile);
}

void TFStdDev::AKolonTasSifirlaExecute() {
    // The file is removed and AlanlariOku runs again, which now finds no file to restore.
    QFile::remove(TnmFile);
    AlanlariOku();
}

void TFStdDev::btnFormBoyutlariniKaydetClick() {
    if (!ConfirmYesNo(QStringLiteral("Form Boyutları Değiştirilecektir; Emin misiniz ?"))) return;
    // The size takes effect on the next open, and only above 100 pixels in each direction.
    ExecOrOpenSql("UPDATE FORMLAR SET WIDTH = " + QString::number(width()) +
                  ",HEIGHT = " + QString::number(height()) + " WHERE FORMADI=" + QuoteSql(objectName()));
}

void TFStdDev::RecordNoShow() {
    TDataSet* list = listData();
    if (!list || !list->Active() || !mnuRecInfo) return;
    const int count = list->RecordCount();
    const bool inserting = list->State() == dsInsert;
    // With 20 records, browsing record 5 shows "5 / 20"; while inserting, both numbers are 21.
    const QString no = QString::number(inserting ? count + 1 : list->RecNo());
    const QString total = QString::number(inserting ? count + 1 : count);
    mnuRecInfo->setText(no + " / " + total);
}

QString TFStdDev::StateText(int state) {
    // The browse state gives an empty text, so the status panel is blank in normal use; an unknown
    // state also gives an empty text.
    switch (TDataSetState(state)) {
    case dsInactive:
        return QStringLiteral("Aktif Değil");
    case dsBrowse:
        return QString();
    case dsEdit:
        return QStringLiteral("Düzelt");
    case dsInsert:
        return QStringLiteral("Yeni Kayıt");
    case dsSetKey:
        return QStringLiteral("dsSetKey");
    case dsCalcFields:
        return QStringLiteral("dsCalcFields");
    case dsFilter:
        return QStringLiteral("Filtreleniyor");
    case dsNewValue:
        return QStringLiteral("dsNewValue");
    case dsOldValue:
        return QStringLiteral("dsOldValue");
    case dsCurValue:
        return QStringLiteral("dsCurValue");
    case dsBlockRead:
        return QStringLiteral("dsBlockRead");
    case dsInternalCalc:
        return QStringLiteral("dsInternalCalc");
    case dsOpening:
        return QStringLiteral("Açılıyor");
    }
    return QString();
}

void TFStdDev::dsDBGStateChange() {
    TDataSet* ds = dsDBG->DataSet();
    // With no dataset the panel is cleared.
    SBarPanel0->setText(ds ? StateText(ds->State()) : QString());
}

// ---------------------------------------------------------------------------------------
// Record actions, saving and navigation

namespace {

// What the enabling rules look at, read once per update.
struct ListFacts {
    // Without a list the defaults count as inactive at both ends, so navigation stays disabled;
    // the page is still filled in first.
    bool active = false, notEmpty = false, browsing = false, editing = false, bof = true, eof = true;
    bool batch = false;
    int page = -1;
};

using Rule = bool (*)(const TFStdDev&, const ListFacts&, TDataSet::TUpdateKinds);

// The actions that have an update handler, and when each is enabled.
struct ActionRuleRow {
    const char* name;
    Rule enabled;
};
// AKaydet is enabled while the list is editing, or on the record page of a batch-optimistic list;
// actions not in this table are untouched by updateActions and always allowed by actionRule.
const ActionRuleRow kActionRules[] = {
    {"AEkle",
     [](const TFStdDev& f, const ListFacts&, TDataSet::TUpdateKinds k) {
         // Adding needs the add right and the insert kind only, so it works on an empty or closed
         // list.
         return f.GrantedRights[TFStdDev::RightAdd] && k.testFlag(TDataSet::ukInsert);
     }},
    {"AYenile",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         // Editing needs the edit right, a non-empty list, the modify kind and a list not already
         // in edit or insert.
         return f.GrantedRights[TFStdDev::RightEdit] && l.notEmpty && k.testFlag(TDataSet::ukModify) &&
                !l.editing;
     }},
    {"ASil",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         // Deleting is allowed only while browsing, so an unsaved record cannot be deleted
         // mid-edit.
         return f.GrantedRights[TFStdDev::RightDelete] && l.notEmpty && k.testFlag(TDataSet::ukDelete) &&
                l.browsing;
     }},
    {"ASec",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds) {
         // Selecting tests no update kind, so a read-only list can still be used for picking.
         return f.GrantedRights[TFStdDev::RightSelect] && l.notEmpty && l.browsing;
     }},
    {"ACogalt",
     [](const TFStdDev& f, const ListFacts& l, TDataSet::TUpdateKinds k) {
         // Cloning inserts, so it needs the insert kind as well as a browsing, non-empty list.
         return f.GrantedRights[TFStdDev::RightClone] && l.notEmpty && k.testFlag(TDataSet::ukInsert) &&
                l.browsing;
     }},
    {"AKaydet", [](const TFStdDev&, const ListFacts& l,
                   TDataSet::TUpdateKinds) { return l.editing || (l.batch && l.page == 1); }},
    {"AIlkKayit",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.bof; }},
    {"AOnceki",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.bof; }},
    {"ASonraki",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.eof; }},
    {"ASonKayit",
     [](const TFStdDev&, const ListFacts& l, TDataSet::TUpdateKinds) { return l.active && !l.eof; }},
};

ListFacts listFacts(const TFStdDev& form, const TDataSet* list) {
    ListFacts l;
    l.page = form.activePage();
    if (!list) return l;
    l.active = list->Active();
    // notEmpty requires an active list, so a closed list counts as empty.
    l.notEmpty = l.active && !list->IsEmpty();
    l.browsing = list->State() == dsBrowse;
    l.editing = list->State() == dsEdit || list->State() == dsInsert;
    l.bof = list->Bof();
    l.eof = list->Eof();
    // The batch flag is what lets AKaydet stay enabled on the record page with no open edit.
    l.batch = list->LockType() == ltBatchOptimistic;
    return l;
}

} // namespace

TDataSet::TUpdateKinds TFStdDev::allowedKinds() const {
    // A list that is no table-bound dataset has no edit kinds of its own to refuse.
    if (auto* dd = qobject_cast<TDDSet*>(listData())) return dd->eAllowedUpdateKinds;
    return TDataSet::TUpdateKinds(TDataSet::ukModify | TDataSet::ukInsert | TDataSet::ukDelete);
}

bool TFStdDev::actionRule(const QString& name) const {
    // Facts are read afresh on each call, so a rule checked inside an action sees the state at
    // that moment; unknown names give true.
    for (const ActionRuleRow& r : kActionRules)
        if (name == QLatin1String(r.name))
            return r.enabled(*this, listFacts(*this, listData()), allowedKinds());
    return true;
}

void TFStdDev::updateActions() {
    TDataSet* list = listData();
    // Moves and state changes of the list change the rules: they update the actions once
    // control is back in the event loop, as the platform's idle update did (a move tells its
    // views before the dataset knows it stands at an end).
    if (list != m_actionsList) {
        if (m_actionsList) disconnect(m_actionsList, nullptr, this, nullptr);
        m_actionsList = list;
        if (list) {
            auto later = [this] {
                // The pending flag merges several signals into one queued update; a delete that
                // raises a move, a state change and a data change updates the actions once.
                if (m_actionsUpdatePending) return;
                m_actionsUpdatePending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_actionsUpdatePending = false;
                        RunGuarded([this] { updateActions(); });
                    },
                    Qt::QueuedConnection);
            };
            connect(list, &TDataSet::RecordMoved, this, later);
            connect(list, &TDataSet::StateChange, this, later);
            connect(list, &TDataSet::DataSetChanged, this, later);
        }
    }
    const ListFacts facts = listFacts(*this, list);
    const TDataSet::TUpdateKinds kinds = allowedKinds();
    for (const ActionRuleRow& r : kActionRules)
        if (QAction* a = action(QLatin1String(r.name))) a->setEnabled(r.enabled(*this, facts, kinds));
    // The paste item has no row in the rule table, so it is enabled here separately.
    mnuListeyiClipboardYapistir->setEnabled(pasteAllowed());
}

bool TFStdDev::pasteAllowed() const {
    // ListDataSet is not const, hence the cast; a list that is not a TDDSet never allows pasting.
    TDDSet* list = const_cast<TFStdDev*>(this)->ListDataSet();
    return GrantedRights[RightAdd] && list && list->eAllowedUpdateKinds.testFlag(TDataSet::ukInsert);
}

void TFStdDev::RecordShow() {
    // With a record page the page is shown and activated; without one the list grid takes the
    // focus, since editing then happens in the grid.
    if (TSR) {
        PC->setCurrentWidget(TSR);
        PCChange();
    } else {
        DBG->setFocus();
    }
}

void TFStdDev::ZorunluAlanKontrol() {
    TDataSet* list = listData();
    // A hidden form skips the check entirely.
    if (!list || !isVisible()) return;
    for (const QString& name : RequiredFields.split(u',')) {
        TField* f = list->FindField(name.trimmed());
        // Empty pieces and names the list does not have are skipped, so "KOD,,AD," checks only KOD
        // and AD.
        if (!f || name.trimmed().isEmpty()) continue;
        // The first empty field stops the save with a user error naming its display label; a value
        // of spaces is not empty.
        if (f->IsNull() || f->AsString().isEmpty())
            throw EUserError(
                f->DisplayLabel() +
                Translate(QStringLiteral(
                    " Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz")));
    }
}

void TFStdDev::AEkleExecute() {
    if (!actionRule(QStringLiteral("AEkle"))) return;
    TDataSet* list = listData();
    if (!list) return;
    // On the record page with unsaved changes the user must agree, and the record is saved before
    // the new one starts.
    if (activePage() == 1 && list->State() != dsBrowse) {
        if (!ConfirmYesNo(
                QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?")))
            return;
        AKaydetExecute();
        // A form opened for one record closes with its save: no new record on a closed form.
        if (!isVisible()) return;
    }
    // The new record's save goes back to the list or closes the form, as a normal save does.
    SaveAndStay = false;
    if (!list->Active()) list->Open();
    // A read-only lock is reported and no record is inserted.
    if (ReadOnlyLock(list)) {
        ShowInfo(QStringLiteral("Sadece Okuma Modu Aktif"));
        return;
    }
    list->Insert();
    RecordShow();
}

void TFStdDev::AYenileExecute() {
    SaveAndStay = false;
    if (!actionRule(QStringLiteral("AYenile"))) return;
    TDataSet* list = listData();
    if (!list) return;
    // An empty list cannot be edited unless a record is being inserted; that is a user error.
    if (list->State() != dsInsert && list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Kayıt Yok!")));
    if (ReadOnlyLock(list)) return;
    list->Edit();
    RecordShow();
}

void TFStdDev::AGorExecute() {
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Kayıt Yok!")));
    // AutoEdit is turned off, so viewing a record does not put it into edit when a key is typed.
    if (DBG->DataSource()) DBG->DataSource()->AutoEdit = false;
    if (ReadOnlyLock(list)) return;
    RecordShow();
}

void TFStdDev::ASecExecute() {
    if (!actionRule(QStringLiteral("ASec"))) return;
    TDataSet* list = listData();
    // Outside select mode the action only shows the record.
    if (!SelectMode) {
        RecordShow();
        return;
    }
    // The first field of the current record is the returned key; an empty list or a list without
    // fields gives an empty key.
    SelectedKey = list && !list->IsEmpty() && list->FieldCount() ? list->Fields(0)->AsString() : QString();
    SelectMode = false;
    RecordSelected = true;
    // The chosen result tells the caller a record was picked, together with RecordSelected and
    // SelectedKey.
    setModalResult(mrChosen);
}

void TFStdDev::cloneRecord(bool qorRule) {
    TDataSet* list = listData();
    if (!list) return;
    // Every field is copied, however many the record has.
    QVariantList copied;
    copied.reserve(list->FieldCount());
    for (int i = 0; i < list->FieldCount(); ++i)
        copied << list->Fields(i)->Value();
    list->Insert();
    const bool qor = qorRule && ProgName == QLatin1String("QOR");
    for (int i = 0; i < list->FieldCount() && i < copied.size(); ++i) {
        TField* f = list->Fields(i);
        const QString upper = f->FieldName.toUpper();
        // Keys come from the new record's own rules: the dataset's counter, the database.
        if (f->FieldKind != fkData || copied[i].isNull() || upper == QLatin1String("ID") ||
            upper.contains(QLatin1String("OTOID")) || f->DataType() == DbFieldType::AutoInc ||
            (i == 0 && upper.contains(QLatin1String("ID"))))
            continue;
        // For the one program name checked here, integer DURUM and MUHFC fields keep the new
        // record's defaults instead of being copied.
        if (qor && (upper == QLatin1String("DURUM") || upper == QLatin1String("MUHFC")) &&
            qobject_cast<TIntegerField*>(f))
            continue;
        f->setValue(copied[i]);
    }
    RecordShow();
}

void TFStdDev::ACogaltExecute() {
    if (!actionRule(QStringLiteral("ACogalt"))) return;
    // The button path applies the program-specific rule; CloneRecClick clones without it.
    cloneRecord(true);
}

void TFStdDev::CloneRecClick() {
    if (!actionRule(QStringLiteral("ACogalt"))) return;
    cloneRecord(false);
}

void TFStdDev::deleteListRows(bool focusedAlways) {
    TDataSet* list = listData();
    if (!list || ReadOnlyLock(list)) return;
    // One selected row that is not the focused one: both go. With none selected (the grid
    // lets the selection go where the platform's kept the focused row in it) the focused one.
    const int focused = DBG->focusedRow();
    // Where the grid's selection holds at most one row, the focused row is added: row 7 selected
    // with row 3 focused deletes both; KayitSil always adds the focused row.
    if (focused >= 0 && (focusedAlways || DBG->selectedRowCount() <= 1)) DBG->selectRow(focused);
    const QList<int> rows = DBG->selectedRows();
    // The question names the number of rows to delete, and any answer but yes stops here.
    if (!AskYesNoCancel(QString::number(rows.size()) + u' ' +
                        Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    const QString counter = mnuRecInfo->text();
    try {
        DBG->deleteRecords(rows);
        // A batch-optimistic list sends the deletions to the database right away.
        if (BatchOptimistic(list)) list->UpdateBatch();
    } catch (const std::exception& e) {
        // A failed delete leaves the counter as it stood before it; the scrolls of the
        // delete do not count.
        mnuRecInfo->setText(counter);
        // A delete refused by a foreign key becomes a user error with its own message; any other
        // error is rethrown as it is.
        const QString refused = ForeignKeyDeleteMessage(e, list);
        if (!refused.isEmpty()) throw EUserError(refused);
        throw;
    }
    RecordNoShow();
}

void TFStdDev::ASilExecute() {
    // The delete action does nothing on the detail page; KayitSil works only on the list page.
    if (!actionRule(QStringLiteral("ASil")) || activePage() == 2) return;
    deleteListRows(false);
}

void TFStdDev::KayitSil() {
    if (!actionRule(QStringLiteral("ASil")) || activePage() != 0) return;
    deleteListRows(true);
}

void TFStdDev::AKaydetExecute(QObject*) {
    TDataSet* list = listData();
    // A closed list is moved to tDBG's connection before it opens, so the save uses the same
    // session.
    if (list && list != tDBG && tDBG->Connection() && list->Connection() != tDBG->Connection() &&
        !list->Active())
        list->setConnection(tDBG->Connection());
    // The required-field check throws before anything is posted, so a refused save leaves both
    // datasets in their edit state.
    ZorunluAlanKontrol();
    if (list && list->Active()) {
        // The list is posted, and batch changes applied, before the record dataset, so the record
        // rows have a saved master.
        if (list->State() != dsBrowse) list->Post();
        if (BatchOptimistic(list)) list->UpdateBatch();
    }
    if (TDataSet* record = RecordDataSet(); record && record->Active()) {
        if (record->State() != dsBrowse) record->Post();
        if (BatchOptimistic(record)) record->UpdateBatch();
        // The record dataset is closed after saving, so the next record page open reads it anew.
        record->Close();
    }
    DoAfterSave();
    // A form opened on the record page, or a save that must stay, returns the first field as
    // SelectedKey; without SaveAndStay the form then ends, as a modal result or by closing.
    if (OpenPage == 1 || SaveAndStay) {
        SelectedKey = firstFieldText();
        if (!SaveAndStay) {
            if (ShownModal)
                setModalResult(mrOk);
            else
                close();
        }
    } else {
        ShowListPage();
    }
    // The normal cursor comes back only when the save completes; a thrown error skips this line.
    NormalCursor();
}

void TFStdDev::BtnVazgecClick(QObject*) {
    // The focused editor hands its value to the record before the record is looked at.
    if (QWidget* editor = focusWidget()) {
        // Moving the focus away and back makes the editor hand its value to the record, so
        // Modified reflects the last keystroke.
        focusNextChild();
        editor->setFocus();
    }
    TDataSet* list = listData();
    if (list && list->Active() && (list->State() == dsEdit || list->State() == dsInsert) &&
        list->Modified()) {
        const int answer = Ui().messageBox(
            Translate(QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")),
            Translate(QStringLiteral("Kaydetmeden Çıkıyorsunuz !")), MsgIcon::Warning, mbYesNo | mbDefaultNo);
        // Answering anything but yes keeps the changes and the page.
        if (answer != mrYes) return;
    }
    if (TDataSet* record = RecordDataSet(); record && record->Active()) {
        // The record dataset is cancelled and closed first, then the list's changes are cancelled.
        CancelChanges(record);
        record->Close();
    }
    if (list && list->Active()) CancelChanges(list);
    LeaveRecordPage();
}

void TFStdDev::KapatExecute() {
    const int page = activePage();
    // Close acts by page: the list page closes the form, the record page cancels, other pages go
    // back to the list.
    if (page == 0)
        close();
    else if (page == 1)
        BtnVazgecClick();
    else
        ADgeriExecute();
}

void TFStdDev::ADgeriExecute() {
    BackToListPage();
}

void TFStdDev::btnKaydetYeniClick() {
    if (activePage() != 1) return;
    AKaydetExecute();
    // When the save closed the form, no new record is started.
    if (isVisible()) AEkleExecute();
}

void TFStdDev::btnFormKapatClick() {
    // The bar's close command works only from the list page.
    if (activePage() == 0) close();
}

void TFStdDev::navigate(ListStep step) {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    // A pending edit is saved without leaving the page; the guard resets SaveAndStay even when the
    // save throws.
    if (list->State() != dsBrowse) {
        SaveAndStay = true;
        auto reset = qScopeGuard([this] { SaveAndStay = false; });
        AKaydetExecute();
    }
    StepList(list, step);
    // The selection follows the focused row after each step, so a later delete or copy acts on it.
    DBG->clearSelection();
    if (const int row = DBG->focusedRow(); row >= 0) DBG->selectRow(row);
    updateActions();
    // Only a step to the next record opens the dataset of the page on show and refreshes the
    // caption with its fields.
    if (step != ListStep::Next) return;
    TDataSet* shown = nullptr;
    if (TSR && PC->currentWidget() == TSR)
        shown = RecordDataSet();
    else if (TSD && PC->currentWidget() == TSD)
        shown = DetailDataSet();
    if (shown && !shown->Active()) shown->Open();
    mnuFormCaption->setText(CaptionWithFields());
}

void TFStdDev::AIlkKayitExecute() {
    // Each step checks its rule first, so a step at either end of the list does nothing.
    if (actionRule(QStringLiteral("AIlkKayit"))) navigate(ListStep::First);
}

void TFStdDev::AOncekiExecute() {
    if (actionRule(QStringLiteral("AOnceki"))) navigate(ListStep::Prior);
}

void TFStdDev::ASonrakiExecute() {
    if (actionRule(QStringLiteral("ASonraki"))) navigate(ListStep::Next);
}

void TFStdDev::ASonKayitExecute() {
    if (actionRule(QStringLiteral("ASonKayit"))) navigate(ListStep::Last);
}

void TFStdDev::PCChange(QObject*) {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QWidget* page = PC->currentWidget();
    const bool onList = page == TSG, onRecord = TSR && page == TSR, onDetail = TSD && page == TSD;
    PStdT->hide();
    // The date bar appears on the list page when a date field is set, and on the detail page
    // always.
    if ((onList && DateBarOn) || onDetail) PStdT->show();
    if (onDetail && !DetailTable.isEmpty()) ReopenDataSet(TDBD);
    repaint();
    // A dataset that will not open is given the columns its fields call for.
    auto activate = [](TDataSet* ds, bool on) {
        // Each dataset is opened only for the page it belongs to and closed otherwise; an open
        // failure on a TDDSet adds the missing columns instead, and other datasets rethrow.
        try {
            ds->setActive(on);
        } catch (const std::exception&) {
            auto* dd = qobject_cast<TDDSet*>(ds);
            if (!dd) throw;
            AddMissingColumns(*dd);
        }
    };
    if (DBD && DBD->DataSource())
        if (TDataSet* detail = DetailDataSet()) activate(detail, onDetail);
    // Leaving the record page closes the record dataset.
    if (TDataSet* record = RecordDataSet()) activate(record, onRecord);
    if (onList)
        mnuFormCaption->setText(ListCaption);
    else if (onRecord)
        mnuFormCaption->setText(RecordCaption);
    else
        mnuFormCaption->setText(CaptionWithFields());
    // The rules use the active page, so they are updated after each switch.
    updateActions();
}

void TFStdDev::AOtoEditExecute() {
    if (DBG->DataSource()) DBG->DataSource()->AutoEdit = true;
    // Only for the form named FUrun does the list grid itself also become editable.
    if (objectName() == QLatin1String("FUrun")) DBG->setEditing(true);
}

void TFStdDev::AZorunluExecute() {
    // Below user level 5 this is a user error.
    if (UserLevel < 5)
        throw EUserError(Translate(QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.")));
    TDataSet* list = listData();
    if (!list) return;
    TFLCSecim chooser;
    chooser.create();
    for (int i = 0; i < list->FieldCount(); ++i)
        chooser.addItem(list->Fields(i)->FieldName, list->Fields(i)->Required);
    if (chooser.ShowModal() != mrOk) return;
    QString names;
    for (int i = 0; i < list->FieldCount(); ++i) {
        const bool ticked = chooser.isChecked(i);
        // Each field's flag is set from its tick, so unticked fields stop being required.
        list->Fields(i)->Required = ticked;
        if (ticked) names += list->Fields(i)->FieldName + u',';
    }
    // The stored list ends with a comma, for example "KOD,AD,"; listsName and ZorunluAlanKontrol
    // ignore the empty last piece.
    ExecOrOpenSql("UPDATE FORMLAR SET ZORUNLUALAN=" + QuoteSql(names) +
                  " WHERE FORMADI=" + QuoteSql(objectName()));
}

void TFStdDev::KYazClick() {
    TDataSet* list = listData();
    // A browsing list is put into edit first, which makes the AKaydet rule true, so the record is
    // saved before printing.
    if (list && list->Active() && list->State() == dsBrowse) list->Edit();
    if (actionRule(QStringLiteral("AKaydet"))) AKaydetExecute();
    // The print step is whatever AYazdir does: the printing of the list binds it.
    action(QStringLiteral("AYazdir"))->trigger();
}

// ---------------------------------------------------------------------------------------
// Pasting rows

void TFStdDev::mnuListeyiClipboardYapistirClick() {
    // Pasting adds records: the add right and an insertable list, as for AEkle.
    if (!pasteAllowed()) return;
    // The paste runs only after a password matching the configured value is entered.
    QString answer;
    if (!Ui().inputQuery(QStringLiteral("Zelto"), Translate(QStringLiteral("excelden bilgi aktarma şifresi")),
                         answer, true))
        return;
    if (answer != ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Excelden Bilgi Aktarma Şifresi"),
                             QStringLiteral("691")))
        return;
    const bool headers = ConfirmYesNo(QStringLiteral("İlk satırda kolon başlıkları var mı?"));
    TDataSet* list = listData();
    if (!list) return;
    if (!list->Active()) list->Open();
    // Clipboard lines become records and each tab-separated value becomes one field value.
    const QStringList lines = ClipboardRows::SplitLines(QGuiApplication::clipboard()->text());
    QStringList header;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList values = ClipboardRows::SplitPasteLine(u'\t', lines[i]);
        if (i == 0 && headers) {
            header = values;
            continue;
        }
        list->Append();
        // With headers, values go to fields by the header name in the same column; without
        // headers, they follow the grid's visible column order.
        if (headers) {
            for (int k = 0; k < values.size(); ++k)
                list->FieldByName(header.value(k))->setAsString(values[k]);
        } else {
            const QList<StdGridColumn*> columns = DBG->visibleColumns();
            // A line with fewer values than columns fills the rest with empty text.
            for (int k = 0; k < columns.size(); ++k)
                if (TField* f = columns[k]->Field()) f->setAsString(values.value(k));
        }
        // Each row is posted on its own, so an error part way leaves the earlier rows saved.
        list->Post();
    }
    RecordNoShow();
}

// ---------------------------------------------------------------------------------------
// Printing, reports, exports and record history

void TFStdDev::AYazdirExecute() {
    // The print, report, export and history actions forward to ListFormOutput, which holds the
    // output logic.
    Output->AYazdirExecute();
}
void TFStdDev::AListeleExecute() {
    Output->AListeleExecute();
}
void TFStdDev::ARaporlamaExecute() {
    Output->ARaporlamaExecute();
}
void TFStdDev::ATextGonderExecute() {
    // The export format is chosen by the file extension passed to ExportGrid.
    Output->ExportGrid(QStringLiteral("txt"));
}
void TFStdDev::AXMLGonderExecute() {
    Output->ExportGrid(QStringLiteral("xml"));
}
void TFStdDev::AExceleGonderExecute() {
    // The native spreadsheet format of today.
    Output->ExportGrid(QStringLiteral("xlsx"));
}
void TFStdDev::AHTMLGonderExecute() {
    Output->ExportGrid(QStringLiteral("html"));
}
void TFStdDev::AElExcelExecute() {
    Output->AElExcelExecute();
}
void TFStdDev::ADexcelExecute() {
    Output->ADexcelExecute();
}
void TFStdDev::AKayitGecmisiExecute() {
    // History follows the active page's dataset here, while KaytTarihesiLog1Click always uses the
    // list.
    Output->ShowRecordHistory(FindActiveDataSet());
}
void TFStdDev::AShowSQLExecute() {
    Output->AShowSQLExecute();
}
void TFStdDev::ReportClick() {
    Output->ReportClick();
}
void TFStdDev::RaporFormat1Click() {
    // The four template editors differ only in which template name they ask Output for.
    Output->EditTemplate(Output->ListTemplateName());
}
void TFStdDev::YazdrFormat1Click() {
    Output->EditTemplate(Output->FormTemplateName());
}
void TFStdDev::DetayRaporFormu1Click() {
    Output->EditTemplate(Output->DetailListTemplateName());
}
void TFStdDev::DetayYazdrFormu1Click() {
    Output->EditTemplate(Output->DetailFormTemplateName());
}
void TFStdDev::ListektsnOtomaikDizaynEt1Click() {
    Output->ListektsnOtomaikDizaynEt1Click();
}
void TFStdDev::BtnDExcelClick() {
    Output->BtnDExcelClick();
}
void TFStdDev::KaytTarihesiLog1Click() {
    Output->ShowRecordHistory(listData());
}
void TFStdDev::elefonRehberi1Click() {
    Output->elefonRehberi1Click();
}
void TFStdDev::HesapMakinesi1Click() {
    // The calculator is the only menu item here that does not go through Output.
    RunCalculator();
}
void TFStdDev::Manual1Click() {
    Output->Manual1Click();
}
void TFStdDev::LanguageDesign1Click() {
    Output->LanguageDesign1Click();
}
