// One SELECT of 100,000 rows through the connection class against the same loop written
// directly on sqlite3. Prints the ratio (goal: at most 1.3).
#include "TMorvaneDB.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QString g_file;
const char* kSelect = "SELECT ID, AD, TUTAR, TARIH FROM RES";

void makeFile(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "CREATE TABLE RES (ID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT, TARIH VARCHAR(20));"
                     "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO RES (AD, TUTAR, TARIH) VALUES (?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < 100000; ++i) {
        QByteArray name = "Misafir " + QByteArray::number(i);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, i * 1.25);
        sqlite3_bind_text(st, 3, "2026-12-14", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The direct loop keeps the values as the connection does: one variant per cell.
size_t directSelect() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    std::vector<QVariant> cells;
    while (sqlite3_step(st) == SQLITE_ROW) {
        cells.emplace_back(qlonglong(sqlite3_column_int64(st, 0)));
        cells.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                             sqlite3_column_bytes(st, 1)));
        cells.emplace_back(sqlite3_column_double(st, 2));
        cells.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                             sqlite3_column_bytes(st, 3)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cells.size();
}

size_t connectionSelect() {
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + g_file);
    DbResult r = db.Query(QString::fromLatin1(kSelect));
    return r.cells.size();
}

void BM_DirectSqlite(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(directSelect());
}
void BM_TMorvaneDB(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(connectionSelect());
}
BENCHMARK(BM_DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMorvaneDB)->Unit(benchmark::kMillisecond);

template <class F> double bestOf(F f, int n) {
    double best = 1e18;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    g_file = tmp.path() + "/bench.db";
    makeFile(g_file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double direct = bestOf(directSelect, 5), ours = bestOf(connectionSelect, 5);
    std::printf("SELECT 100000 rows: direct %.1f ms, TMorvaneDB %.1f ms, ratio %.2f (goal <= 1.30)\n", direct, ours,
                ours / direct);
    return 0;
}
