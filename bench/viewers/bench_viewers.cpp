// The log viewer on one record's history in a LOG of 1,000,000 rows: the list's query through
// the form's dataset against the same SELECT straight through sqlite3 (goal: at most 1.5), and
// the whole viewer opened on that history (goal: under 200 ms, printed as its share of those
// 200 ms). Prints the times and the ratios.
#include "AppHome.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "ListFormOutput.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "SqliteTurkishCollation.h"
#include "TDDSet.h"
#include "TFLog.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

using benchtiming::bestMilliseconds;
using benchtiming::interleavedBestMilliseconds;

constexpr int kRows = 1000000;
constexpr int kRecords = 50000; // 20 history rows each, over two tables
QString g_db;
const QString kFilter = QStringLiteral("KAYITNO='4711' AND [TABLOADI]='RES'");

void fillLog(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                       "VALUES (?,?,'ADMIN',?,?,?,'BP : ADI:a->b / ',?)",
                       -1, &st, nullptr);
    const char* const actions[] = {"EKLE", "YENILE", "SIL"};
    for (int i = 0; i < kRows; ++i) {
        const QByteArray date = QDate(2020, 1, 1).addDays(i / 500).toString(Qt::ISODate).toLatin1();
        const QByteArray time = QTime(0, 0).addSecs(i % 86400).toString("HH:mm:ss").toLatin1();
        const QByteArray key = QByteArray::number(i % kRecords);
        const QByteArray content = "KNO         : " + key + "\rADI         : Misafir " + key + "\r";
        sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, actions[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, (i / kRecords) % 2 ? "CARI" : "RES", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, content.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The statement read row by row, every column as text, as a dataset would take it.
int rawSelect(const QByteArray& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_db.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The statement sorts its texts as the program's connection does.
    InstallTurkishCollation(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::unique_ptr<TFLog> openViewer() {
    auto f = std::make_unique<TFLog>();
    f->create();
    f->tDBG->eFilter = kFilter;
    f->show();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("OSTREL_BINARY_DIR"))
        qputenv("OSTREL_BINARY_DIR", OSTREL_BINARY_DIR_DEFAULT);
    QApplication app(argc, argv);
    QTemporaryDir home;
    AppHome::set(home.path());
    QDir(home.path()).mkpath("DB");
    g_db = home.path() + "/DB/MORVANE.MDB";
    if (!QFile::copy(testsupport::TemplateDatabase(), g_db)) {
        std::fprintf(stderr, "no template database\n");
        return 1;
    }
    QFile::setPermissions(g_db, QFile::ReadOwner | QFile::WriteOwner);
    fillLog(g_db);
    ResetGlobals();
    RightsActive = false;
    auto fsdm = std::make_unique<TFSDM>();
    fsdm->DB->BeforeConnect = nullptr;
    fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + g_db);
    RegisterFormsLibrary();

    auto viewer = openViewer();
    const QByteArray sql = viewer->tDBG->CommandText().toUtf8();
    const int rows = viewer->tDBG->RecordCount();
    viewer.reset();

    benchmark::RegisterBenchmark("BM_RawSelect", [&](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(rawSelect(sql));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LogViewerOpen", [&](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(openViewer());
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The list's query as the form runs it: the dataset closed and opened again, in turns with
    // the same SELECT on sqlite3.
    auto f = openViewer();
    const auto [list, raw] = interleavedBestMilliseconds(
        [&] {
            f->tDBG->Close();
            f->tDBG->setCommandText(QString::fromUtf8(sql));
            f->tDBG->Open();
        },
        [&] { rawSelect(sql); }, 100);
    f.reset();
    const double whole = bestMilliseconds([] { openViewer(); }, 5);
    std::printf("LOG of %d rows, one record's history of %d rows\n", kRows, rows);
    std::printf("list query: sqlite3 %.2f ms, through the dataset %.2f ms\n", raw, list);
    benchratio::Print("one record's history, the log viewer's dataset / sqlite3", list / raw, 1.5);
    std::printf("TFLog opened on the history: %.1f ms\n", whole);
    benchratio::Print("TFLog opened on the history / 200 ms", whole / 200, 1);
    fsdm.reset();
    return 0;
}
