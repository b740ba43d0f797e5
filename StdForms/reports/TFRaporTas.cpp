/*
 * A text report designer. MM's first line is an SQL statement that runs on FSDM's connection into
 * the query q and appears in the DBG grid. The lines below it are a layout with bracketed field
 * slots, which TasarmHazrla1Click builds from the grid's columns; N3 and N4 write the editor out
 * as report files. The wizard tab builds SQL with QueryBuilder and sends it to line one. The data
 * tab shows the same source in dbg2 while that tab is selected. Grid layouts are saved with their
 * SQL line to files in RprX. While shown, the form turns SqlActionLog on and holds the field
 * chooser host role, and it restores both when it closes or is destroyed.
 */
#include "TFRaporTas.h"

#include "AdoXmlRowset.h"
#include "AppFolders.h"
#include "AppHome.h"
#include "AuditLog.h"
#include "DesktopOpen.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExcelExport.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridExport.h"
#include "GridPrintLink.h"
#include "IniFile.h"
#include "ListFormOutput.h"
#include "QueryBuilder.h"
#include "ReportQuery.h"
#include "RprReportFile.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFAlanSec.h"
#include "TFFilitre.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TextReportTemplate.h"
#include "Translate.h"
#include "TurkishText.h"
#include "UiServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Points at the first designer. Because it is a QPointer, it clears when that form goes, and the
// next designer created takes over.
QPointer<TFRaporTas> FRaporTas;

namespace {

// This function-local static is one opener shared by every designer. While it is empty, openLater
// hands files to the desktop.
TFRaporTas::FileOpener& fileOpener() {
    static TFRaporTas::FileOpener opener;
    return opener;
}

// Printed in MM's fixed-pitch font, each digit marks a tenth column, so the ruler lines up with
// the editor's columns.
const char* const kRuler =
    ".........1.........2.........3.........4.........5.........6.........7.........8........."
    "9.........100(A4).......110";

// A report file name made from a name typed or inherited: one component, never a path.
QString fileComponent(const QString& name) {
    // Surrounding blanks are trimmed before the name is reduced to a single file component.
    return ListFormOutput::FileNameComponent(name.trimmed());
}

} // namespace

TFRaporTas::TFRaporTas(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FRaporTas"));
    setWindowTitle(QStringLiteral("Rapor Tasarim "));
    // Only the first designer claims the global pointer. A second one leaves it alone.
    if (!FRaporTas) FRaporTas = this;
    // A designer opened from another one's report run hands the chooser back when it goes.
    m_previousHost = dynamic_cast<TFRaporTas*>(CurrentFieldChooserHost());
    SetFieldChooserHost(this);
}

TFRaporTas::~TFRaporTas() {
    // The role is handed back only while this form still holds it, so a later designer that took
    // over keeps it.
    if (CurrentFieldChooserHost() == this) SetFieldChooserHost(m_previousHost.data());
    // A form freed without its close still puts the statement log back.
    if (m_shown) SqlActionLog = m_savedSqlActionLog;
    // The grids let go of the data source before the query and the source go.
    if (DBG) DBG->setDataSource(nullptr);
    // Both grids are detached, each one only if it still exists.
    if (dbg2) dbg2->setDataSource(nullptr);
}

void TFRaporTas::SetFileOpener(FileOpener opener) {
    // Replaces the opener for every designer. Pending openLater timers also use the new one,
    // because they look up the opener when they fire.
    fileOpener() = std::move(opener);
}

// ---------------------------------------------------------------------------------------
// Building

