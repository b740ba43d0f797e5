#include "ReportServices.h"

namespace {
ReportServices* g_services = nullptr;
}

void SetReportServices(ReportServices* services) {
    g_services = services;
}

ReportServices* CurrentReportServices() {
    return g_services;
}
