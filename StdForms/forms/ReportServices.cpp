#include "ReportServices.h"

#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"

namespace {
ReportServices* g_services = nullptr;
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
        out << ListTemplateColumn{c->FieldName(), c->Caption(), c->Width(),
                                  f ? f->DataType() : DbFieldType::Unknown};
    }
    return out;
}
