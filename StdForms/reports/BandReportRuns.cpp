/*
 * Runs band-layout reports from FR3 designs and RPR report files. Each FR3 run validates the name,
 * copies the language file, refreshes the file from the FTP site when its recorded version
 * differs, and checks the list right. It then loads the design into a TFFastReport3 form, binds
 * datasets and detail queries, and lets users at level 6 or higher cancel, design or print. After
 * that it fills the standard logo, title and user memos and shows or prints the report. The RPR
 * path downloads the RPR and its matching FR3, then hands the run to TFFilitre with SQL action
 * logging switched on for its duration.
 */
#include "BandReportRuns.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "FtpTransfers.h"
#include "LocalPathRules.h"
#include "PreparedReport.h"
#include "ProgramDate.h"
#include "ReportBand.h"
#include "ReportDataSlot.h"
#include "ReportMemo.h"
#include "ReportPage.h"
#include "ReportPicture.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "TDDSet.h"
#include "TFFastReport3.h"
#include "TFFilitre.h"
#include "TFRSor.h"
#include "TFSDM.h"
#include "TextReportOutputs.h"
#include "Translate.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <memory>

namespace {

// Config section that records the downloaded version of each report file, keyed by file name.
const QString kVersions = QStringLiteral("Rapor Versiyon");

QString designPath(const QString& reportName) {
    return ResolvePath(Fr3Folder() + reportName);
}

QString logoPath() {
    return AppPath(QStringLiteral("LOGO/LOGO.JPG"));
}

// A design without a picture of this name is skipped silently.
void setLogo(BandReport& report, const QString& name) {
    if (ReportPicture* p = report.findPicture(name)) p->loadFile(logoPath());
}

// The design password: refused raises.
void requireDesignRight() {
    if (!PasswordCheck(QStringLiteral("FR Rapor Tasarım")))
        throw EUserError(Translate(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.")));
}

// An open FFilitre form means the run comes from the query dialog, so RunFr3Report skips the
// action chooser.
bool queryDialogOpen() {
    return FindOpenForm(QStringLiteral("FFilitre")) != nullptr;
}

// Callers read the modal result as 12 for cancel, 13 for design and 14 for print.
int chooseAction() {
    QPointer<TFRSor> chooser;
    return ShowFormModal(chooser);
}

// The branch slot is bound only when the data module exists and its tSube is open; otherwise the
// slot keeps whatever the design or caller set.
void bindBranches(TFFastReport3& form) {
    if (FSDM && FSDM->tSube && FSDM->tSube->Active()) form.frDB6->setDataSet(FSDM->tSube);
}

// The shared start of every run: the language copy, the refresh and the list right.
void prepareRun(const QString& reportName) {
    // The name is validated before any path or download entry is built from it, and the right is
    // checked only after the refresh.
    RequireReportFileName(reportName);
    EnsureLanguageFile(reportName, QStringLiteral("FR3"));
    RefreshReportFile(reportName, Fr3FolderName, QStringLiteral("1.0"));
    CheckReportListRight(reportName);
}

} // namespace

// Throws EUserError so no caller goes on to build a path from a name IsSafeName rejects.
void RequireReportFileName(const QString& name) {
    if (!IsSafeName(name)) throw EUserError(QStringLiteral("Geçersiz rapor adı: ") + name);
}

// Detail query of a design variable: its SQL, master fields MFIELD, detail fields DFIELD, on
// the data module's q.
void BindDetailQuery(TFFastReport3& form, const QString& variable, TDDSet* query, ReportDataSlot* slot) {
    BandReport& r = *form.fr;
    // A design without this variable, or a null query, leaves the slot unbound and touches
    // nothing.
    if (!r.hasVariable(variable) || !query) return;
    query->Close();
    query->setCommandText(r.variable(variable));
    const bool master = r.hasVariable(QStringLiteral("MFIELD"));
    const bool detail = r.hasVariable(QStringLiteral("DFIELD"));
    // A missing MFIELD or DFIELD only shows a message; the run continues.
    if (!master) ShowInfo(QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"));
    if (!detail) ShowInfo(QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"));
    // The link needs both; with one missing the query runs unlinked.
    query->setMasterFields(master && detail ? r.variable(QStringLiteral("MFIELD")) : QString());
    query->setIndexFieldNames(master && detail ? r.variable(QStringLiteral("DFIELD")) : QString());
    // The master side of the link is the data module's dsq source.
    if (FSDM) query->setDataSource(FSDM->dsq);
    // The report component opens its datasets as it prepares.
    if (!query->CommandText().trimmed().isEmpty()) query->Open();
    // The slot is bound even when the SQL is empty and the query was left closed.
    slot->setDataSet(query);
}

void CheckReportListRight(const QString& reportName) {
    // Enforced only when the flag reads "1"; the default "0" returns without a check. Without the
    // data module an empty rights code is checked.
    if (ReadConfig(QStringLiteral("Raporlar"), QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                   QStringLiteral("0")) != QLatin1String("1"))
        return;
    if (!HasListRight(FSDM ? FSDM->RightsCode : QString(), reportName))
        throw EUserError(reportName + Translate(QStringLiteral(" raporunu almaya yetkili degilsiniz.")));
}

// Run scope looks memos up through findMemo. Chooser scope searches only the first page, loads the
// logo into LOGO, and stops before the user name and period fields.
void FillStandardObjects(BandReport& report, StandardObjects scope) {
    const bool chooser = scope == StandardObjects::Chooser;
    // The chooser fills the memos of the first page only.
    auto memo = [&](const char* name) -> ReportMemo* {
        const QString n = QString::fromLatin1(name);
        if (!chooser) return report.findMemo(n);
        if (ReportPage* first = report.page(0))
            for (const auto& band : first->bands())
                for (const auto& o : band->objects())
                    if (auto* m = dynamic_cast<ReportMemo*>(o.get());
                        m && m->name.compare(n, Qt::CaseInsensitive) == 0)
                        return m;
        return nullptr;
    };
    auto set = [&](const char* name, const QString& text) {
        if (ReportMemo* m = memo(name)) {
            m->text = text;
            // Titles and conditions are shown as they are, never read as expressions.
            m->allowExpressions = false;
        }
    };
    // With no logo file on disk, the design's own pictures stay as they are.
    if (QFileInfo::exists(logoPath())) {
        if (chooser)
            setLogo(report, QStringLiteral("LOGO"));
        else
            for (const char* name : {"Picture1", "PictureLogo", "PictureLogo2"})
                setLogo(report, QString::fromLatin1(name));
    }
    set("Unvan1", HotelCode());
    set("Unvan2", ReportTitle2);
    // An empty condition or title leaves the design's own text in place.
    if (!ReportConditions.isEmpty()) set("Kosullar", ReportConditions);
    if (!ReportTitle.isEmpty()) set("Baslik", ReportTitle);
    if (chooser) return;
    const QString person = FSDM ? FSDM->UserFullName : QString();
    if (!person.isEmpty())
        for (const char* name : {"YetkiliAdi", "Yetkili", "Yetkili2"})
            set(name, person);
    // Module 128 writes the active period into memos and also into report variables, so design
    // expressions can read the firm and period.
    if (ModuleCode == 128) {
        set("AKTIFDONEMAY", QString::number(ActivePeriodMonth));
        set("AKTIFDONEMYIL", QString::number(ActivePeriodYear));
        report.setVariable(QStringLiteral("AKTIFFIRMAID"), QString::number(ActiveFirmId));
        report.setVariable(QStringLiteral("AKTIFDONEMAY"), QString::number(ActivePeriodMonth));
        report.setVariable(QStringLiteral("AKTIFDONEMYIL"), QString::number(ActivePeriodYear));
    }
}

bool RunFr3Report(const QString& reportName, TDataSet* dataSet) {
    prepareRun(reportName);
    auto form = std::make_unique<TFFastReport3>();
    // Runs on every exit, including early returns and exceptions. It re-enables the caller's
    // dataset controls and clears the per-run title and conditions so the next report starts
    // without them.
    struct Cleanup {
        TDataSet* ds;
        ~Cleanup() {
            if (ds) ds->EnableControls();
            ReportConditions.clear();
            ReportTitle.clear();
        }
    } cleanup{dataSet};
    form->create();
    form->frDB->setDataSet(dataSet);

    const QString path = designPath(reportName);
    // With no design, after confirmation the built-in design is saved under this name and opened
    // in the designer; the report itself is not shown.
    if (!QFileInfo::exists(path)) {
        if (!ConfirmYesNo(QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")))
            return false;
        form->fr = TFFastReport3::BuiltInDesign();
        form->SaveDesign(Fr3Folder() + reportName);
        ShowInfo(QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
        form->DesignReport();
        return true;
    }
    form->LoadDesign(path);
    BindDetailQuery(*form, QStringLiteral("SQLD"), form->qFRD, form->frDB2);
    BindDetailQuery(*form, QStringLiteral("SQLD2"), form->QFRD2, form->frDB3);
    // Choice 13 opens the designer and then still shows the report; any code other than 12 reaches
    // ShowReport.
    if (!queryDialogOpen() && UserLevel >= 6) {
        const int choice = chooseAction();
        if (choice == 12) return false;
        if (choice == 13) {
            requireDesignRight();
            // The cursor is restored before the designer takes over.
            NormalCursor();
            form->DesignReport();
        }
    }
    FillStandardObjects(*form->fr, StandardObjects::Run);
    bindBranches(*form);
    form->ShowReport();
    return true;
}

// Datasets match slots by position: null entries are skipped and entries beyond the slot count are
// ignored.
bool PrintFr3Report(const QString& reportName, const QList<TDataSet*>& dataSets, bool printDirect) {
    prepareRun(reportName);
    // A host form the caller has open (the list form's) is used and stays; one made here goes.
    std::unique_ptr<TFFastReport3> made;
    QPointer<TFFastReport3> form = qobject_cast<TFFastReport3*>(FindOpenForm(QStringLiteral("FFastReport3")));
    if (!form) {
        made = std::make_unique<TFFastReport3>();
        made->create();
        form = made.get();
    }
    struct Cleanup {
        ~Cleanup() { Fr3PrinterName.clear(); }
    } cleanup;

    const QList<ReportDataSlot*> slotList = form->dataSlots();
    for (int i = 0; i < slotList.size() && i < dataSets.size(); ++i)
        if (dataSets[i]) slotList[i]->setDataSet(dataSets[i]);
    // The branch table is bound unless the caller supplies a non-null sixth dataset; with three
    // datasets, for example, branches are bound.
    if (dataSets.size() < 6 || !dataSets[5]) bindBranches(*form);

    const QString path = designPath(reportName);
    // Unlike RunFr3Report, a missing design is created and opened without asking.
    if (!QFileInfo::exists(path)) {
        form->fr = TFFastReport3::BuiltInDesign();
        form->SaveDesign(Fr3Folder() + reportName);
        form->DesignReport();
        return true;
    }
    form->LoadDesign(path);
    // printDirect skips the chooser. Otherwise only choice 14 prints; choice 13 designs and then
    // previews.
    bool printMode = printDirect;
    if (!printDirect && UserLevel >= 6) {
        const int choice = chooseAction();
        if (choice == 12) return false;
        if (choice == 13) {
            requireDesignRight();
            form->DesignReport();
        }
        printMode = choice == 14;
    }
    try {
        FillStandardObjects(*form->fr, StandardObjects::Run);
    } catch (const std::exception&) {
        // The standard objects are a convenience; the report goes out without them.
    }
    // The printer name is cleared by Cleanup afterwards, so a printer chosen for one print does
    // not carry over to the next.
    if (printMode) return form->PrintReport(Fr3PrinterName);
    form->ShowReport();
    return true;
}

// Returns true when a download was attempted. The update is on by default; only "0" turns it off.
// If the recorded version equals the requested one and the file exists, nothing is fetched and the
// result is false.
bool RefreshReportFile(const QString& fileName, const QString& folderName, const QString& version) {
    if (ReadConfig(QStringLiteral("ftp"), QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                   QStringLiteral("1")) == QLatin1String("0"))
        return false;
    RequireReportFileName(fileName);
    QString folder = folderName;
    // The remote entry keeps backslashes while the local check uses slashes. For example, folder
    // "FR3" gives the entry "FR3\name" and the local path AppPath("FR3/name").
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
    const QString local = AppPath(QString(folder).replace(u'\\', u'/') + fileName);
    const bool needed = !QFileInfo::exists(local) || ReadConfig(kVersions, fileName, version) != version;
    if (needed) {
        FtpDownloadFiles(folder + fileName, QString());
        // The version is recorded only if the file exists after the download, so a failed fetch is
        // retried on the next run.
        if (QFileInfo::exists(AppPath(QString(folder).replace(u'\\', u'/') + fileName)))
            WriteConfig(kVersions, fileName, version);
    }
    return needed;
}

void UpdateRprAndShow(const QString& reportName, const QString& version) {
    RequireReportFileName(reportName);
    const qsizetype dot = reportName.indexOf(QLatin1String(".RPR"), 0, Qt::CaseInsensitive);
    // Cuts at the first ".RPR", ignoring case, so "A.rpr" gives "A.FR3"; a name without it gets
    // ".FR3" appended.
    const QString fr3 = (dot < 0 ? reportName : reportName.left(dot)) + QStringLiteral(".FR3");
    const QString rprEntry = RprFolderName + u'\\' + reportName;
    const QString fr3Entry = Fr3FolderName + u'\\' + fr3;
    bool downloaded = false;
    if (QFileInfo::exists(ResolvePath(RprFolder() + reportName))) {
        if (ReadConfig(kVersions, reportName, version) != version) {
            FtpDownloadFiles(rprEntry, QString());
            FtpDownloadFiles(fr3Entry, QString());
            downloaded = true;
        }
    } else {
        // A missing RPR fetches both files in one request with entries joined by ';', whatever the
        // recorded version.
        FtpDownloadFiles(rprEntry + u';' + fr3Entry, QString());
        downloaded = true;
    }
    // Only the RPR's presence decides whether the version is recorded; the FR3 is not checked.
    if (downloaded && QFileInfo::exists(ResolvePath(RprFolder() + reportName)))
        WriteConfig(kVersions, reportName, version);
    ShowRprReport(reportName);
}

void RunRprReport(const QString& reportName, const QString& version) {
    UpdateRprAndShow(reportName, version);
}

void ShowRprReport(const QString& reportName) {
    RequireReportFileName(reportName);
    CheckReportListRight(reportName);
    // The report files' password guards the run itself.
    if (!PasswordCheck(QStringLiteral("Raporlama Şifresi"))) return;
    RefreshReportFile(reportName, RprFolderName, QStringLiteral("1.0"));
    if (!QFileInfo::exists(ResolvePath(RprFolder() + reportName)))
        throw EUserError(RprFolder() + reportName + u' ' + Translate(QStringLiteral("Dosyası Bulunamadı")));
    // The guard turns SQL action logging off even if TFFilitre::Run throws.
    const auto cleanup = qScopeGuard([] { SqlActionLog = false; });
    SqlActionLog = true;
    TFFilitre::Run(reportName);
}

void ReplaceFileExt(const QString& fileName, const QString& newExtension, QString& result) {
    // The whole result is upper-cased. A name without a dot is returned upper-cased and unchanged.
    // Otherwise it is cut at the last dot: "rep.v1.txt" with ".fr3" gives "REP.V1.FR3", so the new
    // extension must carry its own dot.
    const QString name = fileName.toUpper();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        result = name;
        return;
    }
    result = name.left(dot) + newExtension.toUpper();
}

void ShowAsFastReport(TextReportRun& run) {
    // Converts the text run's template into a band design and prepares it; a failed prepare raises
    // with the component's error text.
    TFFastReport3 form;
    form.create();
    form.frDB->setDataSet(run.headerData);
    form.TemplateName = run.templateName;
    ConvertTemplate(form);
    PreparedReport prepared;
    QString error;
    if (!form.PrepareReport(prepared, &error)) throw EUserError(error);
    const QString base = QFileInfo(run.templateName).completeBaseName();
    const QString path = Fr3Folder() + base + QStringLiteral(".FR3");
    // The converted design is saved as an FR3 only once, when none exists yet. A failed save only
    // shows a message, and the preview still opens, titled with TitleLine or else the template's
    // base name.
    if (!QFileInfo::exists(ResolvePath(path))) {
        try {
            BandReportFile::save(*form.fr, path);
        } catch (const std::exception&) {
            ShowInfo(path + QStringLiteral(" Tasarımı Kaydedilemedi"));
        }
    }
    BandReportPainter::showPreview(prepared, &form, form.TitleLine.isEmpty() ? base : form.TitleLine);
}
