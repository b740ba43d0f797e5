/*
 * Runs the report filter dialog. It reads a text report file, lets the user filter its rows with
 * field bounds and pick a sort, a grouping, an extra condition and an output kind, then opens the
 * statement and sends the rows to a text report, an Excel file, a chart or a band report. Run
 * builds the form and calls ParseRprFile, which splits the file into its SQL line, an optional
 * output-kind line and the layout, writes the engine template and fills the field lists. On page 0
 * RaporlaClick runs BuildReportWhere, which checks and splices the conditions into ReportSql from
 * ReportBaseSql, then RunReportQuery. Page 1 edits the file text, and saveDesign writes it back
 * and parses it again. ParseRprFile must run first, since BuildReportWhere and the key lookups
 * depend on ReportBaseSql, m_fields and ReportLayoutText.
 */
#include "TFFilitre.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportRuns.h"
#include "Clock.h"
#include "DesktopOpen.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileSave.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "FtpTransfers.h"
#include "GridExport.h"
#include "ReportDataSlot.h"
#include "ReportServices.h"
#include "ReportSqlText.h"
#include "ReportUploadCode.h"
#include "Rights.h"
#include "RprReportFile.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFFastReport3.h"
#include "TFSDM.h"
#include "TField.h"
#include "TPanel.h"
#include "TextReportTemplate.h"
#include "TextReports.h"
#include "Translate.h"
#include "TypedSqlCheck.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ReportQuery;

namespace {

const QString kPrinter = QStringLiteral("Printer");
// The lines-per-page key, read into ESS by Run and FormShow with 75 as the default, and written
// back from ESS by outputText before a text report runs.
const QString kLinesPerPage = QString::fromUtf8("Windows Çıktısında Satır Sayısı");

// Builds the not-found message with the path first, then the translated text.
QString notFound(const QString& path) {
    return path + u' ' + Translate(QStringLiteral("Rapor Dosyasi Bulunamadi"));
}

// A line holding both braces counts as a detail line; applyGroupBy takes the last such line in the
// layout.
bool isDetailLine(const QString& line) {
    return line.contains(u'{') && line.contains(u'}');
}

// The layout the engine renders: <program folder>Tsr/<name>.
void writeEngineTemplate(const QString& name, const QStringList& lines) {
    // Creates the template's folder first. A failed write is raised as EUserError, which stops the
    // load or the group-by.
    const QString path = TextReportTemplate::PathOf(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!TextReportTemplate::WriteLines(path, lines))
        throw EUserError(Translate(QString::fromUtf8("Dosya yazılamadı: ")) + path);
}

// Matches ".SBL" anywhere in the upper-cased name, not only as the extension. SBL files give one
// output per record in outputText and are scanned in their own way by ScanLayout.
bool isSblFile(const QString& name) {
    return name.toUpper().contains(QLatin1String(".SBL"));
}

// Takes a date, a date-time or text. Text uses its first ten characters, first as ISO yyyy-MM-dd
// and then in the workstation's date format. The result is an invalid QDate when neither parses.
QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) d = Workstation().parseDate(s.left(10));
    return d;
}

} // namespace

TFFilitre::TFFilitre(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FFilitre"));
}

TFFilitre::~TFFilitre() = default;

// The guard frees the form on every exit, including an exception from ParseRprFile. Loading before
// runModal sets m_loaded, so FormShow does not read the file a second time.
int TFFilitre::Run(const QString& reportName) {
    auto* form = new TFFilitre();
    const auto release = qScopeGuard([form] { FreeForm(form); });
    form->create();
    form->setReportName(reportName);
    form->ESS->setText(ReadPCConfig(kPrinter, kLinesPerPage, QStringLiteral("75")));
    form->ParseRprFile();
    return Ui().runModal(form);
}

