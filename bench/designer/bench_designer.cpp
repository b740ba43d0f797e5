// A stored design of 500 controls (250 buttons, 250 labels) with a script of 100 routines
// bound to 500 events, loaded onto a form until it is ready to show, against the same
// widgets, bindings and connections made in code (goal: at most 2). Prints the ratio.
#include "AppHome.h"
#include "ControlProperties.h"
#include "DesignerLibrary.h"
#include "FsdmGlobals.h"
#include "PublishedEvents.h"
#include "ScriptEventBroker.h"
#include "TBitBtn.h"
#include "TFSDM.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"
#include "TMorvaneDesigner.h"
#include "TcxLabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatio.h"
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// 250 buttons and 250 labels give the 500 controls; each button carries two bindings, so there are
// 500 bindings over 100 routines.
constexpr int kButtons = 250;
constexpr int kLabels = 250;
constexpr int kRoutines = 100;

// One control, event and routine triple; the code side binds each one, and the stored-design side
// checks its count against the list.
struct Binding {
    QString control, event, routine;
};

// Built once by makeWorld and kept for the whole run: the temporary home, the data module opened
// on the copied file, the script source and the bindings.
struct World {
    QTemporaryDir home;
    std::unique_ptr<TFSDM> fsdm;
    QString script;
    QList<Binding> bindings;
};
World* world;

QString buttonName(int i) {
    return QStringLiteral("btnB%1").arg(i);
}
QString labelName(int i) {
    return QStringLiteral("lblL%1").arg(i);
}

void makeWorld() {
    world = new World;
    AppHome::set(world->home.path());
    QDir(world->home.path()).mkpath(QStringLiteral("DB"));
    const QString db = world->home.path() + "/DB/MORVANE.MDB";
    // The template path comes from the build; the copy is then made readable and writable by its
    // owner so the rows below can be written.
    QFile::copy(QStringLiteral(OSTREL_TEMPLATE_DB), db);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);

    // Routines R0 to R99, each with an empty body, followed by the main block.
    for (int r = 0; r < kRoutines; ++r)
        world->script += QStringLiteral("procedure R%1; begin inherited; end;\r\n").arg(r);
    world->script += QStringLiteral("begin end.");
    // Two events of each button: 500 bindings over the 100 routines.
    TBitBtn probe;
    const QStringList events = PublishedEvents::EventNames(&probe);
    // OnEnter when TBitBtn publishes it, else the last published event name, so the two events of
    // a button are distinct whenever OnEnter exists.
    const QString second =
        events.contains(QStringLiteral("OnEnter")) ? QStringLiteral("OnEnter") : events.last();
    QStringList lines;
    for (int i = 0; i < kButtons; ++i)
        for (const QString& e : {QStringLiteral("OnClick"), second}) {
            // The routine index is the number of bindings made so far, mod 100: button 0 gets R0
            // and R1, and button 50 gets R0 and R1 again, so each routine is bound five times.
            world->bindings.push_back(
                {buttonName(i), e, QStringLiteral("R%1").arg(world->bindings.size() % kRoutines)});
            // Each stored line reads control,event,routine, for example "btnB0,OnClick,R0"; the
            // lines are joined with CRLF.
            lines << world->bindings.last().control + u',' + e + u',' + world->bindings.last().routine;
        }

    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // Every existing form and control row is removed, so the file holds only the FBench form.
    sqlite3_exec(h, "DELETE FROM FORMDETAY; DELETE FROM FORMLAR; BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,"
        "GENISLIK,GORUNUR,SIRALAMA,CAPTION) VALUES (?,'FBench',?,?,'FBench',?,?,21,90,1,0,?)",
        -1, &ins, nullptr);
    // Binds the id, the name (used for both the object name and the caption), the class, top and
    // left; height 21 and width 90 are fixed in the SQL, as in the setGeometry calls of the code
    // side.
    auto row = [&](int id, const QString& name, const char* cls, int top, int left) {
        const QByteArray n = name.toUtf8();
        sqlite3_bind_int(ins, 1, id);
        sqlite3_bind_text(ins, 2, n.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, cls, -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 4, top);
        sqlite3_bind_int(ins, 5, left);
        sqlite3_bind_text(ins, 6, n.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    };
    for (int i = 0; i < kButtons; ++i)
        row(i + 1, buttonName(i), "TBitBtn", 25 * (i % 25), 100 * (i / 25));
    for (int i = 0; i < kLabels; ++i)
        row(kButtons + i + 1, labelName(i), "TcxLabel", 25 * (i % 25), 1000 + 100 * (i / 25));
    sqlite3_finalize(ins);
    sqlite3_stmt* form = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO FORMLAR (FORMADI,TASARIMAKTIF,KAYITSAYFASIAKTIF,FSCRIPT,SCRIPTEVENTS) "
                       "VALUES ('FBench',1,1,?,?)",
                       -1, &form, nullptr);
    const QByteArray script = world->script.toUtf8(), bound = lines.join(QStringLiteral("\r\n")).toUtf8();
    sqlite3_bind_text(form, 1, script.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(form, 2, bound.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(form);
    sqlite3_finalize(form);
    sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(h);

    RegisterDesignerLibrary();
    world->fsdm = std::make_unique<TFSDM>();
    world->fsdm->DB->BeforeConnect = nullptr;
    world->fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
    world->fsdm->DB->Open();
}

std::unique_ptr<QWidget> newForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("FBench"));
    // The form's size holds the whole grid: the last label column ends at 1000 + 900 + 90 = 1990
    // and the lowest row at 600 + 21 = 621.
    form->resize(2200, 700);
    return form;
}

