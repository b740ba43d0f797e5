// The Pascal-script engine as the designer feeds it a form's script: a source of any bytes
// compiled, its routines listed, then run under a low statement limit, and every routine that
// takes no arguments called. The plain library writes no files, runs no programs and opens no
// connections; its messages go to a user who answers nothing.
#include "FuzzSupport.h"
#include "PascalScripter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::InstallSilentUi();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PascalScripter scripter;
    scripter.setPrintHandler([](const QString&) {});
    scripter.setStatementLimit(5000);
    scripter.setSource(QString::fromUtf8(fuzzsupport::Bytes(data, size)));
    try {
        scripter.compile();
    } catch (const std::exception&) {
        return 0;
    }
    (void)scripter.executableLines();
    const QVector<ScriptRoutineInfo> routines = scripter.routines();
    for (const ScriptRoutineInfo& r : routines)
        (void)r.inheritedAt();
    try {
        scripter.execute();
    } catch (const std::exception&) {
    }
    for (const ScriptRoutineInfo& r : routines) {
        if (r.paramCount != 0) continue;
        try {
            scripter.call(r.name);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
