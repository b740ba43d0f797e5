/*
 * Tests DataSetModel as the bridge between a TDDSet and a QTableView. The dataset runs over a
 * fixture table, and a TDataSource links the two. For each case, init builds a fresh fixture,
 * dataset, source, model and shown view, and cleanup destroys them again. The cases check that
 * rows, columns, headers and cell text follow the dataset's open, close and filter. They also
 * check that edits made through the view's delegate or through setData are posted to the table,
 * that dataset changes reach the view as model signals, and that read-only settings remove the
 * editable flag.
 */
#include "DataSetFixture.h"
#include "DataSetModel.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

namespace {
// The third row has a NULL TUTAR, so the empty display of a null cell can be checked.
const char* kKart = "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(30), TUTAR FLOAT);"
                    "INSERT INTO KART VALUES (1, 'Ali', 10.5), (2, 'Ayşe', 1234.5), (3, 'Can', NULL);";
}

class TestDataSetModel : public QObject {
    Q_OBJECT
    std::unique_ptr<DataSetFixture> fx;
    std::unique_ptr<TDDSet> ds;
    std::unique_ptr<TDataSource> src;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QTableView> view;

private slots:
    // Every case formats numbers with the same workstation settings. The expected strings assume a
    // comma as decimal separator and a dot as grouping separator.
    void initTestCase() { Workstation() = WorkstationFormat(); }
    void init() {
        fx = std::make_unique<DataSetFixture>(kKart);
        ds = std::make_unique<TDDSet>();
        ds->setConnection(fx->db.get());
        ds->eTableName = "KART";
        ds->eOrder = "KARTID";
        ds->eNotSetNumFZero = true;
        src = std::make_unique<TDataSource>();
        src->setDataSet(ds.get());
        model = std::make_unique<DataSetModel>(src.get());
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->resize(500, 300);
        view->show();
        // The view must be exposed before editThroughTheView can open a delegate editor in it.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // Each object refers to the one reset after it, so it is destroyed before what it points at.
    void cleanup() {
        view.reset();
        model.reset();
        src.reset();
        ds.reset();
        fx.reset();
    }

    void viewShowsDataSet() {
        QCOMPARE(model->rowCount(), 0); // closed
        ds->Open();
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(view->model()->columnCount(), 3);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("AD"));
        QCOMPARE(model->index(1, 1).data().toString(), QString("Ayşe"));
        // The stored 10.5 is shown with the workstation's comma.
        QCOMPARE(model->index(0, 2).data().toString(), QString("10,5"));
        // A NULL cell shows as empty text.
        QCOMPARE(model->index(2, 2).data().toString(), QString());
        ds->FieldByName("TUTAR")->DisplayFormat = "#,##0.00";
        // A DisplayFormat set on the open field takes effect at once: 1234.5 shows as "1.234,50".
        // EditRole keeps the plain "1234,5", so an editor does not start from grouped text.
        QCOMPARE(model->index(1, 2).data().toString(), QString("1.234,50"));
        QCOMPARE(model->index(1, 2).data(Qt::EditRole).toString(), QString("1234,5"));
        ds->FieldByName("KARTID")->Visible = false;
        ds->Close();
        ds->Open();
        // The Visible=false on the old field is lost, because the reopen creates new default
        // fields.
        QCOMPARE(model->columnCount(), 3); // default fields are new at every open
        ds->setFilter("AD = 'A*'");
        ds->setFiltered(true);
        // The trailing star matches Ali and Ayşe, so two rows remain.
        QCOMPARE(view->model()->rowCount(), 2);
        ds->Close();
        QCOMPARE(view->model()->rowCount(), 0);
    }

    void editThroughTheView() {
        ds->Open();
        QModelIndex cell = model->index(1, 1);
        QVERIFY(model->flags(cell) & Qt::ItemIsEditable);
        view->setCurrentIndex(cell);
        view->edit(cell);
        // view->edit opened the delegate's QLineEdit inside the view, so findChild reaches it.
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Deniz Nur");
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from a queued call.
        QTRY_COMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=2"), QString("Deniz Nur"));
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(model->index(1, 1).data().toString(), QString("Deniz Nur"));

        // A number typed in the workstation's form.
        QVERIFY(model->setData(model->index(2, 2), "7,25"));
        // "7,25" is read with the workstation's decimal comma and stored as 7.25.
        QCOMPARE(fx->scalar("SELECT TUTAR FROM KART WHERE KARTID=3"), QString("7.25"));

        // Text that is no number changes nothing and leaves the dataset browsing.
        QVERIFY(!model->setData(model->index(0, 2), "yedi"));
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(fx->scalar("SELECT TUTAR FROM KART WHERE KARTID=1"), QString("10.5"));
    }

    void dataSetChangesReachTheView() {
        ds->Open();
        int changed = 0;
        connect(model.get(), &QAbstractItemModel::dataChanged, this, [&] { ++changed; });
        ds->Last();
        ds->Edit();
        ds->FieldByName("AD")->setValue("Cem");
        QVERIFY(changed > 0);
        // The model shows the unposted edit buffer, not the stored value.
        QCOMPARE(model->index(2, 1).data().toString(), QString("Cem")); // the edit buffer shows
        ds->Post();
        ds->Append();
        ds->FieldByName("AD")->setValue("Ece");
        ds->Post();
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(model->index(3, 1).data().toString(), QString("Ece"));
        // With the controls off the view hears nothing until they are on again.
        int resets = 0;
        connect(model.get(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        ds->DisableControls();
        ds->First();
        ds->Delete();
        QCOMPARE(resets, 0);
        ds->EnableControls();
        // EnableControls sends the changes held back as a single reset.
        QCOMPARE(resets, 1);
        QCOMPARE(view->model()->rowCount(), 3);
    }

    void readOnlyCellsAreNotEditable() {
        ds->Open();
        src->AutoEdit = false;
        // With AutoEdit off, no cell is editable even though the dataset itself could be modified.
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(model->index(0, 1), "x"));
        src->AutoEdit = true;
        ds->Close();
        // The read-only flag is set while the dataset is closed and holds for the next open.
        ds->setReadOnly(true);
        ds->Open();
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
        QCOMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali"));
    }
};

QTEST_MAIN(TestDataSetModel)
#include "tst_DataSetModel.moc"