void BM_LoadStoredDesign(benchmark::State& state) {
    for (auto _ : state) {
        auto form = newForm();
        auto* designer = new TMorvaneDesigner(form.get());
        designer->setObjectName(QStringLiteral("ZeltoDesigner"));
        designer->SetConnection(world->fsdm->DB);
        designer->SetRoot(form.get());
        designer->EnsureScripter();
        designer->LoadDesign();
        // A design that loads with fewer than the 500 stored bindings marks the run as an error
        // rather than timing less work.
        if (designer->Scripter()->EventBroker().Bindings().size() != world->bindings.size())
            state.SkipWithError("the stored bindings did not all load");
        benchmark::DoNotOptimize(form.get());
    }
}

void BM_SameFormInCode(benchmark::State& state) {
    for (auto _ : state) {
        auto form = newForm();
        // Declared after the form, so it is destroyed first at the end of each pass.
        auto scripter = std::make_unique<TMScripter>(form.get());
        for (int i = 0; i < kButtons; ++i) {
            auto* b = new TBitBtn(form.get());
            b->setObjectName(buttonName(i));
            b->setGeometry(100 * (i / 25), 25 * (i % 25), 90, 21);
            ControlProperties::Set(b, QStringLiteral("Caption"), buttonName(i));
        }
        for (int i = 0; i < kLabels; ++i) {
            auto* l = new TcxLabel(form.get());
            l->setObjectName(labelName(i));
            l->setGeometry(1000 + 100 * (i / 25), 25 * (i % 25), 90, 21);
            ControlProperties::Set(l, QStringLiteral("Caption"), labelName(i));
        }
        scripter->setSource(world->script);
        scripter->compile();
        for (const Binding& b : world->bindings)
            scripter->EventBroker().Bind(form->findChild<QObject*>(b.control), b.event, b.routine);
        benchmark::DoNotOptimize(form.get());
    }
}

} // namespace

// Each side runs for at least two seconds.
BENCHMARK(BM_LoadStoredDesign)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SameFormInCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    // Set before QApplication starts, so the widgets can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makeWorld();
    benchratio::RunAndPrintRatio(&argc, argv, "BM_LoadStoredDesign", "BM_SameFormInCode",
                                 "stored design of 500 controls and 500 bindings / the same in code", 2);
    // The data module and its open connection are destroyed while the QApplication still exists,
    // before the rest of the world.
    world->fsdm.reset();
    delete world;
    return 0;
}
