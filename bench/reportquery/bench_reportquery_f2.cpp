// A report SQL run into the grid, as the designer's F2 does it (the SELECT opened in a TDDSet,
// a StdGridView bound to it with one column per field, shown up to its first paint), against
// the same SELECT in a TDDSet under a plain QTableView, on 100,000 rows. Prints the ratio
// with its goal.
#include "BenchRatio.h"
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

void BM_F2GridToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto ds = openSelect();
        TDataSource src;
        src.setDataSet(ds.get());
        StdGridView grid;
        grid.setDataSource(&src);
        grid.clearColumns();
        for (int i = 0; i < ds->FieldCount(); ++i)
            grid.createColumn(ds->Fields(i)->FieldName)->setVisible(ds->Fields(i)->Visible);
        show(grid);
        state.counters["rows"] = ds->RecordCount();
        grid.setDataSource(nullptr);
    }
}

void BM_PlainTableToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto ds = openSelect();
        TDataSource src;
        src.setDataSet(ds.get());
        DataSetModel model(&src);
        QTableView table;
        table.setModel(&model);
        show(table);
        state.counters["rows"] = ds->RecordCount();
        table.setModel(nullptr);
    }
}

BENCHMARK(BM_F2GridToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainTableToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeData();
    benchratio::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.seconds.find("BM_F2GridToFirstPaint");
    const auto b = reporter.seconds.find("BM_PlainTableToFirstPaint");
    if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0) {
        const double r = a->second / b->second;
        benchratio::Print("F2 grid to first paint / plain QTableView, 100000 rows", r, 1.5);
    }
    delete data;
    return 0;
}
