/*
 * Forwards the form's print, list, report, export, template-editing and record-history commands to
 * the Output helper, which does the actual work. Export commands differ only in the file extension
 * they pass, and template commands only in which template name they ask Output for.
 */
#include "TFStdDev.h"

#include "ExternalPrograms.h"
#include "ListFormOutput.h"

// ---------------------------------------------------------------------------------------
// Printing, reports, exports and record history

void TFStdDev::AYazdirExecute() {
    Output->AYazdirExecute();
}
void TFStdDev::AListeleExecute() {
    Output->AListeleExecute();
}
void TFStdDev::ARaporlamaExecute() {
    Output->ARaporlamaExecute();
}
void TFStdDev::ATextGonderExecute() {
    // The extension string alone selects the export format in ExportGrid.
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
    // History is shown for whichever dataset FindActiveDataSet reports, unlike
    // KaytTarihesiLog1Click, which always uses the list's dataset.
    Output->ShowRecordHistory(FindActiveDataSet());
}
void TFStdDev::AShowSQLExecute() {
    Output->AShowSQLExecute();
}
void TFStdDev::ReportClick() {
    Output->ReportClick();
}
void TFStdDev::RaporFormat1Click() {
    // Each template command edits one template: list, form, detail list or detail form, by the
    // name Output gives for it.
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
    // The calculator is started directly, not through Output.
    RunCalculator();
}
void TFStdDev::Manual1Click() {
    Output->Manual1Click();
}
void TFStdDev::LanguageDesign1Click() {
    Output->LanguageDesign1Click();
}
