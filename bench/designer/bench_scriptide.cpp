// A 5,000-line script file opened in the script IDE (read, coloured, gutter and first page
// drawn) against the same file put into a plain QPlainTextEdit of the same size (goal: at
// most 3). Prints the ratio.
#include "TFDebugForm.h"
#include "TextFile.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Everything both benchmarks share, built once by makeWorld before any run; the temporary
// directory holds the script file and removes it when main deletes the world.
struct World {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TFDebugForm> ide;
    std::unique_ptr<QPlainTextEdit> plain;
};
World* world = nullptr;

// Routines of twenty lines with comments, strings and numbers, as form scripts are written.
QString scriptOf(int lines) {
    QStringList out;
    out << QStringLiteral("var Toplam, Adet;");
    int n = 0;
    // Each routine adds 17 lines; with lines = 5000 the loop stops once 1 + 17k reaches 4997, at k
    // = 294 and 4999 lines, and the closing three make 5002, so the result never falls short of
    // the requested count.
    while (out.size() < lines - 3) {
        out << QStringLiteral("{ Routine %1: totals of the stay }").arg(n)
            << QStringLiteral("function Hesap%1(Fiyat, Gece);").arg(n) << QStringLiteral("var i, s;")
            << QStringLiteral("begin") << QStringLiteral("  s := 0; (* no discount *)")
            << QStringLiteral("  for i := 1 to Gece do") << QStringLiteral("  begin")
            << QStringLiteral("    if Fiyat > 1000.5 then") << QStringLiteral("      s := s + Fiyat * 0.9")
            << QStringLiteral("    else") << QStringLiteral("      s := s + Fiyat;")
            << QStringLiteral("  end;") << QStringLiteral("  // the result goes to the console")
            << QStringLiteral("  print('Hesap %1: ' + FloatToStr(s));").arg(n)
            << QStringLiteral("  Result := s;") << QStringLiteral("end;") << QString();
        ++n;
    }
    out << QStringLiteral("begin") << QStringLiteral("  Toplam := Hesap0(100, 3);") << QStringLiteral("end.");
    // Joined with no trailing newline, so the 5002 lines load as 5002 blocks, above the 5000 the
    // checks require.
    return out.join(u'\n');
}

void makeWorld() {
    world = new World;
    world->path = world->dir.filePath(QStringLiteral("Buyuk.psc"));
    TextFile f;
    f.save(world->path, scriptOf(5000));
    world->ide = std::make_unique<TFDebugForm>();
    world->ide->resize(900, 640);
    world->ide->show();
    world->plain = std::make_unique<QPlainTextEdit>();
    world->plain->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The plain edit takes the memo's size after the form is resized and shown, so both sides draw
    // a viewport of the same area.
    world->plain->resize(world->ide->ScriptMemo->size());
    world->plain->show();
    QApplication::processEvents();
}

// Each iteration reads the file again and repaints viewport and gutter at once, so reading,
// colouring and drawing all fall inside the timing.
void BM_OpenInTheIde(benchmark::State& state) {
    for (auto _ : state) {
        world->ide->LoadFromFile(world->path);
        world->ide->ScriptMemo->viewport()->repaint();
        world->ide->ScriptMemo->findChild<QWidget*>(QStringLiteral("ScriptGutter"))->repaint();
    }
    if (world->ide->ScriptMemo->blockCount() < 5000) state.SkipWithError("the script did not load");
}

void BM_OpenInAPlainEdit(benchmark::State& state) {
    for (auto _ : state) {
        // Reading goes through the same class that wrote the file.
        TextFile f;
        f.load(world->path);
        world->plain->setPlainText(f.text());
        world->plain->viewport()->repaint();
    }
    if (world->plain->blockCount() < 5000) state.SkipWithError("the script did not load");
}

} // namespace

BENCHMARK(BM_OpenInTheIde)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenInAPlainEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Must run before the benchmarks, which dereference world.
    makeWorld();
    benchratio::RunAndPrintRatio(&argc, argv, "BM_OpenInTheIde", "BM_OpenInAPlainEdit",
                                 "5,000-line script opened in the IDE / in a plain QPlainTextEdit", 3);
    delete world;
    return 0;
}
