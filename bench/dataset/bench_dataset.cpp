// The dataset against the plain SQLite C API doing the same work: reading 100,000 rows, and
// posting 10,000 inserts in one transaction. Prints both ratios with their goals at the end.
#include "BenchRatio.h"
#include "TDDSet.h"
#include "TMorvaneDB.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

// The read file is generated with exactly this many rows, and each open or step loop must return
// this many.
constexpr int kReadRows = 100000;
constexpr int kInsertRows = 10000;

QTemporaryDir* tempDir;
QString readFile, writeFile;

// Runs one sqlite3_exec, which may hold several statements, on a connection opened and closed
// around it; its result is not checked.
void execFile(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

void makeFiles() {
    tempDir = new QTemporaryDir;
    readFile = tempDir->path() + "/read.db";
    writeFile = tempDir->path() + "/write.db";
    // The recursive query counts i from 1 to 100,000 and stores KARTID i, AD 'Misafir i', TUTAR i
    // * 1.25, ADET i % 7; for example, i = 10 gives TUTAR 12.5 and ADET 3.
    execFile(readFile,
             "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT, ADET INTEGER);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
             " INSERT INTO KART SELECT i, 'Misafir ' || i, i * 1.25, i % 7 FROM n;");
    // The write file starts with an empty table; both insert benchmarks delete its rows again at
    // the start of every iteration.
    execFile(writeFile,
             "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT, ADET INTEGER);");
}

// The connection and the dataset are made once, outside the loop, so each timed pass covers Open
// and the first RecordCount.
void BM_TDDSetOpen(benchmark::State& state) {
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + readFile);
    TDDSet ds;
    ds.setConnection(&db);
    ds.eTableName = "KART";
    ds.eNotClrCT = true;
    for (auto _ : state) {
        ds.Open();
        benchmark::DoNotOptimize(ds.RecordCount());
        // The row check and Close are paused, so freeing the 100,000 rows is not charged to the
        // dataset.
        state.PauseTiming();
        if (ds.RecordCount() != kReadRows) state.SkipWithError("wrong row count");
        ds.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReadRows);
}

// The bare C API as a program would use it at its best: one row struct, every column read in
// its own type, text kept as the UTF-8 SQLite hands out.
struct DirectRow {
    sqlite3_int64 id;
    std::string name;
    double amount;
    sqlite3_int64 count;
};

void BM_DirectStepLoop(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(readFile.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // The statement is prepared and finalized in each iteration, so compiling the SQL is part
        // of the timed read.
        sqlite3_prepare_v2(h, "SELECT * FROM [KART]", -1, &st, nullptr);
        std::vector<DirectRow> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            rows.push_back({sqlite3_column_int64(st, 0),
                            std::string(text, size_t(sqlite3_column_bytes(st, 1))),
                            sqlite3_column_double(st, 2), sqlite3_column_int64(st, 3)});
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        if (rows.size() != size_t(kReadRows)) state.SkipWithError("wrong row count");
        // Swapping in an empty vector frees the rows while the timer is paused, just as the
        // dataset's Close is paused.
        rows = {};
        state.ResumeTiming();
    }
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations() * kReadRows);
}

void BM_TDDSetInsert(benchmark::State& state) {
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + writeFile);
    TDDSet ds;
    ds.setConnection(&db);
    ds.eTableName = "KART";
    ds.eNotClrCT = true;
    for (auto _ : state) {
        // The DELETE, the reopen on the empty table and the three field lookups are all paused, so
        // only the appends, the posts and the transaction are timed.
        state.PauseTiming();
        db.Execute("DELETE FROM KART");
        ds.Close();
        ds.Open();
        TField* ad = ds.FieldByName("AD");
        TField* tutar = ds.FieldByName("TUTAR");
        TField* adet = ds.FieldByName("ADET");
        state.ResumeTiming();
        // All 10,000 posts share one transaction, like the BEGIN and COMMIT of the direct side.
        db.BeginTrans();
        for (int i = 0; i < kInsertRows; ++i) {
            ds.Append();
            ad->setValue(QStringLiteral("Misafir %1").arg(i));
            tutar->setValue(i * 1.25);
            adet->setValue(i % 7);
            ds.Post();
        }
        db.CommitTrans();
        state.PauseTiming();
        if (ds.RecordCount() != kInsertRows) state.SkipWithError("wrong row count");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_DirectPreparedInsert(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(writeFile.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // The direct side's DELETE is paused as well, so both sides time the same part of the
        // work.
        sqlite3_exec(h, "DELETE FROM KART", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Prepared once per iteration and reused for all 10,000 rows through sqlite3_reset.
        sqlite3_prepare_v2(h, "INSERT INTO [KART] ([AD],[TUTAR],[ADET]) VALUES (?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < kInsertRows; ++i) {
            // The text is formatted through QString for each row, as the dataset side formats it,
            // so that work costs both sides the same.
            QByteArray text = QStringLiteral("Misafir %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 2, i * 1.25);
            sqlite3_bind_int64(st, 3, i % 7);
            sqlite3_step(st);
            sqlite3_reset(st);
            // The new row's key is read after each step and kept by DoNotOptimize, so this call
            // stays inside the timed loop.
            benchmark::DoNotOptimize(sqlite3_last_insert_rowid(h));
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

BENCHMARK(BM_TDDSetOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectStepLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TDDSetInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPreparedInsert)->Unit(benchmark::kMillisecond);

// Keeps the time of every benchmark so the ratios can be printed after the table: the median
// when it runs repeatedly (--benchmark_repetitions), else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    // A plain run stores its time under the function's name, and a median aggregate goes into
    // medians; the medians are then written over seconds, so with repetitions the median replaces
    // the last repetition. Runs that ended in an error are skipped. The times are in the
    // benchmark's own unit (milliseconds here), which the ratios cancel out.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                // Only the median counts; the mean, stddev and other aggregates are ignored.
                if (r.aggregate_name == "median") medians[name] = r.GetAdjustedRealTime();
            } else if (r.iterations > 0) {
                seconds[name] = r.GetAdjustedRealTime();
            }
        }
        for (const auto& [name, t] : medians)
            seconds[name] = t;
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process between iterations on both sides: what a result costs
    // the kernel in fresh pages (much, and very variable, on a virtual machine) would otherwise
    // decide the ratio, and it depends on which side last gave its memory back.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* direct, double goal) {
        auto a = reporter.seconds.find(ours), b = reporter.seconds.find(direct);
        // A benchmark that was filtered out, or whose runs all failed, has no entry, and a zero
        // direct time cannot divide, so in either case no line is printed.
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
        double r = a->second / b->second;
        benchratio::Print((std::string(ours) + " / " + direct).c_str(), r, goal);
    };
    // The goal is at most 1.5 for reading and at most 2.0 for inserting.
    ratio("BM_TDDSetOpen", "BM_DirectStepLoop", 1.5);
    ratio("BM_TDDSetInsert", "BM_DirectPreparedInsert", 2.0);
    delete tempDir;
    return 0;
}