void TFRaporTas::buildComponents() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    // The menus come first because the design page's buttons trigger actions created in
    // buildMenus, such as HTMLGonder and AYazdir. Built in the other order, those connections
    // would get null actions.
    buildMenus();
    top->setMenuBar(MainMenu1);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    auto toolButton = [&](const char* name, const char* text, void (TFRaporTas::*f)()) {
        auto* b = new QToolButton(tools);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        connect(b, &QToolButton::clicked, this, [this, f] { RunGuarded([this, f] { (this->*f)(); }); });
        tools->addWidget(b);
    };
    toolButton("ToolButton6", "Yeni", &TFRaporTas::YeniRaporaBala1Click);
    toolButton("ToolButton9", "Aç", &TFRaporTas::RaporuYkle1Click);
    toolButton("ToolButton1", "Çalıştır", &TFRaporTas::N2RaporuYkle1Click);
    toolButton("ToolButton2", "Göster", &TFRaporTas::N3RaporuGster1Click);
    toolButton("ToolButton7", "Kaydet", &TFRaporTas::N4RaporTasarmnKaydet1Click);
    toolButton("ToolButton5", "Kapat", &TFRaporTas::ToolButton5Click);
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral("Tablo :"), tools));
    tableCB = new QComboBox(tools);
    tableCB->setObjectName(QStringLiteral("tableCB"));
    tableCB->setEditable(true);
    tableCB->setMaxVisibleItems(30);
    tableCB->setMinimumContentsLength(20);
    // In an editable combo, typed keys reach the line edit rather than the combo, so both objects
    // are filtered.
    tableCB->installEventFilter(this);
    tableCB->lineEdit()->installEventFilter(this);
    tools->addWidget(tableCB);
    RCLABEL = new QLabel(QStringLiteral("Kayıt  : "), tools);
    RCLABEL->setObjectName(QStringLiteral("RCLABEL"));
    tools->addWidget(RCLABEL);
    BitBtn2 = new QPushButton(QStringLiteral("Tablo Yapısı "), tools);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    tools->addWidget(BitBtn2);
    BtnAlanSec = new QPushButton(QStringLiteral("Alanları Seç"), tools);
    BtnAlanSec->setObjectName(QStringLiteral("BtnAlanSec"));
    connect(BtnAlanSec, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnAlanSecClick(); }); });
    tools->addWidget(BtnAlanSec);
    cb1 = new QCheckBox(QStringLiteral("Satır Kaydır"), tools);
    cb1->setObjectName(QStringLiteral("cb1"));
    connect(cb1, &QCheckBox::clicked, this, [this] { cb1Click(); });
    tools->addWidget(cb1);
    CBOto = new QCheckBox(QStringLiteral("Oto.Kolon Genişliği"), tools);
    CBOto->setObjectName(QStringLiteral("CBOto"));
    connect(CBOto, &QCheckBox::clicked, this, [this] { CBOtoClick(); });
    tools->addWidget(CBOto);
    top->addWidget(tools);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->addTab(buildDesignPage(), QStringLiteral("Tasarım"));
    PC->addTab(buildBuilderPage(), QStringLiteral("SQL Sihirbazı"));
    auto* data = new QWidget(PC);
    data->setObjectName(QStringLiteral("TSData"));
    auto* dataLayout = new QVBoxLayout(data);
    dbg2 = new StdGridView(data);
    dbg2->setObjectName(QStringLiteral("dbg2"));
    dataLayout->addWidget(dbg2);
    PC->addTab(data, QStringLiteral("Veri"));
    // On each tab change, PCChange binds dbg2 to the data source only while the data tab is
    // selected.
    connect(PC, &QTabWidget::currentChanged, this, [this] { PCChange(); });
    top->addWidget(PC, 1);

    dxStdPrinterLink1 = new GridPrintLink(this);
    dxStdPrinterLink1->setObjectName(QStringLiteral("dxStdPrinterLink1"));
    // DBG already exists here because addTab above built the design page. AYazdirExecute sets it
    // again before each preview.
    dxStdPrinterLink1->setComponent(DBG);
    dxStdPrinterLink1->PageSize = QPageSize(QPageSize::A4);
    dxStdPrinterLink1->HeaderHeight = 6350;
    dxStdPrinterLink1->FooterHeight = 6350;
    dxStdPrinterLink1->MarginLeft = 12700;
    dxStdPrinterLink1->MarginTop = 6000;
    dxStdPrinterLink1->MarginRight = 6000;
    dxStdPrinterLink1->MarginBottom = 12700;
    dxStdPrinterLink1->PageNumbers = true;
    resize(1000, 700); // the size it takes back from maximised
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFRaporTas::buildMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QObject* owner, const char* name, const char* text, void (TFRaporTas::*f)()) {
        auto* a = new QAction(QString::fromUtf8(text), owner);
        a->setObjectName(QLatin1String(name));
        if (f) connect(a, &QAction::triggered, this, [this, f] { RunGuarded([this, f] { (this->*f)(); }); });
        return a;
    };
    QMenu* sistem = MainMenu1->addMenu(QStringLiteral("Sistem"));
    sistem->setObjectName(QStringLiteral("Sistem1"));
    sistem->addAction(
        action(sistem, "YeniRaporaBala1", "Yeni Rapora Basla", &TFRaporTas::YeniRaporaBala1Click));
    // The main menu's "SQL Olustur" has no handler; the pop-up's runs the wizard.
    sistem->addAction(action(sistem, "SQLOlutur1", "SQL Olustur", nullptr));
    ListeyiEditEt1 =
        action(sistem, "ListeyiEditEt1", "Liste Değişiklik Yapılabilir", &TFRaporTas::ListeyiEditEt1Click);
    ListeyiEditEt1->setCheckable(true);
    // The check follows the handler, not the click.
    disconnect(ListeyiEditEt1, &QAction::triggered, nullptr, nullptr);
    connect(ListeyiEditEt1, &QAction::triggered, this, [this](bool checked) {
        ListeyiEditEt1->setChecked(!checked);
        RunGuarded([this] { ListeyiEditEt1Click(); });
    });
    sistem->addAction(ListeyiEditEt1);
    sistem->addAction(action(sistem, "FontDeitir1", "Font Degistir", &TFRaporTas::FontDeitir1Click));
    sistem->addAction(action(sistem, "ktlarEkrandaGster1", "Çiktilari Ekranda Göster",
                             &TFRaporTas::ktlarEkrandaGster1Click));
    sistem->addAction(action(sistem, "ktlarDOSModundaYazdr1", "Çiktilari DOS Modunda Yazdir",
                             &TFRaporTas::ktlarDOSModundaYazdr1Click));
    sistem->addAction(
        action(sistem, "XMLOlarakKaydet1", "XML Olarak Kaydet", &TFRaporTas::XMLOlarakKaydet1Click));
    sistem->addSeparator();
    sistem->addAction(action(sistem, "Kapat1", "Kapat", &TFRaporTas::Kapat1Click));

    auto fkey = [&](QAction*& slot, const char* name, const char* text, void (TFRaporTas::*f)(),
                    Qt::Key key) {
        slot = action(MainMenu1, name, text, f);
        slot->setShortcut(QKeySequence(key));
        slot->setShortcutContext(Qt::WindowShortcut);
        MainMenu1->addAction(slot);
        // The action is also added to the form itself. With the window context, F1 to F5 work
        // anywhere in this window.
        addAction(slot);
    };
    fkey(RaporuYkle1, "RaporuYkle1", "F1 Raporu Seç", &TFRaporTas::RaporuYkle1Click, Qt::Key_F1);
    fkey(N2RaporuYkle1, "N2RaporuYkle1", "F2 SQL Çalıştır", &TFRaporTas::N2RaporuYkle1Click, Qt::Key_F2);
    fkey(TasarmHazrla1, "TasarmHazrla1", "F3 Şablonu Oluştur", &TFRaporTas::TasarmHazrla1Click, Qt::Key_F3);
    fkey(N3RaporuGster1, "N3RaporuGster1", "F4 Raporu Göster", &TFRaporTas::N3RaporuGster1Click, Qt::Key_F4);
    fkey(N4RaporTasarmnKaydet1, "N4RaporTasarmnKaydet1", "F5 Tasarımı Kaydet",
         &TFRaporTas::N4RaporTasarmnKaydet1Click, Qt::Key_F5);

    PPM = new QMenu(this);
    PPM->setObjectName(QStringLiteral("PPM"));
    PPM->addAction(action(PPM, "SQLOlutur2", "SQL Olustur", &TFRaporTas::SQLOlutur2Click));
    PPM->addAction(action(PPM, "TasarmHazrla2", "Rapor Sablonunu Hazirla", &TFRaporTas::TasarmHazrla1Click));
    PPM->addAction(action(PPM, "SeiliSatrlarBirletir1", "Seçili Satirlari Birlestir",
                          &TFRaporTas::SeiliSatrlarBirletir1Click));
    PPM->addAction(action(PPM, "SeiliSatrlarBykHarfeevir1", "Seçili Satirlari Büyük Harfe Çevir",
                          &TFRaporTas::SeiliSatrlarBykHarfeevir1Click));

    AExceleGonder =
        action(this, "AExceleGonder", "Listeyi Excel e Gonder", &TFRaporTas::AExceleGonderExecute);
    AYazdir = action(this, "AYazdir", "Yazdır", &TFRaporTas::AYazdirExecute);
    HTMLGonder = action(this, "HTMLGonder", "Listeyi HTML Gönder", &TFRaporTas::HTMLGonderExecute);
    OtoKolonGenis =
        action(this, "OtoKolonGenis", "Otomatik Kolon Genişliği", &TFRaporTas::OtoKolonGenisExecute);
    AKaydet = action(this, "AKaydet", "Tasarımı Kaydet", &TFRaporTas::AKaydetExecute);
    AYukle = action(this, "AYukle", "Tasarımı Aç", &TFRaporTas::AYukleExecute);
    AMorvaneExcel = action(this, "AMorvaneExcel", "Morvane Excel", &TFRaporTas::AMorvaneExcelExecute);
    // ASQLRun runs the same handler as F2.
    ASQLRun = action(this, "ASQLRun", "SQL Çalıştır", &TFRaporTas::N2RaporuYkle1Click);
}

