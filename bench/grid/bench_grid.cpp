// The grid against a plain QTableView on the same dataset model, on 100,000 rows: a model
// reset (the dataset lays its rows out again) up to the first paint, and a full scroll page
// by page; the grid's xlsx export against
// the same cells written straight with libxlsxwriter; the grid's own text sort, two-key sort
// and grouping by a unique column, up to the next paint, against std::stable_sort of the
// same keys computed beforehand; the print preview of the first page against painting that
// page alone. Prints the ratios with their goals and the peak resident memory of each case
// (the high-water mark is reset before each one).
#include "BenchMemory.h"
#include "DataSetModel.h"
#include "GridExport.h"
#include "GridPrintLink.h"
#include "GridPrintPreview.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TMorvaneDB.h"
#include "TurkishText.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr int kRows = 100000;

struct Data {
    QTemporaryDir dir;
    QString file;
    TMorvaneDB db;
    TDDSet ds;
    TDataSource src;
    std::unique_ptr<DataSetModel> model;
};
Data* data;

void makeData() {
    data = new Data;
    data->file = data->dir.path() + "/grid.db";
    sqlite3* h = nullptr;
    sqlite3_open_v2(data->file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(h,
                 "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR MONEY, ADET INTEGER,"
                 " TARIH DATETIME);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                 " INSERT INTO KART SELECT i, 'Misafir ' || i, i * 1.25, i % 7,"
                 " date('2024-01-01', '+' || (i % 365) || ' days') FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
    data->db.setConnectionString("Provider=SQLite;Data Source=" + data->file);
    data->ds.setConnection(&data->db);
    data->ds.eTableName = "KART";
    data->ds.eNotClrCT = true;
    data->src.setDataSet(&data->ds);
    data->model = std::make_unique<DataSetModel>(&data->src);
    data->ds.Open();
}

using benchmemory::currentMiB;
using benchmemory::peakMiB;
using benchmemory::resetPeak;

int gridRowHeight = 0;

// The view under test alone on the model, shown on the offscreen screen.
std::unique_ptr<QAbstractItemView> makeView(bool grid) {
    std::unique_ptr<QAbstractItemView> v;
    if (grid) {
        auto g = std::make_unique<StdGridView>();
        g->setServerMode(true);
        g->setDataSetModel(data->model.get());
        v = std::move(g);
    } else {
        auto t = std::make_unique<QTableView>();
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Rows as high as the grid's and scrolled by pixels as the grid is, so a page holds as
        // many rows in both.
        t->verticalHeader()->setMinimumSectionSize(gridRowHeight);
        t->verticalHeader()->setDefaultSectionSize(gridRowHeight);
        t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        t->setModel(data->model.get());
        v = std::move(t);
    }
    v->resize(1000, 700);
    v->show();
    QApplication::processEvents();
    return v;
}
void dropView(std::unique_ptr<QAbstractItemView>& v) {
    if (auto* g = qobject_cast<StdGridView*>(v.get()))
        g->setDataSetModel(nullptr);
    else
        v->setModel(nullptr);
    v.reset();
}

void resetToPaint(benchmark::State& state, bool grid) {
    auto view = makeView(grid);
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state) {
        // The dataset's rows are laid out again (as after a sort, a filter or a refresh):
        // one reset of the model; then the view paints.
        data->ds.setSort(QString());
        view->viewport()->repaint();
    }
    if (view->model()->rowCount() != kRows) state.SkipWithError("wrong row count");
    state.counters["peak_MiB"] = peakMiB();
    dropView(view);
}

// The same with a row fewer every other time: the grid's tree is laid out again in full.
void resetNewCount(benchmark::State& state, bool grid) {
    auto view = makeView(grid);
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    data->ds.setFilter("KARTID <> 1");
    bool filtered = false;
    for (auto _ : state) {
        filtered = !filtered;
        data->ds.setFiltered(filtered);
        view->viewport()->repaint();
    }
    data->ds.setFiltered(false);
    data->ds.setFilter(QString());
    state.counters["peak_MiB"] = peakMiB();
    dropView(view);
}

void scrollAll(benchmark::State& state, bool grid) {
    auto view = makeView(grid);
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    QScrollBar* bar = view->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        bar->setValue(0);
        view->viewport()->repaint();
        pages = 0;
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            view->viewport()->repaint();
            ++pages;
        }
    }
    state.counters["pages"] = pages;
    state.counters["rows_per_page"] = double(kRows) / std::max(pages, 1);
    state.counters["peak_MiB"] = peakMiB();
    dropView(view);
}

