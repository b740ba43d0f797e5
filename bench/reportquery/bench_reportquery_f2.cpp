// A report SQL run into the grid, as the designer's F2 does it (the SELECT opened in a TDDSet,
// a StdGridView bound to it with one column per field, shown up to its first paint), against
// the same SELECT in a TDDSet under a plain QTableView, on 100,000 rows. Prints the ratio
// with its goal.
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "DataSetModel.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TMorvaneDB.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
const QString kSelect =
    QStringLiteral("SELECT KNO, ODANO, MADI1, TUTAR, CITARIHI FROM RAPOR WHERE KNO > 0 ORDER BY KNO");

struct Data {
    QTemporaryDir dir;
    QString file;
    TMorvaneDB db;
};
Data* data;

void makeData() {
    data = new Data;
    data->file = data->dir.path() + "/rapor.db";
    sqlite3* h = nullptr;
    sqlite3_open_v2(data->file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(h,
                 "CREATE TABLE RAPOR (KNO INTEGER PRIMARY KEY, ODANO VARCHAR(10), MADI1 VARCHAR(40),"
                 " TUTAR MONEY, CITARIHI DATETIME);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                 " INSERT INTO RAPOR SELECT i, 100 + i % 300, 'Misafir ' || i, i * 1.25,"
                 " date('2009-01-01', '+' || (i % 365) || ' days') FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
    data->db.setConnectionString("Provider=SQLite;Data Source=" + data->file);
}

std::unique_ptr<TDDSet> openSelect() {
    auto ds = std::make_unique<TDDSet>();
    ds->setConnection(&data->db);
    ds->ParamCheck = false;
    ds->setCommandText(kSelect);
    ds->Open();
    return ds;
}

void show(QAbstractItemView& view) {
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
}

// Both return the rows they showed.
int gridToFirstPaint() {
    auto ds = openSelect();
    TDataSource src;
    src.setDataSet(ds.get());
    StdGridView grid;
    grid.setDataSource(&src);
    grid.clearColumns();
    for (int i = 0; i < ds->FieldCount(); ++i)
        grid.createColumn(ds->Fields(i)->FieldName)->setVisible(ds->Fields(i)->Visible);
    show(grid);
    const int rows = ds->RecordCount();
    grid.setDataSource(nullptr);
    return rows;
}

int plainToFirstPaint() {
    auto ds = openSelect();
    TDataSource src;
    src.setDataSet(ds.get());
    DataSetModel model(&src);
    QTableView table;
    table.setModel(&model);
    show(table);
    const int rows = ds->RecordCount();
    table.setModel(nullptr);
    return rows;
}

void BM_F2GridToFirstPaint(benchmark::State& state) {
    for (auto _ : state)
        state.counters["rows"] = gridToFirstPaint();
}

void BM_PlainTableToFirstPaint(benchmark::State& state) {
    for (auto _ : state)
        state.counters["rows"] = plainToFirstPaint();
}

// Warmed: the first two runs of either side fault in fresh memory for the 100,000 rows and take
// twice as long as the rest.
BENCHMARK(BM_F2GridToFirstPaint)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->MinTime(0.3);
BENCHMARK(BM_PlainTableToFirstPaint)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->MinTime(0.3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeData();
    benchmark::RunSpecifiedBenchmarks();
    // Warmed and in turns: of two sides run one after the other, the second finds the memory the
    // first faulted in and looks faster than it is.
    if (gridToFirstPaint() != kRows || plainToFirstPaint() != kRows)
        std::printf("the SELECT did not bring %d rows\n", kRows);
    const auto [grid, plain] =
        benchtiming::interleavedBestMilliseconds(gridToFirstPaint, plainToFirstPaint, 15);
    std::printf("%d rows to first paint: QTableView %.1f ms, F2 grid %.1f ms\n", kRows, plain, grid);
    benchratio::Print("F2 grid to first paint / plain QTableView, 100000 rows", grid / plain, 1.5);
    delete data;
    return 0;
}