void TFFilitre::buildComponents() {
    setWindowTitle(QStringLiteral("Sorgu"));
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setCaption(QStringLiteral("Alinacak Rapor Adi"));
    Panel1->setFixedHeight(34);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 2, 4, 2);
    top->addStretch();
    auto flat = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAutoRaise(true);
        top->addWidget(b);
        return b;
    };
    SpeedButton1 = flat("SpeedButton1", QStringLiteral("Yetkiler"));
    btnDownload = flat("btnDownload", QString::fromUtf8("Güncelle"));
    btnUpload = flat("btnUpload", QStringLiteral("&Gönder"));
    layout->addWidget(Panel1);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);

    // Page 0: the condition rows and the run options.
    auto* page0 = new QWidget(PC);
    page0->setObjectName(QStringLiteral("TabSheet1"));
    auto* p0 = new QVBoxLayout(page0);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(0);
    rows->addWidget(new QLabel(QString::fromUtf8("Alan Adı"), page0), 0, 0);
    rows->addWidget(new QLabel(QString::fromUtf8("İlk Değer"), page0), 0, 1);
    rows->addWidget(new QLabel(QString::fromUtf8("Son Değer"), page0), 0, 3);
    // Each condition row takes two grid rows: the editors at 1 + 2i and the small name labels
    // below them. For example, i = 2 uses grid rows 5 and 6, and row 0 holds the headers.
    for (int i = 0; i < RowCount; ++i) {
        const QString n = QString::number(i);
        const int r = 1 + 2 * i;
        TableCB[i] = new QComboBox(page0);
        // These object names carry the row number: EDeger0KeyDown reads the digit at index 6 of
        // "EDeger<n>", BtnCopy0Click reads index 7 of "BtnCopy<n>", and labelFor appends "adi".
        // Each name holds one digit, so they tie rows 0 to 9 to their widgets.
        TableCB[i]->setObjectName("TableCB" + n);
        TableCB[i]->setEditable(true);
        TableCB[i]->setInsertPolicy(QComboBox::NoInsert);
        TableCB[i]->setMinimumWidth(160);
        rows->addWidget(TableCB[i], r, 0);
        EDeger[i] = new QLineEdit(page0);
        EDeger[i]->setObjectName("EDeger" + n);
        rows->addWidget(EDeger[i], r, 1);
        BtnCopy[i] = new QPushButton(QStringLiteral(">"), page0);
        BtnCopy[i]->setObjectName("BtnCopy" + n);
        BtnCopy[i]->setFixedWidth(24);
        BtnCopy[i]->setAutoDefault(false);
        rows->addWidget(BtnCopy[i], r, 2);
        EDegerS[i] = new QLineEdit(page0);
        EDegerS[i]->setObjectName("EDeger" + n + "s");
        rows->addWidget(EDegerS[i], r, 3);
        QFont small = font();
        // The label font is two points smaller than the form's font, but never below 6 points.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
        EDegerAdi[i] = new QLabel(page0);
        EDegerAdi[i]->setObjectName("EDeger" + n + "adi");
        EDegerAdi[i]->setFont(small);
        rows->addWidget(EDegerAdi[i], r + 1, 1);
        EDegerSAdi[i] = new QLabel(page0);
        // The lower-case "Edeger" still matches, because labelFor compares names
        // case-insensitively: "EDeger0s" + "adi" finds "Edeger0sadi".
        EDegerSAdi[i]->setObjectName("Edeger" + n + "sadi");
        EDegerSAdi[i]->setFont(small);
        rows->addWidget(EDegerSAdi[i], r + 1, 3);
        // The connectives and operators are kept hidden: rows are joined by AND.
        RGBaglac[i] = new QGroupBox(page0);
        RGBaglac[i]->setObjectName("RGBaglac" + n);
        RGBaglacItems[i] = new QButtonGroup(RGBaglac[i]);
        auto* ve = new QRadioButton(QStringLiteral("Ve"), RGBaglac[i]);
        auto* veya = new QRadioButton(QStringLiteral("Veya"), RGBaglac[i]);
        RGBaglacItems[i]->addButton(ve, 0);
        RGBaglacItems[i]->addButton(veya, 1);
        // "Ve" has id 0, so checkedId() stays 0 and BuildReportWhere joins with AND unless "Veya"
        // (id 1) is checked.
        ve->setChecked(true);
        RGBaglac[i]->hide();
        KosulCB[i] = new QComboBox(page0);
        KosulCB[i]->setObjectName("KosulCB" + n);
        KosulCB[i]->addItems({"=", ">", ">=", "<", "<=", "<>", "LIKE"});
        KosulCB[i]->hide();
        // Key presses on both bound edits go through eventFilter to EDeger0KeyDown.
        for (QLineEdit* e : {EDeger[i], EDegerS[i]})
            e->installEventFilter(this);
        // The lambda captures the row's button, so the handler gets the button as its sender and
        // reads the row from its object name.
        connect(BtnCopy[i], &QPushButton::clicked, this,
                [this, b = BtnCopy[i]] { RunGuarded([this, b] { BtnCopy0Click(b); }); });
    }
    p0->addLayout(rows);

    auto* options = new QGridLayout;
    auto* sortBox = new QGroupBox(QString::fromUtf8("Göre &Sırala"), page0);
    sortBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* sortLayout = new QVBoxLayout(sortBox);
    OrderByEdit = new QComboBox(sortBox);
    OrderByEdit->setObjectName(QStringLiteral("OrderByEdit"));
    OrderByEdit->setEditable(true);
    OrderByEdit->setInsertPolicy(QComboBox::NoInsert);
    OrderByEdit->setMinimumWidth(220);
    sortLayout->addWidget(OrderByEdit);
    options->addWidget(sortBox, 0, 0);

    auto* side = new QGridLayout;
    side->addWidget(new QLabel(QString::fromUtf8("Sayfadaki Satır Sayısı"), page0), 0, 0);
    ESS = new QLineEdit(page0);
    ESS->setObjectName(QStringLiteral("ESS"));
    ESS->setMaximumWidth(60);
    side->addWidget(ESS, 0, 1);
    side->addWidget(new QLabel(QStringLiteral("Göre Grupla"), page0), 1, 0);
    GruplaE = new QComboBox(page0);
    GruplaE->setObjectName(QStringLiteral("GruplaE"));
    GruplaE->setEditable(true);
    GruplaE->setInsertPolicy(QComboBox::NoInsert);
    GruplaE->setMinimumWidth(160);
    side->addWidget(GruplaE, 1, 1);
    options->addLayout(side, 0, 1);

    GroupBox7 = new QGroupBox(QString::fromUtf8("Ek Koşullar"), page0);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    // A mouse release on this box goes through eventFilter to GroupBox7Click, which opens the
    // report designer behind a password.
    GroupBox7->installEventFilter(this);
    auto* extra = new QVBoxLayout(GroupBox7);
    EkWhere = new QLineEdit(GroupBox7);
    EkWhere->setObjectName(QStringLiteral("EkWhere"));
    extra->addWidget(EkWhere);
    auto* example = new QLabel(QString::fromUtf8("Örnek : AND KODU LIKE 'AHMET*' AND YASI>21"), GroupBox7);
    example->setObjectName(QStringLiteral("Label4"));
    extra->addWidget(example);
    options->addWidget(GroupBox7, 1, 0, 1, 2);

    RGCiktiTuru = new QGroupBox(QString::fromUtf8("Çıktı Şekli"), page0);
    RGCiktiTuru->setObjectName(QStringLiteral("RGCiktiTuru"));
    auto* kinds = new QGridLayout(RGCiktiTuru);
    RGItems = new QButtonGroup(this);
    const char* captions[] = {"&1 Ekran I",    "&2 Ekran II",    "&3 Excele Gönder", "&4 Dosyaya Ekle",
                              "&5 Grafik Çiz", "&6 XML Oluştur", "&7 Fast Report",   "&8 Fast Report3"};
    // The button ids 0 to 7 are the output kind numbers: RunReportQuery switches on them and
    // setOutputKindIndex checks one from OutputType. They are laid out in two columns of four; for
    // example, id 5 goes to grid row 1, column 1.
    for (int id = 0; id < 8; ++id) {
        auto* b = new QRadioButton(QString::fromUtf8(captions[id]), RGCiktiTuru);
        b->setObjectName(QStringLiteral("RGCiktiTuru%1").arg(id));
        RGItems->addButton(b, id);
        kinds->addWidget(b, id % 4, id / 4);
    }
    RGItems->button(0)->setChecked(true);
    options->addWidget(RGCiktiTuru, 2, 0, 1, 2);
    p0->addLayout(options);

    // Only the direct Excel file uses the grid; it stays out of sight.
    DBG = new StdGridView(page0);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->hide();
    PC->addTab(page0, QStringLiteral("Rapor"));

    // Page 1: the report file as text.
    auto* page1 = new QWidget(PC);
    page1->setObjectName(QStringLiteral("TabSheet2"));
    auto* p1 = new QVBoxLayout(page1);
    NRaporAdi = new QLabel(QStringLiteral("Dosya Adi :"), page1);
    NRaporAdi->setObjectName(QStringLiteral("NRaporAdi"));
    p1->addWidget(NRaporAdi);
    MMTasarim = new QPlainTextEdit(page1);
    MMTasarim->setObjectName(QStringLiteral("MMTasarim"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    // The layout text lines up by character columns, so a fixed-pitch face is needed. When Courier
    // New does not resolve to fixed pitch, the system fixed font is used.
    if (!QFontInfo(fixed).fixedPitch()) fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MMTasarim->setFont(fixed);
    MMTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
    MMTasarim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MMTasarim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p1->addWidget(MMTasarim, 1);
    PC->addTab(page1, QString::fromUtf8("&Tasarım"));

    auto* bottom = new QHBoxLayout;
    // Shown only on the design page (see PCChange). It switches the editor between wrapping and no
    // wrapping.
    cb1 = new QCheckBox(QStringLiteral("Satır Kaydır"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    cb1->hide();
    bottom->addWidget(cb1);
    bottom->addStretch();
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    BDizayn = button("BDizayn", QStringLiteral("&Dizayn"));
    // Shown by ParseRprFile when the file's kind is 7, and by RGCiktiTuruClick for user levels
    // above 5.
    BDizayn->hide();
    BitBtn1 = button("BitBtn1", QString::fromUtf8("&Menüye Ekle"));
    Raporla = button("Raporla", QStringLiteral("&Raporla"));
    Raporla->setDefault(true);
    Vazgec = button("Vazgec", QStringLiteral("&Kapat"));
    layout->addLayout(bottom);

    // Every click handler runs inside RunGuarded, through a pointer to the member function.
    auto bind = [this](QAbstractButton* b, void (TFFilitre::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    bind(Raporla, &TFFilitre::RaporlaClick);
    bind(Vazgec, &TFFilitre::VazgecClick);
    bind(BitBtn1, &TFFilitre::BitBtn1Click);
    bind(BDizayn, &TFFilitre::BDizaynClick);
    bind(SpeedButton1, &TFFilitre::SpeedButton1Click);
    bind(btnDownload, &TFFilitre::btnDownloadClick);
    bind(btnUpload, &TFFilitre::btnUploadClick);
    bind(cb1, &TFFilitre::cb1Click);
    connect(RGItems, &QButtonGroup::idClicked, this, [this] { RunGuarded([this] { RGCiktiTuruClick(); }); });
    connect(PC, &QTabWidget::currentChanged, this, [this] { RunGuarded([this] { PCChange(); }); });
}

// QButtonGroup::checkedId gives -1 when no button is checked.
int TFFilitre::OutputKindIndex() const {
    return RGItems->checkedId();
}

// Checks the button with this id. An exclusive group cannot uncheck its checked button, so
// exclusivity is turned off while all buttons are cleared. With OutputType 9, for example, nothing
// is checked, OutputKindIndex gives -1, and RunReportQuery falls through to text output.
void TFFilitre::setOutputKindIndex(int index) {
    if (QAbstractButton* b = RGItems->button(index)) {
        b->setChecked(true);
        return;
    }
    // An index beyond the items leaves none chosen.
    RGItems->setExclusive(false);
    for (QAbstractButton* b : RGItems->buttons())
        b->setChecked(false);
    RGItems->setExclusive(true);
}

// The file is read here only when Run has not already done it.
void TFFilitre::FormShow() {
    setWindowState(Qt::WindowNoState);
    if (!m_loaded) {
        ESS->setText(ReadPCConfig(kPrinter, kLinesPerPage, QStringLiteral("75")));
        try {
            ParseRprFile();
        } catch (...) {
            // Without its file the dialog has nothing to offer.
            QMetaObject::invokeMethod(
                this, [this] { done(mrCancel); }, Qt::QueuedConnection);
            throw;
        }
    }
    // Row 0 can be disabled after fillBranchRow locks it for the branch, so focus moves to row 1
    // in that case.
    if (TableCB[0]->isEnabled())
        TableCB[0]->setFocus();
    else if (TableCB[1]->isEnabled())
        TableCB[1]->setFocus();
    // Brings BDizayn's visibility in line with the output kind just set.
    RGCiktiTuruClick();
    TFormML::FormShow();
}

// Clears the shared conditions and title, so the next report does not pick up this dialog's
// values.
void TFFilitre::FormClose() {
    ReportConditions.clear();
    ReportTitle.clear();
    TFormML::FormClose();
}

// Never consumes an event: each one also goes to the base filter and then to the edit. The handler
// therefore runs before the edit applies the key.
bool TFFilitre::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < RowCount; ++i)
            if (watched == EDeger[i] || watched == EDegerS[i]) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                RunGuarded([this, watched, key] { EDeger0KeyDown(watched, key); });
                break;
            }
    } else if (watched == GroupBox7 && event->type() == QEvent::MouseButtonRelease) {
        RunGuarded([this] { GroupBox7Click(); });
    }
    return TFormML::eventFilter(watched, event);
}

// ---- Loading -------------------------------------------------------------------------------

void TFFilitre::ParseRprFile() {
    ReportLayoutText.clear();
    WaitCursor();
    const auto arrow = qScopeGuard([] { NormalCursor(); });

    // A name with a folder part is used as the path, with backslashes turned into slashes, and the
    // name becomes its file part; for example, "C:\R\X.RPR" gives the path "C:/R/X.RPR" and the
    // name "X.RPR". A bare name is looked up under RprFolder.
    if (HasFolderPart(ReportFileName)) {
        ReportFilePath = QString(ReportFileName).replace(u'\\', u'/');
        ReportFileName = FileNamePart(ReportFileName);
    } else {
        ReportFilePath = RprFolder() + ReportFileName;
    }
    // The name goes into the Tsr and Rprs folders: one file name only.
    RequireReportFileName(ReportFileName);
    ReportFilePath = ResolvePath(ReportFilePath);
    // On SQL Server, a file with the same name under RprSS replaces the resolved path.
    if (IsSqlServer) {
        const QString ss = AppPath(QStringLiteral("RprSS/") + ReportFileName);
        if (QFileInfo(ss).isFile()) ReportFilePath = ss;
    }
    RprFolder();

    bool ok = false;
    QStringList lines = TextReportTemplate::ReadLines(ReportFilePath, &ok);
    if (!ok) throw EUserError(notFound(ReportFilePath));
    if (lines.size() < 2)
        throw EUserError(
            ReportFilePath + u' ' +
            Translate(QString::fromUtf8("Rapor dosyası tek satır: SQL satırından sonra şablon yok")));

    // An untouched copy; it never stops the load.
    {
        // The copy holds the raw bytes. If the source cannot be opened, the copy is skipped
        // without an error.
        QFile source(ReportFilePath);
        if (source.open(QIODevice::ReadOnly))
            FileSave::Write(AppFolder(QStringLiteral("Rprs")) + ReportFileName, source.readAll());
    }

    int kind = 0;
    // A recognised kind line is removed, so the layout starts right after the SQL. Kind 7 without
    // its fr3 design file falls back to kind 2, the Excel output.
    if (RprReportFile::ReadOutputKind(lines[1], &kind)) {
        OutputType = kind;
        if (kind == 7 && !QFileInfo(ResolvePath(Fr3Folder() + Fr3NameOf(ReportFileName))).isFile())
            OutputType = 2;
        lines.removeAt(1);
    }
    BDizayn->setVisible(OutputType == 7);
    ReportSql = lines[0];
    // A SQL line that names QQOR_SAYIM2 turns on the stock-count date pre-fill at the end of the
    // load.
    m_stockCount = ReportSql.contains(QLatin1String("QQOR_SAYIM2"));
    // Both start from the raw SQL line. BuildReportWhere rebuilds ReportSql from ReportBaseSql on
    // each run, so conditions from earlier runs do not pile up.
    ReportBaseSql = lines[0];
    lines.removeFirst();
    // The engine template holds the layout only: the SQL line and the kind line are already
    // removed.
    writeEngineTemplate(ReportFileName, lines);

    const LayoutScan scan = ScanLayout(lines, isSblFile(ReportFileName));
    ReportTitleLine = scan.titleLine;
    ReportLayoutText = lines.join(u'\n');
    m_fields = scan.fields;
    // Reloads a list but keeps what the user typed. The items are replaced, the selection is
    // cleared and the old edit text is put back, so a parse after saveDesign keeps the chosen
    // fields.
    auto fill = [this](QComboBox* box) {
        const QString text = box->currentText();
        box->clear();
        box->addItems(m_fields);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    };
    for (QComboBox* box : TableCB)
        fill(box);
    fill(OrderByEdit);
    fill(GruplaE);
    // Runs after the lists are filled, so the SUBEID text it sets is not overwritten.
    fillBranchRow();

    loadDesignText();
    NRaporAdi->setText(ReportFilePath);
    Panel1->setCaption(ReportTitleLine.trimmed());
    PC->setCurrentIndex(0);
    Raporla->setText(Translate(QStringLiteral("&Raporla")));
    setOutputKindIndex(OutputType);
    m_loaded = true;
    // Runs last, after m_loaded is set and the lists hold the layout's fields, so TARIH can be
    // found in row 1.
    stockCountPrefill();
}

// Adds the branch row only when the SQL needs one and the database has a branch id. An existing
// disabled SUBEID row, as after a second parse, stops it from adding another. It takes the first
// enabled row, sets both bounds to the branch and locks the row; m_branchRow then lets SUBEID pass
// requireListedField.
void TFFilitre::fillBranchRow() {
    const QString branch = FSDM && FSDM->DB ? FSDM->DB->eSUBEID : QString();
    if (!NeedsBranchRow(ReportSql) || branch.isEmpty()) return;
    for (QComboBox* box : TableCB)
        if (box->currentText() == QLatin1String("SUBEID") && !box->isEnabled()) return;
    for (int i = 0; i < RowCount; ++i) {
        if (!TableCB[i]->isEnabled()) continue;
        TableCB[i]->setEditText(QStringLiteral("SUBEID"));
        EDeger[i]->setText(branch);
        EDegerS[i]->setText(branch);
        TableCB[i]->setEnabled(false);
        EDeger[i]->setEnabled(false);
        EDegerS[i]->setEnabled(false);
        m_branchRow = true;
        return;
    }
}

void TFFilitre::stockCountPrefill() {
    if (!m_stockCount || !FSDM) return;
    try {
        const int at = TableCB[1]->findText(QStringLiteral("TARIH"));
        // findText gives -1 when TARIH is not listed, and setting -1 clears row 1's selection.
        if (at != 0) TableCB[1]->setCurrentIndex(at);
        TDDSet* q2 = FSDM->q2;
        q2->Close();
        q2->setConnection(FSDM->DB);
        const bool paramCheck = q2->ParamCheck;
        // ParamCheck is on while the text is set, so :SUBEID is taken as a parameter. The old
        // setting is restored before Open.
        q2->ParamCheck = true;
        // The branch goes in as a value, never as SQL text.
        q2->setCommandText(QStringLiteral("SELECT MAX(TARIH) AS MAXTAR FROM SAYIM2 WHERE SUBEID=:SUBEID"));
        q2->Parameters.ParamByName(QStringLiteral("SUBEID")).Value = BranchId.trimmed().toInt();
        q2->ParamCheck = paramCheck;
        q2->Open();
        if (TField* f = q2->FindField(QStringLiteral("MAXTAR"))) {
            const QDate d = dateOf(f->Value());
            // Both bounds get the latest counted date for the branch. They are left empty when the
            // value is not a valid date.
            EDeger[1]->setText(d.isValid() ? Workstation().dateText(d) : QString());
        }
        EDegerS[1]->setText(EDeger[1]->text());
        q2->Close();
    } catch (const std::exception&) {
        // The pre-fill is a convenience.
    }
}

// Shows the whole file in the editor, SQL line included, so a save writes it back complete. A
// failed read leaves the editor empty.
void TFFilitre::loadDesignText() {
    MMTasarim->clear();
    bool ok = false;
    const QStringList lines = TextReportTemplate::ReadLines(ReportFilePath, &ok);
    if (ok) MMTasarim->setPlainText(lines.join(u'\n'));
}

// The field names a user may put into SQL: those scanned from the layout, plus SUBEID when the
// dialog added the branch row.
QStringList TFFilitre::allowedFieldNames() const {
    QStringList names = m_fields;
    if (m_branchRow) names << QStringLiteral("SUBEID");
    return names;
}

// The name check ignores case. A name not in the list stops the run with EUserError.
void TFFilitre::requireListedField(const QString& name) const {
    if (!allowedFieldNames().contains(name, Qt::CaseInsensitive))
        throw EUserError(Translate(QString::fromUtf8("Rapor alanlarında olmayan alan: ")) + name);
}

// ---- Building and running ------------------------------------------------------------------

void TFFilitre::BuildReportWhere() {
    const QString typedWhere = EkWhere->text();
    const QString groupField = GruplaE->currentText();
    // The base SQL, the typed condition and the sort are all checked before anything is built.
    if (TouchesSystemTables({ReportBaseSql, typedWhere, OrderByEdit->currentText()}))
        throw EUserError(Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
    const QString upper = ReportBaseSql.toUpper();
    const QString rights = FSDM ? FSDM->RightsCode : QString();
    // The rights checks look for table names as substrings of the upper-cased base SQL.
    if ((upper.contains(QLatin1String("FOLYO")) || upper.contains(QLatin1String("DEPISL"))) &&
        !HasListRight(rights, QStringLiteral("Folyo Islem Listesi")))
        throw EUserError(Translate(QString::fromUtf8("Folyo Islem Listesini Görme Yetkiniz Yok")));
    if (upper.contains(QLatin1String("GYR")) &&
        !HasListRight(rights, QStringLiteral("Gunluk Yonetim Raporu")))
        throw EUserError(Translate(QString::fromUtf8("Gunluk Yonetim Raporunu Görme Yetkiniz Yok")));
    if (!groupField.isEmpty()) requireListedField(groupField);

    QString conditions;
    // With module 1024 and this setting on, the conditions start from BranchFilter when the last
    // statement names one of these tables. Because conditions are then not empty, the first row is
    // joined to them with its connective.
    if (ModuleCode == 1024 && ReadConfig(QStringLiteral("Raporlama"),
                                         QStringLiteral("Sube SQL fatura,CariISLEM ve CekBordro Rap Ekle"),
                                         QStringLiteral("0")) == QLatin1String("1")) {
        const QString previous = ReportSql.toUpper();
        if (previous.contains(QLatin1String("FATURA")) || previous.contains(QLatin1String("CARIISLEM")) ||
            previous.contains(QLatin1String("CEKBORDRO")))
            conditions = BranchFilter;
    }
    // The author's and the user's SQL get their conversions before any value goes in, so a
    // value stays the literal it was written as.
    const QString base = PrepareSqlText(ReportBaseSql);
    QString shown;
    for (int i = 0; i < RowCount; ++i) {
        const QString field = TableCB[i]->currentText();
        const QString first = EDeger[i]->text();
        const QString last = EDegerS[i]->text();
        // A row counts only when it has a field and at least one bound.
        if (field.isEmpty() || (first.isEmpty() && last.isEmpty())) continue;
        // A row the dialog filled itself (the branch row) is disabled and trusted.
        if (TableCB[i]->isEnabled()) requireListedField(field);
        // A connective goes in only when conditions already hold text, so the first condition has
        // none.
        if (!conditions.isEmpty())
            conditions +=
                RGBaglacItems[i]->checkedId() == 1 ? QStringLiteral("  OR  ") : QStringLiteral("  AND  ");
        if (shown.isEmpty()) shown = QString::fromUtf8(" Koşullar : ");
        // Builds the readable summary kept in ReportConditions; for example, a row on TARIH adds
        // "TARIH: <first> .. <last>, ".
        shown += field + ": " + first + " .. " + last + ", ";
        // The field's kind comes from the layout text, and its column expression from the prepared
        // base SQL.
        conditions +=
            RowCondition(KindOf(ReportLayoutText, field), ColumnExpression(base, field), field, first, last);
    }
    // What was typed is judged as it goes into the statement, after its conversions: it may not
    // end the statement, leave its parentheses or be more than a sort.
    const QString extra = PrepareSqlText(typedWhere);
    if (const QString why = TypedSqlCheck::Condition(extra, Dialect()); !why.isEmpty())
        throw EUserError(
            Translate(QString::fromUtf8("Ek koşullar tek bir koşul olmalıdır; rapor alınmadı : ")) +
            typedWhere + u'\r' + Translate(why));
    conditions = JoinExtraCondition(conditions, extra);
    // The sort is checked twice. The call below lets a bad sort fail before applyGroupBy rewrites
    // the template; the second call reads the sort again, because applyGroupBy may put the group
    // field in front of it, so "TARIH" with group field SUBE becomes "SUBE,TARIH".
    auto checkedSort = [this, &base] {
        const QString sort = ColumnExpression(base, PrepareSqlText(OrderByEdit->currentText()));
        if (const QString why = TypedSqlCheck::Sort(sort, Dialect()); !why.isEmpty())
            throw EUserError(
                Translate(QString::fromUtf8("Göre Sırala bir sıralama olmalıdır; rapor alınmadı : ")) +
                OrderByEdit->currentText() + u'\r' + Translate(why));
        return sort;
    };
    checkedSort(); // before the group-by writes anything

    if (!groupField.isEmpty()) applyGroupBy();

    QString sql = base;
    const QString sort = checkedSort();
    // The report's own ORDER BY goes when the dialog sorts; it is cut before the values go in.
    if (!sort.isEmpty()) {
        const qsizetype cut = ReportSqlText::FirstKeyword(sql, QStringLiteral("ORDER BY"), IsSqlServer);
        // When the report's SQL has no ORDER BY, FirstKeyword gives a negative value and the
        // statement stays whole.
        if (cut >= 0) sql.truncate(cut);
    }
    sql = SpliceConditions(sql, conditions);
    if (!sort.isEmpty()) sql = ReportSqlText::AppendClause(sql, "ORDER BY " + sort, IsSqlServer);

    // ConditionText gets the SQL conditions, ReportConditions the readable summary, and ReportSql
    // the finished statement that RunReportQuery opens.
    ConditionText = conditions;
    ReportConditions = shown;
    ReportTitle.clear();
    ReportSql = sql;
}

// Reads the file again and removes the SQL line and any kind line, so the indexes match the engine
// template. When there is no detail line, or it is the first line, the template stays as it is.
// Otherwise that line is rewritten for the group field.
void TFFilitre::applyGroupBy() {
    const QString groupField = GruplaE->currentText();
    bool ok = false;
    QStringList lines = TextReportTemplate::ReadLines(ReportFilePath, &ok);
    if (!ok) throw EUserError(notFound(ReportFilePath));
    if (!lines.isEmpty()) lines.removeFirst();
    if (!lines.isEmpty() && RprReportFile::ReadOutputKind(lines.first())) lines.removeFirst();
    qsizetype detail = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isDetailLine(lines[i])) detail = i;
    if (detail <= 0) return;
    lines[detail] = GroupDetailLine(lines[detail], groupField);
    writeEngineTemplate(ReportFileName, lines);
    // Rows must come out grouped: the group field becomes the sort, or goes in front of a sort
    // that does not already name it.
    const QString order = OrderByEdit->currentText();
    if (order.isEmpty())
        OrderByEdit->setEditText(groupField);
    else if (!SortNamesField(order, groupField))
        OrderByEdit->setEditText(groupField + u',' + order);
}

void TFFilitre::RunReportQuery() {
    if (!FSDM) return;
    TDDSet* q = FSDM->q;
    WaitCursor();
    // The query is closed and the cursor restored on every exit, but only after the output has
    // used the open query.
    const auto cleanup = qScopeGuard([q] {
        q->Close();
        NormalCursor();
    });

    const QString sql = ReportSql;
    if (ShowReportSqlWithFilters) Ui().showMessage(sql);
    // The rollbacks restore the timeout and the parameter check that the statement run changes.
    const QScopedValueRollback timeoutBack(q->CommandTimeout);
    const QScopedValueRollback paramCheckBack(q->ParamCheck);
    const bool rows = RunReportStatement(sql, [&] {
        q->Close();
        if (FSDM->DB) q->setConnection(FSDM->DB);
        bool numeric = false;
        const int seconds = ReadConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"),
                                       QStringLiteral("300"))
                                .trimmed()
                                .toInt(&numeric);
        // A setting that is not a number falls back to 300 seconds; for example, "abc" gives 300
        // and " 60 " gives 60.
        q->CommandTimeout = numeric ? seconds : 300;
        // A report's colons are its own text (times, labels), never parameters.
        q->ParamCheck = false;
        q->Parameters.Clear();
        q->setCommandText(sql);
        q->Open();
        return true;
    });
    // When the statement gave no open result set, nothing is output.
    if (!rows) return;
    raise();
    activateWindow();

    // The chosen button gives the kind: 4 draws a chart, 6 and 7 run the band report, and 2 writes
    // an Excel file directly when that setting is on. Every other kind, including -1, goes to the
    // text report.
    OutputType = OutputKindIndex();
    switch (OutputType) {
    case 4: {
        FSDM->dsGrafik->setDataSet(q);
        const TFormClass chart = FindFormClass(QStringLiteral("TFGrafik"));
        if (chart.isNull()) {
            ShowInfo(QString::fromUtf8("Grafik penceresi bu programda henüz yok."));
            return;
        }
        QPointer<QWidget> form;
        ShowFormModal(chart, form, 0);
        return;
    }
    case 6:
    case 7:
        ReportTitle = Panel1->Caption();
        RunFr3Report(Fr3NameOf(ReportFileName), q);
        return;
    case 2:
        if (ReadPCConfig(QStringLiteral("Excel"),
                         QStringLiteral("Excel Ciktisini Once Kaydedip Sonra Goster"),
                         QStringLiteral("0")) == QLatin1String("1")) {
            outputDirectExcel();
            return;
        }
        break;
    default:
        break;
    }
    outputText();
}

