/*
 * Tests reading through TDDSet. They cover the SELECT text it builds from its table, filter parts,
 * options, order, top, columns and distinct flag in two SQL dialects; setting its published
 * properties by name; opening a table and moving the cursor; when the command text is rebuilt or
 * kept; parameters; finding the table name; and the default connection. Each test that opens makes
 * its own DataSetFixture from kRes and either sets a connection or relies on the default one.
 * initTestCase first resets the workstation format, which the string conversions asserted later
 * depend on.
 */
#include "DataSetFixture.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "WorkstationFormat.h"

namespace {
// Three rows. Row 3 is NULL in every column except the key and SUBEID, so it exercises null reads.
// SUBEID splits the rows two to one, which the filter tests count on.
const char* kRes =
    "CREATE TABLE RES (RESID INTEGER NOT NULL PRIMARY KEY, ODA VARCHAR(10), KISI SMALLINT, TUTAR FLOAT,"
    " GIRIS DATETIME, CIKIS DATE, AKTIF BIT, NOTLAR TEXT, SUBEID INTEGER);"
    "INSERT INTO RES VALUES (1, '101', 2, 150.5, '2026-03-01 14:00:00', '2026-03-04', 1, 'deniz', 1);"
    "INSERT INTO RES VALUES (2, '102', 1, 99, '2026-03-02 09:30:00', '2026-03-03', 0, NULL, 1);"
    "INSERT INTO RES VALUES (3, '201', NULL, NULL, NULL, NULL, NULL, NULL, 2);";
}

