// Pasting 3000 chained panel rows (each row's parent the row before) through the design
// surface's paste, against making the same nested panels with the same names and geometries
// in code (goal: at most 3); and the same rows pasted children first (each row's parent the
// row after, as a stored design or another program may give them), against the parent-first
// paste (goal: at most 1.5). Prints the ratios; a paste that grows faster than its rows shows
// as a ratio far above the goal.
#include "BenchRatio.h"
#include "DesignClipboard.h"
#include "DesignerLibrary.h"
#include "FormDesignRow.h"
#include "TMDesigner.h"
#include "TPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// --rows=N pastes another number of rows, to see how the time grows with them.
int kRows = 3000;

struct Form {
    std::unique_ptr<QWidget> form;
    QWidget* root = nullptr;

    Form() {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("FBench"));
        form->resize(900, 700);
        root = new QWidget(form.get());
        root->setObjectName(QStringLiteral("Panel3"));
        root->setGeometry(0, 0, 900, 700);
        form->show();
        QCoreApplication::processEvents();
    }
    // Everything made on the root goes again before the next round.
    void clear() {
        qDeleteAll(root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }
};

QString rowName(int i) {
    return QStringLiteral("pnlChain%1").arg(i);
}

QList<FormDesignRow> chainedRows() {
    QList<FormDesignRow> rows;
    for (int i = 0; i < kRows; ++i) {
        FormDesignRow row;
        row.values = {{QStringLiteral("OBJEADI"), rowName(i)},
                      {QStringLiteral("CLASSNAME"), QStringLiteral("TPanel")},
                      {QStringLiteral("PARENT"), i == 0 ? QStringLiteral("Panel3") : rowName(i - 1)},
                      {QStringLiteral("FORMADI"), QStringLiteral("FBench")},
                      {QStringLiteral("UST"), 1},
                      {QStringLiteral("SOL"), 1},
                      {QStringLiteral("YUKSEKLIK"), 600},
                      {QStringLiteral("GENISLIK"), 800},
                      {QStringLiteral("GORUNUR"), 1},
                      {QStringLiteral("SIRALAMA"), 0}};
        rows << row;
    }
    return rows;
}

void pasteRows(benchmark::State& state, const QList<FormDesignRow>& rows) {
    Form f;
    auto* designer = new TMDesigner(f.form.get());
    designer->SetRoot(f.root);
    designer->SetActive(true);
    QApplication::clipboard()->setMimeData(DesignClipboard::Encode(rows));
    for (auto _ : state) {
        designer->Paste();
        state.PauseTiming();
        if (f.root->findChildren<TPanel*>().size() != kRows)
            state.SkipWithError("the paste made too few panels");
        designer->ClearSelection();
        f.clear();
        state.ResumeTiming();
    }
}

void BM_PasteChainedRows(benchmark::State& state) {
    pasteRows(state, chainedRows());
}

void BM_PasteChildrenFirst(benchmark::State& state) {
    QList<FormDesignRow> rows = chainedRows();
    std::reverse(rows.begin(), rows.end());
    pasteRows(state, rows);
}

void BM_SameChainInCode(benchmark::State& state) {
    Form f;
    for (auto _ : state) {
        QWidget* parent = f.root;
        for (int i = 0; i < kRows; ++i) {
            auto* p = new TPanel(parent);
            p->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
            p->setGeometry(1, 1, 800, 600);
            p->show();
            parent = p;
        }
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PasteChainedRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteChildrenFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameChainInCode)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--rows=", 7) == 0) kRows = std::max(1, std::atoi(argv[i] + 7));
    RegisterDesignerLibrary();
    benchmark::Initialize(&argc, argv);
    benchratio::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double paste = reporter.seconds["BM_PasteChainedRows"];
    const double direct = reporter.seconds["BM_SameChainInCode"];
    if (direct > 0)
        benchratio::Print(QStringLiteral("%1 chained rows, paste / the same panels in code")
                              .arg(kRows)
                              .toUtf8()
                              .constData(),
                          paste / direct, 3);
    const double childrenFirst = reporter.seconds["BM_PasteChildrenFirst"];
    if (paste > 0)
        benchratio::Print(
            QStringLiteral("%1 chained rows, children first / parents first").arg(kRows).toUtf8().constData(),
            childrenFirst / paste, 1.5);
    return 0;
}
