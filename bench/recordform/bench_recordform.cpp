// The record form on 100,000 reservations: "%" in a text column's filter edit lists every row
// up to the first paint, against the same statement in a table-bound dataset under a plain
// QTableView (goal: at most 1.3); quick find of the last row against a plain loop over the
// rows (goal: at most 1.5). Prints the ratios with their goals.
#include "AppHome.h"
#include "BenchRatio.h"
#include "DataSetModel.h"
#include "FsdmGlobals.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TFStdAdo.h"
#include "TMorvaneDB.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// This matches the recursive insert's limit of i < 100000, and each benchmark checks its row count
// against it.
constexpr int kRows = 100000;

// The object name FBench matches the layout file written in makeWorld and the FORMADI of no row.
// buildComponents points tDBG at RES, ordered by KNO, after the base components are built.
class TFBenchRes : public TFStdAdo {
public:
    TFBenchRes() { setObjectName(QStringLiteral("FBench")); }

protected:
    void buildComponents() override {
        TFStdAdo::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
    }
};

// World is created by makeWorld before the benchmarks and deleted at the end of main, after the
// form and then fsdm are reset.
struct World {
    QTemporaryDir home;
    QString db;
    std::unique_ptr<TFSDM> fsdm;
    std::unique_ptr<TFBenchRes> form;
};
World* world;