void BM_GridResetToPaint(benchmark::State& s) {
    resetToPaint(s, true);
}
void BM_TableResetToPaint(benchmark::State& s) {
    resetToPaint(s, false);
}
void BM_GridResetNewCount(benchmark::State& s) {
    resetNewCount(s, true);
}
void BM_TableResetNewCount(benchmark::State& s) {
    resetNewCount(s, false);
}
void BM_GridScrollPages(benchmark::State& s) {
    scrollAll(s, true);
}
void BM_TableScrollPages(benchmark::State& s) {
    scrollAll(s, false);
}

void BM_GridExportXlsx(benchmark::State& state) {
    auto view = makeView(true);
    auto* grid = static_cast<StdGridView*>(view.get());
    const QString path = data->dir.path() + "/grid.xlsx";
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state)
        GridExport::exportXlsx(grid, path, "KART");
    state.counters["peak_MiB"] = peakMiB();
    state.counters["bytes"] = double(QFile(path).size());
    dropView(view);
}

// The same cells (caption row, then number, text, money, number, date per row) straight
// through libxlsxwriter, in the same constant-memory mode, reading the dataset's values.
void BM_DirectXlsx(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(data->dir.path() + "/direct.xlsx");
    const QByteArray tmp = QFile::encodeName(data->dir.path());
    TDataSet& ds = data->ds;
    QList<TField*> fields;
    for (int i = 0; i < ds.FieldCount(); ++i)
        fields << ds.Fields(i);
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state) {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.constData());
        lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "KART");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd.mm.yyyy hh:mm:ss");
        for (int c = 0; c < fields.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), fields[c]->FieldName.toUtf8().constData(), bold);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const lxw_row_t row = lxw_row_t(r + 1);
            worksheet_write_number(ws, row, 0, ds.valueAt(r, fields[0]).toDouble(), nullptr);
            worksheet_write_string(ws, row, 1, ds.valueAt(r, fields[1]).toString().toUtf8().constData(),
                                   nullptr);
            worksheet_write_number(ws, row, 2, ds.valueAt(r, fields[2]).toDouble(), money);
            worksheet_write_number(ws, row, 3, ds.valueAt(r, fields[3]).toDouble(), nullptr);
            QDateTime dt = fields[4]->coerce(ds.valueAt(r, fields[4])).toDateTime();
            lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(), 0, 0, 0};
            worksheet_write_datetime(ws, row, 4, &x, date);
        }
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("workbook not written");
    }
    state.counters["peak_MiB"] = peakMiB();
    state.counters["bytes"] = double(QFile(QString::fromLocal8Bit(path)).size());
}

// A grid that sorts and groups its rows itself (local mode), shown.
std::unique_ptr<StdGridView> makeLocalGrid() {
    auto g = std::make_unique<StdGridView>();
    g->setDataSetModel(data->model.get());
    g->resize(1000, 700);
    g->show();
    QApplication::processEvents();
    return g;
}

// Sorts by AD, descending and ascending in turn; after ADET, which stays first, when twoKeys.
// The grid has sorted by these columns once before (it keeps the keys until the rows
// change): the first sort is BM_GridTextSortFirst.
void gridSort(benchmark::State& state, bool twoKeys) {
    auto grid = makeLocalGrid();
    StdGridColumn* ad = grid->columnByFieldName("AD");
    StdGridColumn* adet = grid->columnByFieldName("ADET");
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    if (twoKeys) grid->sortByColumn(adet, Qt::NoModifier);
    grid->setSortOrder(ad, GridSortOrder::Ascending);
    grid->viewport()->repaint();
    bool desc = false;
    for (auto _ : state) {
        desc = !desc;
        grid->setSortOrder(ad, desc ? GridSortOrder::Descending : GridSortOrder::Ascending);
        grid->viewport()->repaint();
    }
    state.counters["peak_MiB"] = peakMiB();
    grid->setDataSetModel(nullptr);
}

