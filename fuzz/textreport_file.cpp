// The report-file reader: a report file of any bytes read as the report query dialog reads it
// (the SQL line, the output-kind line, the layout), its SQL prepared and given conditions, its
// layout scanned for fields and grouped by the first, then the layout run by the engine under
// the report's name.
#include "ReportQuery.h"
#include "RprReportFile.h"
#include "TextReportRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::StartTextReports();
    QDir(fuzzsupport::ScratchDir()).mkpath(QStringLiteral("Rpr"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ReportQuery;
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (const char* name : {"F.RPR", "F.SBL"}) {
        const QString path =
            fuzzsupport::WriteScratchFile(QStringLiteral("Rpr/") + QLatin1String(name), bytes);
        RprReportFile file;
        if (!file.load(path) || file.layout.isEmpty()) continue;
        (void)file.effectiveOutputKind(fuzzsupport::ScratchDir() + QStringLiteral("/FR3/"),
                                       QLatin1String(name));
        const QString sql = PrepareSqlText(file.sqlFor(QStringLiteral("'2024-02-29'")));
        (void)RprReportFile::IsQuery(sql);
        (void)NeedsBranchRow(sql);
        (void)TouchesSystemTables({sql, file.layout.join(u'\n')});
        (void)SpliceConditions(
            sql, JoinExtraCondition(QStringLiteral("KNO >= 1"), QStringLiteral("OR AD LIKE 'A%'")));
        const LayoutScan scan = ScanLayout(file.layout, QLatin1String(name) == QLatin1String("F.SBL"));
        const QString layoutText = file.layout.join(u'\n');
        for (const QString& field : scan.fields) {
            const QString column = ColumnExpression(sql, field);
            try {
                (void)RowCondition(KindOf(layoutText, field), column, field, QStringLiteral("1"),
                                   QStringLiteral("01.02.2024"));
            } catch (const std::exception&) {
            }
        }
        QStringList layout = file.layout;
        for (QString& line : layout)
            if (TextReportTemplate::IsDetailLine(line)) line = GroupDetailLine(line, scan.fields.value(0));
        if (!TextReportTemplate::WriteLines(TextReportTemplate::PathOf(QLatin1String(name)), layout))
            continue;
        fuzzsupport::RunTextReport(QLatin1String(name));
    }
    return 0;
}