void makeWorld() {
    world = new World;
    AppHome::set(world->home.path());
    QDir(world->home.path()).mkpath(QStringLiteral("DB"));
    world->db = world->home.path() + "/DB/MORVANE.MDB";
    QFile::copy(QStringLiteral(OSTREL_TEMPLATE_DB), world->db);
    // Owner read and write are set on the copy, so the read-write sqlite open below and the form's
    // later work do not depend on the template's permissions.
    QFile::setPermissions(world->db, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* h = nullptr;
    sqlite3_open_v2(world->db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // RES is replaced by 100,000 rows. ODA cycles through 500 values and CITARIHI through 365 days
    // from 2024-01-01. MADI1 is 'Misafir ' and the row number, so the last row is 'Misafir
    // 100000', which both find benchmarks look for.
    sqlite3_exec(
        h,
        "DELETE FROM RES; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
        " INSERT INTO RES (KNO, ODANO, MADI1, DURUM, ODA, CITARIHI) SELECT i, 'O' || (i % 500),"
        " 'Misafir ' || i, 'R', i % 500, date('2024-01-01', '+' || (i % 365) || ' days') FROM n;",
        nullptr, nullptr, nullptr);
    sqlite3_close(h);
    RightsActive = false;
    world->fsdm = std::make_unique<TFSDM>();
    world->fsdm->DB->BeforeConnect = nullptr;
    world->fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + world->db);
    // The layout: the columns, so the second show has its filter edits.
    QDir(world->home.path()).mkpath(QStringLiteral("Tnm"));
    QFile layout(world->home.path() + "/Tnm/FBench.Tnm");
    layout.open(QIODevice::WriteOnly);
    layout.write("[Alanlar]\r\nKNO=No,80\r\nODANO=Oda,70\r\nMADI1=Misafir,220\r\nDURUM=Durum,70\r\n"
                 "CITARIHI=Giris,100\r\n");
    layout.close();
    world->form = std::make_unique<TFBenchRes>();
    // The form is shown and pending events are processed, so its first show happens before any
    // timed iteration.
    world->form->create();
    world->form->resize(1000, 700);
    world->form->show();
    QApplication::processEvents();
}

void BM_RecordFormPercentToPaint(benchmark::State& state) {
    TFStdAdo* f = world->form.get();
    QLineEdit* edit = f->filterEdit(QStringLiteral("MADI1"));
    bool twice = false;
    for (auto _ : state) {
        // "%" and "%%" both list every row; the statement differs, so the list is read again.
        twice = !twice;
        edit->setText(twice ? QStringLiteral("%%") : QStringLiteral("%"));
        // Refresh and a synchronous repaint happen in the same iteration, so each measurement runs
        // up to the first paint.
        f->RefreshList();
        f->DBG->viewport()->repaint();
    }
    if (f->tDBG->RecordCount() != kRows) state.SkipWithError("wrong row count");
}

void BM_PlainTableSameStatement(benchmark::State& state) {
    TDDSet ds;
    ds.eNotClrCT = true;
    TDataSource src;
    src.setDataSet(&ds);
    DataSetModel model(&src);
    QTableView view;
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.resize(1000, 700);
    view.show();
    bool twice = false;
    for (auto _ : state) {
        twice = !twice;
        ds.Close();
        // The statement mirrors the form's. "%" gives LIKE '%%' and "%%" gives LIKE '%%%', and
        // both match every row.
        ds.setCommandText(QStringLiteral("SELECT  * FROM [RES] WHERE [MADI1]  LIKE '") +
                          (twice ? "%%" : "%") + "%' ORDER BY KNO ");
        ds.Open();
        view.viewport()->repaint();
    }
    if (ds.RecordCount() != kRows) state.SkipWithError("wrong row count");
}

void BM_QuickFindLast(benchmark::State& state) {
    TFStdAdo* f = world->form.get();
    f->filterEdit(QStringLiteral("MADI1"))->setText(QStringLiteral("%"));
    f->RefreshList();
    f->LBul->setText(QStringLiteral("MADI1"));
    // The search text is lower case, so a match on 'Misafir 100000' depends on case-insensitive
    // comparison, as in the plain loop below.
    f->EAra->setText(QStringLiteral("misafir 100000"));
    for (auto _ : state) {
        // Each search starts from the first row, so every iteration runs through all 100,000 rows.
        f->tDBG->First();
        f->Bul();
    }
    if (f->tDBG->RecNo() != kRows) state.SkipWithError("last row not found");
}

void BM_PlainLoopFindLast(benchmark::State& state) {
    TDataSet* ds = world->form->tDBG;
    TField* field = ds->FieldByName(QStringLiteral("MADI1"));
    const QString wanted = QStringLiteral("misafir 100000");
    int found = -1;
    for (auto _ : state) {
        found = -1;
        // The loop reads rows by index and stops at the first case-insensitive prefix match.
        for (int r = 0; r < ds->RecordCount(); ++r)
            if (ds->valueAt(r, field).toString().startsWith(wanted, Qt::CaseInsensitive)) {
                found = r;
                break;
            }
        // A zero-based index becomes a one-based record number: found 99,999 gives RecNo 100,000.
        ds->setRecNo(found + 1);
    }
    if (found != kRows - 1) state.SkipWithError("last row not found");
}

BENCHMARK(BM_RecordFormPercentToPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainTableSameStatement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickFindLast)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainLoopFindLast)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reporter keeps each run's adjusted real time under its full name, including the
// "/iterations:N" suffix that fixed iteration counts add, then prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void ratio(const char* what, const std::string& a, const std::string& b, double goal) {
        // A pair with a missing run, such as one filtered out, or a non-positive divisor prints
        // nothing.
        if (!seconds.count(a) || !seconds.count(b) || seconds[b] <= 0) return;
        const double r = seconds[a] / seconds[b];
        benchratio::Print(what, r, goal);
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeWorld();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("\"%\" listing to first paint / plain view", "BM_RecordFormPercentToPaint/iterations:5",
                   "BM_PlainTableSameStatement/iterations:5", 1.3);
    reporter.ratio("quick find of the last row / plain loop", "BM_QuickFindLast/iterations:10",
                   "BM_PlainLoopFindLast/iterations:10", 1.5);
    // The form is released before fsdm, then World itself, whose QTemporaryDir removes the home
    // directory.
    world->form.reset();
    world->fsdm.reset();
    delete world;
    return 0;
}