void BM_GridTextSort(benchmark::State& s) {
    gridSort(s, false);
}

// The first sort after the rows were read: the keys are made too. One round before timing, as
// in gridSort: the very first one also takes the memory the keys are made in from the system.
void BM_GridTextSortFirst(benchmark::State& state) {
    auto grid = makeLocalGrid();
    StdGridColumn* ad = grid->columnByFieldName("AD");
    auto reread = [&] {
        grid->setSortOrder(ad, GridSortOrder::None);
        data->ds.setSort(QString());
        grid->viewport()->repaint();
    };
    auto sort = [&] {
        grid->setSortOrder(ad, GridSortOrder::Ascending);
        grid->viewport()->repaint();
    };
    reread();
    sort();
    for (auto _ : state) {
        state.PauseTiming();
        reread();
        state.ResumeTiming();
        sort();
    }
    grid->setDataSetModel(nullptr);
}
void BM_GridTwoKeySort(benchmark::State& s) {
    gridSort(s, true);
}

// Groups by the unique AD, from rows in the dataset's order: sorted by AD's keys, grouped, laid
// out and painted; or (ungroup) takes that grouping away again. The other half of each round
// is not timed. As in gridSort, the grid has made AD's keys once before timing (the first sort
// is BM_GridTextSortFirst).
void gridGroup(benchmark::State& state, bool ungroup) {
    auto grid = makeLocalGrid();
    StdGridColumn* ad = grid->columnByFieldName("AD");
    auto unsorted = [&] {
        grid->ungroupColumn(ad);
        grid->setSortOrder(ad, GridSortOrder::None);
        grid->viewport()->repaint();
    };
    auto group = [&] {
        grid->groupByColumn(ad);
        grid->viewport()->repaint();
    };
    group();
    unsorted();
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state) {
        if (ungroup) {
            state.PauseTiming();
            group();
            state.ResumeTiming();
            grid->ungroupColumn(ad);
            grid->viewport()->repaint();
            state.PauseTiming();
            unsorted();
            state.ResumeTiming();
        } else {
            group();
            state.PauseTiming();
            unsorted();
            state.ResumeTiming();
        }
    }
    if (grid->proxy()->recordCount() != kRows) state.SkipWithError("wrong row count");
    state.counters["peak_MiB"] = peakMiB();
    grid->setDataSetModel(nullptr);
}

void BM_GridGroupUnique(benchmark::State& s) {
    gridGroup(s, false);
}
void BM_GridUngroupUnique(benchmark::State& s) {
    gridGroup(s, true);
}