class TestTDDSetRead : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so AsString results such as "150,5" and "01.03.2026 14:00:00" are
    // compared under one known format.
    void initTestCase() { Workstation() = WorkstationFormat(); }

    // The built SELECT, to the character, in both dialects.
    void selectBuilder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sube");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("distinct");
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        // A boundary pair: per the rows below, a 31-character name goes out unbracketed and a
        // 30-character name gets brackets.
        const QString t31 = QString(31, u'T');
        const QString t30 = QString(30, u'T');
        // Each part is wrapped as " (text) " inside "WHERE ( ... )". There are two spaces after
        // SELECT because the TOP/DISTINCT slot is empty.
        QTest::newRow("filter only") << "RES"
                                     << "1=2"
                                     << ""
                                     << "" << 0 << ""
                                     << ""
                                     << "" << false << "SELECT  * FROM [RES] WHERE ( (1=2) )"
                                     << "SELECT  * FROM [RES] WHERE ( (1=2) )";
        QTest::newRow("nothing") << "RES"
                                 << ""
                                 << ""
                                 << "" << 0 << ""
                                 << ""
                                 << "" << false << "SELECT  * FROM [RES]"
                                 << "SELECT  * FROM [RES]";
        // A filter of only spaces counts as empty, so no WHERE clause is emitted.
        QTest::newRow("blank filter") << "RES"
                                      << "   "
                                      << ""
                                      << "" << 0 << ""
                                      << ""
                                      << "" << false << "SELECT  * FROM [RES]"
                                      << "SELECT  * FROM [RES]";
        QTest::newRow("31 chars unbracketed")
            << t31 << ""
            << ""
            << "" << 0 << ""
            << ""
            << "" << false << "SELECT  * FROM " + t31 << "SELECT  * FROM " + t31;
        QTest::newRow("30 chars bracketed") << t30 << ""
                                            << ""
                                            << "" << 0 << ""
                                            << ""
                                            << "" << false << "SELECT  * FROM [" + t30 + "]"
                                            << "SELECT  * FROM [" + t30 + "]";
        // Parts are joined in the order filter, user, sube, each one parenthesized and separated
        // by "  AND  ".
        QTest::newRow("three parts") << "RES"
                                     << "A=1"
                                     << "B=2"
                                     << "C=3" << 0 << ""
                                     << ""
                                     << "" << false
                                     << "SELECT  * FROM [RES] WHERE ( (A=1)  AND  (B=2)  AND  (C=3) )"
                                     << "SELECT  * FROM [RES] WHERE ( (A=1)  AND  (B=2)  AND  (C=3) )";
        // foNotUseFilter drops only eFilter; the sube part still makes a WHERE clause.
        QTest::newRow("foNotUseFilter keeps branch")
            << "RES"
            << "A=1"
            << ""
            << "SUBEID=1" << int(TDDSet::foNotUseFilter) << ""
            << ""
            << "" << false << "SELECT  * FROM [RES] WHERE ( (SUBEID=1) )"
            << "SELECT  * FROM [RES] WHERE ( (SUBEID=1) )";
        // With all three flags set every part is dropped, and the text matches the empty case.
        QTest::newRow("every part off")
            << "RES"
            << "A=1"
            << "B=2"
            << "C=3" << int(TDDSet::foNotUseFilter | TDDSet::foNotUseUserFilter | TDDSet::foNotUseSubeFilter)
            << ""
            << ""
            << "" << false << "SELECT  * FROM [RES]"
            << "SELECT  * FROM [RES]";
        // A non-blank filter is not trimmed, so its own spaces survive inside the parentheses.
        QTest::newRow("untrimmed text kept") << "RES"
                                             << " A=1 "
                                             << ""
                                             << "" << 0 << ""
                                             << ""
                                             << "" << false << "SELECT  * FROM [RES] WHERE ( ( A=1 ) )"
                                             << "SELECT  * FROM [RES] WHERE ( ( A=1 ) )";
        // The order column is bracketed and a trailing space follows. Only the SQLite dialect
        // inserts COLLATE TURKISH between the column and its direction.
        QTest::newRow("order") << "RES"
                               << ""
                               << ""
                               << "" << 0 << "ODA DESC"
                               << ""
                               << "" << false << "SELECT  * FROM [RES] ORDER BY [ODA] DESC "
                               << "SELECT  * FROM [RES] ORDER BY [ODA] COLLATE TURKISH DESC ";
        // SQL Server puts "TOP n" after SELECT. SQLite instead appends " LIMIT n" after the order
        // text, which leaves two spaces after COLLATE TURKISH.
        QTest::newRow("top and order")
            << "RES"
            << "A=1"
            << ""
            << "" << 0 << "ODA"
            << "5"
            << "" << false << "SELECT TOP 5  * FROM [RES] WHERE ( (A=1) ) ORDER BY [ODA] "
            << "SELECT  * FROM [RES] WHERE ( (A=1) ) ORDER BY [ODA] COLLATE TURKISH  LIMIT 5";
        // DISTINCT comes before TOP, and eColumns replaces "*" verbatim, without brackets.
        QTest::newRow("columns distinct top")
            << "RES"
            << ""
            << ""
            << "" << 0 << ""
            << "10"
            << "ODA,KISI" << true << "SELECT DISTINCT TOP 10 ODA,KISI FROM [RES]"
            << "SELECT DISTINCT ODA,KISI FROM [RES] LIMIT 10";
        // The builder does not reject an empty table name; it emits "[]".
        QTest::newRow("empty table name") << ""
                                          << ""
                                          << ""
                                          << "" << 0 << ""
                                          << ""
                                          << "" << false << "SELECT  * FROM []"
                                          << "SELECT  * FROM []";
    }
    void selectBuilder() {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QString, user);
        QFETCH(QString, sube);
        QFETCH(int, options);
        QFETCH(QString, order);
        QFETCH(QString, top);
        QFETCH(QString, columns);
        QFETCH(bool, distinct);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        TDDSet ds;
        ds.eTableName = table;
        ds.eFilter = filter;
        ds.eFilterUser = user;
        ds.eFilterSube = sube;
        // The int from the data row is cast back to the flag type, so combined flags arrive as one
        // value.
        ds.seteFilterOptions(TDDSet::TeFilterOption(options));
        ds.eOrder = order;
        ds.eTop = top;
        ds.eColumns = columns;
        ds.eDistinct = distinct;
        // The dialect is an argument, so one configured dataset is asked for both texts in turn.
        QCOMPARE(ds.BuildSelectSql(SqlServerDialect()), sqlServer);
        QCOMPARE(ds.BuildSelectSql(SqliteDialect()), sqlite);
    }

    void propertiesByName() {
        TDDSet ds;
        // By default a TDDSet allows all three update kinds.
        QCOMPARE(ds.property("eAllowedUpdateKinds").value<TDataSet::TUpdateKinds>(),
                 TDataSet::TUpdateKinds(TDataSet::ukModify | TDataSet::ukInsert | TDataSet::ukDelete));
        QVERIFY(ds.setProperty("eTableName", "RES"));
        // A flag property accepts its flag names joined by "|".
        QVERIFY(ds.setProperty("eFilterOptions", "foNotUseFilter|foNotUseSubeFilter"));
        QCOMPARE(int(ds.eFilterOptions), int(TDDSet::foNotUseFilter | TDDSet::foNotUseSubeFilter));
        QVERIFY(ds.setProperty("eAllowedUpdateKinds", "ukInsert"));
        QCOMPARE(int(ds.eAllowedUpdateKinds), int(TDataSet::ukInsert));
        QCOMPARE(ds.eTableName, QString("RES"));
        const char* names[] = {
            "eTableName", "eFilterOptions",     "eFilter",   "eFilterUser", "eFilterSube",  "eOrder",
            "eTop",       "eColumns",           "eNotClrCT", "eDistinct",   "eSubeZorunlu", "eNotSetNumFZero",
            "eDontExc",   "eAllowedUpdateKinds"};
        const QMetaObject* mo = ds.metaObject();
        // prev starts at -1, so a property that is missing (index -1) fails as well as one out of
        // order.
        int prev = -1;
        for (const char* n : names) {
            int i = mo->indexOfProperty(n);
            QVERIFY2(i > prev, n); // published in this order
            prev = i;
        }
    }

    void readPath_data() {
        QTest::addColumn<bool>("odbc");
        // The same read checks run once through SQLite and once through ODBC.
        QTest::newRow("sqlite") << false;
        QTest::newRow("odbc") << true;
    }
    void readPath() {
        QFETCH(bool, odbc);
        DataSetFixture fx(kRes, odbc);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "RES";
        ds.eOrder = "RESID";
        ds.Open();
        QVERIFY(ds.Active());
        QCOMPARE(ds.State(), dsBrowse);
        // The Turkish collation is the file database's own: another driver sorts by codes.
        QCOMPARE(ds.CommandText(), odbc ? QString("SELECT  * FROM [RES] ORDER BY [RESID] ")
                                        : QString("SELECT  * FROM [RES] ORDER BY [RESID] COLLATE TURKISH "));
        // Right after Open the cursor is on record 1 with Bof already true.
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(ds.FieldCount(), 9);
        QVERIFY(ds.Bof());
        QVERIFY(!ds.Eof());
        QVERIFY(!ds.IsEmpty());
        QCOMPARE(ds.RecNo(), 1);
        // Field classes and sizes are checked only on SQLite. There INTEGER PRIMARY KEY maps to
        // TAutoIncField, BIT to TBooleanField and TEXT to TMemoField.
        if (!odbc) {
            const char* classes[] = {"TAutoIncField", "TStringField",   "TSmallintField",
                                     "TFloatField",   "TDateTimeField", "TDateField",
                                     "TBooleanField", "TMemoField",     "TIntegerField"};
            for (int i = 0; i < 9; ++i)
                QCOMPARE(ds.Fields(i)->ClassName(), QString(classes[i]));
            QCOMPARE(ds.FieldByName("ODA")->Size, 10);
        }
        QCOMPARE(ds.FieldByName("ODA")->AsString(), QString("101"));
        QCOMPARE(ds.FieldByName("KISI")->AsInteger(), 2);
        QCOMPARE(ds.FieldByName("TUTAR")->AsFloat(), 150.5);
        // The float's text uses the comma decimal separator of the workstation format.
        QCOMPARE(ds.FieldByName("TUTAR")->AsString(), QString("150,5"));
        QCOMPARE(ds.FieldByName("GIRIS")->AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(14, 0)));
        QCOMPARE(ds.FieldByName("GIRIS")->AsString(), QString("01.03.2026 14:00:00"));
        // The date-only column's text is checked only on SQLite.
        if (!odbc) QCOMPARE(ds.FieldByName("CIKIS")->AsString(), QString("04.03.2026"));
        QVERIFY(ds.FieldByName("AKTIF")->AsBoolean());
        QCOMPARE(ds.FieldByName("NOTLAR")->AsString(), QString("deniz"));
        // Field names are matched without regard to case.
        QCOMPARE(ds.FieldByName("resid")->AsLargeInt(), 1LL);
        ds.Next();
        QCOMPARE(ds.RecNo(), 2);
        QVERIFY(ds.FieldByName("NOTLAR")->IsNull());
        QVERIFY(!ds.FieldByName("AKTIF")->AsBoolean());
        ds.Next();
        QVERIFY(!ds.Eof());
        QVERIFY(ds.FieldByName("KISI")->IsNull());
        // A NULL reads as 0 through AsInteger and as an empty string through AsString.
        QCOMPARE(ds.FieldByName("KISI")->AsInteger(), 0);
        QCOMPARE(ds.FieldByName("TUTAR")->AsString(), QString());
        // Next on the last row sets Eof but leaves RecNo at 3: the cursor does not move past the
        // last record.
        ds.Next();
        QVERIFY(ds.Eof());
        QCOMPARE(ds.RecNo(), 3);
        // From row 3, two Priors reach row 1 and the third only sets Bof; RecNo stays 1, not 0.
        ds.Prior();
        ds.Prior();
        ds.Prior();
        QVERIFY(ds.Bof());
        QCOMPARE(ds.RecNo(), 1);
        // Last leaves Eof true, just as stepping onto the final row does not.
        ds.Last();
        QVERIFY(ds.Eof());
        QCOMPARE(ds.FieldByName("ODA")->AsString(), QString("201"));
        ds.First();
        QCOMPARE(ds.FieldByName("ODA")->AsString(), QString("101"));
        // FindField answers nullptr for an unknown name, while FieldByName throws EUserError.
        QVERIFY(ds.FindField("NOPE") == nullptr);
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.FieldByName("NOPE"));
        ds.Close();
        QVERIFY(!ds.Active());
        QVERIFY(ds.CommandText().isEmpty()); // cleared: the next open builds again
        // Close also drops the field list.
        QCOMPARE(ds.FieldCount(), 0);
    }

    void walkToEofVisitsEveryRow() {
        DataSetFixture fx(kRes);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        // Command text set by hand bypasses the builder.
        ds.setCommandText("SELECT ODA FROM RES ORDER BY ODA");
        ds.Open();
        QStringList seen;
        // Eof turns true only after Next on the last row, so this loop reads all three rows.
        while (!ds.Eof()) {
            seen << ds.Fields(0)->AsString();
            ds.Next();
        }
        QCOMPARE(seen, QStringList({"101", "102", "201"}));
        TDDSet empty;
        empty.setConnection(fx.db.get());
        empty.setCommandText("SELECT ODA FROM RES WHERE 1=0");
        // For an empty result Bof and Eof are both true and RecNo is 0, yet the fields exist and
        // read as NULL.
        empty.Open();
        QVERIFY(empty.IsEmpty());
        QVERIFY(empty.Eof());
        QVERIFY(empty.Bof());
        QCOMPARE(empty.RecNo(), 0);
        QVERIFY(empty.Fields(0)->IsNull());
    }

    void reopenRebuildsUnlessKept() {
        DataSetFixture fx(kRes);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "RES";
        ds.eFilter = "SUBEID=1";
        ds.Open();
        QCOMPARE(ds.RecordCount(), 2);
        ds.eFilter = "SUBEID=2";
        // Without eNotClrCT a reopen rebuilds from the changed eFilter: one row for SUBEID=2.
        ReopenDataSet(&ds);
        QCOMPARE(ds.RecordCount(), 1);
        // Set before Close, so the built text survives the close and ignores the next filter
        // change.
        ds.eNotClrCT = true;
        ds.Close();
        ds.eFilter = "SUBEID=1";
        ds.Open(); // the kept text is used again
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.CommandText(), QString("SELECT  * FROM [RES] WHERE ( (SUBEID=2) )"));
        ReopenDataSet(&ds); // eNotClrCT: still kept
        QCOMPARE(ds.RecordCount(), 1);
        // Clearing the flag lets the next reopen build again from SUBEID=1, giving two rows.
        ds.eNotClrCT = false;
        ReopenDataSet(&ds);
        QCOMPARE(ds.RecordCount(), 2);
    }

    // A reopen sorts by what the last open found each column to hold, but only on the same
    // table: a sort column that holds text elsewhere still sorts in the Turkish alphabet.
    void reopenSortsByTheColumnsKinds() {
        // Two more tables: SAYI sorts by an integer AD and KISI by a text AD with a Turkish
        // letter.
        DataSetFixture fx(kRes);
        fx.exec("CREATE TABLE SAYI (AD INTEGER); INSERT INTO SAYI VALUES (10),(9);"
                "CREATE TABLE KISI (AD NVARCHAR(20)); INSERT INTO KISI VALUES ('Zeki'),('Şahin'),('Sibel');");
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "SAYI";
        ds.eOrder = "AD";
        ds.Open();
        // After the first open AD was found to hold integers, so the reopen drops the collation.
        ReopenDataSet(&ds);
        QCOMPARE(ds.CommandText(), QString("SELECT  * FROM [SAYI] ORDER BY [AD] "));
        ds.eTableName = "KISI";
        // Now the table differs, so the kinds found on SAYI are not applied and the default
        // COLLATE TURKISH returns.
        ReopenDataSet(&ds);
        QCOMPARE(ds.CommandText(), QString("SELECT  * FROM [KISI] ORDER BY [AD] COLLATE TURKISH "));
        ReopenDataSet(&ds); // every row, a text column: by the key
        QCOMPARE(ds.CommandText(), QString("SELECT  * FROM [KISI] ORDER BY TURKISH_KEY([AD]) "));
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName("AD")->AsString();
        // In the Turkish alphabet Ş comes after S, so Şahin falls between Sibel and Zeki.
        QCOMPARE(names, QStringList({"Sibel", "Şahin", "Zeki"}));
    }

    void commandTextAndParameters() {
        DataSetFixture fx(kRes);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        // Keeps the hand-written text through the Close below, so the second Open runs it again
        // with the new parameter value.
        ds.eNotClrCT = true;
        // The ':X' inside quotes is not a parameter, so only :SUBE is counted.
        ds.setCommandText("SELECT ODA FROM RES WHERE SUBEID = :SUBE AND ODA <> ':X' ORDER BY ODA");
        QCOMPARE(ds.Parameters.Count(), 1);
        // Parameter names are matched without regard to case: it is declared as SUBE and set as
        // sube.
        ds.Parameters.ParamByName("sube").Value = 1;
        ds.Open();
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(ds.TableNameFind(), QString("RES"));
        // A value that looks like SQL stays a value.
        ds.Close();
        ds.Parameters.ParamByName("SUBE").Value = "1 OR 1=1";
        ds.Open();
        // The whole string is bound as one value compared to SUBEID, so no row matches.
        QCOMPARE(ds.RecordCount(), 0);
    }

    void tableNameFind_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("found");
        // A set eTableName is returned even when the command text names another table.
        QTest::newRow("property wins") << "RES"
                                       << "SELECT * FROM ODA"
                                       << "RES";
        // Otherwise the word after FROM is taken with its case as written.
        QTest::newRow("word after from") << ""
                                         << "select a from Oda where x=1"
                                         << "Oda";
        // A name that runs to the end of the text is taken whole, brackets included.
        QTest::newRow("to the end") << ""
                                    << "SELECT * FROM [REZKISI]"
                                    << "[REZKISI]";
        // Text with no FROM yields an empty name.
        QTest::newRow("no from") << ""
                                 << "SELECT 1"
                                 << "";
    }
    void tableNameFind() {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(QString, found);
        TDDSet ds;
        ds.eTableName = table;
        ds.setCommandText(sql);
        QCOMPARE(ds.TableNameFind(), found);
    }

    void defaultConnectionIsFsdmDb() {
        DataSetFixture fx(kRes);
        // Clears global state such as the default connection, so only the module created below
        // supplies it.
        ResetGlobals();
        TFSDM module;
        module.DB->BeforeConnect = nullptr;
        // Points the module's connection at the fixture's database file.
        module.DB->setConnectionString("Provider=SQLite;Data Source=" + fx.path);
        TDDSet ds;
        ds.eTableName = "RES";
        // No connection was set, so Open takes the default one, which is the module's DB.
        ds.Open();
        QCOMPARE(ds.Connection(), module.DB);
        QCOMPARE(ds.RecordCount(), 3);
    }

    // The module takes its connection back with it: a dataset made later finds none.
    void defaultConnectionGoesWithTheModule() {
        DataSetFixture fx(kRes);
        ResetGlobals();
        {
            TFSDM module;
            // While the module lives its DB is the default connection; once it is destroyed the
            // default is nullptr.
            QCOMPARE(TDataSet::DefaultConnection(), module.DB);
        }
        QCOMPARE(TDataSet::DefaultConnection(), nullptr);
        TDDSet ds;
        ds.eTableName = "RES";
        // Open with no connection at all throws EUserError and leaves Connection unset.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.Open());
        QCOMPARE(ds.Connection(), nullptr);
    }

    void openFailureLeavesClosed() {
        DataSetFixture fx(kRes);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "NOSUCH";
        // A failing query throws EDatabaseError and leaves the dataset inactive, not half-open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
        QVERIFY(!ds.Active());
        QCOMPARE(ds.State(), dsInactive);
    }
};

QTEST_MAIN(TestTDDSetRead)
#include "tst_TDDSetRead.moc"
