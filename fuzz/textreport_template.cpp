// The text-report template parser: a template of any bytes in Tsr/, run by the engine under
// each of the names that give a template its kind (list, record, per record, report file,
// plain).
#include "TextReportRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::StartTextReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (const char* name : {"F.LST", "F.RPF", "F.SBL", "F.RPR", "F.TSR"}) {
        fuzzsupport::WriteScratchFile(QStringLiteral("Tsr/") + QLatin1String(name), bytes);
        fuzzsupport::RunTextReport(QLatin1String(name));
    }
    return 0;
}
