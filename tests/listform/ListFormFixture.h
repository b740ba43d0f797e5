#pragma once
// A program folder with a database made from the template file, the shared data module on it,
// the forms library registered, a fixed program clock and a scripted user who answers the
// framework's message form from a queue.
#include "AppHome.h"
#include "Clock.h"
#include "FormOpeners.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "RecordingUi.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteBackend.h"
#include "SqliteFile.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "TopLevelWidgets.h"
#include "WorkstationFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <utility>

// A click in the middle of a column's title.
inline void ClickColumnTitle(StdGridView* grid, const QString& fieldName) {
    QHeaderView* h = grid->header();
    const int section = grid->columnByFieldName(fieldName)->section();
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// The marks the grid draws: each sorted column's field with its direction.
inline QStringList SortMarks(StdGridView* grid) {
    QStringList out;
    for (StdGridColumn* c : grid->sortedColumns())
        out << c->FieldName() + (c->SortOrder() == GridSortOrder::Descending ? " DESC" : "");
    return out;
}

// RES's data fields on `list` (KNO an integer, the others texts), and the state's name looked
// up from `states` (DURUMLAR: KOD, AD) as DURUMADI.
inline void AddStateNameFields(TDataSet* list, TDataSet* states,
                               std::initializer_list<const char*> names = {"KNO", "DURUM", "ODANO",
                                                                           "MADI1"}) {
    for (const char* name : names) {
        TField* fl = CreateField(QLatin1String(name) == QLatin1String("KNO") ? DbFieldType::Integer
                                                                             : DbFieldType::WideString,
                                 list);
        fl->FieldName = QLatin1String(name);
        list->AddField(fl);
    }
    TField* state = CreateField(DbFieldType::WideString, list);
    state->FieldName = QStringLiteral("DURUMADI");
    state->FieldKind = fkLookup;
    state->KeyFields = QStringLiteral("DURUM");
    state->LookupDataSet = states;
    state->LookupKeyFields = QStringLiteral("KOD");
    state->LookupResultField = QStringLiteral("AD");
    list->AddField(state);
}

// REZKISI's guest fields on `ds`: the typed columns given, the reservation's name looked up
// from `res` (RESADI) and a calculated "MADI/SIRA" text (ETIKET).
inline void AddGuestFields(TDataSet* ds, TDataSet* res,
                           std::initializer_list<std::pair<const char*, DbFieldType>> fields) {
    for (const auto& [name, type] : fields) {
        TField* fl = CreateField(type, ds);
        fl->FieldName = QLatin1String(name);
        ds->AddField(fl);
    }
    TField* guest = CreateField(DbFieldType::WideString, ds);
    guest->FieldName = QStringLiteral("RESADI");
    guest->FieldKind = fkLookup;
    guest->KeyFields = QStringLiteral("KNO");
    guest->LookupDataSet = res;
    guest->LookupKeyFields = QStringLiteral("KNO");
    guest->LookupResultField = QStringLiteral("MADI1");
    ds->AddField(guest);
    TField* calc = CreateField(DbFieldType::WideString, ds);
    calc->FieldName = QStringLiteral("ETIKET");
    calc->FieldKind = fkCalculated;
    ds->AddField(calc);
    ds->OnCalcFields = [](TDataSet* d) {
        d->FieldByName("ETIKET")->setAsString(d->FieldByName("MADI")->AsString() + "/" +
                                              d->FieldByName("SIRA")->AsString());
    };
}

// The main window in tab mode: forms open as tabs of its form bar.
struct TabModeMainWindow {
    QMainWindow window;
    TabModeMainWindow() {
        window.setObjectName(QStringLiteral("FMain"));
        SetMainForm(&window);
        MdiTabs = true;
        window.resize(800, 600);
        window.show();
    }
    ~TabModeMainWindow() {
        MdiTabs = false;
        SetMainForm(nullptr);
    }
    // With `form` open as the bar's only tab: turning to the main window leaves no tab shown
    // as chosen, and a click on the tab brings the form back with its tab chosen. Closes it.
    void checkTabChosenOnlyWhileFormActive(QPointer<QWidget> form) {
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(form);
        QTabBar* bar = FormTabs();
        QVERIFY(bar);
        QCOMPARE(bar->count(), 1);
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        const QImage chosen = bar->grab().toImage();
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QVERIFY(bar->grab().toImage() != chosen);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTRY_VERIFY(form->isActiveWindow());
        QCOMPARE(bar->grab().toImage(), chosen);
        form->close();
        QTRY_VERIFY(!form);
        QCOMPARE(bar->count(), 0);
    }
};

// The reservations as a list form of its own: a date bar on the check-in date.
class TFRes : public TFStdDev {
    Q_OBJECT
public:
    TFRes() {
        setObjectName(QStringLiteral("FRes"));
        setWindowTitle(QStringLiteral("Rezervasyonlar"));
    }
    std::function<void(TFRes*)> onBuild;

protected:
    void buildComponents() override {
        TFStdDev::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
        PStdT->setWindowTitle(QStringLiteral("CITARIHI"));
        if (onBuild) onBuild(this);
    }
};

namespace listformtest {

using testsupport::TemplateDatabase;

using testsupport::RecordingUi;

// SQLite under the framework's connection, failing the next statements that read the
// reservations as a lost connection or as another error would.
class FlakyBackend : public SqliteBackend {
public:
    static inline int failures = 0;
    static inline DbErrorKind kind = DbErrorKind::Connection;
    static inline int opens = 0;
    void open(const QString& connectionString, int timeout) override {
        ++opens;
        static const QRegularExpression re(QStringLiteral("Data Source=([^;]+)"));
        SqliteBackend::open(re.match(connectionString).captured(1), timeout);
    }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override {
        maybeFail(sql);
        return SqliteBackend::run(sql, params, wantRows);
    }
    DbResult runRead(const QString& sql, const QVariantList& params) override {
        maybeFail(sql);
        return SqliteBackend::runRead(sql, params);
    }
    std::unique_ptr<DbStatement> prepare(const QString& sql) override {
        maybeFail(sql);
        return SqliteBackend::prepare(sql);
    }

private:
    static void maybeFail(const QString& sql) {
        if (failures <= 0 || !sql.contains(QLatin1String("FROM [RES]"))) return;
        --failures;
        if (kind == DbErrorKind::Connection)
            throw EDatabaseError(kind, QStringLiteral("08S01"), 0,
                                 QStringLiteral("Communication link failure"));
        throw EDatabaseError(kind, QStringLiteral("42S22"), 207, QStringLiteral("Invalid column name 'X'"));
    }
};

struct ListFormFixture {
    QTemporaryDir home;
    QString db;
    RecordingUi ui;
    FixedClock clock{QDateTime(QDate(2024, 5, 15), QTime(10, 0))};
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements; // every statement the main connection ran

    static constexpr const char* kRows = "DELETE FROM RES;"
                                         "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
                                         " (5001,'101','Ali Veli','R',101,'2024-05-01'),"
                                         " (5002,'102','Ayşe Kaya','G',102,'2024-05-15'),"
                                         " (5003,'103','Can Demir','R',103,'2024-06-02');";

    explicit ListFormFixture(bool flaky = false) {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        exec(QString::fromUtf8(kRows));
        SetUi(&ui);
        SetAppClock(&clock);
        RightsActive = false; // no user logs in to this program
        FlakyBackend::failures = 0;
        FlakyBackend::opens = 0;
        if (flaky)
            TMorvaneDB::SetBackendFactory([](const TMorvaneDB&) -> std::unique_ptr<DbBackend> {
                return std::make_unique<FlakyBackend>();
            });
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        auto will = fsdm->DB->WillExecute;
        fsdm->DB->WillExecute = [this, will](TMorvaneDB& c, const QString& sql) {
            statements << sql;
            if (will) will(c, sql);
        };
        RegisterFormsLibrary();
    }
    ~ListFormFixture() {
        testsupport::DeleteTopLevelWidgets([](QWidget* w) { return qobject_cast<TFStdDev*>(w); });
        fsdm.reset();
        TMorvaneDB::SetBackendFactory(nullptr);
        SetAppClock(nullptr);
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }

    void exec(const QString& sql) const { testsupport::ExecSqlite(db, sql); }
    QString scalar(const QString& sql) const { return testsupport::SqliteValue(db, sql).toString(); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }

    // A form made as the openers make it, shown on the offscreen screen.
    std::unique_ptr<TFRes> make(const std::function<void(TFRes*)>& build = {}, bool show = true) {
        auto f = std::make_unique<TFRes>();
        f->onBuild = build;
        f->create();
        if (show) {
            f->show();
            if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
        }
        return f;
    }
};

} // namespace listformtest
