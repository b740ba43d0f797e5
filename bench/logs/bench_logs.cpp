// 20,000 entries through the action log and through the error log, each against appending the
// same lines to a file with plain writes, one open, write and close per line as a log that
// must survive a crash does (goal: at most 3). Prints the ratios.
#include "ActionLog.h"
#include "AppHome.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "ErrorHandling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using benchtiming::bestMilliseconds;

// Each round writes 20,000 lines, whichever of the three writers runs, so every ratio compares
// equal line counts.
constexpr int kEntries = 20000;
// g_home is filled in main from AppHome::dir() before any benchmark runs; every path here is built
// by appending to it.
QString g_home;
// The round counter goes into the action log's name, so each round writes a new file: Inhova1.log,
// Inhova2.log and so on.
int g_round = 0;

QString lineText(int i) {
    return QStringLiteral("Giden:<STX>|CI|R|101|D|14.12.2026|T|12:00|N|%1|<ETX>").arg(i);
}

// Each round starts from empty files.
void newRound() {
    // Only Plain is recreated here, because plainWrites opens its file with QFile, which creates
    // no directories.
    QDir(g_home + "Actions").removeRecursively();
    QDir(g_home + "Errors").removeRecursively();
    QDir(g_home + "Plain").removeRecursively();
    QDir().mkpath(g_home + "Plain");
    ++g_round;
}

void actionLog() {
    newRound();
    // The name uses the round counter that newRound has just increased.
    const QString name = QStringLiteral("Inhova%1.log").arg(g_round);
    for (int i = 0; i < kEntries; ++i)
        AppendActionLog(name, lineText(i));
}

void errorLog() {
    newRound();
    for (int i = 0; i < kEntries; ++i)
        LogError(lineText(i));
}

// Each line is the key, then a number from 10 to 98 (10 + i % 89), then ")=" and the text. For
// example, i = 0 and i = 89 both give "(10)=". The lines are built once through the statics below,
// outside the timing.
std::vector<QByteArray> plainLines(const char* key) {
    std::vector<QByteArray> lines;
    for (int i = 0; i < kEntries; ++i)
        lines.push_back(QByteArray(key) + QByteArray::number(10 + i % 89) + ")=" + lineText(i).toUtf8() +
                        "\r\n");
    return lines;
}

void plainWrites(const std::vector<QByteArray>& lines) {
    newRound();
    const QString path = g_home + "Plain/log.txt";
    // The QFile is local to the loop body, so its destructor closes the file after each line: one
    // open, write and close per line.
    for (const QByteArray& l : lines) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        f.write(l);
    }
}

const std::vector<QByteArray>& actionLines() {
    static const auto lines = plainLines("14.12.2026 09:30:05 (");
    return lines;
}
const std::vector<QByteArray>& errorLines() {
    static const auto lines = plainLines("09:30:05 :  (");
    return lines;
}

void BM_PlainWrites(benchmark::State& s) {
    for (auto _ : s)
        plainWrites(actionLines());
}
void BM_AppendActionLog(benchmark::State& s) {
    for (auto _ : s)
        actionLog();
}
void BM_LogError(benchmark::State& s) {
    for (auto _ : s)
        errorLog();
}
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendActionLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogError)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    AppHome::set(tmp.path());
    g_home = AppHome::dir();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The measurements after the benchmark runs produce the printed ratios, action over plain and
    // error over plain, each against a goal of 3.
    const double plainA = bestMilliseconds([] { plainWrites(actionLines()); }, 3),
                 action = bestMilliseconds(actionLog, 3);
    const double plainE = bestMilliseconds([] { plainWrites(errorLines()); }, 3),
                 error = bestMilliseconds(errorLog, 3);
    std::printf("%d action log entries: plain writes %.1f ms, AppendActionLog %.1f ms\n", kEntries, plainA,
                action);
    benchratio::Print("20000 action log entries, AppendActionLog / plain writes", action / plainA, 3);
    std::printf("%d error log entries: plain writes %.1f ms, LogError %.1f ms\n", kEntries, plainE, error);
    benchratio::Print("20000 error log entries, LogError / plain writes", error / plainE, 3);
    return 0;
}
