// The dataset export (ExportDataset and SaveAs of an .xlsx) against libxlsxwriter writing the
// same cells from an array, 100,000 rows of 10 columns: three texts, three integers, two
// floats, two dates. Both write in the library's constant-memory mode. After the timings each
// way runs once more in a process of its own, from loading the rows to the saved file, and
// its peak resident memory is printed; the export reads the dataset's rows where they are, so
// it adds little to the dataset itself.
#include "BenchRatio.h"
#include "TDataSet.h"
#include "TMorvaneDB.h"
#include "TscExcelExport.h"
#include "XlsxWorksheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Must equal the 100000 in makeFile's recursive query, since both row-count checks compare against
// it.
constexpr int kRows = 100000;
QString dbFile, outDir;

void makeFile(const QString& file) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // One call runs both statements; the recursive CTE counts i from 1 to 100000, so row 1 holds
    // 'Misafir 1', ADET 1, ODA 101, GECE 2, TUTAR 1.25 and KUR 30.51, and the dates cycle over 365
    // days.
    sqlite3_exec(
        h,
        "CREATE TABLE SATIR (AD VARCHAR(40), SEHIR VARCHAR(20), KOD VARCHAR(10), ADET INTEGER,"
        " ODA INTEGER, GECE INTEGER, TUTAR FLOAT, KUR FLOAT, GIRIS DATE, CIKIS DATE);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
        " INSERT INTO SATIR SELECT 'Misafir ' || i, 'Şehir ' || (i % 81), 'K' || (i % 1000), i % 7,"
        " 100 + i % 400, 1 + i % 14, i * 1.25, 30.5 + (i % 100) / 100.0,"
        " date('2024-01-01', '+' || (i % 365) || ' days'), date('2024-01-02', '+' || (i % 365) || ' days')"
        " FROM n;",
        nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// The direct way's array: the same values, as plain C++ types.
struct Row {
    std::string text[3];
    long long integer[3];
    double real[2];
    double date[2]; // spreadsheet serial numbers
};

std::vector<Row> loadArray(const QString& file) {
    std::vector<Row> rows;
    rows.reserve(kRows);
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Columns 0 to 2 are texts, 3 to 5 integers, 6 and 7 floats and 8 and 9 dates; the subtraction
    // in SQL turns each date into the serial number the Row holds, so the write loop converts
    // nothing.
    sqlite3_prepare_v2(h,
                       "SELECT AD, SEHIR, KOD, ADET, ODA, GECE, TUTAR, KUR, julianday(GIRIS) - 2415018.5,"
                       " julianday(CIKIS) - 2415018.5 FROM SATIR",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        // Copied into std::string because SQLite's column text pointer stays valid only until the
        // next step or finalize.
        for (int i = 0; i < 3; ++i)
            r.text[i] = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        for (int i = 0; i < 3; ++i)
            r.integer[i] = sqlite3_column_int64(st, 3 + i);
        for (int i = 0; i < 2; ++i)
            r.real[i] = sqlite3_column_double(st, 6 + i);
        for (int i = 0; i < 2; ++i)
            r.date[i] = sqlite3_column_double(st, 8 + i);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

// In constant-memory mode libxlsxwriter writes rows out as it moves past them, so the titles go to
// row 0 and the data rows strictly in order from 1.
void writeDirect(const std::vector<Row>& rows, const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "SATIR");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    const char* titles[] = {"AD", "SEHIR", "KOD", "ADET", "ODA", "GECE", "TUTAR", "KUR", "GIRIS", "CIKIS"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    lxw_row_t r = 1;
    for (const Row& row : rows) {
        for (int i = 0; i < 3; ++i)
            worksheet_write_string(ws, r, lxw_col_t(i), row.text[i].c_str(), nullptr);
        // Integers are written as doubles, the one number type a cell holds; only the two date
        // columns carry the dd.mm.yyyy format.
        for (int i = 0; i < 3; ++i)
            worksheet_write_number(ws, r, lxw_col_t(3 + i), double(row.integer[i]), nullptr);
        for (int i = 0; i < 2; ++i)
            worksheet_write_number(ws, r, lxw_col_t(6 + i), row.real[i], nullptr);
        for (int i = 0; i < 2; ++i)
            worksheet_write_number(ws, r, lxw_col_t(8 + i), row.date[i], date);
        ++r;
    }
    // Writes and closes the file, overwriting it in each iteration.
    workbook_close(wb);
}

// The dataset keeps a pointer to db, so db must outlive it; each caller declares db first, so it
// is destroyed after the dataset.
std::unique_ptr<TDataSet> loadDataSet(TMorvaneDB& db) {
    auto ds = std::make_unique<TDataSet>();
    ds->setObjectName("SATIR");
    ds->setConnection(&db);
    ds->setCommandText("SELECT * FROM SATIR");
    ds->Open();
    return ds;
}

void exportDataSet(TDataSet* ds, const QString& path) {
    TscExcelExport e;
    e.setDataset(ds);
    e.ExcelVisible = false;
    e.ExportDataset();
    e.SaveAs(path, 0);
    e.Disconnect();
}

// The dataset, like the array on the other side, is loaded once before the loop, so the ratio
// compares writing the file alone.
void BM_ExportDatasetAndSave(benchmark::State& state) {
    TMorvaneDB db;
    db.setConnectionString("Provider=SQLite;Data Source=" + dbFile);
    auto ds = loadDataSet(db);
    if (ds->RecordCount() != kRows) state.SkipWithError("wrong row count");
    const QString path = outDir + "/ours.xlsx";
    for (auto _ : state)
        exportDataSet(ds.get(), path);
    // Lets the report show rows per second beside the time.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DirectFromArray(benchmark::State& state) {
    const std::vector<Row> rows = loadArray(dbFile);
    if (rows.size() != size_t(kRows)) state.SkipWithError("wrong row count");
    const QString path = outDir + "/direct.xlsx";
    for (auto _ : state)
        writeDirect(rows, path);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_ExportDatasetAndSave)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DirectFromArray)->Unit(benchmark::kMillisecond)->MinTime(3);

// Records each benchmark's time per iteration under its function name while still printing the
// console table; GetAdjustedRealTime gives it in the unit set by Unit(), milliseconds for both
// here, so the ratio is not affected by the member's name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0) seconds[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// The high-water mark of this process's memory. Not getrusage: its maximum is inherited from
// the parent across fork, so a child started late would report the parent's.
long peakRssKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // A line reads like 'VmHWM:    12345 kB': after the six-character key, trimming and taking the
    // first space-separated field give 12345.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// One way, start to end, in this process: prints the peak resident memory in kB. "load" only
// opens the dataset, to show what the export adds to it.
int runOnce(const QString& way, const QString& file, const QString& out) {
    // ds stays in scope while the peak is read, so the printed figure covers the loaded dataset.
    if (way == QLatin1String("load")) {
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + file);
        auto ds = loadDataSet(db);
        std::printf("%ld\n", peakRssKb());
        return 0;
    }
    if (way == QLatin1String("ours")) {
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + file);
        auto ds = loadDataSet(db);
        exportDataSet(ds.get(), out);
    } else {
        // The loaded vector lives until writeDirect returns, so the direct peak includes the whole
        // array.
        writeDirect(loadArray(file), out);
    }
    std::printf("%ld\n", peakRssKb());
    return 0;
}

