// The key-card program's whole start-up in this process, on a database of 100,000
// reservations: what main does, from the identity to the main window shown with its room list
// filled, against a bare Qt program that opens the same file with sqlite3, reads the same room
// list into a table model and shows a window with a drop-down over it. Both run under one
// application object made beforehand (main makes it as well) and wait alike for the window
// to be exposed and painted. Goal: the start-up takes at most twice as long.
#include "AppHome.h"
#include "BenchRatio.h"
#include "DataModuleStyles.h"
#include "DatabaseCreation.h"
#include "OstrelProgram.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqlText.h"
#include "TApplication.h"
#include "TFOstrel.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

QTemporaryDir* g_home = nullptr;
ScriptedUiServices g_ui;
int g_listed = 0; // rows of the room list

QString dbFile() {
    return g_home->path() + "/DB/HOTEL.MDB";
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        sqlite3_free(err);
        std::exit(1);
    }
}

// Until the window is on the screen and its first paint is done.
void waitShown(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// What a new process would not carry over from the last start.
void freshProcessState() {
    ResetGlobals();
    DestroyConfigCache();
    ResetDataModuleStyles();
    ResetTranslationState();
    SetProgramDateSource(nullptr);
    g_ui.clear();
}

void checkNoDialog() {
    if (g_ui.calls().isEmpty()) return;
    std::fprintf(stderr, "the start-up asked: %s\n", qPrintable(g_ui.calls().first().text));
    std::exit(1);
}

// main's part, timed up to the window shown; the objects go afterwards, untimed.
double programOnce() {
    freshProcessState();
    QElapsedTimer t;
    t.start();
    OstrelProgram::SetIdentity();
    auto program = std::make_unique<OstrelProgram>();
    TFOstrel* w = program->MainWindow();
    waitShown(*w);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (w->cbOdaNo->count() != g_listed) {
        std::fprintf(stderr, "room list has %d rows, expected %d\n", w->cbOdaNo->count(), g_listed);
        std::exit(1);
    }
    checkNoDialog();
    program.reset();
    return ms;
}

// The bare program: rows kept as SQLite gives them, text made when a cell is shown.
class RoomList : public QAbstractTableModel {
public:
    struct Row {
        qint64 kno;
        QByteArray durum, odano, madi, cin, cis, cout, cos;
    };
    std::vector<Row> rows;

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const Row& r = rows[size_t(i.row())];
        switch (i.column()) {
        case 0:
            return QString::fromUtf8(r.odano);
        case 1:
            return QString::fromUtf8(r.madi);
        case 2:
            return date(r.cin);
        case 3:
            return date(r.cout);
        default:
            return QString::fromUtf8(r.durum);
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* names[] = {"ODANO", "MADI1", "CITARIHI", "COUTTARIHI", "DURUM"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 5)
            return QString::fromLatin1(names[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    static QString date(const QByteArray& iso) {
        return QDate::fromString(QString::fromLatin1(iso.left(10)), Qt::ISODate).toString("dd.MM.yyyy");
    }
};

QByteArray columnBytes(sqlite3_stmt* st, int c) {
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

double bareOnce() {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = TFOstrel::ReservationSql(false).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    auto model = std::make_unique<RoomList>();
    while (sqlite3_step(st) == SQLITE_ROW)
        model->rows.push_back({sqlite3_column_int64(st, 0), columnBytes(st, 1), columnBytes(st, 2),
                               columnBytes(st, 3), columnBytes(st, 4), columnBytes(st, 5), columnBytes(st, 6),
                               columnBytes(st, 7)});
    sqlite3_finalize(st);
    QWidget w;
    w.setWindowTitle("Rooms");
    auto* lay = new QVBoxLayout(&w);
    auto* combo = new QComboBox(&w);
    auto* grid = new QTableView(combo);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setResizeContentsPrecision(100); // fitted to the first rows
    combo->setModel(model.get());
    combo->setView(grid);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon); // no measuring every row
    combo->setMinimumContentsLength(10);
    combo->setCurrentIndex(-1);
    lay->addWidget(new QLabel("OdaNo", &w));
    lay->addWidget(combo);
    grid->resizeColumnsToContents();
    w.resize(720, 460);
    w.show();
    waitShown(w);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (combo->count() != g_listed) {
        std::fprintf(stderr, "bare list has %d rows, expected %d\n", combo->count(), g_listed);
        std::exit(1);
    }
    sqlite3_close(db);
    return ms;
}

void prepare() {
    g_home = new QTemporaryDir;
    AppHome::set(g_home->path());
    AppHome::setProgramArgs({"DB\\HOTEL.MDB"});
    SetUi(&g_ui);
    QString err;
    if (!CreateFileDatabase(dbFile(), &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) "
             "INSERT INTO RES (KNO,DURUM,ODANO,ODA,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI) "
             "SELECT i, CASE i%3 WHEN 0 THEN 'R' WHEN 1 THEN 'I' ELSE 'O' END, printf('%04d',i%400), 1, "
             "'Misafir '||i, d, d||printf(' %02d:00:00',12+i%6), date(d,'+'||(1+i%9)||' days'), "
             "date(d,'+'||(1+i%9)||' days')||' 12:00:00' "
             "FROM (SELECT i, date('2025-01-01','+'||(i%730)||' days') AS d FROM n)");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000) "
             "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
             "SELECT 'HOTEL', 'Bolum '||(i%50), 'Anahtar '||i, 'Deger '||i FROM n");
    exec(db, "COMMIT");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM RES WHERE DURUM='R' AND ODA=1", -1, &st, nullptr);
    sqlite3_step(st);
    g_listed = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The first start makes the framework's tables and stores its settings; the measured
    // starts are later ones, as every start after the first is.
    programOnce();
}

void BM_KeycardStartUp(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(programOnce() / 1e3);
}
BENCHMARK(BM_KeycardStartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareQtStartUp(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(bareOnce() / 1e3);
}
BENCHMARK(BM_BareQtStartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Taken in turns, so a busy spell of the machine weighs on both; the medians are compared.
    std::vector<double> startups, bares;
    for (int i = 0; i < 15; ++i) {
        startups.push_back(programOnce());
        bares.push_back(bareOnce());
    }
    const double startup = median(startups), bare = median(bares);
    std::printf(
        "%d of 100000 reservations listed: start-up %.2f ms, bare Qt program %.2f ms (medians of 15)\n",
        g_listed, startup, bare);
    benchratio::Print("key-card program start-up / bare Qt program", startup / bare, 2);
    benchmark::Shutdown();
    SetUi(nullptr);
    delete g_home;
    return 0;
}