QWidget* TFRaporTas::buildDesignPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSTasarim"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Ruler = new QLabel(QString::fromLatin1(kRuler), page);
    Ruler->setObjectName(QStringLiteral("Label1"));
    Ruler->setFont(fixed);
    // The ruler shows what the window's width holds; it never widens the window.
    Ruler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(Ruler);
    MM = new QPlainTextEdit(page);
    MM->setObjectName(QStringLiteral("MM"));
    MM->setFont(fixed);
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    MM->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MM->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MM, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { PPM->popup(MM->viewport()->mapToGlobal(at)); });
    layout->addWidget(MM, 2);

    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("TasPanel"));
    // Two rows of buttons and the title box beside them, which takes the rest of the width.
    auto* buttons = new QGridLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    int placed = 0;
    auto place = [&](QWidget* w) {
        // Five buttons go on each row. Items 0 to 4 fill row 0 and items 5 to 9 fill row 1, so the
        // tenth button lands at row 1, column 4.
        buttons->addWidget(w, placed / 5, placed % 5);
        ++placed;
    };
    auto bind = [&](const char* name, const char* text, QAction* a) {
        auto* b = new QPushButton(QString::fromUtf8(text), panel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        // Each button triggers its action, so the action's own guarded connection does the work
        // and the button and the menu behave alike.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        place(b);
    };
    bind("cxButton1", "HTML Gönder", HTMLGonder);
    bind("cxButton2", "Oto Genişlik", OtoKolonGenis);
    auto* hideAll = new QPushButton(QStringLiteral("Tümünü Gizle"), panel); // no effect
    hideAll->setObjectName(QStringLiteral("cxButton3"));
    hideAll->setAutoDefault(false);
    place(hideAll);
    bind("cxButton4", "Yazdır", AYazdir);
    bind("cxButton5", "Excel e Gonder", AExceleGonder);
    bind("cxButton6", "Tasarımı Kaydet", AKaydet);
    bind("cxButton7", "Tasarımı Aç", AYukle);
    bind("cxButton8", "Morvane Excel", AMorvaneExcel);
    bind("cxButton9", "SQL Çalıştır", ASQLRun);
    auto* refresh = new QPushButton(QStringLiteral("Kolonları Yenile"), panel);
    refresh->setObjectName(QStringLiteral("cxButton10"));
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { cxButton10Click(); }); });
    place(refresh);
    // The label and the title box span both rows, in columns 5 and 6.
    buttons->addWidget(new QLabel(QStringLiteral("Başlık"), panel), 0, 5, 2, 1);
    EBaslik = new QLineEdit(panel);
    EBaslik->setObjectName(QStringLiteral("EBaslik"));
    // Keeps room for about 28 average characters.
    EBaslik->setMinimumWidth(EBaslik->fontMetrics().averageCharWidth() * 28);
    buttons->addWidget(EBaslik, 0, 6, 2, 1);
    buttons->setColumnStretch(6, 1);
    layout->addWidget(panel);

    DBG = new StdGridView(page);
    DBG->setObjectName(QStringLiteral("DBG"));
    // The grid stays read-only until ListeyiEditEt1Click turns editing on.
    DBG->setEditing(false);
    DBG->setInserting(false);
    DBG->setMultiSelect(true);
    DBG->setFilterRowVisible(true);
    DBG->setFooterVisible(true);
    DBG->setGroupByBoxVisible(false);
    layout->addWidget(DBG, 3);
    return page;
}

