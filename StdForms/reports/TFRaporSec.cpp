/*
 * Lists the files of one design folder and runs the selected one through the open FFastReport3
 * form, either on screen or to a printer, once for each selected row of the opener's list. The
 * opener sets ListView and optionally FastReport, then calls setFolder, which creates the folder
 * and fills RFLB. Every file tool ends with RefreshList, so the list follows the disk and keeps
 * the previous choice by name. The chosen printer can be pinned for each computer, and users below
 * level 5 lose the tool panel.
 */
#include "TFRaporSec.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportRuns.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "FtpTransfers.h"
#include "ReportUploadCode.h"
#include "Settings.h"
#include "StdGridView.h"
#include "TFFastReport3.h"
#include "TPanel.h"
#include "TPrnComboBox.h"
#include "Translate.h"
#include "UiServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

QString printerKey() {
    // The computer name is part of the key, so each machine pins its own printer inside the shared
    // "StdPrinter" section.
    return ComputerName() + QStringLiteral(" Std Yazıcı");
}

// "RPRTSR/FORM" as the update server's lists write it.
QString ftpName(const QString& relative) {
    // Worked example: "RPRTSR/FORM/" becomes "RPRTSR\FORM". Slashes turn into backslashes, then
    // the loop chops every trailing backslash.
    QString s = relative;
    s.replace(u'/', u'\\');
    while (s.endsWith(u'\\'))
        s.chop(1);
    return s;
}

} // namespace

TFRaporSec::TFRaporSec(QWidget* parent) : TFSimple(parent) {
    setObjectName(QStringLiteral("FRaporSec"));
}

void TFRaporSec::buildComponents() {
    TFSimple::buildComponents();
    setWindowTitle(QStringLiteral("Rapor Seç"));
    setFixedSize(560, 470);
    // Output starts from the Ekran and Yazıcı buttons instead, so the frame's post button is
    // hidden.
    BtnPost->hide();

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    RFLB = new QListWidget(Panel3);
    RFLB->setObjectName(QStringLiteral("RFLB"));
    top->addWidget(RFLB, 1);

    auto* side = new QVBoxLayout;
    auto* printerRow = new QHBoxLayout;
    CBPrinter = new TPrnComboBox(Panel3);
    CBPrinter->setObjectName(QStringLiteral("CBPrinter"));
    printerRow->addWidget(CBPrinter, 1);
    SpeedButton1 = new QToolButton(Panel3);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // The pin command is a QAction shown through the tool button. That is why bind connects it
    // through triggered rather than clicked.
    auto* fix = new QAction(QStringLiteral("Seçilen Yazıcıyı Sabitle"), this);
    fix->setObjectName(QStringLiteral("PrnYaziciSabitle"));
    fix->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton1->setDefaultAction(fix);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    printerRow->addWidget(SpeedButton1);
    side->addLayout(printerRow);
    auto bigButton = [&](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, Panel3);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(40);
        side->addWidget(b);
        return b;
    };
    BitBtn1 = bigButton("BitBtn1", QStringLiteral("&Ekran"), QStyle::SP_FileDialogContentsView);
    BitBtn1->setDefault(true);
    SBYazdir = bigButton("SBYazdir", QStringLiteral("&Yazıcı"), QStyle::SP_DialogApplyButton);
    side->addStretch();
    top->addLayout(side);
    layout->addLayout(top, 1);

    TasPanel = new TPanel(Panel3);
    TasPanel->setObjectName(QStringLiteral("TasPanel"));
    TasPanel->setFixedHeight(72);
    auto* tools = new QGridLayout(TasPanel);
    tools->setContentsMargins(4, 4, 4, 4);
    auto tool = [&](const char* name, const QString& caption, int row, int column) {
        auto* b = new QPushButton(caption, TasPanel);
        b->setObjectName(QString::fromLatin1(name));
        tools->addWidget(b, row, column);
        return b;
    };
    YenidenAdlandir = tool("YenidenAdlandir", QStringLiteral("Ad Değiştir"), 0, 0);
    RaporSil = tool("RaporSil", QStringLiteral("Rapor Sil"), 0, 1);
    Kopyala = tool("Kopyala", QStringLiteral("Kopyala"), 0, 2);
    Tasarim = tool("Tasarim", QStringLiteral("Tasarla"), 1, 0);
    YeniRapor = tool("YeniRapor", QStringLiteral("Yeni Rapor"), 1, 1);
    btnDownload = tool("btnDownload", QStringLiteral("Güncelle"), 1, 2);
    btnUpload = tool("btnUpload", QStringLiteral("&Gönder"), 0, 3);
    layout->addWidget(TasPanel);

    // bind takes either a button or an action and runs the member handler inside RunGuarded. A
    // sender of any other type is left unconnected.
    auto bind = [this](QObject* sender, void (TFRaporSec::*handler)()) {
        if (auto* b = qobject_cast<QAbstractButton*>(sender))
            connect(b, &QAbstractButton::clicked, this,
                    [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
        else if (auto* a = qobject_cast<QAction*>(sender))
            connect(a, &QAction::triggered, this,
                    [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(BitBtn1, &TFRaporSec::EkranClick);
    bind(SBYazdir, &TFRaporSec::YazdirClick);
    bind(Kopyala, &TFRaporSec::KopyalaClick);
    bind(RaporSil, &TFRaporSec::RaporSilClick);
    bind(YenidenAdlandir, &TFRaporSec::YenidenAdlandirClick);
    bind(Tasarim, &TFRaporSec::TasarimClick);
    bind(YeniRapor, &TFRaporSec::YeniRaporClick);
    bind(fix, &TFRaporSec::PrnYaziciSabitleClick);
    bind(btnDownload, &TFRaporSec::btnDownloadClick);
    bind(btnUpload, &TFRaporSec::btnUploadClick);
    connect(RFLB, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EkranClick(); }); });
}

void TFRaporSec::FormShow() {
    TFSimple::FormShow();
    RFLB->setFocus();
    const QString fixed = ReadPCConfig(QStringLiteral("StdPrinter"), printerKey(), QString());
    if (!fixed.isEmpty()) {
        // A pinned name that the combo does not list is added first, so the pinned printer is
        // still the one shown.
        if (CBPrinter->findText(fixed) < 0) CBPrinter->addItem(fixed);
        CBPrinter->setCurrentText(fixed);
    }
    // Hiding the panel shrinks the fixed-size window by the panel's height. The isHidden test
    // keeps a later show from shrinking it a second time.
    if (UserLevel < 5 && !TasPanel->isHidden()) {
        const int h = TasPanel->height();
        TasPanel->hide();
        setFixedHeight(height() - h);
    }
}

void TFRaporSec::setFolder(const QString& folder) {
    // The path must end in a slash because selectedFile and the copy names append file names to
    // m_folder directly. For example, "C:/R" becomes "C:/R/".
    m_folder = folder.endsWith(u'/') ? folder : folder + u'/';
    QDir().mkpath(m_folder);
    RefreshList();
}

QString TFRaporSec::relativeFolder() const {
    // The path is relative to AppHome::dir. A folder outside it yields a path with "..".
    return QDir(AppHome::dir()).relativeFilePath(m_folder);
}

void TFRaporSec::RefreshList() {
    // The current name is remembered before clearing. After a copy, rename or design, the same
    // file stays chosen; otherwise the first row is chosen. An empty folder leaves no selection.
    const QString current = RFLB->currentItem() ? RFLB->currentItem()->text() : QString();
    RFLB->clear();
    const QFileInfoList files =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QIcon glyph = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QFileInfo& f : files)
        new QListWidgetItem(glyph, f.fileName(), RFLB);
    if (!selectFile(current) && RFLB->count() > 0) RFLB->setCurrentRow(0);
}

