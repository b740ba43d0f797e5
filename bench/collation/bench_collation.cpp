// The file database's Turkish text order against its order by character codes, on a file whose
// text columns the connection has declared in the Turkish collation: the same 100,000 guest
// names read back sorted, once as the list form's ORDER BY sorts a text column when it reads
// every row (by the Turkish key), once as any other statement's ORDER BY does (a report's own,
// through the column's collation), once by codes; and a filtered list (a range of names,
// sorted), through the collation against the same by codes.
#include "BenchRatio.h"
#include "SqlDialect.h"
#include "SqliteTextCollation.h"
#include "SqliteTurkishCollation.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kRows = 100000;

QTemporaryDir* tempDir;
sqlite3* db;

// Names as a hotel's guests have them: Turkish and foreign, upper and lower case.
void makeFile() {
    tempDir = new QTemporaryDir;
    const QByteArray path = (tempDir->path() + "/misafir.db").toUtf8();
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    InstallTurkishCollation(db);
    sqlite3_exec(db, "CREATE TABLE KISI (ID INTEGER PRIMARY KEY, MADI NVARCHAR(50)); BEGIN", nullptr, nullptr,
                 nullptr);
    const QStringList first = {"Ahmet",  "Ayşe",  "Çağrı", "Deniz", "Emre",   "Gül",     "Hakan",
                               "İsmail", "Irmak", "Kemal", "Leyla", "Mehmet", "Öykü",    "Oğuz",
                               "Selin",  "Şahin", "Tuğba", "Ümit",  "Uğur",   "Yasemin", "Zeynep",
                               "John",   "Marie", "Hans",  "Olga",  "Anna"};
    const QStringList last = {"YILMAZ", "KAYA",  "DEMİR", "ŞAHİN",  "ÇELİK",   "Öztürk", "aydın", "Arslan",
                              "Doğan",  "KILIÇ", "Smith", "Müller", "Ivanova", "Rossi",  "Güneş", "Erdoğan"};
    std::mt19937 random(7);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO KISI (MADI) VALUES (?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray name = (first[int(random() % first.size())] + ' ' +
                                 last[int(random() % last.size())] + ' ' + QString::number(random() % 1000))
                                    .toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // As the program's connection leaves every file it opens.
    if (!CollateTextColumnsTurkish(db)) std::fprintf(stderr, "text columns not collated\n");
}

void sortedRead(benchmark::State& state, const char* sql, int rowsWanted = kRows) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (auto _ : state) {
        int rows = 0;
        qsizetype bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            bytes += sqlite3_column_int(st, 0) + sqlite3_column_bytes(st, 1);
            ++rows;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
        if (rowsWanted >= 0 && rows != rowsWanted) state.SkipWithError("wrong row count");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_TurkishSort(benchmark::State& state) {
    static const QByteArray sql =
        ("SELECT ID, MADI FROM KISI ORDER BY " +
         OrderByList(
             "MADI", SqliteDialect(), [](const QString&) { return DbFieldType::WideString; }, true))
            .toUtf8();
    sortedRead(state, sql.constData());
}
void BM_CollationSort(benchmark::State& state) {
    sortedRead(state, "SELECT ID, MADI FROM KISI ORDER BY [MADI]");
}
void BM_CodeSort(benchmark::State& state) {
    sortedRead(state, "SELECT ID, MADI FROM KISI ORDER BY [MADI] COLLATE BINARY");
}
// Names from D to M, about a third of the rows; the Turkish range holds Ç.. and İ.. names
// that the code range leaves out, so the row counts differ a little.
void BM_FilteredList(benchmark::State& state) {
    sortedRead(state, "SELECT ID, MADI FROM KISI WHERE MADI BETWEEN 'd' AND 'm' ORDER BY [MADI]", -1);
}
void BM_FilteredListByCodes(benchmark::State& state) {
    sortedRead(state,
               "SELECT ID, MADI FROM KISI WHERE MADI COLLATE BINARY BETWEEN 'D' AND 'm' "
               "ORDER BY [MADI] COLLATE BINARY",
               -1);
}

// Each side warmed up once and run five times; the fastest run of each is compared.
BENCHMARK(BM_CodeSort)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_TurkishSort)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_CollationSort)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_FilteredListByCodes)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_FilteredList)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    makeFile();
    benchmark::Initialize(&argc, argv);
    benchratio::Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double turkish = reporter.seconds["BM_TurkishSort"], codes = reporter.seconds["BM_CodeSort"],
                 collation = reporter.seconds["BM_CollationSort"],
                 filtered = reporter.seconds["BM_FilteredList"],
                 filteredCodes = reporter.seconds["BM_FilteredListByCodes"];
    if (turkish > 0 && codes > 0)
        benchratio::Print("100,000-row text sort, Turkish order / character codes", turkish / codes, 2.0);
    if (collation > 0 && codes > 0)
        benchratio::Print("100,000-row text sort through the column's collation / character codes",
                          collation / codes, 2.0);
    if (filtered > 0 && filteredCodes > 0)
        benchratio::Print("filtered list (a range of names, sorted), Turkish / character codes",
                          filtered / filteredCodes, 2.0);
    sqlite3_close(db);
    delete tempDir;
    return 0;
}
