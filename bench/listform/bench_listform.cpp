// The list form and the record form on 100,000 and 1,000,000 reservations, against a bare
// step loop that reads the same rows into memory in their types: the list form's open up to
// its first paint, clearing its grid filter back to all rows, and the record form's show.
// Prints each ratio with its goal and the peak resident memory of each case (the high-water
// mark is reset before each one). The files are made once per run in a temporary folder.
#include "AppHome.h"
#include "BenchMemory.h"
#include "FsdmGlobals.h"
#include "GridFilterList.h"
#include "Settings.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFStdAdo.h"
#include "TFStdDev.h"
#include "TMorvaneDB.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class TFBenchList : public TFStdDev {
public:
    TFBenchList() { setObjectName(QStringLiteral("FListB")); }

protected:
    void buildComponents() override {
        TFStdDev::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
    }
};

class TFBenchRecord : public TFStdAdo {
public:
    TFBenchRecord() { setObjectName(QStringLiteral("FRecB")); }

protected:
    void buildComponents() override {
        TFStdAdo::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
    }
};

// The high-water mark from what is resident now, after the freed memory went back.
void resetPeak() {
    malloc_trim(0);
    benchmemory::resetPeak();
}
using benchmemory::currentMiB;
using benchmemory::peakMiB;

QString makeDatabase(const QString& home, int rows) {
    const QString file = home + QStringLiteral("/DB/RES%1.MDB").arg(rows);
    QFile::copy(QStringLiteral(OSTREL_TEMPLATE_DB), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray sql =
        QStringLiteral(
            "DELETE FROM RES; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO RES (KNO, DURUM, ODANO, ODA, MADI1, CITARIHI, COUTTARIHI, ANAHTAR)"
            " SELECT i, 'R', 'O' || (i % 500), i % 500, 'Misafir ' || i,"
            " date('2024-01-01', '+' || (i % 365) || ' days'), date('2024-01-03', '+' || (i % 365) || ' "
            "days'),"
            " i % 9 FROM n;"
            // The list form without a row limit, so it lists every row.
            "DELETE FROM FORMLAR WHERE FORMADI='FListB';"
            "INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF, CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, "
            "DBASLIK,"
            " LGIRIS, DGIRIS, ETABLENAME, EORDER) VALUES ('FListB', 1, 'Liste', 1, NULL, 'Liste', 'Liste',"
            " 'Liste', 0, 0, 'RES', 'KNO');")
            .arg(rows)
            .toUtf8();
    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return file;
}

// The bare C API as a program would use it at its best, as bench/dataset's baseline: one row
// struct, every column read in its own type, text kept as the UTF-8 SQLite hands out; the rows
// go into an array kept from the last round and reserved for the count it will read, so
// neither growing it nor the kernel's fresh pages are part of its time.
struct ResRow {
    sqlite3_int64 kno, oda, anahtar;
    std::string durum, odano, madi1, citarihi, cisaati, couttarihi, cosaati;
};
std::string text(sqlite3_stmt* st, int c) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}
size_t stepLoop(const QString& file, std::vector<ResRow>& rows, int expected) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT KNO, DURUM, ODANO, ODA, MADI1, CITARIHI, CISAATI, COUTTARIHI, COSAATI, ANAHTAR"
                       " FROM [RES] ORDER BY KNO",
                       -1, &st, nullptr);
    rows.clear();
    rows.reserve(size_t(expected));
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 3),
                          sqlite3_column_int64(st, 9), text(st, 1), text(st, 2), text(st, 4), text(st, 5),
                          text(st, 6), text(st, 7), text(st, 8));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows.size();
}

void paint(QWidget* form, QWidget* viewport) {
    form->resize(1000, 700);
    form->show();
    QApplication::processEvents();
    viewport->repaint();
}

// The best time of the timed rounds, and the peak memory of one more round made after the
// freed memory went back to the system.
struct Result {
    double seconds = 1e18, peak = 0, before = 0;
    int reads = 0; // statements on the reservations in the last round (the record form's first is its fields'
                   // empty probe)
    bool rowsOk = true;
};

int resReads = 0;

class Round {
public:
    Round(Result& r, bool memory) : m_r(r), m_memory(memory) {
        if (m_memory) {
            resetPeak();
            m_r.before = currentMiB();
        }
        resReads = 0;
        m_t0 = std::chrono::steady_clock::now();
    }
    void done(bool rowsOk) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_t0).count();
        if (m_memory)
            m_r.peak = peakMiB();
        else
            m_r.seconds = std::min(m_r.seconds, s);
        m_r.rowsOk = m_r.rowsOk && rowsOk;
        m_r.reads = resReads;
    }

private:
    Result& m_r;
    bool m_memory;
    std::chrono::steady_clock::time_point m_t0;
};

