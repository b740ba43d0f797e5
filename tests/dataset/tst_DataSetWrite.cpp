/*
 * Tests the write paths of TDDSet against fixture tables. Covered are edit, insert and delete
 * round trips on both fixture backends, optimistic checks against other writers, reuse of prepared
 * statements, master-detail parameters, Locate, Lookup and bookmarks, cached batch updates,
 * transactions around a delete handler, filter expressions, read-only modes, event order, and
 * persistent and calculated fields. Most cases open KART through openKart. Each then compares what
 * the dataset shows with what fx.scalar or fx.count reads back from the table.
 */
#include "DataSetFixture.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "WorkstationFormat.h"

namespace {
// Rows 1 and 2 share SUBEID 1. Row 3 alone has SUBEID 2 and NULL TUTAR and TARIH, which gives the
// null, filter and two-key cases a distinct row.
const char* kKart =
    "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(30), ADET INTEGER, TUTAR FLOAT,"
    " TARIH DATETIME, SUBEID INTEGER);"
    "INSERT INTO KART VALUES (1, 'Ali', 1, 10.5, '2026-01-05 10:00:00', 1);"
    "INSERT INTO KART VALUES (2, 'Ayşe', 2, 20, '2026-01-06 11:00:00', 1);"
    "INSERT INTO KART VALUES (3, 'Can', 3, NULL, NULL, 2);";

// A dataset over KART with the framework's own behaviours switched off, so the cases see the
// base dataset's writes only.
std::unique_ptr<TDDSet> openKart(TMorvaneDB* db, const QString& order = "KARTID") {
    auto ds = std::make_unique<TDDSet>();
    ds->setConnection(db);
    ds->eTableName = "KART";
    ds->eOrder = order;
    ds->eNotSetNumFZero = true;
    // The dataset is returned open, positioned on its first record.
    ds->Open();
    return ds;
}
} // namespace

