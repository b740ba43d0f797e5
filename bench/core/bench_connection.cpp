// One SELECT of 100,000 rows through the connection class against the same loop written
// directly on sqlite3 (goal: at most 1.3), and one Execute of a batch of 40,000 INSERTs against
// the same statements prepared and run one by one on sqlite3 (goal: at most 1.2). Prints the
// ratios.
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "TMorvaneDB.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

using benchtiming::interleavedBestMilliseconds;

QString g_file;
// The batch file is separate from g_file, so dropping and refilling its table never touches the
// 100,000 rows that both SELECT sides read.
QString g_batchFile;
constexpr int kBatchRows = 40000;
// makeBatch fills both forms of the batch once, before any timing: g_inserts keeps each INSERT as
// its own UTF-8 statement for the direct side, and g_batch keeps the same statements joined by
// newlines for one Execute call.
std::vector<QByteArray> g_inserts;
QString g_batch;
// Both SELECT sides run this text, so they read the same four columns of every row.
const char* kSelect = "SELECT ID, AD, TUTAR, TARIH FROM RES";

void makeFile(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE RES (ID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT, TARIH VARCHAR(20));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO RES (AD, TUTAR, TARIH) VALUES (?, ?, ?)", -1, &st, nullptr);
    // All 100,000 rows go in under the BEGIN sent just above and are committed once at the end, so
    // building the file costs one transaction.
    for (int i = 0; i < 100000; ++i) {
        QByteArray name = "Misafir " + QByteArray::number(i);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, i * 1.25);
        // The literal lives as long as the program, so SQLITE_STATIC lets SQLite keep the pointer;
        // the name uses SQLITE_TRANSIENT because its QByteArray is gone after each pass.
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
    // Each call opens its own connection, as connectionSelect does with a fresh TMorvaneDB, so the
    // opening cost is timed on both sides.
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    // Four cells per row, so a full read returns 400,000.
    std::vector<QVariant> cells;
    while (sqlite3_step(st) == SQLITE_ROW) {
        cells.emplace_back(qlonglong(sqlite3_column_int64(st, 0)));
        // The text is fetched before its byte count, so the count measures the UTF-8 text that was
        // just produced.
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

void makeBatch() {
    // For example, i = 3 gives "INSERT INTO RES (AD, TUTAR, TARIH) VALUES ('Misafir 3', 3.75,
    // ...);".
    for (int i = 0; i < kBatchRows; ++i)
        g_inserts.push_back("INSERT INTO RES (AD, TUTAR, TARIH) VALUES ('Misafir " + QByteArray::number(i) +
                            "', " + QByteArray::number(i * 1.25) + ", '2026-12-14');");
    for (const QByteArray& s : g_inserts)
        g_batch += QString::fromUtf8(s) + u'\n';
}

// Both insert sides call this inside their timed function, so each run fills an empty table and
// the cost of the reset falls on both sides alike.
void emptyBatchTable() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_batchFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_exec(db,
                 "DROP TABLE IF EXISTS RES;"
                 "CREATE TABLE RES (ID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT, TARIH VARCHAR(20));",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Both sides run the statements in one transaction, so the disk does not set the pace.
size_t directInserts() {
    emptyBatchTable();
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_batchFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    size_t changes = 0;
    for (const QByteArray& sql : g_inserts) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        // Only a statement that ends in SQLITE_DONE adds to the count, so a failed INSERT makes
        // the total fall short of kBatchRows and main reports it.
        if (sqlite3_step(st) == SQLITE_DONE) changes += size_t(sqlite3_changes(db));
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return changes;
}

size_t connectionInserts() {
    emptyBatchTable();
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + g_batchFile);
    // One transaction around the whole batch, like the BEGIN and COMMIT in directInserts; the
    // value Execute returns is taken as the number of stored rows.
    db.BeginTrans();
    qint64 changes = db.Execute(g_batch);
    db.CommitTrans();
    return size_t(changes);
}

size_t connectionSelect() {
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + g_file);
    DbResult r = db.Query(QString::fromLatin1(kSelect));
    return r.cells.size();
}

void BM_DirectSqlite(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(directSelect());
}
void BM_TMorvaneDB(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(connectionSelect());
}
void BM_DirectInserts(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(directInserts());
}
void BM_TMorvaneDBBatch(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(connectionInserts());
}
BENCHMARK(BM_DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMorvaneDB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMorvaneDBBatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    g_file = tmp.path() + "/bench.db";
    makeFile(g_file);
    g_batchFile = tmp.path() + "/batch.db";
    makeBatch();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Warmed and in turns, so neither side pays the first touch of the file or of fresh memory
    // alone, and a busy machine slows both alike.
    const auto [ours, direct] = interleavedBestMilliseconds(connectionSelect, directSelect, 9);
    // The pair comes back in argument order: the connection's best time first, the direct loop's
    // second.
    std::printf("SELECT 100000 rows: direct %.1f ms, TMorvaneDB %.1f ms\n", direct, ours);
    benchratio::Print("SELECT 100000 rows, TMorvaneDB / direct sqlite3", ours / direct, 1.3);
    // Each side runs once untimed to check its row count; a short count is printed, but the timing
    // still follows.
    if (connectionInserts() != size_t(kBatchRows) || directInserts() != size_t(kBatchRows))
        std::printf("INSERT batch: not every row was stored\n");
    const auto [oursBatch, directBatch] = interleavedBestMilliseconds(connectionInserts, directInserts, 9);
    std::printf("Execute of %d INSERTs: one by one on sqlite3 %.1f ms, TMorvaneDB %.1f ms\n", kBatchRows,
                directBatch, oursBatch);
    benchratio::Print("Execute of 40000 INSERTs, TMorvaneDB / one by one on sqlite3", oursBatch / directBatch,
                      1.2);
    return 0;
}
