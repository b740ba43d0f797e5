// The list form's statements on SQL Server, recorded: a filter of every field kind with the
// operators the builder offers, and a sort on every column both ways. The list is the form's
// own over a recording server that answers the reservations with typed columns.
#include "ListFormFixture.h"

#include "Golden.h"
#include "GridFilterList.h"
#include "RecordingBackend.h"
#include "StdGridColumn.h"
#include "StdGridView.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QScopeGuard>

using namespace listformtest;

namespace {

// Builds the single-row answer the recording engine gives to any RES query: seven columns, one for
// each field kind the filters below exercise, so the form's column types come from this result.
DbResult reservations() {
    DbResult r;
    const std::pair<const char*, DbFieldType> columns[] = {
        {"KNO", DbFieldType::Integer},       {"ODANO", DbFieldType::WideString},
        {"MADI1", DbFieldType::WideString},  {"ODA", DbFieldType::Smallint},
        {"CITARIHI", DbFieldType::DateTime}, {"UCRET", DbFieldType::Float},
        {"ODENDI", DbFieldType::Boolean}};
    for (const auto& [name, type] : columns) {
        DbColumn c;
        c.name = QLatin1String(name);
        c.type = type;
        // Only the wide-string columns carry a size, 100; the others take 0.
        c.size = type == DbFieldType::WideString ? 100 : 0;
        r.columns << c;
    }
    // Cells form one flat list in column order, so these seven values fill the one row, matching
    // the columns above position by position.
    for (const QVariant& v :
         {QVariant(qlonglong(5001)), QVariant(QStringLiteral("101")), QVariant(QStringLiteral("Şahin Ilgaz")),
          QVariant(qlonglong(101)), QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), QVariant(1250.5),
          QVariant(true)})
        r.cells.push_back(v);
    return r;
}

// Wraps one criterion in a list. value2 stays empty unless the operator needs a second bound, as
// Between and NotBetween do below.
GridFilterList one(const char* field, GridFilterOperator op, const QVariant& value,
                   const QVariant& value2 = {}) {
    GridFilterList l;
    GridFilterCriterion c;
    c.FieldName = QLatin1String(field);
    c.Operator = op;
    c.Value = value;
    c.Value2 = value2;
    l.add(c);
    return l;
}

} // namespace

class tst_ListServer : public QObject {
    Q_OBJECT
private slots:
    void filtersAndSortsOfEveryFieldKind() {
        ListFormFixture fx;
        RecordingEngine engine;
        // Only statements reading FROM [RES] get the canned row; every other statement gets
        // nullopt and no answer from this responder.
        engine.responder = [](const QString&, const QString& sql) -> std::optional<RecordingEngine::Answer> {
            if (!sql.contains(QLatin1String("FROM [RES]"))) return std::nullopt;
            RecordingEngine::Answer a;
            a.result = reservations();
            return a;
        };
        InstallRecordingEngine(&engine);
        // The guard removes the engine even when a QVERIFY returns early, so no later slot talks
        // to this recorder.
        auto uninstall = qScopeGuard([] { InstallRecordingEngine(nullptr); });
        fx.fsdm->DB->setConnectionString(
            QStringLiteral("Provider=SQLOLEDB;Initial Catalog=GRAND;Data Source=127.0.0.1;Driver=FreeTDS"));
        // With this connection string and this flag, the form writes SQL Server text such as
        // bracketed names, and that text is what the golden file holds.
        IsSqlServer = true;
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
        });
        QVERIFY(f->tDBG->Active());
        QCOMPARE(f->tDBG->RecordCount(), 1);
        // Drops the statements of the opening, so the golden file holds only the filter and sort
        // statements made below.
        engine.log.clear();
        using Op = GridFilterOperator;
        const QDateTime may1(QDate(2024, 5, 1), QTime(0, 0)), may3(QDate(2024, 5, 3), QTime(0, 0));
        // Fourteen filters cover text, small integer, float, datetime and Boolean fields. The
        // float field is also given a comma-decimal text, and the datetime field a dotted text, so
        // both typed values and strings get recorded.
        const GridFilterList filters[] = {
            one("MADI1", Op::Equal, QStringLiteral("Şah")),
            one("MADI1", Op::NotLike, QStringLiteral("O'B")),
            one("MADI1", Op::Between, QStringLiteral("A"), QStringLiteral("Ç")),
            one("ODA", Op::GreaterEqual, qlonglong(101)),
            one("ODA", Op::NotEqual, qlonglong(102)),
            one("UCRET", Op::Less, QStringLiteral("1250,75")),
            one("UCRET", Op::NotBetween, 10.0, 20.5),
            one("CITARIHI", Op::Equal, may1),
            one("CITARIHI", Op::Like, may1),
            one("CITARIHI", Op::NotLike, may1),
            one("CITARIHI", Op::Between, may1, may3),
            one("CITARIHI", Op::Like, QStringLiteral("01.05.2024")),
            one("ODENDI", Op::Equal, true),
            one("ODENDI", Op::NotEqual, false),
        };
        // Each setFilter replaces the one before, so the statement of each list is recorded on its
        // own.
        for (const GridFilterList& filter : filters)
            f->DBG->setFilter(filter);
        // Cleared first, so no sort statement carries a filter.
        f->DBG->clearFilter();
        QHeaderView* h = f->DBG->header();
        for (const char* field : {"KNO", "ODANO", "MADI1", "ODA", "CITARIHI", "UCRET", "ODENDI"}) {
            StdGridColumn* c = f->DBG->columnByFieldName(QLatin1String(field));
            QVERIFY2(c, field);
            // Scrolling the column into view and moving the header offset to it puts the section
            // on screen, so the computed click point lands on this column's title.
            f->DBG->scrollTo(f->DBG->model()->index(0, c->section()));
            h->setOffsetToSectionPosition(h->visualIndex(c->section()));
            // Two clicks on the same title record one sort in each direction.
            for (int i = 0; i < 2; ++i) {
                const QPoint title(h->sectionViewportPosition(c->section()) +
                                       h->sectionSize(c->section()) / 2,
                                   h->height() / 2);
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
            }
        }
        // Only statements naming [RES] are compared, in the order they were issued; the golden
        // path is built from OSTREL_SOURCE_DIR.
        QStringList lines;
        for (const QString& s : std::as_const(engine.log))
            if (s.contains(QLatin1String("[RES]"))) lines << s;
        testsupport::CompareGolden(lines, qEnvironmentVariable("OSTREL_SOURCE_DIR") +
                                              "/tests/listform/golden/server_statements.txt");
    }
};

QTEST_MAIN(tst_ListServer)
#include "tst_listserver.moc"