bool TFRaporSec::selectFile(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    const auto found = RFLB->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    RFLB->setCurrentItem(found.first());
    return true;
}

QString TFRaporSec::selectedFile() const {
    QListWidgetItem* item = RFLB->currentItem();
    return item ? m_folder + item->text() : QString();
}

TFFastReport3* TFRaporSec::host() {
    // The form is looked up once and cached in a QPointer. If that form is destroyed, the pointer
    // clears and the next call looks it up again. With no such form open, the call throws.
    if (!FastReport) FastReport = qobject_cast<TFFastReport3*>(FindOpenForm(QStringLiteral("FFastReport3")));
    if (!FastReport) throw EUserError(QStringLiteral("FFastReport3 bulunamadı."));
    return FastReport;
}

bool TFRaporSec::PrepareReport() {
    const QString file = selectedFile();
    if (file.isEmpty()) return false;
    TFFastReport3* form = host();
    // The design is loaded first so that FillStandardObjects fills the report that will actually
    // run.
    form->LoadDesign(file);
    FillStandardObjects(*form->fr, StandardObjects::Chooser);
    return true;
}

void TFRaporSec::forEachRow(const std::function<void()>& output) {
    // With no list set, the report runs exactly once.
    if (!ListView) {
        output();
        return;
    }
    // This covers a single selection. For example, if row 4 has focus and nothing is selected, row
    // 4 becomes selected and the loop below runs once, for row 4.
    if (ListView->selectedRowCount() <= 1 && ListView->focusedRow() >= 0)
        ListView->selectRow(ListView->focusedRow());
    // The record grid's dataset follows the list's current row, so focusing the row is
    // enough for its details.
    const QList<int> rows = ListView->selectedRows();
    for (int row : rows) {
        // Focusing the row moves the dataset to that record, so each output call sees that row's
        // data.
        ListView->focusRecord(row);
        output();
    }
    // Focusing a row narrows the grid's selection; the user's rows stay chosen for the next run.
    for (int row : rows)
        ListView->selectRow(row);
}

