/*
 * Default band-report hooks of ReportServices, each showing a not-available notice, plus the
 * global slot through which the reports library installs its services and a helper that turns a
 * grid's visible columns into template columns. The slot holds the pointer as given and does not
 * own it.
 */
#include "ReportServices.h"

#include "Dialogs.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"
#include "Translate.h"

namespace {
ReportServices* g_services = nullptr;
}

namespace {
// Shows the notice and returns false, so each band-report hook reads as "nothing shown or
// printed".
bool bandReportsMissing() {
    ShowInfo(Translate(QStringLiteral("Band raporları bu programda henüz yok.")));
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

int ReportServices::showListReportChooser(const ListReportRequest&) {
    bandReportsMissing();
    // The chooser's answer when unavailable is 0, not the 2 that chooseOutputKind uses for cancel.
    return 0;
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
    for (StdGridColumn* c : grid->visibleColumns()) {
        const TField* f = c->Field();
        // A column not bound to a field still gets an entry, typed DbFieldType::Unknown.
        out << ListTemplateColumn{c->FieldName(), c->Caption(), c->Width(),
                                  f ? f->DataType() : DbFieldType::Unknown};
    }
    return out;
}
