// The script engine against Lua 5.4 on the same three scripts: an integer loop, recursive
// Fibonacci of 25 and building a string of 100,000 characters. Both are timed the same way:
// processor time of the process (Lua's os.clock is clock()), around the run of an already
// compiled script. Lua runs as the `lua5.4` process and measures itself, so neither its
// start-up nor its compile is counted; the engine's compile is left out likewise. The goal is
// at most three times Lua's time on each.
#include "PascalScripter.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {
struct Case {
    const char* name;
    const char* pascal;
    const char* lua;
};

const Case kCases[] = {
    {"sum_loop", "var i, s;\nbegin\n  s := 0;\n  for i := 1 to 10000000 do s := s + i;\n  print(s);\nend.",
     "local s = 0\nfor i = 1, 10000000 do s = s + i end\nreturn s"},
    {"fib25",
     "function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n  else Result := Fib(n - 1) + "
     "Fib(n - 2);\nend;\n"
     "begin\n  print(Fib(25));\nend.",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nreturn fib(25)"},
    {"string_100k",
     "var i, s;\nbegin\n  s := '';\n  for i := 1 to 100000 do s := s + 'x';\n  print(Length(s));\nend.",
     // s = s .. 'x' copies the whole string each time; a Lua user builds it in a table.
     "local b = {}\nfor i = 1, 100000 do b[#b + 1] = 'x' end\nreturn #table.concat(b)"},
};

// Processor seconds of this process, the clock Lua's os.clock reads.
double processSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double runEngineSeconds(const Case& c) {
    PascalScripter s;
    s.setPrintHandler([](const QString&) {});
    s.setSource(QString::fromLatin1(c.pascal));
    s.compile();
    const double start = processSeconds();
    s.execute();
    return processSeconds() - start;
}

// Processor seconds Lua spent running the script; negative when lua5.4 cannot be run.
double runLuaSeconds(const Case& c) {
    QString body = QString::fromLatin1(c.lua);
    QString wrapped = QStringLiteral("local function work()\n%1\nend\nlocal t = os.clock()\nwork()\n"
                                     "io.write(string.format('%.6f', os.clock() - t))")
                          .arg(body);
    QProcess p;
    p.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), wrapped});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
    bool ok = false;
    double secs = QString::fromLatin1(p.readAllStandardOutput()).toDouble(&ok);
    return ok ? secs : -1;
}

void BM_Engine(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    PascalScripter s;
    s.setPrintHandler([](const QString&) {});
    s.setSource(QString::fromLatin1(c.pascal));
    s.compile();
    for (auto _ : state)
        s.execute();
    state.SetLabel(c.name);
}
BENCHMARK(BM_Engine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void printComparison() {
    std::printf("processor time, best of three\n%-14s %12s %12s %8s\n", "script", "engine ms", "lua ms",
                "ratio");
    for (const Case& c : kCases) {
        double engine = 1e9, lua = 1e9;
        for (int i = 0; i < 3; ++i) { // best of three
            engine = std::min(engine, runEngineSeconds(c));
            double l = runLuaSeconds(c);
            if (l >= 0) lua = std::min(lua, l);
        }
        if (lua >= 1e9) {
            std::printf("%-14s %12.2f %12s %8s\n", c.name, engine * 1e3, "n/a", "n/a");
            continue;
        }
        double ratio = lua > 0 ? engine / lua : 0;
        std::printf("%-14s %12.2f %12.2f %7.2fx%s\n", c.name, engine * 1e3, lua * 1e3, ratio,
                    ratio > 3 ? "  (over the goal of 3x)" : "");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    printComparison();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
