// 100,000 rows with a text, a "$", a "+" and a "#" slot rendered by the engine and written to
// a file, against a plain loop that writes the same lines through numberText. The two files
// must be equal; prints the ratio of the engine's time to the loop's (goal: at most 2).
#include "AppHome.h"
#include "BasicTextReportContext.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "TextReportEngine.h"
#include "TextReportTable.h"
#include "TextReportTemplate.h"
#include "WorkstationFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using benchtiming::bestSeconds;

constexpr int kRows = 100000;
// The bracketed slot widths match the loop's widths array: "[>#  ]" is 6 characters, "[AD
// ]" 12, "[$TUTAR      ]" 14 and "[+ADET   ]" 10.
const QStringList kTemplate{"Liste", "No     Ad         Tutar        Adet",
                            "------ ---------- ------------ --------",
                            "{[>#  ][AD        ][$TUTAR      ][+ADET   ]}"};

QString g_dir;
TextReportTable* g_rows = nullptr;

// TUTAR is (i % 977) * 12.345 + 0.5, so row 1000 gives 23 * 12.345 + 0.5 = 284.435; ADET cycles
// through 0..12.
void makeRows() {
    g_rows = new TextReportTable(
        {{"AD", DbFieldType::String}, {"TUTAR", DbFieldType::Float}, {"ADET", DbFieldType::Integer}});
    g_rows->reserveRows(kRows);
    for (int i = 0; i < kRows; ++i)
        g_rows->addRow({QStringLiteral("Misafir %1").arg(i), (i % 977) * 12.345 + 0.5, i % 13});
}

void renderWithEngine(const QString& path) {
    BasicTextReportContext ctx;
    TextReportEngine engine(ctx);
    // The same table is passed as both the header and the detail rows.
    TextReportTemplate::WriteLines(path, engine.Render("LISTE.LST", kTemplate, g_rows, g_rows));
}

// Pads on the left and cuts anything longer down to its first w characters: right("42", 6) gives "
// 42".
QString right(const QString& s, int w) {
    return s.size() >= w ? s.left(w) : QString(w - s.size(), u' ') + s;
}
QString left(const QString& s, int w) {
    return s.size() >= w ? s.left(w) : s + QString(w - s.size(), u' ');
}

// The same lines, written out by hand.
void renderByLoop(const QString& path) {
    const WorkstationFormat& f = Workstation();
    // The title, heading and rule lines are copied unchanged; only the detail line is built by
    // hand.
    QStringList lines = kTemplate.mid(0, 3);
    lines.reserve(kRows + 10);
    double tutar = 0;
    double adet = 0;
    const int widths[] = {6, 12, 14, 10};
    for (g_rows->first(); !g_rows->eof(); g_rows->next()) {
        const double t = g_rows->number(1), a = g_rows->number(2);
        tutar += t;
        adet += a;
        // Row numbers are 1-based; the leading and trailing spaces stand where the template's
        // braces are, so the lines match the engine's output byte for byte.
        lines << " " + right(QString::number(g_rows->currentRow() + 1), widths[0]) +
                     left(g_rows->text(0), widths[1]) + right(f.numberText(t, 2), widths[2]) +
                     right(f.numberText(a, 0), widths[3]) + " ";
    }
    // Rewinds the cursor, so whichever render runs next starts at the first row.
    g_rows->first();
    // n = 44, one leading space plus the four widths plus one trailing space, so the rule is a
    // space followed by 43 '='.
    const int n = 1 + 6 + 12 + 14 + 10 + 1;
    lines << " " + QString(n - 1, u'=');
    // 18 spaces cover the number and name columns, so the totals fall under TUTAR and ADET.
    lines << " " + QString(6 + 12, u' ') + right(f.numberText(tutar, 2), widths[2]) +
                 right(f.numberText(adet, 0), widths[3]) + " ";
    lines << " "
          << " _______________"
          << " Listelenen" + QString::asprintf("%5d", kRows) << " ";
    TextReportTemplate::WriteLines(path, lines);
}

void BM_EngineToFile(benchmark::State& s) {
    for (auto _ : s)
        renderWithEngine(g_dir + "/engine.txt");
}
void BM_PlainLoopToFile(benchmark::State& s) {
    for (auto _ : s)
        renderByLoop(g_dir + "/loop.txt");
}
BENCHMARK(BM_EngineToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopToFile)->Unit(benchmark::kMillisecond);

// Returns an empty array when the file cannot be opened, which the equality report in main
// rejects.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    AppHome::set(tmp.path());
    g_dir = tmp.path();
    makeRows();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Both renders run again here, so the files compared below come from these runs.
    const double engine = bestSeconds([] { renderWithEngine(g_dir + "/engine.txt"); });
    const double loop = bestSeconds([] { renderByLoop(g_dir + "/loop.txt"); });
    const QByteArray a = readAll(g_dir + "/engine.txt"), b = readAll(g_dir + "/loop.txt");
    std::printf("engine: %.1f ms, plain loop: %.1f ms for %d rows\n", engine * 1000, loop * 1000, kRows);
    std::printf("files equal: %s (%lld bytes)\n", a == b && !a.isEmpty() ? "yes" : "NO", (long long)a.size());
    benchratio::Print("text report, engine / plain loop", engine / loop, 2);
    delete g_rows;
    // The exit code depends only on equality, while the printed "yes" also requires a non-empty
    // file.
    return a == b ? 0 : 1;
}