void TFRaporSec::EkranClick() {
    if (!PrepareReport()) return;
    forEachRow([this] { host()->ShowReport(); });
}

void TFRaporSec::YazdirClick() {
    if (!PrepareReport()) return;
    // An empty printer box asks for the printer at each job.
    const QString printer = CBPrinter->currentText();
    forEachRow([&] { host()->PrintReport(printer); });
}

void TFRaporSec::KopyalaClick() {
    const QString file = selectedFile();
    if (file.isEmpty()) return;
    // The loop takes the first free number. If "Fatura Kopya 1" exists, the copy of "Fatura"
    // becomes "Fatura Kopya 2".
    int n = 1;
    while (QFileInfo::exists(file + QStringLiteral(" Kopya ") + QString::number(n)))
        ++n;
    CopyFileByStreams(file, file + QStringLiteral(" Kopya ") + QString::number(n));
    RefreshList();
}

void TFRaporSec::RaporSilClick() {
    const QString file = selectedFile();
    if (file.isEmpty()) return;
    if (!AskYesNoCancel(file + Translate(QStringLiteral(" Silinecektir; Emin misiniz?")))) return;
    const QFileInfo fi(file);
    // Deleting moves the file into a SIL subfolder and adds " Sil-n", where n is the first free
    // number. Earlier deleted copies of the same name are therefore kept.
    const QString bin = fi.absolutePath() + QStringLiteral("/SIL/");
    QDir().mkpath(bin);
    int n = 1;
    while (QFileInfo::exists(bin + fi.fileName() + QStringLiteral(" Sil-") + QString::number(n)))
        ++n;
    if (!QFile::rename(file, bin + fi.fileName() + QStringLiteral(" Sil-") + QString::number(n)))
        throw EUserError(QStringLiteral("Dosya taşınamadı: ") + file);
    RefreshList();
}

void TFRaporSec::YenidenAdlandirClick() {
    const QString file = selectedFile();
    if (file.isEmpty()) return;
    const QFileInfo fi(file);
    QString name = fi.fileName();
    // Cancelling the prompt leaves the file untouched.
    if (!Ui().inputQuery(QStringLiteral("Zelto"), Translate(QStringLiteral("Yeni adı")), name, false)) return;
    name = name.trimmed();
    // A blank name or an unchanged one does nothing.
    if (name.isEmpty() || name == fi.fileName()) return;
    // The new name stays in this folder.
    RequireReportFileName(name);
    const QString target = fi.absolutePath() + u'/' + name;
    // An existing target is never overwritten. That case throws, just like a failed rename does.
    if (QFileInfo::exists(target) || !QFile::rename(file, target))
        throw EUserError(QStringLiteral("Dosya adı değiştirilemedi: ") + target);
    RefreshList();
    // RefreshList tried the old name, so the new name is selected explicitly afterwards.
    selectFile(name);
}

void TFRaporSec::TasarimClick() {
    const QString file = selectedFile();
    if (file.isEmpty()) return;
    TFFastReport3* form = host();
    form->LoadDesign(file);
    form->DesignReport();
    // The refresh picks up a design that was saved under a new name in this folder.
    RefreshList();
}

void TFRaporSec::YeniRaporClick() {
    TFFastReport3* form = host();
    // The designer saves into this folder, so the new report shows up in the list. It gets a fresh
    // one-page BandReport, and DesignFile is cleared so the report is not tied to the previously
    // loaded file.
    form->frxDesigner1->setProperty("SaveDir", m_folder);
    form->fr = std::make_unique<BandReport>();
    form->fr->addPage();
    form->DesignFile.clear();
    form->DesignReport();
    RefreshList();
}

void TFRaporSec::PrnYaziciSabitleClick() {
    // The current text is stored. An empty text is stored too, and FormShow then ignores it.
    WritePCConfig(QStringLiteral("StdPrinter"), printerKey(), CBPrinter->currentText());
}

void TFRaporSec::btnDownloadClick() {
    // The same relative name serves as both the remote folder and the local target.
    const QString folder = ftpName(relativeFolder());
    FtpDownloadFolder(folder, folder);
    RefreshList();
}

void TFRaporSec::btnUploadClick() {
    const QString file = selectedFile();
    if (file.isEmpty()) return;
    // The upload happens only after ReportUploadCode::ask returns true. The remote name is the
    // folder's server name, then a backslash, then the file name.
    if (!ReportUploadCode::ask()) return;
    FtpUploadFiles(ftpName(relativeFolder()) + u'\\' + QFileInfo(file).fileName(), QString());
}

void TFRaporSec::BtnVazgecClick() {
    // Kept as an override that only runs the base behaviour.
    TFSimple::BtnVazgecClick();
}
