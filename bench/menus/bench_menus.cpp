// User menus: one menu command through RunMenuScript (a new scripter, the interface, compile,
// run) against the same script compiled and run on a reused scripter (goal: at most 1.5); BuildUserMenus of
// 100 rows on three levels against one SELECT and the same menu built directly (goal: at most 3); a
// script run under the stop-box watch against the same run bare (goal: at most 1.2).
#include "BenchDatabase.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "PascalScripter.h"
#include "ScriptApi.h"
#include "ScriptRunWatch.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "TFSDM.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using benchtiming::bestSeconds;

const QString kCommand =
    QStringLiteral("var n: Integer;\n"
                   "begin\n"
                   "  FSDM.q.Close;\n"
                   "  FSDM.q.CommandText := 'SELECT MENUID, CAPTION FROM TDMENU WHERE USTMENU IS NULL';\n"
                   "  FSDM.q.Open;\n"
                   "  n := 0;\n"
                   "  while not FSDM.q.Eof do begin n := n + Length(FSDM.q.FieldByName('CAPTION').Value); "
                   "FSDM.q.Next; end;\n"
                   "  if n < 0 then ShowMessage('?');\n"
                   "end.");

// The same tree from one result, without the framework's lookups.
void buildDirect(TFSDM& fsdm, QMenuBar* bar) {
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            delete m;
        else
            delete a;
    DbResult rows = fsdm.DB->Query(
        QStringLiteral("SELECT MENUID, CAPTION, USTMENU FROM TDMENU WHERE FORMADI='FBench' ORDER BY MENUID"));
    QHash<int, QList<int>> children;
    QHash<int, QString> caption;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.value(r, 0).toInt();
        caption[id] = rows.value(r, 1).toString();
        children[rows.value(r, 2).toInt()] << id;
    }
    std::function<void(QWidget*, int)> add = [&](QWidget* parent, int id) {
        QAction* item;
        if (children.contains(id)) {
            auto* m = new QMenu(caption[id], parent);
            item = m->menuAction();
            for (int c : children[id])
                add(m, c);
        } else {
            item = new QAction(caption[id], parent);
        }
        item->setProperty("Tag", id);
        parent->addAction(item);
    };
    for (int top : children.value(0))
        add(bar, top);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString file = benchdb::MakeHomeDatabase(tmp);
    if (file.isEmpty()) return 1;
    ScriptedUiServices ui;
    SetUi(&ui);
    TFSDM fsdm;
    benchdb::Connect(fsdm, file);
    // 10 top rows, 3 under each, 2 under each of those: 100 rows.
    int id = 0;
    fsdm.DB->BeginTrans();
    for (int t = 0; t < 10; ++t) {
        const int top = ++id;
        fsdm.DB->Execute(
            QStringLiteral("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,TUR,KOMUT) VALUES "
                           "(?,'FBench',?,NULL,'1','')"),
            {top, QStringLiteral("Menü %1").arg(top)});
        for (int s = 0; s < 3; ++s) {
            const int sub = ++id;
            fsdm.DB->Execute(
                QStringLiteral("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,TUR,KOMUT) VALUES "
                               "(?,'FBench',?,?,'0','')"),
                {sub, QStringLiteral("Alt %1").arg(sub), top});
            for (int g = 0; g < 2; ++g) {
                const int leaf = ++id;
                fsdm.DB->Execute(
                    QStringLiteral("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,TUR,KOMUT) "
                                   "VALUES (?,'FBench',?,?,'0','')"),
                    {leaf, QStringLiteral("Komut %1").arg(leaf), sub});
            }
        }
    }
    fsdm.DB->CommitTrans();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The reused scripter compiles the command again each time, as a new command would be.
    PascalScripter reused;
    RegisterScriptApi(reused);
    const int runs = 50;
    const double onReused = bestSeconds(
        [&] {
            for (int i = 0; i < runs; ++i) {
                reused.setSource(kCommand + QString(i % 2 ? QStringLiteral(" ") : QString()));
                reused.execute();
            }
        },
        7);
    const double perRun = bestSeconds(
        [&] {
            for (int i = 0; i < runs; ++i)
                fsdm.RunMenuScript(kCommand);
        },
        7);
    std::printf("menu command, reused scripter: %.3f ms\nmenu command, RunMenuScript: %.3f ms\n",
                onReused * 1000 / runs, perRun * 1000 / runs);
    benchratio::Print("menu command, RunMenuScript / a reused scripter", perRun / onReused, 1.5);

    // Three million statements under the stop-box watch, against the same run bare; the run is
    // shorter than the watch's delay, so what is measured is the watch's tick alone.
    PascalScripter loop;
    loop.setPrintHandler([](const QString&) {});
    loop.setSource(QStringLiteral("var i, s, t: Integer;\nbegin\n  s := 0; t := 0;\n"
                                  "  for i := 1 to 1000000 do begin s := s + i; t := t xor i end;\n"
                                  "  if s = t then print(s);\nend."));
    loop.compile();
    const auto [watched, bare] = benchtiming::interleavedBestMilliseconds(
        [&] { ScriptRunWatch::Run(loop, [&] { loop.execute(); }); }, [&] { loop.execute(); }, 7);
    std::printf("3 million statements: bare %.1f ms, under the watch %.1f ms\n", bare, watched);
    benchratio::Print("3 million statements, under the stop-box watch / bare", watched / bare, 1.2);

    QWidget form;
    form.setObjectName(QStringLiteral("FBench"));
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("StdMenu"));
    QWidget direct;
    auto* directBar = new QMenuBar(&direct);
    const double built = bestSeconds([&] { fsdm.BuildUserMenus(&form); }, 7);
    const double plain = bestSeconds([&] { buildDirect(fsdm, directBar); }, 7);
    int items = 0;
    for (QAction* a : form.findChildren<QAction*>())
        if (a->property("Tag").toInt() > 0) ++items;
    std::printf("BuildUserMenus (100 rows, %d items): %.2f ms\none SELECT, built directly: %.2f ms\n", items,
                built * 1000, plain * 1000);
    benchratio::Print("BuildUserMenus of 100 rows / one SELECT built directly", built / plain, 3);
    SetUi(nullptr);
    return 0;
}