class TestDataSetWrite : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Workstation() = WorkstationFormat(); }

    // Runs roundTrips once with the default fixture backend and once with the ODBC one.
    void roundTrips_data() {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("sqlite") << false;
        QTest::newRow("odbc") << true;
    }
    void roundTrips() {
        QFETCH(bool, odbc);
        DataSetFixture fx(kKart, odbc);
        auto ds = openKart(fx.db.get());

        // Edit and post: the row in the file changes, nothing else does.
        QVERIFY(ds->Locate("KARTID", 2));
        ds->Edit();
        QCOMPARE(ds->State(), dsEdit);
        ds->FieldByName("AD")->setAsString("Ayşe Nur");
        // "21,25" is read with the workstation's decimal comma and stored as 21.25.
        ds->FieldByName("TUTAR")->setAsString("21,25");
        // During the edit, OldValue still holds the value read from the table.
        QCOMPARE(ds->FieldByName("AD")->OldValue().toString(), QString("Ayşe"));
        ds->Post();
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=2"), QString("Ayşe Nur"));
        QCOMPARE(fx.scalar("SELECT TUTAR FROM KART WHERE KARTID=2"), QString("21.25"));
        // Row 1 is untouched, so the update was limited to KARTID 2.
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali"));

        // Cancelled edit: the field shows the stored value again, the file is untouched.
        ds->Edit();
        ds->FieldByName("AD")->setValue("Yanlış");
        ds->Cancel();
        // Cancel restores the record buffer to the last posted value.
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ayşe Nur"));
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=2"), QString("Ayşe Nur"));

        // Insert: the identity comes back into the key field.
        ds->Append();
        QCOMPARE(ds->State(), dsInsert);
        ds->FieldByName("AD")->setValue("Deniz");
        ds->FieldByName("ADET")->setAsInteger(7);
        ds->FieldByName("TARIH")->setAsDateTime(QDateTime(QDate(2026, 2, 1), QTime(8, 15)));
        ds->Post();
        QCOMPARE(ds->RecordCount(), 4);
        // The key field gets the identity the table assigned: 4, one past the highest existing key
        // 3.
        QCOMPARE(ds->FieldByName("KARTID")->AsInteger(), 4);
        // datetime() normalises TARIH, so both the date and the time of the posted value are
        // checked.
        QCOMPARE(fx.scalar("SELECT AD || '/' || ADET || '/' || datetime(TARIH) FROM KART WHERE KARTID=4"),
                 QString("Deniz/7/2026-02-01 08:15:00"));

        // Cancelled insert: nothing written, cursor back where it was.
        ds->First();
        // Inserting at the first record and then cancelling must leave the cursor on Ali.
        ds->Insert();
        ds->FieldByName("AD")->setValue("Hayalet");
        ds->Cancel();
        QCOMPARE(ds->RecordCount(), 4);
        QCOMPARE(fx.count("KART"), 4);
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ali"));

        // Delete.
        QVERIFY(ds->Locate("AD", "Can"));
        ds->Delete();
        QCOMPARE(ds->RecordCount(), 3);
        QCOMPARE(fx.count("KART"), 3);
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM KART WHERE KARTID=3"), QString("0"));

        // What the dataset shows is what a fresh open reads.
        auto again = openKart(fx.db.get());
        QCOMPARE(again->RecordCount(), 3);
        QVERIFY(again->Locate("KARTID", 4));
        QCOMPARE(again->FieldByName("AD")->AsString(), QString("Deniz"));
    }

    void concurrentChangeMakesRowUnfindable() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        // Another user changes the column we are about to change.
        fx.exec("UPDATE KART SET AD='Başkası' WHERE KARTID=1");
        ds->Edit();
        ds->FieldByName("AD")->setValue("Benim");
        try {
            // AD changed in the table after it was read, so the post must find no row. The next
            // block shows that a change to ADET alone does not block, so the check covers the
            // column being changed.
            ds->Post();
            QFAIL("post succeeded over another user's change");
        } catch (const EUserError& e) {
            QVERIFY2(e.message().contains("row cannot be located"), qPrintable(e.message()));
        }
        // The failed post leaves the dataset in edit, keeping the user's value.
        QCOMPARE(ds->State(), dsEdit); // the user's edit is kept
        ds->Cancel();
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Başkası"));

        // A change to another column does not stand in the way.
        fx.exec("UPDATE KART SET ADET=99 WHERE KARTID=2");
        ds->Next();
        ds->Edit();
        ds->FieldByName("AD")->setValue("Yeni");
        ds->Post();
        // "Yeni99" shows the other writer's ADET kept alongside this dataset's AD.
        QCOMPARE(fx.scalar("SELECT AD || ADET FROM KART WHERE KARTID=2"), QString("Yeni99"));

        // A row deleted meanwhile can be neither changed nor deleted.
        fx.exec("DELETE FROM KART WHERE KARTID=3");
        ds->Last();
        // Deleting a row already gone from the table throws, and the dataset keeps its three
        // records.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Delete());
        QCOMPARE(ds->RecordCount(), 3);
    }

    // Writes of one shape share a prepared statement; every one must carry its own values,
    // also across a reconnect of the connection.
    void repeatedWritesKeepTheirValues() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        // Three appends of the same shape run in a row; each must write its own name.
        for (const char* name : {"Ece", "Filiz", "Gül"}) {
            ds->Append();
            ds->FieldByName("AD")->setValue(name);
            ds->Post();
        }
        // The connection is closed under the dataset; the next post must still write "Hale" under
        // key 7.
        fx.db->Close();
        ds->Append();
        ds->FieldByName("AD")->setValue("Hale");
        ds->Post();
        QCOMPARE(fx.scalar("SELECT group_concat(KARTID || AD, ',') FROM KART WHERE KARTID > 3"),
                 QString("4Ece,5Filiz,6Gül,7Hale"));
        ds->First();
        // Three edits of the same shape on consecutive rows must each write their own value.
        for (const char* name : {"Bir", "İki", "Üç"}) {
            ds->Edit();
            ds->FieldByName("AD")->setValue(name);
            ds->Post();
            ds->Next();
        }
        QCOMPARE(fx.scalar("SELECT group_concat(AD, ',') FROM (SELECT AD FROM KART ORDER BY KARTID LIMIT 3)"),
                 QString("Bir,İki,Üç"));
    }

    void unchangedEditWritesNothing() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        // StatementCount is compared before and after both posts, so it must not grow.
        qint64 before = fx.db->StatementCount();
        ds->Edit();
        // Neither this post of an identical value nor the following post without any change may
        // issue a statement.
        ds->FieldByName("AD")->setValue("Ali"); // same value
        ds->Post();
        ds->Edit();
        ds->Post();
        QCOMPARE(fx.db->StatementCount(), before);
    }

    void masterDetail() {
        DataSetFixture fx("CREATE TABLE RES (RESID INTEGER PRIMARY KEY, AD VARCHAR(20));"
                          "CREATE TABLE REZKISI (KISIID INTEGER PRIMARY KEY, RESID INTEGER, ADI VARCHAR(20));"
                          "INSERT INTO RES VALUES (1,'A'),(2,'B'),(3,'C');"
                          "INSERT INTO REZKISI (RESID, ADI) VALUES (1,'a1'),(1,'a2'),(2,'b1');");
        TDDSet master;
        master.setConnection(fx.db.get());
        master.eTableName = "RES";
        master.eOrder = "RESID";
        TDataSource src;
        src.setDataSet(&master);
        TDDSet detail;
        detail.setConnection(fx.db.get());
        detail.eNotClrCT = true;
        // :RESID is filled from the master's RESID through the data source set on the next line.
        detail.setCommandText("SELECT * FROM REZKISI WHERE RESID = :RESID ORDER BY ADI");
        detail.setDataSource(&src);
        master.Open();
        detail.Open();
        // Master RESID 1 has a1 and a2; ORDER BY ADI puts a1 first.
        QCOMPARE(detail.RecordCount(), 2);
        QCOMPARE(detail.FieldByName("ADI")->AsString(), QString("a1"));
        master.Next();
        QCOMPARE(detail.RecordCount(), 1);
        QCOMPARE(detail.FieldByName("ADI")->AsString(), QString("b1"));
        master.Next();
        // RESID 3 has no children.
        QVERIFY(detail.IsEmpty());
        // While the master's controls are off, the detail waits.
        master.DisableControls();
        master.First();
        // The master moved back to RESID 1, but the detail still shows the empty result for RESID
        // 3.
        QVERIFY(detail.IsEmpty());
        master.EnableControls();
        // Enabling controls refreshes the detail once, giving RESID 1's two rows.
        QCOMPARE(detail.RecordCount(), 2);
        // Parameter binding must not rewrite the stored command text.
        QVERIFY(!detail.CommandText().contains(u'?')); // the text keeps its markers
    }

    void locate_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QVariant>("values");
        QTest::addColumn<int>("options");
        // recNo is the record the cursor should land on, with 0 meaning no match.
        QTest::addColumn<int>("recNo"); // 0: not found
        QTest::newRow("integer") << "KARTID" << QVariant(3) << 0 << 3;
        QTest::newRow("integer as text") << "KARTID" << QVariant("2") << 0 << 2;
        QTest::newRow("text exact") << "AD" << QVariant("Ayşe") << 0 << 2;
        // Without options, text comparison is exact and case-sensitive.
        QTest::newRow("text case differs") << "AD" << QVariant("ali") << 0 << 0;
        QTest::newRow("case-insensitive") << "AD" << QVariant("ali") << int(loCaseInsensitive) << 1;
        QTest::newRow("partial") << "AD" << QVariant("Ay") << int(loPartialKey) << 2;
        QTest::newRow("partial not without option") << "AD" << QVariant("Ay") << 0 << 0;
        // The keys are separated by a semicolon, and the values are a list in the same order.
        // SUBEID 1 with ADET 2 matches only Ayşe.
        QTest::newRow("two keys") << "SUBEID;ADET" << QVariant(QVariantList{1, 2}) << 0 << 2;
        QTest::newRow("two keys no match") << "SUBEID;ADET" << QVariant(QVariantList{2, 2}) << 0 << 0;
        // A null QVariant matches the NULL TUTAR of row 3.
        QTest::newRow("null") << "TUTAR" << QVariant() << 0 << 3;
        QTest::newRow("float") << "TUTAR" << QVariant(20.0) << 0 << 2;
        QTest::newRow("date-time") << "TARIH" << QVariant(QDateTime(QDate(2026, 1, 6), QTime(11, 0))) << 0
                                   << 2;
    }
    void locate() {
        QFETCH(QString, keys);
        QFETCH(QVariant, values);
        QFETCH(int, options);
        QFETCH(int, recNo);
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        int scrolls = 0;
        ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
        ds->Last();
        // The counter is reset so the scroll caused by Last is not counted.
        scrolls = 0;
        QCOMPARE(ds->Locate(keys, values, options), recNo != 0);
        QCOMPARE(ds->RecNo(), recNo ? recNo : 3); // a miss leaves the cursor alone
        // A scroll is counted only when the cursor actually moves. "integer" finds record 3, where
        // Last already left the cursor, so it expects 0; "text exact" moves to 2, so it expects 1.
        QCOMPARE(scrolls, recNo && recNo != 3 ? 1 : 0);
    }

    void lookupAndBookmarks() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        // The arguments are the key field, the key value and the field to return.
        QCOMPARE(ds->Lookup("KARTID", 2, "AD").toString(), QString("Ayşe"));
        // A missing key yields a null QVariant.
        QVERIFY(ds->Lookup("KARTID", 9, "AD").isNull());
        QCOMPARE(ds->RecNo(), 1); // Lookup does not move
        ds->Next();
        TBookmark b = ds->GetBookmark();
        ds->Last();
        ds->GotoBookmark(b);
        QCOMPARE(ds->FieldByName("KARTID")->AsInteger(), 2);
        // A bookmark survives an insert before it and a new sort order.
        ds->First();
        // The new row is inserted before the bookmarked row, shifting its position.
        ds->Insert();
        ds->FieldByName("AD")->setValue("Zeki");
        ds->Post();
        ds->setSort("AD DESC");
        // Zeki sorts first under AD DESC.
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Zeki"));
        QVERIFY(ds->BookmarkValid(b));
        ds->GotoBookmark(b);
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ayşe"));
        ds->setFilter("SUBEID = 2");
        ds->setFiltered(true);
        // Ayşe has SUBEID 1, so the filter hides the bookmarked row and the bookmark becomes
        // invalid.
        QVERIFY(!ds->BookmarkValid(b));
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->GotoBookmark(b));
    }

    void cachedUpdates() {
        DataSetFixture fx(kKart);
        auto ds = std::make_unique<TDDSet>();
        ds->setConnection(fx.db.get());
        ds->eTableName = "KART";
        ds->eOrder = "KARTID";
        // With this lock type, posts stay in the dataset until UpdateBatch.
        ds->setLockType(ltBatchOptimistic);
        ds->Open();
        ds->Edit();
        ds->FieldByName("AD")->setValue("Ali Rıza");
        ds->Post();
        QCOMPARE(ds->UpdateStatus(), usModified);
        ds->Next();
        ds->Delete();
        ds->Append();
        ds->FieldByName("AD")->setValue("Ece");
        ds->Post();
        QCOMPARE(ds->UpdateStatus(), usInserted);
        // Three changes are pending: the modified row 1, the deleted row 2 and the appended Ece.
        QCOMPARE(ds->PendingUpdateCount(), 3);
        // Nothing reached the file yet.
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali"));
        QCOMPARE(fx.count("KART"), 3);

        // CancelBatch discards every pending change, bringing back Ali and the deleted Ayşe.
        ds->CancelBatch();
        QCOMPARE(ds->PendingUpdateCount(), 0);
        QCOMPARE(ds->RecordCount(), 3);
        ds->First();
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ali"));
        ds->Next();
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ayşe"));

        ds->First();
        ds->Edit();
        ds->FieldByName("AD")->setValue("Ali Rıza");
        ds->Post();
        ds->Next();
        ds->Delete();
        ds->Append();
        ds->FieldByName("AD")->setValue("Ece");
        ds->Post();
        // UpdateBatch writes the modify, the delete and the insert together.
        ds->UpdateBatch();
        QCOMPARE(ds->PendingUpdateCount(), 0);
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali Rıza"));
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM KART WHERE KARTID=2"), QString("0"));
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=4"), QString("Ece"));
        // The appended row receives its identity 4 back after the batch.
        QCOMPARE(ds->FieldByName("KARTID")->AsInteger(), 4);
    }

    void failedBatchChangesNothing() {
        DataSetFixture fx(kKart);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "KART";
        ds.eOrder = "KARTID";
        ds.setLockType(ltBatchOptimistic);
        ds.Open();
        ds.Append();
        ds.FieldByName("AD")->setValue("Önce");
        ds.Post();
        ds.Last();
        // After the append, Last is the new row, and Prior steps back to KARTID 3.
        ds.Prior(); // KARTID 3
        ds.Edit();
        ds.FieldByName("AD")->setValue("Sonra");
        ds.Post();
        fx.exec("UPDATE KART SET AD='Başka' WHERE KARTID=3");
        // Row 3 changed in the table since it was read, so applying the batch throws.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.UpdateBatch());
        // The count of 3 means the pending insert was not kept: the batch is applied all or
        // nothing.
        QCOMPARE(fx.count("KART"), 3); // the insert was rolled back with the rest
        // Both changes stay pending, so the batch can be retried or cancelled.
        QCOMPARE(ds.PendingUpdateCount(), 2);
    }

    // A before-delete handler that deletes dependent rows in a transaction of its own: the
    // dataset's delete commits it with the row or rolls it back, whatever fails.
    void deleteEndsTheHandlersTransaction_data() {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("failing"); // "", "handler" or "row"
        for (bool odbc : {false, true}) {
            const char* d = odbc ? "odbc, " : "sqlite, ";
            QTest::addRow("%sboth deleted", d) << odbc << "";
            QTest::addRow("%shandler fails", d) << odbc << "handler";
            QTest::addRow("%srow delete fails", d) << odbc << "row";
        }
    }
    void deleteEndsTheHandlersTransaction() {
        QFETCH(bool, odbc);
        QFETCH(QString, failing);
        DataSetFixture fx(kKart, odbc);
        fx.exec("CREATE TABLE KARTD (KARTID INTEGER, AD VARCHAR(10));"
                "INSERT INTO KARTD VALUES (1,'a'),(1,'b'),(2,'c');");
        if (failing == "row")
            fx.exec("CREATE TRIGGER KEEP BEFORE DELETE ON KART BEGIN SELECT RAISE(ABORT,'locked'); END");
        auto ds = openKart(fx.db.get());
        TMorvaneDB* db = fx.db.get();
        ds->BeforeDelete = [&](TDataSet* d) {
            // The handler opens a transaction only if none is open, then deletes the dependent
            // KARTD rows inside it.
            if (!db->InTransaction()) db->BeginTrans(true);
            db->Execute("DELETE FROM KARTD WHERE KARTID=?", {d->FieldByName("KARTID")->Value()});
            if (failing == "handler") throw EUserError("stop");
        };
        bool afterDelete = false;
        // Records whether the transaction had already ended when AfterDelete ran.
        ds->AfterDelete = [&](TDataSet*) { afterDelete = !db->InTransaction(); };
        bool raised = false;
        try {
            // The cursor is on KARTID 1, which owns two KARTD rows.
            ds->Delete();
        } catch (const std::exception&) {
            raised = true;
        }
        QCOMPARE(raised, !failing.isEmpty());
        QVERIFY(!db->InTransaction());
        QCOMPARE(afterDelete, failing.isEmpty());
        const bool gone = failing.isEmpty();
        // On success, KART drops to 2 rows and KARTD loses a and b, leaving 1. On either failure,
        // the handler's delete is rolled back as well, leaving 3 rows in each table.
        QCOMPARE(fx.count("KART"), gone ? 2 : 3);
        QCOMPARE(fx.count("KARTD"), gone ? 1 : 3);
        QCOMPARE(ds->RecordCount(), gone ? 2 : 3);
        // The connection writes on its own again.
        db->Execute("UPDATE KART SET AD='x' WHERE KARTID=3");
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=3"), QString("x"));
    }

    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("names");
        QTest::newRow("equal number") << "SUBEID = 1"
                                      << "Ali,Ayşe";
        // Text comparison in a filter folds case: 'ali' matches Ali.
        QTest::newRow("text, case folded") << "AD = 'ali'"
                                           << "Ali";
        QTest::newRow("trailing star") << "AD = 'A*'"
                                       << "Ali,Ayşe";
        // A % wildcard in LIKE matches any prefix, so only Can qualifies.
        QTest::newRow("like percent") << "AD LIKE '%n'"
                                      << "Can";
        // The bracketed part gives Ayşe, and the OR adds Can.
        QTest::newRow("and or parens") << "(ADET >= 2 AND SUBEID = 1) OR AD = 'Can'"
                                       << "Ayşe,Can";
        QTest::newRow("not") << "NOT SUBEID = 1"
                             << "Can";
        QTest::newRow("is null") << "TUTAR IS NULL"
                                 << "Can";
        QTest::newRow("is not null") << "TUTAR IS NOT NULL"
                                     << "Ali,Ayşe";
        // A doubled quote stands for one quote inside the literal.
        QTest::newRow("quote in literal") << "AD <> 'O''Brien'"
                                          << "Ali,Ayşe,Can";
        // The filter's numeric literal uses a dot, unlike typed field values. Only 20 is above
        // 10.5; the NULL in row 3 does not match.
        QTest::newRow("decimal") << "TUTAR > 10.5"
                                 << "Ayşe";
    }
    void filter() {
        QFETCH(QString, filter);
        QFETCH(QString, names);
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        ds->setFilter(filter);
        ds->setFiltered(true);
        QStringList seen;
        // With the filter on, navigation visits only accepted rows.
        for (ds->First(); !ds->Eof(); ds->Next())
            seen << ds->FieldByName("AD")->AsString();
        QCOMPARE(seen.join(u','), names);
        ds->setFiltered(false);
        // Switching the filter off brings all three rows back.
        QCOMPARE(ds->RecordCount(), 3);
    }

    void filterErrorsAndHandler() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        // An incomplete expression is rejected when it is set, not when it is applied.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->setFilter("AD = "));
        ds->setFilter(QString());
        ds->OnFilterRecord = [](TDataSet* d, bool& accept) {
            // Odd ADET values 1 and 3 are accepted, so Ali and Can remain and the cursor starts on
            // Ali.
            accept = d->FieldByName("ADET")->AsInteger() % 2 == 1;
        };
        ds->setFiltered(true);
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->FieldByName("AD")->AsString(), QString("Ali"));
    }

    void readOnlyModes() {
        DataSetFixture fx(kKart);
        auto ds = openKart(fx.db.get());
        ds->setReadOnly(true);
        QVERIFY(!ds->CanModify());
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Edit());
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Append());
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Delete());
        // Even a field-level write is refused while the dataset is read-only.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->FieldByName("AD")->setValue("x")); // browse state
        ds->Close();
        ds->setReadOnly(false);
        // The ltReadOnly lock type blocks edits on its own, without the read-only flag.
        ds->setLockType(ltReadOnly);
        ds->Open();
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Edit());
        QCOMPARE(fx.scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali"));
    }

    void eventsAndStates() {
        DataSetFixture fx(kKart);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "KART";
        ds.eNotSetNumFZero = true;
        QStringList log;
        // rec builds a handler that logs its name. log is captured by reference and name by value.
        auto rec = [&](const char* name) { return [&log, name](TDataSet*) { log << name; }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.OnNewRecord = rec("OnNewRecord");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        TDataSource src;
        src.setDataSet(&ds);
        QList<TDataSetState> states;
        src.OnStateChange = [&](TDataSource* s) { states << s->State(); };
        ds.Open();
        ds.Append();
        ds.FieldByName("AD")->setValue("E");
        ds.Post();
        ds.Edit();
        ds.Cancel();
        ds.Delete();
        ds.Close();
        QCOMPARE(log,
                 QStringList({"BeforeOpen", "AfterOpen", "BeforeInsert", "OnNewRecord", "AfterInsert",
                              "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit", "BeforeCancel",
                              "AfterCancel", "BeforeDelete", "AfterDelete", "BeforeClose", "AfterClose"}));
        // Delete adds no state entry, since the dataset stays in browse; Close adds inactive.
        QCOMPARE(states, QList<TDataSetState>({dsBrowse, dsInsert, dsBrowse, dsEdit, dsBrowse, dsInactive}));
        // AutoEdit: a control's wish to change starts the edit; without it nothing happens.
        ds.Open();
        // With AutoEdit on, the source's Edit puts the dataset into edit and reports true.
        QVERIFY(src.Edit());
        QCOMPARE(ds.State(), dsEdit);
        ds.Cancel();
        src.AutoEdit = false;
        // With AutoEdit off, the source's Edit reports false and the dataset stays in browse.
        QVERIFY(!src.Edit());
        QCOMPARE(ds.State(), dsBrowse);
    }

    void persistentFieldsAndCalculated() {
        DataSetFixture fx(kKart);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "KART";
        ds.eOrder = "KARTID";
        auto* id = new TIntegerField(&ds);
        id->FieldName = "KARTID";
        id->setDataSet(&ds);
        auto* ad = new TStringField(&ds);
        ad->FieldName = "AD";
        ad->setDisplayLabel("Adı");
        ad->setDataSet(&ds);
        auto* tutar = new TFloatField(&ds);
        tutar->FieldName = "TUTAR";
        tutar->DisplayFormat = "#,##0.00";
        tutar->setDataSet(&ds);
        auto* calc = new TStringField(&ds);
        calc->FieldName = "ETIKET";
        // A calculated field takes its value only from OnCalcFields.
        calc->FieldKind = fkCalculated;
        calc->setDataSet(&ds);
        ds.OnCalcFields = [&](TDataSet*) { calc->setValue(ad->AsString() + "#" + id->AsString()); };
        ds.Open();
        // The three declared data fields plus ETIKET; no default field such as ADET is created.
        QCOMPARE(ds.FieldCount(), 4); // only the declared fields
        QVERIFY(ds.FindField("ADET") == nullptr);
        QCOMPARE(ad->DisplayLabel(), QString("Adı"));
        QCOMPARE(calc->AsString(), QString("Ali#1"));
        ds.Next();
        QCOMPARE(calc->AsString(), QString("Ayşe#2"));
        // valueAt reads row 0's calculated value while the cursor is on row 2, so calculated
        // values are available per row.
        QCOMPARE(ds.valueAt(0, calc).toString(), QString("Ali#1"));
        // Row 2's TUTAR of 20 formatted with "#,##0.00".
        QCOMPARE(tutar->DisplayText(), QString("20,00"));
        ds.First();
        QCOMPARE(tutar->DisplayText(), QString("10,50"));
        ds.Close();
        QCOMPARE(ds.FieldCount(), 4); // persistent fields outlive the open
        auto* missing = new TStringField(&ds);
        missing->FieldName = "YOK";
        missing->setDataSet(&ds);
        // YOK matches no column, so Open throws and the dataset stays inactive.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.Open());
        QVERIFY(!ds.Active());
    }
};

QTEST_MAIN(TestDataSetWrite)
#include "tst_DataSetWrite.moc"
