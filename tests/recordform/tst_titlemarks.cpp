// A click on the title of a column the server cannot sort by (a looked-up one) leaves the sort
// marks of both standard forms where the rows' order is; a data column's click sorts and marks.
#include "RecordFormFixture.h"

#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"

#include <QDateEdit>
#include <QHeaderView>

using namespace recordformtest;

namespace {

void clickTitle(StdGridView* grid, const QString& fieldName) {
    QHeaderView* h = grid->header();
    const int section = grid->columnByFieldName(fieldName)->section();
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

QStringList marks(StdGridView* grid) {
    QStringList out;
    for (StdGridColumn* c : grid->sortedColumns())
        out << c->FieldName() + (c->SortOrder() == GridSortOrder::Descending ? " DESC" : "");
    return out;
}

// The reservations' data fields and the state's name looked up from DURUMLAR.
void withStateName(TDDSet* list, TDataSet* states) {
    for (const char* name : {"KNO", "DURUM", "ODANO", "MADI1"}) {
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

} // namespace

class tst_TitleMarks : public QObject {
    Q_OBJECT
private slots:
    void lookedUpTitleLeavesTheMarks_data() {
        QTest::addColumn<bool>("recordForm");
        QTest::newRow("list form") << false;
        QTest::newRow("record form") << true;
    }
    void lookedUpTitleLeavesTheMarks() {
        QFETCH(bool, recordForm);
        RecordFormFixture fx;
        fx.exec(QStringLiteral("CREATE TABLE DURUMLAR (KOD NVARCHAR(5), AD NVARCHAR(30));"
                               "INSERT INTO DURUMLAR VALUES ('R','Rezervasyon'),('G','Giriş');"));
        TDDSet states;
        states.setConnection(fx.fsdm->DB);
        states.eTableName = QStringLiteral("DURUMLAR");
        states.Open();
        std::unique_ptr<TFRes> list;
        std::unique_ptr<TFResAdo> record;
        StdGridView* grid = nullptr;
        if (recordForm) {
            record = fx.make([&](TFResAdo* r) { withStateName(r->tDBG, &states); });
            grid = record->DBG;
        } else {
            list = fx.listformtest::ListFormFixture::make([&](TFRes* r) {
                r->PStdT->setWindowTitle(QString());
                r->SDTP1->setProperty("Tag", 0);
                withStateName(r->tDBG, &states);
            });
            grid = list->DBG;
        }
        QVERIFY(grid->columnByFieldName("DURUMADI"));
        QCOMPARE(marks(grid), QStringList());
        clickTitle(grid, "DURUMADI");
        QCOMPARE(marks(grid), QStringList());
        clickTitle(grid, "MADI1");
        clickTitle(grid, "MADI1");
        QCOMPARE(marks(grid), QStringList{"MADI1 DESC"});
        clickTitle(grid, "DURUMADI");
        QCOMPARE(marks(grid), QStringList{"MADI1 DESC"});
    }
};

QTEST_MAIN(tst_TitleMarks)
#include "tst_titlemarks.moc"