QWidget* TFRaporTas::buildBuilderPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSSihirbaz"));
    auto* layout = new QVBoxLayout(page);
    QB = new QueryBuilder(page);
    // The builder gets three parts of the height and the SQL memo one part.
    layout->addWidget(QB, 3);
    SqlMemo = new QPlainTextEdit(page);
    SqlMemo->setObjectName(QStringLiteral("SqlMemo"));
    layout->addWidget(SqlMemo, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Sql Hazırla"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    BtnTasGonder = new QPushButton(QStringLiteral("Tasarıma Gönder"), page);
    BtnTasGonder->setObjectName(QStringLiteral("BtnTasGonder"));
    for (QPushButton* b : {Button1, BtnTasGonder})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    connect(BtnTasGonder, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnTasGonderClick(); }); });
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(BtnTasGonder);
    layout->addLayout(buttons);
    return page;
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TFRaporTas::FormCreate() {
    TFormML::FormCreate();
    // ds must exist before newQuery, which binds the query to it. FormShow and FormClose also use
    // it.
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    newQuery();
    DBG->setDataSource(ds);
    if (FSDM) QB->setConnection(FSDM->DB);
}

void TFRaporTas::newQuery() {
    // The old query is taken off the source before it is closed and deleted later, so the grids
    // never show a closing dataset. Each run starts on a fresh q.
    if (q) {
        ds->setDataSet(nullptr);
        q->Close();
        q->deleteLater();
    }
    q = new TDDSet(this);
    q->setObjectName(QStringLiteral("q"));
    if (FSDM) q->setConnection(FSDM->DB);
    ds->setDataSet(q);
}

void TFRaporTas::FormShow() {
    // Rebinds q in case BitBtn1Click or a close detached it.
    ds->setDataSet(q);
    PC->setCurrentIndex(0);
    MM->setFocus();
    QFont font(ReadPCConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"),
                            QStringLiteral("Courier")));
    bool ok = false;
    int size = ReadPCConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                            QStringLiteral("9"))
                   .trimmed()
                   .toInt(&ok);
    // A setting that is not a number, or not positive (for example "abc" or "0"), falls back to 9
    // points.
    font.setPointSize(ok && size > 0 ? size : 9);
    font.setStyleHint(QFont::TypeWriter);
    MM->setFont(font);
    // The statements of the session go to the action log; the close puts back what was there
    // (the report query dialog that opened the designer keeps its own logging).
    if (!m_shown) m_savedSqlActionLog = SqlActionLog;
    m_shown = true;
    SqlActionLog = true;
    TFormML::FormShow();
    // The report query dialog opens the designer on a report file: by its path, or by its
    // name in the report folder.
    const QString path = property("ReportFilePath").toString();
    // A path wins over a name. The name is cut to one file component, so the file is always taken
    // from RprFolder.
    const QString report = fileComponent(property("ReportName").toString());
    if (!path.isEmpty())
        LoadReportFile(path);
    else if (!report.isEmpty())
        LoadReportFile(RprFolder() + report);
}

void TFRaporTas::FormClose() {
    if (DBG) DBG->setDataSource(nullptr);
    if (dbg2) dbg2->setDataSource(nullptr);
    ds->setDataSet(nullptr);
    if (q) q->Close();
    // The log setting is put back only if this form set it, and m_shown is cleared so the
    // destructor does not restore it again.
    if (m_shown) SqlActionLog = m_savedSqlActionLog;
    m_shown = false;
    TFormML::FormClose();
}

bool TFRaporTas::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == tableCB || (tableCB && watched == tableCB->lineEdit())) &&
        event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in the table box runs the wizard. Returning true consumes the key, so the combo
        // does not handle it as well.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            RunGuarded([this] { SQLOlutur2Click(); });
            return true;
        }
    }
    // A press on the combo reloads the table names before the popup opens. The event is still
    // passed on afterwards.
    if (watched == tableCB && event->type() == QEvent::MouseButtonPress)
        RunGuarded([this] { TableCBDropDown(); });
    return TFormML::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// MM