// Runs this same program with --rss, waits without a time limit and parses its one output line;
// output that is not a number gives 0, which main's checks then skip.
long childRss(const QString& way) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {"--rss", way, dbFile, outDir + "/rss-" + way + ".xlsx"});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Checked before benchmark::Initialize and before any database is made, so the child does
    // neither and takes exactly program, flag, way, file and output path.
    if (args.size() == 5 && args[1] == QLatin1String("--rss")) return runOnce(args[2], args[3], args[4]);

    benchmark::Initialize(&argc, argv);
    // Kept until main returns, so the child processes started below can still read the database
    // file.
    QTemporaryDir dir;
    dbFile = dir.path() + "/export.db";
    outDir = dir.path();
    makeFile(dbFile);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto a = reporter.seconds.find("BM_ExportDatasetAndSave"),
         b = reporter.seconds.find("BM_DirectFromArray");
    if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0) {
        const double r = a->second / b->second;
        benchratio::Print("time, ExportDataset + SaveAs / direct", r, 1.5);
    }
    // Each way runs in a fresh process, one after another, so no peak carries over from the
    // timings or from another way.
    const long ours = childRss("ours"), direct = childRss("direct"), loaded = childRss("load");
    if (ours > 0 && direct > 0) {
        const double r = double(ours) / double(direct);
        std::printf("peak RSS: ours %ld kB (the dataset alone %ld kB), direct %ld kB\n", ours, loaded,
                    direct);
        benchratio::Print("peak RSS, ExportDataset + SaveAs / direct", r, 2);
    }
    return 0;
}
