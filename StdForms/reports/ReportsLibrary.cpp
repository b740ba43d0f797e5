/*
 * Wires the report forms and services into the application at start-up. RegisterReportsLibrary
 * registers the report form classes, installs one function-static TextReportServices as the report
 * services and one ScriptReports as the script report runner, and binds each text-report output
 * kind to a handler. TextReportServices passes most calls on to free functions and runs the
 * chooser, picker and designer forms modally. Each report list gets a fresh TFFastReport3 host;
 * applicationHost keeps the latest one, and a post routine deletes it when the application ends.
 */
#include "ReportsLibrary.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "BandReportRuns.h"
#include "DosPrinting.h"
#include "ExcelExport.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportDataSlot.h"
#include "ReportServices.h"
#include "ScriptReportRunner.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFCikti.h"
#include "TFFastReport3.h"
#include "TFFilitre.h"
#include "TFGrafik.h"
#include "TFLCTuru.h"
#include "TFPrnSetup.h"
#include "TFRPFSec.h"
#include "TFRSor.h"
#include "TFRaporSec.h"
#include "TFRaporTas.h"
#include "TFSDM.h"
#include "TextReportOutputs.h"
#include "TextReports.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

// The FastReport host of the latest report list. It is a QPointer, so it reads null once that form
// has been deleted elsewhere, for example by FreeForm in chooseReport.
QPointer<TFFastReport3>& applicationHost() {
    static QPointer<TFFastReport3> host;
    return host;
}

// Makes host the form to delete at application exit. The static flag adds the post routine only
// once. That routine deletes whatever host is current at exit, which is nothing when the pointer
// has already gone null, because deleting a null pointer does nothing.
void keepUntilExit(TFFastReport3* host) {
    static bool routine = false;
    if (!routine) {
        routine = true;
        qAddPostRoutine([] { delete applicationHost().data(); });
    }
    applicationHost() = host;
}

// One modal use of the text-report designer; the run is over when runModal returns, so the
// form goes at once (its end puts the statement log back as it found it).
void runDesigner(const std::function<void(TFRaporTas&)>& prepare) {
    QPointer<TFRaporTas> form = new TFRaporTas();
    // The guard deletes the form even when create, prepare or the modal run throws. Holding it in
    // a QPointer means the delete is harmless if the form was destroyed in the meantime.
    const auto release = qScopeGuard([&form] { delete form.data(); });
    form->create();
    prepare(*form);
    Ui().runModal(form);
}