QStringList TFRaporTas::Lines() const {
    const QString text = MM->toPlainText();
    // An empty editor gives no lines rather than a single empty one.
    if (text.isEmpty()) return {};
    QStringList lines = text.split(u'\n');
    // A trailing newline leaves one empty last element, which is dropped. For example, "a\nb\n"
    // gives ["a","b"].
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString TFRaporTas::SqlLine() const {
    const QStringList lines = Lines();
    return lines.isEmpty() ? QString() : lines.first();
}

void TFRaporTas::setSqlLine(const QString& sql) {
    // Only line one is replaced, so the layout below it survives. In an empty editor the statement
    // becomes the only line.
    QStringList lines = Lines();
    if (lines.isEmpty())
        lines << sql;
    else
        lines[0] = sql;
    MM->setPlainText(lines.join(u'\n'));
}

// ---------------------------------------------------------------------------------------
// F1 to F5

void TFRaporTas::RaporuYkle1Click() {
    const QString path =
        Ui().openFileName(QStringLiteral("Rapor Dosyaları"), AppFolder(QStringLiteral("Rpr")),
                          QStringLiteral("Rapor Dosyaları (*)"));
    if (!path.isEmpty()) LoadReportFile(path);
    // The editor font changes even when the file dialog is cancelled.
    QFont f = MM->font();
    f.setFamily(QStringLiteral("Lucida Console"));
    MM->setFont(f);
}

void TFRaporTas::LoadReportFile(const QString& path) {
    bool ok = false;
    const QStringList lines = ReadTextLines(path, &ok);
    // ReadTextLines reports failure through ok, and that failure becomes a user error naming the
    // path.
    if (!ok) throw EUserError(path + u' ' + Translate(QStringLiteral("Dosyası Bulunamadı")));
    MM->clear();
    MM->setPlainText(lines.join(u'\n'));
}

void TFRaporTas::N2RaporuYkle1Click() {
    // Wrapping is off during the run. Only a successful query run sets it back from cb1 at the
    // end.
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    newQuery();
    QString sql = SqlLine();
    const QString upper = sql.toUpper();
    // The check runs on the upper-cased text before expansion, as a substring match anywhere in
    // the statement. USER or CONFIG refuses the statement, and so does FOLYOISL together with
    // DELETE or UPDATE.
    if (upper.contains(QLatin1String("USER")) ||
        (upper.contains(QLatin1String("FOLYOISL")) &&
         (upper.contains(QLatin1String("DELETE")) || upper.contains(QLatin1String("UPDATE")))) ||
        upper.contains(QLatin1String("CONFIG")))
        throw EUserError(Translate(QStringLiteral("Bu tablolarla bu islemler yapilamaz")));

    WaitCursor();
    // The guard restores the normal cursor on every exit, including a throw.
    auto arrow = qScopeGuard([] { NormalCursor(); });
    sql = ReportQuery::ExpandSqlWords(sql);

    // A statement that is not a query goes to ExecOrOpenSql, and the grid is left as it was.
    if (!RprReportFile::IsQuery(sql)) {
        // Only a statement that ran is reported as done; a failure was shown by the run.
        if (ExecOrOpenSql(sql)) ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        return;
    }

    q->setCommandText(sql);
    q->CommandTimeout = SqlTimeoutSetting();
    // Grid updates and control links are paused during Open. If Open throws, the guard resumes
    // them. On success they are resumed explicitly and the guard is dismissed.
    DBG->setUpdatesEnabled(false);
    q->DisableControls();
    auto resume = qScopeGuard([this] {
        if (q) q->EnableControls();
        DBG->setUpdatesEnabled(true);
    });
    // Only the first 100 characters of the statement are logged.
    AuditLog(QStringLiteral("SQL"), QString(), QStringLiteral("UPDDEL"), sql.left(100));
    // Clearing the columns keeps the previous query's columns from staying on a new result.
    DBG->clearColumns();
    DBG->setDataSource(ds);
    q->Open();
    q->EnableControls();
    resume.dismiss();
    // The grid makes one column per field by itself when it has none of its own.
    if (DBG->columnCount() == 0) DBG->createDefaultColumns();
    DBG->setUpdatesEnabled(true);

    RCLABEL->setText(QStringLiteral(" Listelenen  : ") + QString::number(q->RecordCount()));
    // A title is filled in only while it is empty: the name from q's TableNameFind followed by "
    // Listesi".
    if (EBaslik->text().isEmpty()) EBaslik->setText(q->TableNameFind() + QStringLiteral(" Listesi"));
    MM->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFRaporTas::TasarmHazrla1Click() {
    TDataSet* data = DBG->dataSet();
    if (!data || !data->Active())
        throw EUserError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
    QStringList lines = Lines();
    // Four or more lines are taken to mean that a layout already exists. After confirmation, the
    // new header and layout are appended below the existing lines rather than replacing them.
    if (lines.size() >= 4 && !ConfirmYesNo(QStringLiteral("Önceki Tasarım Silinmemiş ; Emin misiniz ?  ")))
        return;
    const QString blanks(78, u' ');
    lines << QString() << QStringLiteral("Morvane") << blanks + QStringLiteral("Tarih       : [BUGUN   ]")
          << blanks + QStringLiteral("Saat        :   [BUSAAT]")
          << blanks + QStringLiteral("Alındığı T. : [GTARIH  ]") << QString()
          << QString(25, u' ') + QStringLiteral("............      LİSTESİ  ") << QString() << QString();
    QList<LayoutColumn> columns;
    for (StdGridColumn* c : DBG->columns()) {
        const TField* f = c->Field();
        // A column without a field gets the Unknown type, which gives a plain slot with no prefix
        // or suffix.
        columns << LayoutColumn{c->FieldName(), c->Caption(), c->Width(), c->Visible(),
                                f ? f->DataType() : DbFieldType::Unknown};
    }
    lines << LayoutLines(columns);
    MM->setPlainText(lines.join(u'\n'));
}

QStringList TFRaporTas::LayoutLines(const QList<LayoutColumn>& columns) {
    QString titles, rules, details;
    for (const LayoutColumn& c : columns) {
        // Hidden columns and columns of 7 pixels or less are skipped.
        if (!c.visible || c.width <= 7) continue;
        // The width in characters is pixels divided by 8, capped at 20 from 168 pixels up. For
        // example, 100 pixels gives 12 and 200 pixels gives 20.
        int w = c.width >= 168 ? 20 : c.width / 8;
        QString slot = c.fieldName;
        switch (c.type) {
        case DbFieldType::Integer:
        case DbFieldType::Smallint:
        case DbFieldType::Word:
        case DbFieldType::Boolean:
        case DbFieldType::AutoInc:
        case DbFieldType::Largeint:
            slot = u'>' + slot + QStringLiteral(":N");
            break;
        case DbFieldType::Float:
        case DbFieldType::Currency:
        case DbFieldType::BCD:
            slot = u'$' + slot + QStringLiteral(":N");
            break;
        case DbFieldType::Date:
        case DbFieldType::Time:
        case DbFieldType::DateTime:
            slot += QStringLiteral(":D");
            break;
        default:
            break;
        }
        // The width grows to fit the slot plus its brackets. Worked example: an Integer field ADET
        // 40 pixels wide starts at 5; its slot ">ADET:N" has 7 characters, so w becomes 9. That
        // gives the title "Adet" padded to 9, nine dashes, and " [>ADET:N]".
        if (w < slot.size() + 2) w = int(slot.size()) + 2;
        titles += u' ' + c.caption.leftJustified(w);
        rules += u' ' + QString(w, u'-');
        details += QStringLiteral(" [") + slot.leftJustified(w - 2) + u']';
    }
    // The title and rule lines get a leading blank, so they line up with the detail line's opening
    // brace.
    return {u' ' + titles, u' ' + rules, u'{' + details + u'}'};
}

void TFRaporTas::N3RaporuGster1Click() {
    WaitCursor();
    if (q) q->DisableControls();
    auto restore = qScopeGuard([this] {
        if (q) q->EnableControls();
        NormalCursor();
    });
    // An empty user code is set to "Rapor" on FSDM itself, so the change lasts beyond this call.
    if (FSDM && FSDM->UserCode.isEmpty()) FSDM->UserCode = QStringLiteral("Rapor");
    // The user code names the file; it stays one name inside the report folder.
    QString name = fileComponent((FSDM ? FSDM->UserCode : QString()).left(8));
    if (name.isEmpty()) name = QStringLiteral("Rapor");
    const QString path = RprFolder() + name;
    if (!WriteReportFile(path)) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + path);
    // The filter dialog receives the file name, not the path.
    TFFilitre::Run(name);
}

void TFRaporTas::N4RaporTasarmnKaydet1Click() {
    const QString path = Ui().saveFileName(QStringLiteral("Tasarımı Kaydet"), AppFolder(RprFolderName),
                                           QStringLiteral("Rapor Dosyaları (*)"), QString());
    if (path.isEmpty()) return;
    if (!WriteReportFile(path)) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + path);
}

