// ReadConfig with and without the settings cache, against a prepared SELECT of the same
// CONFIG row written directly on sqlite3. Prints calls per second and the ratio of an
// uncached ReadConfig to the direct SELECT (goal: at most 1.5).
#include "AppHome.h"
#include "BenchRatio.h"
#include "Settings.h"
#include "TFSDM.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

// DirectRead opens this path in its constructor, so makeFile must set it and build the file first.
QString g_file;
// The section and key name the single row that makeFile writes last, with the value 3015.
const char* kSection = "Kapi Kart";
const char* kKey = "Server Port";

// The index on (PROGNAME, SECTIONSTR, KEYNAME) matches the WHERE of the direct SELECT. The BEGIN
// in the same exec opens a transaction that the COMMIT below closes, so all 2,001 inserts are
// written once.
void makeFile(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(
        db,
        "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50), SECTIONSTR VARCHAR(200),"
        " KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
        "CREATE INDEX CONFIG_KEY ON CONFIG (PROGNAME, SECTIONSTR, KEYNAME);"
        "BEGIN;",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL',?,?,?)",
                       -1, &st, nullptr);
    // A settings table of a program that has run for a while.
    for (int i = 0; i < 2000; ++i) {
        // i/20 puts twenty keys in each section: i=0..19 go to 'Bolum 0' and i=1999 goes to 'Bolum
        // 99', so there are 100 sections.
        QByteArray section = "Bolum " + QByteArray::number(i / 20), key = "Anahtar " + QByteArray::number(i);
        // SQLITE_TRANSIENT because section and key are rebuilt on each pass; the literal strings
        // bound below can be SQLITE_STATIC.
        sqlite3_bind_text(st, 1, section.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "1", -1, SQLITE_STATIC);
        sqlite3_step(st);
        // Reset lets the same compiled statement be bound and stepped again for the next row.
        sqlite3_reset(st);
    }
    sqlite3_bind_text(st, 1, kSection, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kKey, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "3015", -1, SQLITE_STATIC);
    // The measured row is inserted last. Its value 3015 differs from the default "1" that the
    // reads pass.
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The direct read: compiled once, bound and stepped per call, the value as a QString.
struct DirectRead {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    DirectRead() {
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(
            db,
            "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND "
            "KEYNAME=?",
            -1, &st, nullptr);
    }
    ~DirectRead() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // SQLITE_STATIC holds here because a, b and c outlive the step and the reset below. It returns
    // an empty QString when no row matches, and only the first matching row is read. The reset at
    // the end lets the next call bind again.
    QString read(const QString& p, const QString& section, const QString& key) {
        QByteArray a = p.toUtf8(), b = section.toUtf8(), c = key.toUtf8();
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, c.constData(), int(c.size()), SQLITE_STATIC);
        QString v;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                  sqlite3_column_bytes(st, 2));
        sqlite3_reset(st);
        return v;
    }
};

// ConfigCacheOn is a global, so each ReadConfig benchmark sets it before its loop instead of
// inheriting whatever the previous one left.
void BM_ReadConfigCached(benchmark::State& s) {
    ConfigCacheOn = true;
    const QString section = kSection, key = kKey, def = "1";
    for (auto _ : s)
        benchmark::DoNotOptimize(ReadConfig(section, key, def));
}
void BM_ReadConfigUncached(benchmark::State& s) {
    ConfigCacheOn = false;
    const QString section = kSection, key = kKey, def = "1";
    for (auto _ : s)
        benchmark::DoNotOptimize(ReadConfig(section, key, def));
}
// The statement is prepared once, outside the timed loop, so only bind, step, text conversion and
// reset are timed.
void BM_DirectPreparedSelect(benchmark::State& s) {
    DirectRead d;
    const QString p = "HOTEL", section = kSection, key = kKey;
    for (auto _ : s)
        benchmark::DoNotOptimize(d.read(p, section, key));
}
BENCHMARK(BM_ReadConfigCached);
BENCHMARK(BM_ReadConfigUncached);
BENCHMARK(BM_DirectPreparedSelect);

// Calls per second, best of several rounds.
template <class F> double callsPerSecond(F f, int calls = 20000, int rounds = 7) {
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(f());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return calls / best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    AppHome::set(tmp.path());
    g_file = tmp.path() + "/bench.db";
    makeFile(g_file);
    ResetGlobals();
    TFSDM fsdm;
    // Clearing BeforeConnect and setting the connection string directly makes ReadConfig read the
    // file that makeFile built.
    fsdm.DB->BeforeConnect = nullptr;
    fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + g_file);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const QString p = "HOTEL", section = kSection, key = kKey, def = "1";
    ConfigCacheOn = true;
    // The cached side runs 200,000 calls per round instead of the default 20,000.
    double cached = callsPerSecond([&] { return ReadConfig(section, key, def); }, 200000);
    ConfigCacheOn = false;
    double uncached = callsPerSecond([&] { return ReadConfig(section, key, def); });
    DirectRead d;
    double direct = callsPerSecond([&] { return d.read(p, section, key); });
    std::printf("ReadConfig cached: %.0f calls/s\n", cached);
    std::printf("ReadConfig uncached: %.0f calls/s\n", uncached);
    std::printf("prepared SELECT on sqlite3: %.0f calls/s\n", direct);
    // Both figures are calls per second, so direct / uncached equals uncached time over direct
    // time. For example, 50,000 direct and 25,000 uncached gives 2.0 against the goal of 1.5.
    benchratio::Print("uncached ReadConfig / prepared SELECT", direct / uncached, 1.5);
    DestroyConfigCache();
    return 0;
}