// The same orders by std::stable_sort over the rows' keys, computed before timing starts.
void stableSort(benchmark::State& state, bool twoKeys) {
    TDataSet& ds = data->ds;
    TField* ad = ds.FindField("AD");
    TField* adet = ds.FindField("ADET");
    const int n = ds.RecordCount();
    std::vector<QString> text(static_cast<size_t>(n));
    std::vector<double> number(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        text[size_t(r)] = TurkishSortKey(ds.valueAt(r, ad).toString());
        number[size_t(r)] = ds.valueAt(r, adet).toDouble();
    }
    std::vector<int> rows(static_cast<size_t>(n));
    bool desc = false;
    for (auto _ : state) {
        desc = !desc;
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            if (twoKeys && number[size_t(a)] != number[size_t(b)])
                return number[size_t(a)] < number[size_t(b)];
            const int c = text[size_t(a)].compare(text[size_t(b)]);
            return desc ? c > 0 : c < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_StableSortTextKeys(benchmark::State& s) {
    stableSort(s, false);
}
void BM_StableSortTwoKeys(benchmark::State& s) {
    stableSort(s, true);
}

// The preview window opened on the grid: laid out, its first page painted.
void BM_GridPreviewFirstPage(benchmark::State& state) {
    auto view = makeView(true);
    GridPrintLink link;
    link.setComponent(static_cast<StdGridView*>(view.get()));
    link.ReportTitle = "KART";
    int pages = 0;
    // Once before timing: the fonts at the printer's resolution are made the first time.
    GridPrintPreview(&link).pageCount();
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state) {
        GridPrintPreview preview(&link);
        pages = preview.pageCount();
        if (preview.paintedPages() != QList<int>{1}) state.SkipWithError("not the first page alone");
    }
    state.counters["pages"] = pages;
    state.counters["peak_MiB"] = peakMiB();
    dropView(view);
}

// That page alone painted into an image of the same size, the layout made beforehand.
void BM_PaintFirstPage(benchmark::State& state) {
    auto view = makeView(true);
    GridPrintLink link;
    link.setComponent(static_cast<StdGridView*>(view.get()));
    link.ReportTitle = "KART";
    QPrinter printer(QPrinter::HighResolution);
    GridPrintLink::LayoutPtr layout = link.layout(&printer);
    QSize size;
    {
        GridPrintPreview preview(&link);
        size = preview.pageImage().size();
    }
    state.counters["base_MiB"] = currentMiB();
    resetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(GridPrintPreview::renderPage(link, *layout, printer, 0, size));
    state.counters["peak_MiB"] = peakMiB();
    dropView(view);
}

BENCHMARK(BM_GridResetToPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableResetToPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridResetNewCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableResetNewCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableScrollPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridTextSort)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_GridTextSortFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridTwoKeySort)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_StableSortTextKeys)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_StableSortTwoKeys)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_GridGroupUnique)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_GridUngroupUnique)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_GridPreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PaintFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

// Keeps the mean time and the peak memory of every run for the summary after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds, peak, base;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations <= 0) continue;
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find('/'));
            seconds[name] = r.GetAdjustedRealTime();
            if (auto it = r.counters.find("peak_MiB"); it != r.counters.end()) peak[name] = it->second;
            if (auto it = r.counters.find("base_MiB"); it != r.counters.end()) base[name] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeData();
    {
        auto probe = makeView(true);
        auto* g = static_cast<StdGridView*>(probe.get());
        gridRowHeight = g->visualRect(g->proxy()->index(0, 0)).height();
        dropView(probe);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* other, double goal) {
        auto a = reporter.seconds.find(ours), b = reporter.seconds.find(other);
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
        double r = a->second / b->second;
        std::printf("%s against %s: ratio: %.2f (goal: at most %g)\n", ours, other, r, goal);
    };
    std::printf("\nOn %d rows:\n", kRows);
    ratio("BM_GridResetToPaint", "BM_TableResetToPaint", 1.5);
    ratio("BM_GridScrollPages", "BM_TableScrollPages", 1.5);
    ratio("BM_GridExportXlsx", "BM_DirectXlsx", 1.5);
    ratio("BM_GridTextSort", "BM_StableSortTextKeys", 3);
    ratio("BM_GridTwoKeySort", "BM_StableSortTwoKeys", 3);
    ratio("BM_GridGroupUnique", "BM_StableSortTextKeys", 3);
    ratio("BM_GridPreviewFirstPage", "BM_PaintFirstPage", 2);
    std::printf("and, for information, a reset that changes the number of rows, and an ungrouping:\n");
    ratio("BM_GridResetNewCount", "BM_TableResetNewCount", 1.5);
    ratio("BM_GridUngroupUnique", "BM_StableSortTextKeys", 3);
    ratio("BM_GridTextSortFirst", "BM_StableSortTextKeys", 3);
    std::printf("\nResident memory per case (MiB): at its start, and its peak\n");
    for (const auto& [name, mib] : reporter.peak)
        std::printf("  %-24s %8.1f %8.1f\n", name.c_str(), reporter.base[name], mib);
    data->model.reset();
    delete data;
    return 0;
}
