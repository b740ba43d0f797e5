/*
 * Default bodies for the ReportServices calls, plus the registry of the installed services. Each
 * default shows an information message and answers false or 0. Because provides() answers false
 * for every call, a form that asks first never reaches those messages. SetReportServices stores a
 * pointer it does not own, and CurrentReportServices hands that same pointer back.
 */
#include "ReportServices.h"

#include "Dialogs.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"
#include "Translate.h"

namespace {
// Null until SetReportServices is called; the services it points to are not owned here.
ReportServices* g_services = nullptr;
}

namespace {
bool bandReportsMissing() {
    ShowInfo(QStringLiteral("Band raporları bu programda henüz yok."));
    return false;
}
} // namespace

bool ReportServices::runFr3Report(const QString&, TDataSet*) {
    return bandReportsMissing();
}

bool ReportServices::printFr3Report(const QString&, const QList<TDataSet*>&, bool) {
    return bandReportsMissing();
}

bool ReportServices::chooseFormTemplate(const QStringList&, const QString&, QString&) {
    return bandReportsMissing();
}

namespace {
void missing(const char* what) {
    ShowInfo(QString::fromUtf8(what));
}
} // namespace

bool ReportServices::provides(OutputCall) const {
    return false;
}

void ReportServices::excelExport(TDataSet*, const QString&) {
    missing("Excel aktarımı bu programda henüz yok.");
}

void ReportServices::excelExportWithTitle(TDataSet*, const QString&) {
    missing("Excel aktarımı bu programda henüz yok.");
}

int ReportServices::chooseReport(const ReportChoiceRequest&) {
    missing("Rapor seçimi bu programda henüz yok.");
    return 0;
}

void ReportServices::designTextReport(const QString&) {
    missing("Rapor tasarımı bu programda henüz yok.");
}

void ReportServices::designReportFile(const QString&) {
    missing("Rapor tasarımı bu programda henüz yok.");
}

void SetReportServices(ReportServices* services) {
    g_services = services;
}

ReportServices* CurrentReportServices() {
    return g_services;
}

QList<ListTemplateColumn> ListTemplateColumnsOf(const StdGridView* grid) {
    QList<ListTemplateColumn> out;
    if (!grid) return out;
    // Only the columns that show, in the grid's order. A column without a field gets the Unknown
    // kind.
    for (StdGridColumn* c : grid->visibleColumns()) {
        const TField* f = c->Field();
        out << ListTemplateColumn{c->FieldName(), c->Caption(), c->Width(),
                                  f ? f->DataType() : DbFieldType::Unknown};
    }
    return out;
}
