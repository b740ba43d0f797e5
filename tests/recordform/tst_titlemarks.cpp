// A click on the title of a column the server cannot sort by (a looked-up one) leaves the sort
// marks of both standard forms where the rows' order is; a data column's click sorts and marks.
#include "RecordFormFixture.h"

#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"

#include <QDateEdit>
#include <QHeaderView>

using namespace recordformtest;

class tst_TitleMarks : public QObject {
    Q_OBJECT
private slots:
    // Each data row runs the same checks on one of the two forms: false for the list form, true
    // for the record form.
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
            // states is declared before list and record, so it is destroyed after either form that
            // uses it.
            record = fx.make([&](TFResAdo* r) { AddStateNameFields(r->tDBG, &states); });
            grid = record->DBG;
        } else {
            // The base fixture's make is named explicitly to build the list form (TFRes) instead
            // of the record form.
            list = fx.listformtest::ListFormFixture::make([&](TFRes* r) {
                r->PStdT->setWindowTitle(QString());
                r->SDTP1->setProperty("Tag", 0);
                AddStateNameFields(r->tDBG, &states);
            });
            grid = list->DBG;
        }
        QVERIFY(grid->columnByFieldName("DURUMADI"));
        QCOMPARE(SortMarks(grid), QStringList());
        ClickColumnTitle(grid, "DURUMADI");
        QCOMPARE(SortMarks(grid), QStringList());
        // Two clicks on a data column: the first sorts ascending, the second flips it, leaving the
        // single mark "MADI1 DESC".
        ClickColumnTitle(grid, "MADI1");
        ClickColumnTitle(grid, "MADI1");
        QCOMPARE(SortMarks(grid), QStringList{"MADI1 DESC"});
        // After a real sort, clicking the looked-up title must keep the existing mark rather than
        // clear it.
        ClickColumnTitle(grid, "DURUMADI");
        QCOMPARE(SortMarks(grid), QStringList{"MADI1 DESC"});
    }
};

QTEST_MAIN(tst_TitleMarks)
#include "tst_titlemarks.moc"
