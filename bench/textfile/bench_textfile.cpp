// A 100 MB text file with CR LF lines read through TextFile::load (its lines broken in one
// pass) against a plain read of the same bytes into a text (goal: at most 2). Prints the ratio.
#include "BenchRatio.h"
#include "TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString g_path;

void writeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray line = "Giden:<STX>|CI|R|101|D|14.12.2026|T|12:00|N|Şahin Çağ|<ETX>\r\n";
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    for (int i = 0; i < 100; ++i)
        f.write(block);
}

void BM_PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_path);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        QString text = TextFile::decode(f.readAll());
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextFileLoad(benchmark::State& state) {
    for (auto _ : state) {
        TextFile t;
        if (!t.load(g_path)) std::abort();
        benchmark::DoNotOptimize(t.text().size());
    }
}
BENCHMARK(BM_TextFileLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    g_path = tmp.path() + "/Big.txt";
    writeFile(g_path);
    benchratio::RunAndPrintRatio(&argc, argv, "BM_TextFileLoad", "BM_PlainRead",
                                 "100 MB text file read by lines / plain read", 2.0);
    return 0;
}