struct Case {
    int rows;
    Result step, listOpen, clearFilter, recordShow;
};

void listRound(Case& c, bool memory) {
    Round open(c.listOpen, memory);
    auto form = std::make_unique<TFBenchList>();
    form->create();
    paint(form.get(), form->DBG->viewport());
    open.done(form->tDBG->RecordCount() == c.rows);

    GridFilterList filter;
    GridFilterCriterion criterion;
    criterion.FieldName = QStringLiteral("MADI1");
    criterion.Operator = GridFilterOperator::Like;
    criterion.Value = QStringLiteral("Misafir 77");
    filter.add(criterion);
    form->DBG->setFilter(filter);
    const bool filtered = form->tDBG->RecordCount() < c.rows;
    Round clear(c.clearFilter, memory);
    form->DBG->clearFilter();
    form->DBG->viewport()->repaint();
    clear.done(filtered && form->tDBG->RecordCount() == c.rows);
}

void recordRound(Case& c, bool memory) {
    Round show(c.recordShow, memory);
    auto form = std::make_unique<TFBenchRecord>();
    form->create();
    paint(form.get(), form->DBG->viewport());
    show.done(form->tDBG->RecordCount() == c.rows);
}

void runCase(Case& c, const QString& home, int rounds) {
    const QString file = makeDatabase(home, c.rows);
    ResetGlobals();
    DestroyConfigCache();
    RightsActive = false;
    auto fsdm = std::make_unique<TFSDM>();
    fsdm->DB->BeforeConnect = nullptr;
    fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
    fsdm->DB->WillExecute = [](TMorvaneDB&, const QString& sql) {
        if (sql.contains(QLatin1String("FROM [RES]"))) ++resReads;
    };
    // The record form's layout: its columns, and every row at its show.
    QFile layout(home + "/Tnm/FRecB.Tnm");
    layout.open(QIODevice::WriteOnly);
    layout.write(
        QStringLiteral("[Max]\r\nAçılırken Max Kayıt=%1\r\n[Alanlar]\r\nKNO=No,80\r\nODANO=Oda,70\r\n"
                       "MADI1=Misafir,220\r\nDURUM=Durum,70\r\nCITARIHI=Giris,100\r\n")
            .arg(c.rows)
            .toUtf8());
    layout.close();
    // A first form warms the shared module up (settings, the FORMLAR upgrade).
    {
        TFBenchList warm;
        warm.create();
    }
    std::vector<ResRow> rows;
    for (int r = 0; r <= rounds; ++r) {
        const bool memory = r == rounds;
        if (memory) rows = std::vector<ResRow>();
        Round step(c.step, memory);
        step.done(stepLoop(file, rows, c.rows) == size_t(c.rows));
        if (memory) rows = std::vector<ResRow>();
        listRound(c, memory);
        recordRound(c, memory);
    }
    fsdm.reset();
}

void report(const Case& c) {
    auto line = [&](const char* what, const Result& r, double goal) {
        std::printf(
            "%s, %d rows: %.3f s, peak RSS %.0f MiB (%.0f MiB over the %.0f MiB before), %d statement(s)"
            " on RES%s\n",
            what, c.rows, r.seconds, r.peak, r.peak - r.before, r.before, &r == &c.step ? 1 : r.reads,
            r.rowsOk ? "" : " (WRONG ROW COUNT)");
        if (&r != &c.step)
            std::printf("%s, %d rows / step loop: ratio: %.2f (goal: at most %g)\n", what, c.rows,
                        r.seconds / c.step.seconds, goal);
    };
    line("step loop", c.step, 0);
    line("list form open", c.listOpen, 2);
    line("list form clearing a filter back to all rows", c.clearFilter, 2);
    line("record form show", c.recordShow, 2);
}

} // namespace

int main(int argc, char** argv) {
    // As in bench/dataset: freed memory stays in the process between the timed rounds, so what
    // fresh pages cost the kernel (much, and very variable, on a virtual machine) does not
    // decide the ratios. The memory rounds give it back first.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    AppHome::set(home.path());
    AppHome::setProgramArgs({});
    QDir(home.path()).mkpath(QStringLiteral("DB"));
    QDir(home.path()).mkpath(QStringLiteral("Tnm"));
    // "--rows N" runs one count only (for profiling).
    std::vector<int> counts = {100000, 1000000};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rows") == 0) counts = {std::atoi(argv[i + 1])};
    std::vector<Case> cases;
    for (int rows : counts) {
        Case c{rows, {}, {}, {}, {}};
        runCase(c, home.path(), rows >= 1000000 ? 2 : 3);
        cases.push_back(c);
    }
    for (const Case& c : cases)
        report(c);
    return 0;
}
