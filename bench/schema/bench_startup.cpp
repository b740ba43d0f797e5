// The whole start-up sequence on a database of 100,000 reservations and 5,000 settings,
// against opening that database and reading those settings straight through sqlite3.
// Goal: the start-up takes at most three times as long.
#include "AppHome.h"
#include "DataModuleStyles.h"
#include "DatabaseCreation.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

QTemporaryDir* g_home = nullptr;
ScriptedUiServices g_ui;

QString dbFile() {
    return g_home->path() + "/DB/HOTEL.MDB";
}

// Any setup failure prints sqlite's message and ends the process with exit code 1, so no timing
// ever runs on a half-built database.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        sqlite3_free(err);
        std::exit(1);
    }
}

// Each reset returns the process to the state of a fresh start, so every timed start does the full
// work instead of reusing what the previous start cached; g_ui is cleared for the same reason.
void startOnce() {
    ResetGlobals();
    DestroyConfigCache();
    ResetDataModuleStyles();
    ResetTranslationState();
    SetProgramDateSource(nullptr);
    g_ui.clear();
    TFSDM fsdm;
    fsdm.DataModuleCreate();
}

// Baseline: open the file, step through every HOTEL row of CONFIG, and sum the byte lengths of key
// and value. DoNotOptimize keeps that sum, so the reads cannot be dropped.
void directOnce() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME='HOTEL'", -1, &st,
                       nullptr);
    qint64 bytes = 0;
    // With the 5,000 rows from prepare, this loop steps at least 5,000 times, plus any HOTEL rows
    // the first start stored.
    while (sqlite3_step(st) == SQLITE_ROW)
        bytes += sqlite3_column_bytes(st, 2) + sqlite3_column_bytes(st, 1);
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void prepare() {
    g_home = new QTemporaryDir;
    AppHome::set(g_home->path());
    // The program argument names the same database that dbFile builds under the home directory.
    AppHome::setProgramArgs({"DB\\HOTEL.MDB"});
    SetUi(&g_ui);
    QString err;
    if (!CreateFileDatabase(dbFile(), &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // One transaction around both bulk inserts, so the 105,000 rows are written in a single
    // commit.
    exec(db, "BEGIN");
    // Status cycles on i%3 and room numbers on i%400. For example, i=401 gives 401%3=2, so 'O',
    // and printf('%04d', 1) gives '0001'.
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) "
             "INSERT INTO RES (KNO,DURUM,ODANO,ODA,MADI1,CITARIHI,COUTTARIHI) "
             "SELECT i, CASE i%3 WHEN 0 THEN 'R' WHEN 1 THEN 'I' ELSE 'O' END, printf('%04d',i%400), 1, "
             "'Misafir '||i, '2026-03-01', '2026-03-05' FROM n");
    // i%50 spreads the 5,000 settings over 50 sections, 'Bolum 0' to 'Bolum 49'.
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000) "
             "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
             "SELECT 'HOTEL', 'Bolum '||(i%50), 'Anahtar '||i, 'Deger '||i FROM n");
    exec(db, "COMMIT");
    sqlite3_close(db);
    // The first start stores the framework's own settings; the measured starts are later ones.
    startOnce();
}

void BM_StartUpSequence(benchmark::State& state) {
    for (auto _ : state)
        startOnce();
}
BENCHMARK(BM_StartUpSequence)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadSettingsDirectly(benchmark::State& state) {
    for (auto _ : state)
        directOnce();
}
BENCHMARK(BM_OpenAndReadSettingsDirectly)->Unit(benchmark::kMillisecond);

// A plain mean with no warm-up. main calls it after the benchmarks have run, so both sides find a
// warm file cache.
template <class F> double meanMs(F&& f, int n) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / n;
}

} // namespace

int main(int argc, char** argv) {
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The goal of 3 only appears in the printed text; a higher ratio does not change the exit
    // code.
    double startup = meanMs(startOnce, 20);
    double direct = meanMs(directOnce, 20);
    std::printf("start-up %.2f ms, direct open and settings read %.2f ms, ratio %.2f (goal <= 3)\n", startup,
                direct, startup / direct);
    benchmark::Shutdown();
    SetUi(nullptr);
    // Deleting the QTemporaryDir removes the directory and the database inside it.
    delete g_home;
    return 0;
}
