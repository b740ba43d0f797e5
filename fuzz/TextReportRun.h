#pragma once
// What the text-report targets share: rows with a field of every kind the engine formats,
// under the names the seed templates and report files use, with extremes among the values,
// and one engine run of a template in Tsr/.
#include "AppHome.h"
#include "BasicTextReportContext.h"
#include "Clock.h"
#include "FuzzSupport.h"
#include "TextReportEngine.h"
#include "TextReportTable.h"
#include "WorkstationFormat.h"

#include <QDir>

#include <memory>

namespace fuzzsupport {

inline std::unique_ptr<TextReportTable> TextReportRows() {
    using C = TextReportTable::Column;
    auto t = std::make_unique<TextReportTable>(QList<C>{{"AD", DbFieldType::String},
                                                        {"TUTAR", DbFieldType::Float},
                                                        {"KUR", DbFieldType::Currency},
                                                        {"ADET", DbFieldType::Integer},
                                                        {"SAAT", DbFieldType::DateTime},
                                                        {"GRUP", DbFieldType::String},
                                                        {"ALT", DbFieldType::String},
                                                        {"KODU", DbFieldType::String},
                                                        {"Font", DbFieldType::Integer},
                                                        {"KNO", DbFieldType::Integer},
                                                        {"MADI1", DbFieldType::WideString},
                                                        {"CITARIHI", DbFieldType::DateTime}});
    const QDateTime morning(QDate(2024, 3, 1), QTime(9, 5, 33));
    t->addRow({"Ali", 1234.5, 12.3456, 3, morning, "A", "p", "100", 1, 5001, "Ali Veli", morning});
    t->addRow({QString::fromUtf8("Ayşe Yılmaz"), -0.25, QVariant(), QVariant(), QVariant(), "A", "q", "1", 0,
               QVariant(), QVariant(), QVariant()});
    t->addRow({"b1", 1e300, -1e-300, 2147483647, morning.addYears(-200), "B", "q", "", QVariant(),
               -2147483647 - 1, QString(300, u'x'), morning.addYears(8000)});
    return t;
}

// A program folder with Tsr/ under the scratch folder, a fixed clock and the standard
// workstation format.
inline void StartTextReports() {
    static FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    SetAppClock(&clock);
    AppHome::set(ScratchDir());
    QDir(ScratchDir()).mkpath(QStringLiteral("Tsr"));
    Workstation() = WorkstationFormat();
    InstallSilentUi();
}

// Runs Tsr/<templateName> over the rows (header and detail alike, as the list forms pass them);
// a query the template carries is answered with the same rows. A refusal is no fault.
inline void RunTextReport(const QString& templateName) {
    BasicTextReportContext ctx;
    ctx.UserCode = QStringLiteral("ALI");
    ctx.ProgramDate = QDate(2024, 2, 29);
    ctx.ReportTitle1 = QStringLiteral("OTEL");
    ctx.ProgramDateLiteral = QStringLiteral("'2024-02-29'");
    ctx.ReportConditions = QString::fromUtf8("  Koşullar : AD: A .. B,  ");
    std::unique_ptr<TextReportTable> queried;
    ctx.Query = [&queried](const QString&) {
        queried = TextReportRows();
        return queried.get();
    };
    const std::unique_ptr<TextReportTable> header = TextReportRows(), detail = TextReportRows();
    TextReportEngine engine(ctx);
    try {
        (void)engine.Run(templateName, header.get(), detail.get());
    } catch (const std::exception&) {
    }
}

} // namespace fuzzsupport
