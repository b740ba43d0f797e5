// The script engine against Lua 5.4 on the same programs.
//
// Recursive Fibonacci of 30 and a loop of 100 million additions run as whole processes,
// `psc-run --limit 0` against `lua5.4`, the way a stored script or a menu command costs a user:
// processor time (user + system) of the child process, start-up included, median of five runs,
// the two programs' runs taking turns. Building a string of 100,000 characters is too short for
// that (start-up would be all of it); it is timed inside this process around the run of an
// already compiled script, Lua measuring itself with os.clock. A chain of appends to one text
// is timed against the same text appended a line at a time. The in-process engine benchmarks
// follow.
#include "PascalScripter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {
const char kFib[] = "function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
                    "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\n";
const char kLuaFib[] =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n";

struct Program {
    const char* name;
    QByteArray pascal, lua;
    double goal;
};

const Program kWholeProcess[] = {
    {"fib(30)", QByteArray(kFib) + "begin\n  print(Fib(30));\nend.\n",
     QByteArray(kLuaFib) + "print(fib(30))\n", 2},
    {"100-million loop",
     "var i, s: Integer;\nbegin\n  s := 0;\n  for i := 1 to 100000000 do s := s + i;\n  print(s);\nend.\n",
     "local s = 0\nfor i = 1, 100000000 do s = s + i end\nprint(s)\n", 1.5},
};

struct Case {
    const char* name;
    QString pascal;
    const char* lua;
};

const Case kCases[] = {
    {"sum_loop", "var i, s;\nbegin\n  s := 0;\n  for i := 1 to 10000000 do s := s + i;\n  print(s);\nend.",
     "local s = 0\nfor i = 1, 10000000 do s = s + i end\nreturn s"},
    {"fib25", QLatin1String(kFib) + "begin\n  print(Fib(25));\nend.",
     "local function fib(n) if n < 2 then return n end "
     "return fib(n - 1) + fib(n - 2) end\nreturn fib(25)"},
    {"string_100k",
     "var i, s;\nbegin\n  s := '';\n  for i := 1 to 100000 do s := s + 'x';\n  print(Length(s));\nend.",
     // s = s .. 'x' copies the whole string each time; a Lua user builds it in a table.
     "local b = {}\nfor i = 1, 100000 do b[#b + 1] = 'x' end\nreturn #table.concat(b)"},
};

void printRatio(const char* what, double measured, double baseline, double goal) {
    if (measured < 0 || baseline <= 0) {
        std::printf("%s: not measured (lua5.4 or psc-run cannot be run)\n", what);
        return;
    }
    std::printf("%s: ratio: %.2f (goal: at most %g)\n", what, measured / baseline, goal);
}

// Processor seconds (user + system) of one run of the command with its output discarded;
// negative when it cannot be started or fails.
double childSeconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return -1;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto secs = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return secs(use.ru_utime) + secs(use.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compareWholeProcesses() {
    QTemporaryDir dir;
    std::printf("whole processes, processor time, median of 5\n%-18s %12s %12s\n", "program", "engine ms",
                "lua ms");
    int n = 0;
    for (const Program& p : kWholeProcess) {
        const QString base = dir.filePath(QString::number(n++));
        QFile psc(base + ".psc"), lua(base + ".lua");
        if (!psc.open(QIODevice::WriteOnly) || !lua.open(QIODevice::WriteOnly)) return;
        psc.write(p.pascal);
        lua.write(p.lua);
        psc.close();
        lua.close();
        std::vector<double> engine, baseline;
        for (int i = 0; i < 5; ++i) {
            engine.push_back(childSeconds({PSC_RUN_PATH, "--limit", "0", psc.fileName().toStdString()}));
            baseline.push_back(childSeconds({"lua5.4", lua.fileName().toStdString()}));
        }
        const bool failed = *std::min_element(engine.begin(), engine.end()) < 0 ||
                            *std::min_element(baseline.begin(), baseline.end()) < 0;
        const double e = failed ? -1 : median(engine), l = failed ? -1 : median(baseline);
        std::printf("%-18s %12.0f %12.0f\n", p.name, e * 1e3, l * 1e3);
        printRatio(qPrintable(QStringLiteral("%1 psc-run / lua5.4").arg(QLatin1String(p.name))), e, l,
                   p.goal);
    }
}

// Processor seconds of this process, the clock Lua's os.clock reads.
double processSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double runEngineSeconds(const Case& c) {
    PascalScripter s;
    s.setPrintHandler([](const QString&) {});
    s.setSource(c.pascal);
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

void compareStringBuilding() {
    const Case& c = kCases[2];
    double engine = 1e9, lua = 1e9;
    for (int i = 0; i < 3; ++i) { // best of three
        engine = std::min(engine, runEngineSeconds(c));
        double l = runLuaSeconds(c);
        if (l >= 0) lua = std::min(lua, l);
    }
    printRatio("string_100k engine / lua5.4 in process", engine, lua < 1e9 ? lua : -1, 3);
}

// A CSV text of 20,000 rows built with five terms a line, against the same rows each made first
// and appended as one: both append to the text in place.
void compareAppendChains() {
    const QString rows = QStringLiteral("var i, s, a, b;\nbegin\n  s := ''; a := 'Oda'; b := '101';\n"
                                        "  for i := 1 to 20000 do %1;\n  print(Length(s));\nend.");
    const Case chain{"", rows.arg(QStringLiteral("s := s + a + ';' + b + #13#10")), ""};
    const Case single{"", rows.arg(QStringLiteral("s := s + (a + ';' + b + #13#10)")), ""};
    double five = 1e9, two = 1e9;
    for (int i = 0; i < 5; ++i) { // best of five, taking turns
        five = std::min(five, runEngineSeconds(chain));
        two = std::min(two, runEngineSeconds(single));
    }
    std::printf("20,000 CSV rows: five terms %.1f ms, one appended line %.1f ms\n", five * 1e3, two * 1e3);
    printRatio("20,000 CSV rows, s := s + a + ';' + b + #13#10 / s := s + (line)", five, two, 1.5);
}

void BM_Engine(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    PascalScripter s;
    s.setPrintHandler([](const QString&) {});
    s.setSource(c.pascal);
    s.compile();
    for (auto _ : state)
        s.execute();
    state.SetLabel(c.name);
}
BENCHMARK(BM_Engine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    compareWholeProcesses();
    compareStringBuilding();
    compareAppendChains();
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