// Implements the report services for the standard forms. Each method forwards to a free function
// or runs one of this library's forms modally.
class TextReportServices : public ReportServices {
public:
    bool runTextReport(const QString& templateName, TDataSet* headerData, TDataSet* detailData,
                       const QString& printerName) override {
        return RunTextReport(templateName, headerData, detailData, printerName);
    }
    bool createListTemplate(const QList<ListTemplateColumn>& columns, const QString& templateName,
                            const QString& caption, bool recordFormRules) override {
        // recordFormRules chooses the record-form variant of the list template. Otherwise the
        // template is built from the grid's columns.
        return recordFormRules ? CreateRecordFormListTemplate(columns, templateName, caption)
                               : CreateListTemplateFromGrid(columns, templateName, caption);
    }
    int chooseOutputKind() override {
        QPointer<TFLCTuru> form;
        // The empty QPointer is handed to ShowFormModal, and its int result is returned as the
        // chosen output kind.
        return ShowFormModal(form);
    }
    bool runFr3Report(const QString& reportName, TDataSet* dataSet) override {
        return RunFr3Report(reportName, dataSet);
    }
    bool printFr3Report(const QString& reportName, const QList<TDataSet*>& dataSets,
                        bool printDirect) override {
        return PrintFr3Report(reportName, dataSets, printDirect);
    }
    // Lists keys with the first row preselected when there are any, and shows listFile. The result
    // is true and chosenKey is set only when the modal result is 11 and a row is current.
    // Otherwise the result is false and chosenKey is left untouched.
    bool chooseFormTemplate(const QStringList& keys, const QString& listFile, QString& chosenKey) override {
        TFRPFSec picker;
        picker.create();
        picker.LB->addItems(keys);
        if (!keys.isEmpty()) picker.LB->setCurrentRow(0);
        picker.LDosya->setText(listFile);
        if (Ui().runModal(&picker) != 11 || !picker.LB->currentItem()) return false;
        chosenKey = picker.LB->currentItem()->text();
        return true;
    }
    int chooseReport(const ReportChoiceRequest& request) override {
        // Falls back to RprTsrFolder when the request names no folder. mkpath creates the folder,
        // so the chooser never starts on a missing one.
        const QString folder = request.reportFolder.isEmpty() ? RprTsrFolder() : request.reportFolder;
        QDir().mkpath(folder);
        TFRaporSec chooser;
        chooser.create();
        chooser.setFolder(folder);
        // The host form of the chooser's runs, fresh for this list; it stays for the record
        // forms' prints until the next list replaces it or the application ends.
        if (QWidget* old = FindOpenForm(QStringLiteral("FFastReport3"))) FreeForm(old);
        TFFastReport3* host = new TFFastReport3();
        keepUntilExit(host);
        host->create();
        // Only the data sets the request supplies are bound. The other slots keep whatever the
        // host's create left in them.
        if (request.listData) host->frDB->setDataSet(request.listData);
        if (request.recordData) host->frDB2->setDataSet(request.recordData);
        if (request.detailData) host->frDB3->setDataSet(request.detailData);
        if (request.balanceData) host->frDB4->setDataSet(request.balanceData);
        if (request.branchData) host->frDB6->setDataSet(request.branchData);
        // The designer opens and saves in the chooser's folder, which is read back after
        // setFolder.
        host->frxDesigner1->setProperty("OpenDir", chooser.folder());
        host->frxDesigner1->setProperty("SaveDir", chooser.folder());
        chooser.FastReport = host;
        chooser.ListView = request.listView;
        // The record view is passed only together with record data.
        chooser.RecordView = request.recordData ? request.recordView : nullptr;
        // The chooser's modal result is the return value.
        return Ui().runModal(&chooser);
    }
    bool provides(OutputCall call) const override {
        // Only these three output calls are reported as provided by this library.
        return call == OutputCall::ExcelExport || call == OutputCall::ReportChooser ||
               call == OutputCall::ReportDesigner;
    }
    void designTextReport(const QString& commandText) override {
        // The command text is set on the designer form before its modal run.
        runDesigner([&commandText](TFRaporTas& form) { form.setSqlLine(commandText); });
    }
    void designReportFile(const QString& reportFilePath) override {
        runDesigner(
            [&reportFilePath](TFRaporTas& form) { form.setProperty("ReportFilePath", reportFilePath); });
    }
    void excelExport(TDataSet* dataSet, const QString& name) override { ExcelExport(dataSet, name); }
    void excelExportWithTitle(TDataSet* dataSet, const QString& title) override {
        ExcelExportWithTitle(dataSet, title);
    }
};

// Scripts' RaporHazirla and FRYazdir.
class ScriptReports : public ScriptReportRunner {
public:
    // The :: qualifier calls the global RunRprReport. Without it the override would call itself.
    void RunRprReport(const QString& reportName, const QString& version) override {
        ::RunRprReport(reportName, version);
    }
    // The :: qualifier calls the global RunFr3Report rather than this override.
    void RunFr3Report(const QString& reportName, TDataSet* dataSet) override {
        ::RunFr3Report(reportName, dataSet);
    }
};

} // namespace

// services and scriptReports are function statics. The pointers given to SetReportServices and
// SetScriptReportRunner therefore stay valid until the program ends.
void RegisterReportsLibrary() {
    RegisterFormClass<TFLCTuru>();
    RegisterFormClass<TFRSor>();
    RegisterFormClass<TFCikti>();
    RegisterFormClass<TFPrnSetup>();
    RegisterFormClass<TFRaporSec>();
    RegisterFormClass<TFRPFSec>();
    RegisterFormClass<TFGrafik>();
    RegisterFormClass<TFFilitre>();
    RegisterFormClass<TFRaporTas>();
    static TextReportServices services;
    SetReportServices(&services);
    static ScriptReports scriptReports;
    SetScriptReportRunner(&scriptReports);
    // The Excel output exports the run's detail data under the template's name.
    TextReportOutputs::Register(TextReportOutputs::Excel,
                                [](TextReportRun& run) { ExcelExport(run.detailData, run.templateName); });
    TextReportOutputs::Register(TextReportOutputs::FastReportPreview,
                                [](TextReportRun& run) { ShowAsFastReport(run); });
    // Runs the FR3 report whose name ReplaceFileExt makes from the template name with the ".FR3"
    // extension, on the run's detail data.
    TextReportOutputs::Register(TextReportOutputs::ListFastReport, [](TextReportRun& run) {
        QString name;
        ReplaceFileExt(run.templateName, QStringLiteral(".FR3"), name);
        RunFr3Report(name, run.detailData);
    });
    TextReportOutputs::Register(TextReportOutputs::DosPrinter,
                                [](TextReportRun& run) { PrintDosOutput(run); });
    // The printer-settings output ignores the run and shows TFPrnSetup modally.
    TextReportOutputs::Register(TextReportOutputs::PrinterSettings, [](TextReportRun&) {
        QPointer<TFPrnSetup> form;
        ShowFormModal(form);
    });
}