bool TFRaporTas::WriteReportFile(const QString& path) const {
    // In the report query dialog's and the peers' code page, found whatever the case of its name.
    const QString target = ResolvePath(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    return TextReportTemplate::WriteLines(target, Lines());
}

void TFRaporTas::YeniRaporaBala1Click() {
    if (!ConfirmYesNo(QStringLiteral("Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?")))
        return;
    MM->clear();
    // Only the editor and the query are cleared. The grid's columns stay.
    if (q) q->Close();
}

void TFRaporTas::ToolButton5Click() {
    if (ConfirmYesNo(
            QStringLiteral("Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?")))
        close();
}

void TFRaporTas::Kapat1Click() {
    close();
}

// ---------------------------------------------------------------------------------------
// Tables, the chooser and the wizard

QStringList TFRaporTas::TableNames() {
    return QueryBuilder::TableNames(FSDM ? FSDM->DB : nullptr);
}

void TFRaporTas::TableCBDropDown() {
    const QString text = tableCB->currentText();
    tableCB->clear();
    // The list is rebuilt on each press, and the text already typed is kept.
    tableCB->addItems(TableNames());
    tableCB->setCurrentText(text);
    ds->setDataSet(q);
}

QString TFRaporTas::chooserTableName() const {
    return tableCB->currentText();
}

void TFRaporTas::checkChooserTable(const QString& table) const {
    for (const QString& t : TableNames())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return;
    throw EUserError(Translate(QStringLiteral("Tablo bulunamadı: ")) + table);
}

void TFRaporTas::BtnAlanSecClick() {
    QPointer<TFAlanSec> chooser;
    ShowFormModal(chooser, 0);
}

void TFRaporTas::SQLOlutur2Click() {
    const QString table = tableCB->currentText();
    // Only a table listed in the combo, matched as a fixed string, starts the wizard. Any other
    // text does nothing.
    if (table.isEmpty() || tableCB->findText(table, Qt::MatchFixedString) < 0) return;
    if (!MM->toPlainText().isEmpty() &&
        !ConfirmYesNo(QStringLiteral("SQL Yeniden Oluşturulacaktır ; Emin misiniz ?")))
        return;
    // Whichever step stops the chain, the guard restores the normal cursor.
    auto arrow = qScopeGuard([] { NormalCursor(); });
    MM->clear();
    // The chain runs the chooser, then the SQL run, then the layout, then a preview. Each step
    // after the chooser asks first, and declining before the layout skips the closing reminder.
    BtnAlanSecClick();
    if (!ConfirmYesNo(QStringLiteral("SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?"))) return;
    N2RaporuYkle1Click();
    if (!ConfirmYesNo(
            QStringLiteral("SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?")))
        return;
    TasarmHazrla1Click();
    if (ConfirmYesNo(QStringLiteral("Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?")))
        N3RaporuGster1Click();
    ShowInfo(QStringLiteral("Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"));
}

QString TFRaporTas::StructureTypeName(const TField* field) {
    switch (field->DataType()) {
    case DbFieldType::String:
    case DbFieldType::WideString:
        // String types carry their size. For example, a size of 30 gives "String(30)".
        return QStringLiteral("String(") + QString::number(field->Size) + u')';
    case DbFieldType::Smallint:
        return QStringLiteral("SmallInt");
    case DbFieldType::Integer:
        return QStringLiteral("Integer");
    case DbFieldType::Word:
        return QStringLiteral("Word");
    case DbFieldType::Boolean:
        return QStringLiteral("Boolean");
    case DbFieldType::Float:
        return QStringLiteral("Float");
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
        // All three date and time types are reported as "Date".
        return QStringLiteral("Date");
    case DbFieldType::AutoInc:
        return QStringLiteral("AutoNumber");
    case DbFieldType::Memo:
        return QStringLiteral("Memo");
    case DbFieldType::Largeint:
        return QStringLiteral("LargeInt");
    default:
        return QStringLiteral("UnKnown");
    }
}

void TFRaporTas::BitBtn1Click() {
    if (!ConfirmYesNo(QStringLiteral("Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?")))
        return;
    const QString table = tableCB->currentText().trimmed();
    // The name goes into a SELECT: only a table the connection lists.
    checkChooserTable(table);
    // The query is detached and its text and filter are emptied, so it opens by eTableName alone.
    ds->setDataSet(nullptr);
    q->Close();
    q->setCommandText(QString());
    q->eFilter.clear();
    q->eTableName = table;
    q->Open();
    QStringList lines{table, QString(), QString(), QStringLiteral("Field Name          Field Type "),
                      QStringLiteral("---------------     ------------")};
    for (int i = 0; i < q->FieldCount(); ++i) {
        const TField* f = q->Fields(i);
        // Names are padded to 15 characters. A longer name pushes its type further right.
        lines << f->FieldName.leftJustified(15) + QStringLiteral(" :  ") + StructureTypeName(f);
    }
    MM->setPlainText(lines.join(u'\n'));
}

// ---------------------------------------------------------------------------------------
// Menu items

void TFRaporTas::FontDeitir1Click() {
    FontChoice font{MM->font().family(), MM->font().pointSize()};
    if (!Ui().chooseFont(font, true)) return;
    QFont f(font.family);
    // A size of 0 or less keeps the default size. The saved size is the font's actual point size.
    if (font.pointSize > 0) f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    MM->setFont(f);
    WritePCConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"), font.family);
    WritePCConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                  QString::number(f.pointSize()));
}

