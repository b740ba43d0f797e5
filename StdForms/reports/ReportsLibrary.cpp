#include "ReportsLibrary.h"

#include "DosPrinting.h"
#include "ExcelExport.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportServices.h"
#include "TFCikti.h"
#include "TFLCTuru.h"
#include "TFRSor.h"
#include "TextReportOutputs.h"
#include "TextReports.h"

namespace {

class TextReportServices : public ReportServices {
public:
    bool runTextReport(const QString& templateName, TDataSet* headerData, TDataSet* detailData,
                       const QString& printerName) override {
        return RunTextReport(templateName, headerData, detailData, printerName);
    }
    bool createListTemplate(const QList<ListTemplateColumn>& columns, const QString& templateName,
                            const QString& caption, bool recordFormRules) override {
        return recordFormRules ? CreateRecordFormListTemplate(columns, templateName, caption)
                               : CreateListTemplateFromGrid(columns, templateName, caption);
    }
    int chooseOutputKind() override {
        QPointer<TFLCTuru> form;
        return ShowFormModal(form);
    }
    bool provides(OutputCall call) const override {
        return call == OutputCall::ExcelExport || ReportServices::provides(call);
    }
    void excelExport(TDataSet* dataSet, const QString& name) override { ExcelExport(dataSet, name); }
    void excelExportWithTitle(TDataSet* dataSet, const QString& title) override {
        ExcelExportWithTitle(dataSet, title);
    }
};

} // namespace

void RegisterReportsLibrary() {
    RegisterFormClass<TFLCTuru>();
    RegisterFormClass<TFRSor>();
    RegisterFormClass<TFCikti>();
    static TextReportServices services;
    SetReportServices(&services);
    TextReportOutputs::Register(TextReportOutputs::Excel,
                                [](TextReportRun& run) { ExcelExport(run.detailData, run.templateName); });
    TextReportOutputs::Register(TextReportOutputs::DosPrinter,
                                [](TextReportRun& run) { PrintDosOutput(run); });
}
