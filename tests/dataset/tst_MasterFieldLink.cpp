/*
 * Checks that a detail TDDSet bound to a master through a TDataSource shows only the rows whose
 * link fields equal the master's current record. It filters again locally as the master moves,
 * without running statements. The fixture loads RES as the master table and REZKISI as the detail
 * table. names() reads back which detail rows are visible at any moment. The tests also cover a
 * closed master, a two-field link, an empty link, sort and filter kept under the link, and index
 * fields that cannot match, which stop Open.
 */
#include "DataSetFixture.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "WorkstationFormat.h"

namespace {
// REZKISI row 4 belongs to 5002 but carries room '999', so only the two-field link drops it. Row 5
// points at 9999, which has no master, so it shows only when the link is removed. Master 5003 has
// no detail rows at all.
const char* kRes = "CREATE TABLE RES (KNO INTEGER PRIMARY KEY, ODANO VARCHAR(10), MADI1 VARCHAR(50));"
                   "CREATE TABLE REZKISI (REZKISIID INTEGER PRIMARY KEY, KNO INTEGER, SIRA SMALLINT,"
                   " MADI VARCHAR(50), ODANO VARCHAR(10));"
                   "INSERT INTO RES VALUES (5001, '101', 'Ali Veli');"
                   "INSERT INTO RES VALUES (5002, '102', 'Ayşe Kaya');"
                   "INSERT INTO RES VALUES (5003, '103', 'Can Demir');"
                   "INSERT INTO REZKISI VALUES (1, 5001, 1, 'Ali Veli', '101');"
                   "INSERT INTO REZKISI VALUES (2, 5001, 2, 'Zeynep Veli', '101');"
                   "INSERT INTO REZKISI VALUES (3, 5002, 1, 'Ayşe Kaya', '102');"
                   "INSERT INTO REZKISI VALUES (4, 5002, 2, 'Eski Oda', '999');"
                   "INSERT INTO REZKISI VALUES (5, 9999, 1, 'Sahipsiz', '101');";

// Walks the detail from First to Eof, so it leaves the detail's cursor at the end. It returns an
// empty list when no rows are visible.
QStringList names(TDataSet& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName("MADI")->AsString();
    return out;
}
} // namespace

// The master link by fields: the detail's rows follow the master's current record without a
// query of their own per master row.
class TestMasterFieldLink : public QObject {
    Q_OBJECT
private slots:
    // Resets the shared workstation format to its defaults before any test runs.
    void initTestCase() { Workstation() = WorkstationFormat(); }

    void detailFollowsMasterRecord() {
        DataSetFixture fx(kRes);
        TDDSet master, detail;
        master.setConnection(fx.db.get());
        master.setCommandText("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
        TDataSource src;
        src.setDataSet(&master);
        detail.setConnection(fx.db.get());
        detail.setCommandText("SELECT KNO, SIRA, MADI, ODANO FROM REZKISI ORDER BY REZKISIID");
        // Master fields name the master's columns, and index field names name the detail's
        // columns. They are paired by position.
        detail.setMasterFields("KNO");
        detail.setIndexFieldNames("KNO");
        detail.setDataSource(&src);

        // Closed master: no rows.
        detail.Open();
        // Opening the detail while its master is closed succeeds, but no rows are visible.
        QCOMPARE(detail.RecordCount(), 0);
        QVERIFY(detail.Eof());

        master.Open();
        QCOMPARE(names(detail), (QStringList{"Ali Veli", "Zeynep Veli"}));
        // The statement count is taken after the first rows have been fetched, so the master moves
        // below are compared against it.
        const qint64 queries = fx.db->StatementCount();
        master.Next();
        QCOMPARE(names(detail), (QStringList{"Ayşe Kaya", "Eski Oda"}));
        master.Next();
        // The master is now on 5003, which has no REZKISI rows.
        QCOMPARE(detail.RecordCount(), 0);
        master.First();
        QCOMPARE(names(detail), (QStringList{"Ali Veli", "Zeynep Veli"}));
        // Following the master ran nothing on the connection.
        QCOMPARE(fx.db->StatementCount(), queries);

        // Two fields, matched in order; a row with the other room drops out.
        detail.setMasterFields("KNO;ODANO");
        // Both lists must change together, because they are matched in order: KNO to KNO, ODANO to
        // ODANO.
        detail.setIndexFieldNames("KNO;ODANO");
        // The master moves from 5001 to 5002. Rows 3 ('102') and 4 ('999') share that KNO, and
        // only row 3 matches the master's ODANO '102'.
        master.Next();
        QCOMPARE(names(detail), (QStringList{"Ayşe Kaya"}));

        // Without master fields the dataset shows every row again.
        detail.setMasterFields("");
        // Five is every REZKISI row, including the orphan with KNO 9999.
        QCOMPARE(detail.RecordCount(), 5);

        master.Close();
        detail.setMasterFields("KNO");
        // Relinking while the master is closed shows no rows, the same as opening against a closed
        // master.
        QCOMPARE(detail.RecordCount(), 0);
    }

    void linkedRowsKeepFilterAndSort() {
        DataSetFixture fx(kRes);
        TDDSet master, detail;
        master.setConnection(fx.db.get());
        master.setCommandText("SELECT KNO FROM RES ORDER BY KNO");
        master.Open();
        TDataSource src;
        src.setDataSet(&master);
        detail.setConnection(fx.db.get());
        detail.setCommandText("SELECT KNO, SIRA, MADI FROM REZKISI");
        detail.setDataSource(&src);
        detail.setMasterFields("KNO");
        detail.setIndexFieldNames("KNO");
        // Within 5001, SIRA 2 sorts before SIRA 1, so the descending order reverses the id order.
        detail.setSort("SIRA DESC");
        detail.Open();
        QCOMPARE(names(detail), (QStringList{"Zeynep Veli", "Ali Veli"}));
        detail.setFilter("SIRA = 1");
        detail.setFiltered(true);
        QCOMPARE(names(detail), (QStringList{"Ali Veli"}));
        // The filter and the sort both stay in force after the master moves to 5002.
        master.Next();
        QCOMPARE(names(detail), (QStringList{"Ayşe Kaya"}));
    }

    void unknownDetailFieldRefusesOpen() {
        DataSetFixture fx(kRes);
        TDDSet master, detail;
        master.setConnection(fx.db.get());
        master.setCommandText("SELECT KNO FROM RES");
        master.Open();
        TDataSource src;
        src.setDataSet(&master);
        detail.setConnection(fx.db.get());
        detail.setCommandText("SELECT KNO, MADI FROM REZKISI");
        detail.setDataSource(&src);
        detail.setMasterFields("KNO");
        // YOK is not a column of the detail's select, so Open throws and the dataset stays
        // inactive.
        detail.setIndexFieldNames("YOK");
        QVERIFY_THROWS_EXCEPTION(std::exception, detail.Open());
        QVERIFY(!detail.Active());
        // Two index fields against one master field is a count mismatch, and it is refused the
        // same way.
        detail.setIndexFieldNames("KNO;MADI");
        QVERIFY_THROWS_EXCEPTION(std::exception, detail.Open());
        QVERIFY(!detail.Active());
    }
};

QTEST_MAIN(TestMasterFieldLink)
#include "tst_MasterFieldLink.moc"