void TFRaporTas::ktlarEkrandaGster1Click() {
    // Only the screen flag is set. The DOS setting is left as it is.
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QStringLiteral("1"));
}

void TFRaporTas::ktlarDOSModundaYazdr1Click() {
    // Turns screen output off and DOS output on for this computer.
    WritePCConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QStringLiteral("0"));
    WritePCConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("1"));
}

void TFRaporTas::XMLOlarakKaydet1Click() {
    if (!q || !q->Active())
        throw EUserError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
    // The same Rapor.XML under AppPath is written on each call.
    const QString path = AppPath(QStringLiteral("Rapor.XML"));
    if (!SaveAdoXmlRowset(*q, path)) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + path);
}

void TFRaporTas::SeiliSatrlarBirletir1Click() {
    QTextCursor c = MM->textCursor();
    QString text = c.selectedText();
    // selectedText marks line breaks as paragraph separators. Those, along with any CR or LF,
    // become spaces, so the selected lines join into one.
    text.replace(QChar::ParagraphSeparator, u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    c.insertText(text);
}

void TFRaporTas::SeiliSatrlarBykHarfeevir1Click() {
    QTextCursor c = MM->textCursor();
    const QString text = c.selectedText();
    // The separators turn back into newlines, so the lines stay separate while TurkishUpper raises
    // their case.
    c.insertText(TurkishUpper(text).replace(QChar::ParagraphSeparator, u'\n'));
}

void TFRaporTas::ListeyiEditEt1Click() {
    // Levels up to 6 are refused, and the password is asked next. Only after both checks is the
    // check mark flipped.
    if (UserLevel <= 6) throw EUserError(QStringLiteral("Yetki Seviyeni Yetersiz !"));
    if (!SystemPasswordCheck()) throw EUserError(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
    ListeyiEditEt1->setChecked(!ListeyiEditEt1->isChecked());
    const bool on = ListeyiEditEt1->isChecked();
    // Editing, inserting and deleting are switched together.
    DBG->setEditing(on);
    DBG->setInserting(on);
    DBG->setDeleting(on);
}

void TFRaporTas::cb1Click() {
    MM->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFRaporTas::CBOtoClick() {
    DBG->setColumnAutoWidth(CBOto->isChecked());
}

void TFRaporTas::cxButton10Click() {
    // Without columns of its own the grid makes them again for the open query's fields.
    DBG->clearColumns();
    if (DBG->columnCount() == 0) DBG->createDefaultColumns();
}

void TFRaporTas::PCChange() {
    // dbg2 is bound only on tab index 2, the data tab, and is detached on any other tab.
    dbg2->setDataSource(PC->currentIndex() == 2 ? ds : nullptr);
}

// ---------------------------------------------------------------------------------------
// Exports, printing, layouts

void TFRaporTas::openLater(const QString& path) {
    // Opening waits one second. The opener is read when the timer fires, and the timer is tied to
    // this form.
    QTimer::singleShot(1000, this, [path] {
        if (fileOpener())
            fileOpener()(path);
        else
            OpenWithDesktop(path);
    });
}

void TFRaporTas::exportGrid(int format, const QString& extension) {
    // The file is named after the window title. For example, "Rapor Tasarim " becomes "Rapor
    // Tasarim.xlsx" under AppPath, and an empty name falls back to "Rapor".
    QString name = fileComponent(windowTitle());
    if (name.isEmpty()) name = QStringLiteral("Rapor");
    const QString path = AppPath(name + extension);
    GridExport::exportTo(DBG, path, GridExport::Format(format), EBaslik->text());
    openLater(path);
}

void TFRaporTas::AExceleGonderExecute() {
    exportGrid(GridExport::Xlsx, QStringLiteral(".xlsx"));
}

void TFRaporTas::HTMLGonderExecute() {
    exportGrid(GridExport::Html, QStringLiteral(".html"));
}

void TFRaporTas::AYazdirExecute() {
    // The grid is attached again before each preview, and the title becomes the page header in 12
    // points.
    dxStdPrinterLink1->setComponent(DBG);
    dxStdPrinterLink1->PageHeaderText = EBaslik->text();
    QFont f = dxStdPrinterLink1->PageHeaderFont;
    f.setPointSize(12);
    dxStdPrinterLink1->PageHeaderFont = f;
    dxStdPrinterLink1->preview();
}

void TFRaporTas::OtoKolonGenisExecute() {
    DBG->bestFitAll();
}

void TFRaporTas::AMorvaneExcelExecute() {
    if (!q || !q->Active())
        throw EUserError(Translate(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));
    WaitCursor();
    auto restore = qScopeGuard([this] {
        // Whether the export succeeds or throws, the guard makes every field visible again.
        for (int i = 0; i < q->FieldCount(); ++i)
            q->Fields(i)->Visible = true;
        NormalCursor();
    });
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField* f = q->Fields(i);
        StdGridColumn* c = DBG->columnByFieldName(f->FieldName);
        // A field is exported only when its grid column exists and is visible, so the export
        // matches what the grid shows.
        f->Visible = c && c->Visible();
    }
    ExcelExport(q, windowTitle());
}

QString TFRaporTas::LayoutFolder() {
    return AppFolder(QStringLiteral("RprX"));
}

QString TFRaporTas::LayoutFile(const QString& title) {
    const QString name = fileComponent(title);
    // The title must already be a single valid file component. A title like "a/b" reduces to a
    // different name, so the call throws instead of saving under another name.
    if (name.isEmpty() || name != title.trimmed())
        throw EUserError(Translate(QStringLiteral("Rapor adı bir dosya adı olmalıdır: ")) + title);
    return LayoutFolder() + name;
}

void TFRaporTas::SaveLayoutTo(const QString& title) {
    IniFile file(LayoutFile(title));
    DBG->saveLayout(file, QStringLiteral("DBG"));
    // The SQL line is stored in the "Rapor Tasarim" section, beside the grid's "DBG" layout.
    if (!file.writeValue(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"), SqlLine()))
        throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + file.path());
}

void TFRaporTas::AKaydetExecute() {
    const QString title = EBaslik->text();
    if (title.isEmpty()) {
        ShowInfo(QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz"));
        EBaslik->setFocus();
        return;
    }
    const QString path = LayoutFile(title);
    if (!ConfirmYesNo(title + QStringLiteral(" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?"))) return;
    // Existence is checked on the resolved path, the same one the save will use.
    if (QFileInfo::exists(ResolvePath(path)) &&
        !ConfirmYesNo(title + QStringLiteral(" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?")))
        return;
    SaveLayoutTo(title);
}

void TFRaporTas::LoadLayoutFrom(const QString& path) {
    IniFile file(path);
    setSqlLine(file.value(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL")));
    // The order matters. The SQL goes to line one and runs, which creates the columns that the
    // saved layout is then restored onto. The title becomes the file name.
    N2RaporuYkle1Click();
    DBG->restoreLayout(file, QStringLiteral("DBG"));
    EBaslik->setText(QFileInfo(path).fileName());
}

void TFRaporTas::AYukleExecute() {
    const QString path =
        Ui().openFileName(QStringLiteral("Tasarımı Aç"), LayoutFolder(), QStringLiteral("(*)"));
    if (path.isEmpty()) return;
    LoadLayoutFrom(path);
}

// ---------------------------------------------------------------------------------------
// Query builder

void TFRaporTas::Button1Click() {
    // The row cap goes where the dialect puts it: after DISTINCT, or as LIMIT at the end.
    const QString sql = QB->sql(100);
    // An empty result leaves the memo unchanged.
    if (!sql.isEmpty()) SqlMemo->setPlainText(sql);
}

void TFRaporTas::BtnTasGonderClick() {
    QString sql = SqlMemo->toPlainText();
    // Line breaks become spaces because the statement must fit on MM's first line, where
    // N2RaporuYkle1Click reads it.
    sql.replace(u'\r', u' ').replace(u'\n', u' ');
    setSqlLine(sql);
    // The view switches to the design tab, where the statement now sits.
    PC->setCurrentIndex(0);
}