void TFFilitre::outputDirectExcel() {
    TDDSet* q = FSDM->q;
    // The file goes under the report's name, without its extension, with .xlsx added, in the
    // user's folder or the export folder. A missing separator is added.
    ExportFolder();
    QString base;
    ReplaceFileExt(ReportFileName, QString(), base);
    ReportTitle = Panel1->Caption();
    QString folder = UserFolder.isEmpty() ? ExportFolder() : UserFolder;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    const QString path = ResolvePath(folder + base + QStringLiteral(".xlsx"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The grid is bound to the open query only for the export. The guard unbinds it and clears its
    // columns even when the export raises.
    const auto unbind = qScopeGuard([grid = DBG] {
        grid->setDataSource(nullptr);
        grid->clearColumns();
    });
    DBG->setDataSource(FSDM->dsFSDMq);
    DBG->clearColumns();
    // One grid column per field, with the field's visibility, so hidden fields stay out of the
    // file.
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField* f = q->Fields(i);
        StdGridColumn* c = DBG->createColumn(f->FieldName);
        c->setVisible(f->Visible);
    }
    GridExport::exportXlsx(DBG, path);
    // When the desktop cannot open the file, the user is told where it was saved.
    if (!OpenWithDesktop(path))
        ShowInfo(TranslatedText(Translate(QStringLiteral("Dosya kaydedildi: ")) + path));
}

void TFFilitre::outputText() {
    TDDSet* q = FSDM->q;
    // Stores the lines-per-page value before the run, then reads it back into ESS afterwards.
    WritePCConfig(kPrinter, kLinesPerPage, ESS->text());
    if (!isSblFile(ReportFileName)) {
        RunTextReport(ReportFileName, q, q);
    } else {
        const QString printer = ReadConfig(kPrinter, QString::fromUtf8("Şablon Standart Printer"), QString());
        // One output per record, from the current one on; each run may move the data.
        for (int rec = q->RecNo(); q->Active() && rec >= 1 && rec <= q->RecordCount(); ++rec) {
            q->setRecNo(rec);
            RunTextReport(ReportFileName, q, q, printer);
        }
    }
    ESS->setText(ReadPCConfig(kPrinter, kLinesPerPage, QStringLiteral("75")));
}

// ---- Handlers ------------------------------------------------------------------------------

void TFFilitre::RaporlaClick() {
    // The report page runs the report; the design page saves the edited file instead.
    if (PC->currentIndex() == 0) {
        BuildReportWhere();
        RunReportQuery();
        return;
    }
    saveDesign();
}

void TFFilitre::saveDesign() {
    if (!ConfirmYesNo(QString::fromUtf8("Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz")))
        return;
    // Unwraps the editor and clears the wrap check box before saving.
    cb1->setChecked(false);
    MMTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines = MMTasarim->toPlainText().split(u'\n');
    // A text ending in a newline splits into a last empty line. Removing it stops the file from
    // growing a blank line with each save.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (!TextReportTemplate::WriteLines(ReportFilePath, lines))
        throw EUserError(Translate(QString::fromUtf8("Dosya yazılamadı: ")) + ReportFilePath);
    ShowInfo(QString::fromUtf8("Yaptığınız Değişiklikler Kaydedildi."));
    // The file is read again from the path it came from.
    ReportFileName = ReportFilePath;
    ParseRprFile();
}

void TFFilitre::VazgecClick() {
    done(mrCancel);
}

// The design page shows the file name, turns Raporla into a save button and maximises the window
// once it is visible.
void TFFilitre::PCChange() {
    if (PC->currentIndex() == 1) {
        setWindowTitle(ReportFileName);
        Raporla->setText(Translate(QStringLiteral("Kayde&t")));
        if (isVisible()) setWindowState(Qt::WindowMaximized);
        cb1->show();
    } else {
        Raporla->setText(Translate(QStringLiteral("&Raporla")));
        if (isVisible()) setWindowState(Qt::WindowNoState);
        cb1->hide();
    }
}

void TFFilitre::RGCiktiTuruClick() {
    // The design button follows kind 7 only for user levels above 5; at lower levels its
    // visibility is left as it was.
    if (UserLevel > 5) BDizayn->setVisible(OutputKindIndex() == 7);
}

// Finds the name label of an edit from the edit's name with "adi" added, case-insensitively:
// "EDeger0" finds "EDeger0adi" and "EDeger0s" finds "Edeger0sadi".
QLabel* TFFilitre::labelFor(QObject* edit) const {
    const QString name = edit->objectName() + QStringLiteral("adi");
    for (int i = 0; i < RowCount; ++i) {
        if (EDegerAdi[i]->objectName().compare(name, Qt::CaseInsensitive) == 0) return EDegerAdi[i];
        if (EDegerSAdi[i]->objectName().compare(name, Qt::CaseInsensitive) == 0) return EDegerSAdi[i];
    }
    return nullptr;
}

QString TFFilitre::fieldOfRow(int row) const {
    return row >= 0 && row < RowCount ? TableCB[row]->currentText() : QString();
}

void TFFilitre::EDeger0KeyDown(QObject* sender, int key) {
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit || edit->objectName().size() < 7) return;
    // The row is the digit after "EDeger"; for example, "EDeger3s" gives row 3.
    const int row = edit->objectName().at(6).digitValue();
    const QString field = fieldOfRow(row);
    QLabel* label = labelFor(edit);
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    if (field.isEmpty()) return;

    // For a date field, an empty edit first gets today's date. Up moves a day back, down a day
    // forward, and the label shows the date with its day name; Sunday's day number 7 maps to index
    // 0 of DayNames.
    if (KindOf(ReportLayoutText, field) == FieldKind::Date) {
        if (edit->text().isEmpty()) edit->setText(Workstation().dateText(ClockToday()));
        if (up || down) {
            bool ok = false;
            QDate d = Workstation().parseDate(edit->text().trimmed(), &ok);
            if (!ok) return;
            d = d.addDays(up ? -1 : 1);
            edit->setText(Workstation().dateText(d));
            if (label) label->setText(Workstation().dateText(d) + u' ' + DayNames.value(d.dayOfWeek() % 7));
        } else if (key != Qt::Key_Left && key != Qt::Key_Right && label) {
            label->clear();
        }
        return;
    }

    if (!up && !down) {
        if (label) label->clear();
        return;
    }
    // The field goes into SQL as a name: only the report's own fields qualify.
    if (!allowedFieldNames().contains(field, Qt::CaseInsensitive)) return;
    try {
        // Up and down step to the next smaller or larger value of the field in the report's own
        // rows. The lookup wraps the base SQL, without its ORDER BY, as a subquery, sorts on the
        // field and keeps one row using the dialect's top or limit. The typed value goes in
        // quoted.
        QString sql = ReportBaseSql;
        const qsizetype order = ReportSqlText::FirstKeyword(sql, QStringLiteral("ORDER BY"), IsSqlServer);
        if (order >= 0) sql.truncate(order);
        sql = PrepareLookupSql(sql);
        const SqlDialect& dialect = Dialect();
        const QString lookup =
            "SELECT " + dialect.top(QStringLiteral("1")) + field + " AS XYZALANI, * FROM (" + sql +
            ") AS TBL1 WHERE " + field + (down ? " > " : " < ") + QuoteSql(edit->text()) + " ORDER BY " +
            field + (down ? QString() : QStringLiteral(" DESC")) + dialect.limit(QStringLiteral("1"));
        if (!OpenQRaporQuiet(lookup)) return;
        TDDSet* r = FSDM->qRapor;
        edit->setText(r->Fields(0)->AsString());
        if (!label) return;
        // The label shows the first of FIELDADI, FIELDNAME or ADI that the row holds.
        for (const QString& name :
             {field + QStringLiteral("ADI"), field + QStringLiteral("NAME"), QStringLiteral("ADI")})
            if (TField* f = r->FindField(name)) {
                label->setText(f->AsString());
                break;
            }
    } catch (const std::exception&) {
        // The keys only help; a failing lookup leaves the value as it was.
    }
}

