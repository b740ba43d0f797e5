#include "ReportsLibrary.h"

#include "DosPrinting.h"
#include "ExcelExport.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportServices.h"
#include "TFCikti.h"
#include "TFLCTuru.h"
#include "TFPrnSetup.h"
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
};

} // namespace

void RegisterReportsLibrary() {
    RegisterFormClass<TFLCTuru>();
    RegisterFormClass<TFRSor>();
    RegisterFormClass<TFCikti>();
    RegisterFormClass<TFPrnSetup>();
    static TextReportServices services;
    SetReportServices(&services);
    TextReportOutputs::Register(TextReportOutputs::Excel,
                                [](TextReportRun& run) { ExcelExport(run.detailData, run.templateName); });
    TextReportOutputs::Register(TextReportOutputs::DosPrinter,
                                [](TextReportRun& run) { PrintDosOutput(run); });
    TextReportOutputs::Register(TextReportOutputs::PrinterSettings, [](TextReportRun&) {
        QPointer<TFPrnSetup> form;
        ShowFormModal(form);
    });
}
