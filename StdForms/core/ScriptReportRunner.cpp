/*
 * Keeps one process-wide report runner pointer, set and read without ownership.
 */
#include "ScriptReportRunner.h"

namespace {
ScriptReportRunner* g_runner = nullptr;
} // namespace

void SetScriptReportRunner(ScriptReportRunner* runner) {
    g_runner = runner;
}

ScriptReportRunner* CurrentScriptReportRunner() {
    return g_runner;
}
