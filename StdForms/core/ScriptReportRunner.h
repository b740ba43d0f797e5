#pragma once
#include <QString>

class TDataSet;

// How scripts run reports (RaporHazirla, FRYazdir): the reports library implements it and
// registers it at start-up. Without it those routines fail in the script with a message
// naming the routine and the report.
class ScriptReportRunner {
public:
    virtual ~ScriptReportRunner() = default;
    // The text report of that report file, fetched first when missing or of another version.
    virtual void RunRprReport(const QString& reportName, const QString& version) = 0;
    // The band report of that name on one dataset.
    virtual void RunFr3Report(const QString& reportName, TDataSet* dataSet) = 0;
};

// Installs the runner (not owned); nullptr takes it away.
void SetScriptReportRunner(ScriptReportRunner* runner);
ScriptReportRunner* CurrentScriptReportRunner();