void TFFilitre::BtnCopy0Click(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    if (name.size() < 8) return;
    // The row is the digit after "BtnCopy"; for example, "BtnCopy2" gives row 2. The row's first
    // bound is copied to its last bound.
    const int row = name.at(7).digitValue();
    if (row < 0 || row >= RowCount) return;
    EDegerS[row]->setText(EDeger[row]->text());
    EDegerS[row]->setFocus();
}

void TFFilitre::cb1Click() {
    MMTasarim->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFFilitre::BitBtn1Click() {
    if (!ConfirmYesNo(QString::fromUtf8("Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?")))
        return;
    // Appends a "title=file" line to the menu file. For example, a title line "  Sales  " with
    // X.RPR gives "Sales=X.RPR", and an empty title falls back to the file name.
    if (ReportMenuFile.isEmpty())
        throw EUserError(Translate(QString::fromUtf8("Rapor menü dosyası tanımlı değil")));
    QStringList lines = ReadTextLines(ReportMenuFile);
    if (ReportTitleLine.isEmpty()) ReportTitleLine = ReportFileName;
    ReportTitleLine = ReportTitleLine.trimmed();
    lines << ReportTitleLine + u'=' + ReportFileName;
    if (!WriteTextLines(ReportMenuFile, lines))
        throw EUserError(Translate(QString::fromUtf8("Dosya yazılamadı: ")) + ReportMenuFile);
    ShowInfo(QString::fromUtf8("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
}

void TFFilitre::SpeedButton1Click() {
    // After the password, the rights form opens filtered on FORM equal to the quoted report file
    // name.
    if (!SystemPasswordCheck()) return;
    RightsFormCaption = ReportFileName;
    const TFormClass rights = FindFormClass(QStringLiteral("TFYetkiTDev"));
    if (rights.isNull()) {
        ShowInfo(QString::fromUtf8("Yetki penceresi bu programda henüz yok."));
        return;
    }
    QPointer<QWidget> form;
    OpenForm(rights, form, 0, "FORM=" + QuoteSql(ReportFileName), true);
}

void TFFilitre::btnDownloadClick() {
    if (!ConfirmYesNo(
            QString::fromUtf8("Rapor dosyası güncelleme sitesinden yenilenecektir ; Emin misiniz ?")))
        return;
    // Fetches the report file and its fr3 design, as one ';'-separated list of folder\name
    // entries. Afterwards only the editor is reloaded.
    FtpDownloadFiles(RprFolderName + u'\\' + ReportFileName + u';' + Fr3FolderName + u'\\' +
                         Fr3NameOf(ReportFileName),
                     QString());
    loadDesignText();
}

void TFFilitre::btnUploadClick() {
    if (!ReportUploadCode::ask()) return;
    const QString fr3 = Fr3NameOf(ReportFileName);
    // The fr3 design goes up with the report only when it exists locally.
    if (QFileInfo(ResolvePath(Fr3Folder() + fr3)).isFile())
        FtpUploadFiles(RprFolderName + u'\\' + ReportFileName + u';' + Fr3FolderName + u'\\' + fr3,
                       QString());
    else
        FtpUploadFiles(RprFolderName + u'\\' + ReportFileName, QString());
}

void TFFilitre::BDizaynClick() {
    const QString fr3 = Fr3NameOf(ReportFileName);
    // Whatever happens, the shared conditions and title are cleared when the designer returns.
    const auto cleanup = qScopeGuard([] {
        ReportConditions.clear();
        ReportTitle.clear();
    });
    CheckReportListRight(fr3);
    if (!FSDM) return;
    TDDSet* q = FSDM->q;
    q->Close();
    q->setCommandText(ReportSql);
    // The query holds ReportSql for the designer and is closed on every exit.
    const auto closeQuery = qScopeGuard([q] { q->Close(); });
    TFFastReport3 form;
    form.create();
    form.frDB->setDataSet(q);
    const QString path = ResolvePath(Fr3Folder() + fr3);
    // The designer saves to the file it loaded from. A missing design is first written from the
    // built-in design and then loaded from that path.
    if (QFileInfo(path).isFile()) {
        form.LoadDesign(path);
    } else {
        form.fr = TFFastReport3::BuiltInDesign();
        form.SaveDesign(path);
        form.LoadDesign(path);
        ShowInfo(QString::fromUtf8("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
    }
    BindDetailQuery(form, QStringLiteral("SQLD"), form.qFRD, form.frDB2);
    // The designer lists the query's fields and previews its rows: it gets the query open.
    if (RprReportFile::IsQuery(ReportSql)) {
        const QScopedValueRollback paramCheckBack(q->ParamCheck);
        q->ParamCheck = false;
        q->Open();
    }
    NormalCursor();
    form.DesignReport();
}

void TFFilitre::GroupBox7Click() {
    // The designer runs any SQL it is given: the same password as the list forms' designer.
    if (!PasswordCheck(QString::fromUtf8("Rapor Tasarıma Giriş Şifresi"))) return;
    // Without the report services, the user is told and the designer does not open.
    ReportServices* services = CurrentReportServices();
    if (!services) {
        ShowInfo(QString::fromUtf8("Rapor tasarımı bu programda henüz yok."));
        return;
    }
    services->designReportFile(ReportFilePath);
}
