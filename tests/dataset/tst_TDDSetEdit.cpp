/*
 * Exercises TDDSet editing on a fixture database. It covers key numbering from the SAYACLAR
 * counter table, audit rows in LOG, zeroing of empty numbers, the branch field, refused edit
 * kinds, and AddMissingFields. The tests expect the fixture to supply SAYACLAR and LOG alongside
 * each schema, since some tests drop them to force failures. ScriptedUiServices records messages
 * instead of showing them, and FixedClock pins the moment written into audit rows. Both are
 * installed in initTestCase and removed in cleanupTestCase, and the recorded messages are cleared
 * before each test.
 */
#include "Clock.h"
#include "DataSetFixture.h"
#include "Errors.h"
#include "ScriptedUiServices.h"
#include "TDDSet.h"
#include "WorkstationFormat.h"

#include <QSet>

#include <thread>

namespace {
// ODAID is declared INT rather than INTEGER and is named as the table plus ID. By the rule
// counterFirstFieldRule checks, that makes it counter-numbered. SIFRESI is kept out of audit
// listings.
const char* kOda =
    "CREATE TABLE ODA (ODAID INT NOT NULL PRIMARY KEY, AD VARCHAR(20), SIFRESI VARCHAR(20), TUTAR FLOAT,"
    " ADET INTEGER, SUBEID INTEGER, CARIID INTEGER);";

// Opens the dataset by table name and order instead of by a command text.
std::unique_ptr<TDDSet> openOda(TMorvaneDB* db) {
    auto ds = std::make_unique<TDDSet>();
    ds->setConnection(db);
    ds->eTableName = "ODA";
    ds->eOrder = "ODAID";
    ds->Open();
    return ds;
}

// Inserts one record with AD and returns the number it was given.
int addOda(TDDSet& ds, const QString& ad) {
    ds.Append();
    // Field 0 is read before Post, because the counter fills the key during Append.
    int n = ds.Fields(0)->AsInteger();
    ds.FieldByName("AD")->setValue(ad);
    ds.Post();
    return n;
}
} // namespace

class TestTDDSetEdit : public QObject {
    Q_OBJECT
    ScriptedUiServices ui;
    // auditRows reads this fixed moment back as TARIH and SAAT.
    FixedClock clock{QDateTime(QDate(2026, 4, 7), QTime(13, 5, 9))};

private slots:
    void initTestCase() {
        Workstation() = WorkstationFormat();
        SetUi(&ui);
        SetAppClock(&clock);
    }
    void cleanupTestCase() {
        SetUi(nullptr);
        SetAppClock(nullptr);
    }
    void init() { ui.clear(); }

    void counterNumbering_data() {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("next");
        // With no counter row and no rows, numbering starts at 1.
        QTest::newRow("empty table, no counter row") << "" << 1 << 2;
        // With no counter row, the first key is one past the largest existing key: max(7, 3) + 1 =
        // 8.
        QTest::newRow("rows, no counter row")
            << "INSERT INTO ODA (ODAID, AD) VALUES (7, 'x'), (3, 'y');" << 8 << 9;
        // An existing counter row hands out its stored value, 50, and then holds 51.
        QTest::newRow("counter row") << "INSERT INTO SAYACLAR VALUES ('ODA', 50);" << 50 << 51;
        QTest::newRow("NULL counter counts from 0") << "INSERT INTO SAYACLAR VALUES ('ODA', NULL);" << 0 << 1;
    }
    void counterNumbering() {
        QFETCH(QString, seed);
        QFETCH(int, first);
        QFETCH(int, next);
        DataSetFixture fx(kOda);
        fx.exec(seed.toUtf8().constData());
        auto ds = openOda(fx.db.get());
        QCOMPARE(addOda(*ds, "a"), first);
        // SAYACLAR keeps the next value to hand out, so after key n it holds n + 1. In the first
        // two cases the row is created on first use.
        QCOMPARE(fx.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ODA'"), QString::number(first + 1));
        QCOMPARE(addOda(*ds, "b"), next);
        QCOMPARE(fx.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ODA'"), QString::number(next + 1));
        QCOMPARE(
            fx.scalar(
                QByteArray("SELECT AD FROM ODA WHERE ODAID=").append(QByteArray::number(next)).constData()),
            QString("b"));
        // Numbering produces no user message in any case.
        QVERIFY(ui.calls().isEmpty());
    }

    // Across these cases, only a column named as the table plus ID, in any letter case, is
    // numbered. It must also be INT: BIGINT, auto-increment INTEGER and text keys are left empty.
    void counterFirstFieldRule_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("KARTID") << "KARTID INT PRIMARY KEY" << true;
        QTest::newRow("lower case kartid") << "kartid INT PRIMARY KEY" << true;
        QTest::newRow("IDNO") << "IDNO INT PRIMARY KEY" << false;
        QTest::newRow("IDID") << "IDID INT PRIMARY KEY" << false;
        QTest::newRow("64-bit") << "KARTID BIGINT PRIMARY KEY" << false;
        QTest::newRow("auto-increment") << "KARTID INTEGER PRIMARY KEY" << false;
        QTest::newRow("text") << "KARTID VARCHAR(10) PRIMARY KEY" << false;
    }
    void counterFirstFieldRule() {
        QFETCH(QString, column);
        QFETCH(bool, numbered);
        DataSetFixture fx(
            QByteArray("CREATE TABLE KART (" + column.toUtf8() + ", AD VARCHAR(10));").constData());
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "KART";
        ds.Open();
        ds.Append();
        // A numbered key is filled and its counter row created on Append, before any Post.
        QCOMPARE(!ds.Fields(0)->IsNull(), numbered);
        QCOMPARE(fx.count("SAYACLAR"), numbered ? 1 : 0);
        ds.Cancel();
    }

    // Four threads each open their own connection and draw 25 values. Every value must be unique
    // and positive, the largest must be 100, and the counter must end at 101.
    void counterUniqueUnderConcurrency() {
        DataSetFixture fx(kOda);
        constexpr int threads = 4, each = 25;
        std::vector<std::vector<int>> got(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                auto db = fx.connect();
                TDDSet ds;
                ds.setConnection(db.get());
                ds.eTableName = "ODA";
                ds.eTop = "1";
                ds.Open();
                for (int i = 0; i < each; ++i)
                    got[size_t(t)].push_back(int(ds.NextCounterValue()));
            });
        for (auto& th : pool)
            th.join();
        QSet<int> all;
        for (const auto& v : got)
            for (int n : v) {
                // NextCounterValue returns 0 when it fails, as counterFailureShowsAndReturnsZero
                // shows.
                QVERIFY2(n > 0, "a counter call failed");
                QVERIFY2(!all.contains(n), qPrintable(QString("number %1 handed out twice").arg(n)));
                all.insert(n);
            }
        QCOMPARE(all.size(), threads * each);
        QCOMPARE(*std::max_element(all.begin(), all.end()), threads * each);
        QCOMPARE(fx.scalar("SELECT SIRANO FROM SAYACLAR"), QString::number(threads * each + 1));
    }

    // A 32-bit key past 2^31-1 would wrap to a negative number: the last key is handed out,
    // then a Turkish message and no new record, whatever the counter row holds.
    void keysStopAtTheEndOfTheirColumn() {
        DataSetFixture fx(kOda);
        // With the counter at 2147483646, the first add takes that key, and the counter then holds
        // the 32-bit maximum.
        fx.exec("INSERT INTO SAYACLAR VALUES ('ODA', 2147483646);");
        auto ds = openOda(fx.db.get());
        QCOMPARE(addOda(*ds, "son"), 2147483646);
        for (int i = 0; i < 2; ++i) {
            QString refused;
            // If Append were to succeed, refused would hold the new key, and the comparison would
            // then show it.
            try {
                ds->Append();
                refused = "key " + ds->Fields(0)->AsString();
                ds->Cancel();
            } catch (const EUserError& e) {
                refused = e.message();
            }
            QCOMPARE(refused,
                     QString::fromUtf8("ODA Sayacı Son Değerine Ulaştı; Yeni Numara Verilemiyor. Sayaclar "
                                       "Dosyasına Bakım Yaptırınız."));
            // Each refusal leaves the dataset browsing, not inserting.
            QCOMPARE(ds->State(), dsBrowse);
        }
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM ODA"), QString("1"));
        QCOMPARE(fx.scalar("SELECT MIN(ODAID) FROM ODA"), QString("2147483646"));
        // The refusals leave the counter row where the last successful key put it.
        QCOMPARE(fx.scalar("SELECT SIRANO FROM SAYACLAR"), QString("2147483647"));
        QVERIFY(!fx.db->InTransaction());

        // A 64-bit key goes on past it.
        DataSetFixture wide("CREATE TABLE KART (KARTID BIGINT PRIMARY KEY, AD VARCHAR(10));"
                            "INSERT INTO SAYACLAR VALUES ('KART', 2147483647);");
        TDDSet kart;
        kart.setConnection(wide.db.get());
        kart.eTableName = "KART";
        kart.Open();
        QCOMPARE(kart.NextCounterValue(), qint64(2147483647));
        // The BIGINT key hands out 2147483647 and then 2147483648, with no cap at the 32-bit
        // limit.
        QCOMPARE(kart.NextCounterValue(), qint64(2147483648));
    }

    void counterFailureShowsAndReturnsZero() {
        DataSetFixture fx(kOda);
        // Without SAYACLAR the counter read fails.
        fx.exec("DROP TABLE SAYACLAR");
        auto ds = openOda(fx.db.get());
        // The failure returns 0 and shows exactly one message. Its fixed text is followed by a
        // parenthesised detail, and no transaction is left open.
        QCOMPARE(ds->NextCounterValue(), qint64(0));
        QCOMPARE(ui.calls().size(), 1);
        QVERIFY(ui.calls()[0].text.startsWith(
            "Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("));
        QVERIFY(ui.calls()[0].text.endsWith(")"));
        QVERIFY(!fx.db->InTransaction());
    }

    void auditRows() {
        DataSetFixture fx(kOda);
        fx.db->eUserCode = "KULLANICI_ADI_UZUN"; // 18 characters: 15 are written
        auto ds = openOda(fx.db.get());
        ds->Append();
        // In the audit texts the apostrophe becomes a space, as in 'Al i'.
        ds->FieldByName("AD")->setValue("Al'i");
        ds->FieldByName("SIFRESI")->setValue("gizli");
        ds->Post();
        QCOMPARE(fx.count("LOG"), 1);
        // TARIH and SAAT come from the installed FixedClock, not the system time.
        QCOMPARE(fx.scalar("SELECT TARIH FROM LOG"), QString("2026-04-07"));
        QCOMPARE(fx.scalar("SELECT SAAT FROM LOG"), QString("13:05:09"));
        QCOMPARE(fx.scalar("SELECT [USER] FROM LOG"), QString("KULLANICI_ADI_U"));
        QCOMPARE(fx.scalar("SELECT ISLEM FROM LOG"), QString("EKLE"));
        QCOMPARE(fx.scalar("SELECT [TABLE] FROM LOG"), QString("ODA"));
        // KAYITNO is the record's key, 1. DEGISIKLIK for an insert is just 'BP : '.
        QCOMPARE(fx.scalar("SELECT KAYITNO FROM LOG"), QString("1"));
        QCOMPARE(fx.scalar("SELECT DEGISIKLIK FROM LOG"), QString("BP : "));
        QString listing = fx.scalar("SELECT ICERIK1 FROM LOG");
        // Each line is the field name padded to 12 characters, ': ', the value and a carriage
        // return. SIFRESI is left out. TUTAR and ADET read 0 while SUBEID and CARIID stay empty,
        // matching what nullToZero shows is stored.
        QCOMPARE(listing, QString("ODAID       : 1\rAD          : Al i\rTUTAR       : 0\rADET        : 0\r"
                                  "SUBEID      : \rCARIID      : \r"));
        QVERIFY(!listing.contains("gizli"));

        // An edit that changes nothing writes no row.
        ds->Edit();
        // The value set here is the one already stored, so the Post changes nothing.
        ds->FieldByName("AD")->setValue("Al'i");
        ds->Post();
        QCOMPARE(fx.count("LOG"), 1);

        ds->Edit();
        ds->FieldByName("AD")->setValue("Veli");
        ds->Post();
        QCOMPARE(fx.count("LOG"), 2);
        // A real change writes YENILE. DEGISIKLIK lists 'field:old->new / ', and the listing line
        // shows the old value, a tab, '--> ' and the new value.
        QCOMPARE(fx.scalar("SELECT ISLEM FROM LOG WHERE LOGID=2"), QString("YENILE"));
        QCOMPARE(fx.scalar("SELECT DEGISIKLIK FROM LOG WHERE LOGID=2"), QString("BP : AD:Al i->Veli / "));
        QVERIFY(
            fx.scalar("SELECT ICERIK1 FROM LOG WHERE LOGID=2").contains("AD          : Al i\t--> Veli\r"));

        // Delete writes SIL with BD, the key, and a listing of the deleted record's values, still
        // without SIFRESI.
        ds->Delete();
        QCOMPARE(fx.count("LOG"), 3);
        QCOMPARE(fx.scalar("SELECT ISLEM || '|' || DEGISIKLIK || '|' || KAYITNO FROM LOG WHERE LOGID=3"),
                 QString("SIL|BD|1"));
        QVERIFY(fx.scalar("SELECT ICERIK1 FROM LOG WHERE LOGID=3")
                    .startsWith("ODAID       : 1\rAD          : Veli\r"));
        QVERIFY(!fx.scalar("SELECT ICERIK1 FROM LOG WHERE LOGID=3").contains("gizli"));

        // No user code: no audit.
        fx.db->eUserCode.clear();
        addOda(*ds, "z");
        QCOMPARE(fx.count("LOG"), 3);
        QVERIFY(ui.calls().isEmpty());
    }

    void auditFailureDoesNotStopPost() {
        DataSetFixture fx(kOda);
        // LOG is dropped, so writing the audit row fails.
        fx.exec("DROP TABLE LOG");
        fx.db->eUserCode = "U";
        auto ds = openOda(fx.db.get());
        addOda(*ds, "a");
        // The record is still stored. The failure surfaces only as one message starting 'Log
        // Kaydedilemedi; '.
        QCOMPARE(fx.count("ODA"), 1);
        QCOMPARE(ui.calls().size(), 1);
        QVERIFY(ui.calls()[0].text.startsWith("Log Kaydedilemedi; "));
    }

    // A NUL in a value reaches the record as it is (bound) and its audit rows written out as
    // \0, on the file database and through ODBC alike: no audit row is lost.
    void nulInAValueKeepsItsAuditRows_data() {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("SQLite") << false;
        QTest::newRow("ODBC") << true;
    }
    void nulInAValueKeepsItsAuditRows() {
        QFETCH(bool, odbc);
        DataSetFixture fx(kOda, odbc);
        // The NUL in the user code is written into LOG as a backslash followed by 0.
        fx.db->eUserCode = QString::fromUtf8("U\0V", 3);
        auto ds = openOda(fx.db.get());
        const QString nul = QString::fromUtf8("A\0b", 3);
        addOda(*ds, nul);
        QCOMPARE(fx.count("ODA"), 1);
        QCOMPARE(fx.count("LOG"), 1);
        QCOMPARE(fx.scalar("SELECT [USER] FROM LOG"), QString("U\\0V"));
        QVERIFY2(fx.scalar("SELECT ICERIK1 FROM LOG").contains("AD          : A\\0b\r"),
                 qPrintable(fx.scalar("SELECT ICERIK1 FROM LOG")));
        // The hex check applies only to the file database. It shows the stored AD keeps the NUL
        // byte itself.
        if (!odbc) QCOMPARE(fx.scalar("SELECT hex(AD) FROM ODA"), QString("410062"));

        ds->Edit();
        ds->FieldByName("AD")->setValue(QString::fromUtf8("x\0y", 3));
        ds->Post();
        QCOMPARE(fx.count("LOG"), 2);
        // Both the old and the new value in the change text carry the escaped NUL.
        QCOMPARE(fx.scalar("SELECT DEGISIKLIK FROM LOG WHERE LOGID=2"), QString("BP : AD:A\\0b->x\\0y / "));

        ds->Delete();
        QCOMPARE(fx.count("ODA"), 0);
        QCOMPARE(fx.count("LOG"), 3);
        QVERIFY(fx.scalar("SELECT ICERIK1 FROM LOG WHERE LOGID=3").contains("AD          : x\\0y\r"));
        QVERIFY2(ui.calls().isEmpty(), qPrintable(ui.calls().value(0).text));
    }

    void nullToZero_data() {
        QTest::addColumn<bool>("keepNulls");
        QTest::addColumn<QString>("stored"); // TUTAR|ADET|SUBEID|CARIID|AD
        // Without eNotSetNumFZero, an empty Post stores 0 in TUTAR and ADET but leaves SUBEID,
        // CARIID and the text AD null.
        QTest::newRow("numbers zeroed") << false << "0.0|0|<null>|<null>|<null>";
        // With eNotSetNumFZero set, every unset column stays null.
        QTest::newRow("eNotSetNumFZero") << true << "<null>|<null>|<null>|<null>|<null>";
    }
    void nullToZero() {
        QFETCH(bool, keepNulls);
        QFETCH(QString, stored);
        DataSetFixture fx(kOda);
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "ODA";
        ds.eNotSetNumFZero = keepNulls;
        ds.Open();
        ds.Append();
        ds.Post();
        QStringList got;
        for (const char* c : {"TUTAR", "ADET", "SUBEID", "CARIID", "AD"})
            got << fx.scalar(QByteArray("SELECT ").append(c).append(" FROM ODA").constData());
        QCOMPARE(got.join(u'|'), stored);
    }

    void branchField() {
        DataSetFixture fx(kOda);
        // eSUBEID on the connection is the branch written into SUBEID when eSubeZorunlu is set.
        fx.db->eSUBEID = "3";
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "ODA";
        ds.eSubeZorunlu = true;
        ds.Open();
        ds.Append();
        // Append fills SUBEID with the connection's branch, 3.
        QCOMPARE(ds.FieldByName("SUBEID")->AsInteger(), 3);
        ds.FieldByName("SUBEID")->setValue(0);
        ds.Post();
        // A zero branch is replaced by the connection's branch 3 at Post.
        QCOMPARE(fx.scalar("SELECT SUBEID FROM ODA"), QString("3"));
        ds.Edit();
        ds.FieldByName("SUBEID")->setValue(5); // a set branch stays
        ds.Post();
        // A non-zero branch set by the user is stored as given.
        QCOMPARE(fx.scalar("SELECT SUBEID FROM ODA"), QString("5"));
        ds.eSubeZorunlu = false;
        ds.Append();
        // With eSubeZorunlu off, Append leaves SUBEID empty.
        QVERIFY(ds.FieldByName("SUBEID")->IsNull());
        ds.Cancel();
    }

    void editKinds_data() {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<QString>("action");
        // Each row leaves out one kind, and the matching action must be refused.
        QTest::newRow("no insert") << int(TDataSet::ukModify | TDataSet::ukDelete) << "insert";
        QTest::newRow("no modify") << int(TDataSet::ukInsert | TDataSet::ukDelete) << "edit";
        QTest::newRow("no delete") << int(TDataSet::ukInsert | TDataSet::ukModify) << "delete";
    }
    void editKinds() {
        QFETCH(int, allowed);
        QFETCH(QString, action);
        DataSetFixture fx(kOda);
        fx.exec("INSERT INTO ODA (ODAID, AD) VALUES (1, 'a')");
        auto ds = openOda(fx.db.get());
        ds->eAllowedUpdateKinds = TDataSet::TUpdateKinds(allowed);
        // A refused kind throws EAbort. That exception is not shown to the user, as the empty
        // message list at the end confirms.
        if (action == "insert") QVERIFY_THROWS_EXCEPTION(EAbort, ds->Append());
        if (action == "edit") QVERIFY_THROWS_EXCEPTION(EAbort, ds->Edit());
        if (action == "delete") QVERIFY_THROWS_EXCEPTION(EAbort, ds->Delete());
        // After the refusal the state, the one row and its value are unchanged.
        QCOMPARE(ds->State(), dsBrowse);
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(fx.scalar("SELECT COUNT(*) || AD FROM ODA"), QString("1a"));
        // No counter row exists afterwards, so a refused insert stops before any number is drawn.
        QCOMPARE(fx.count("SAYACLAR"), 0);
        QVERIFY(ui.calls().isEmpty()); // silent
    }

    void addMissingFields() {
        DataSetFixture fx("CREATE TABLE MUSTERI (MUSTERIID INTEGER PRIMARY KEY, AD VARCHAR(20));"
                          "INSERT INTO MUSTERI (AD) VALUES ('Ali');");
        TDDSet ds;
        ds.setConnection(fx.db.get());
        ds.eTableName = "MUSTERI";
        struct Decl {
            TField* field;
            const char* name;
        };
        // Size 40 on this string field becomes the length of the added column.
        auto* size = new TStringField(&ds);
        size->Size = 40;
        Decl decls[] = {{new TAutoIncField(&ds), "MUSTERIID"},
                        {new TStringField(&ds), "AD"},
                        {size, "UNVAN"},
                        {new TIntegerField(&ds), "YAS"},
                        {new TFloatField(&ds), "BAKIYE"},
                        {new TDateTimeField(&ds), "KAYITTARIHI"},
                        {new TBooleanField(&ds), "AKTIF"},
                        {new TMemoField(&ds), "NOTLAR"},
                        {new TBCDField(&ds), "ORAN"}};
        for (auto& d : decls) {
            d.field->FieldName = d.name;
            d.field->setDataSet(&ds);
        }
        // Open throws because the declared fields have no matching columns in MUSTERI.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.Open());
        // A field kind without a column type is reported and skipped; the open then still fails.
        QVERIFY_THROWS_EXCEPTION(EUserError, AddMissingFields(&ds));
        // Each field kind maps to its column type: a sized string to 'Text (40)', integer to
        // INTEGER, float to FLOAT, date-time to DATETIME, boolean to BIT, and memo to TEXT. ORAN,
        // the BCD field, is not added.
        QCOMPARE(fx.scalar("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('MUSTERI')"),
                 QString("MUSTERIID INTEGER,AD VARCHAR(20),UNVAN Text (40),YAS INTEGER,BAKIYE FLOAT,"
                         "KAYITTARIHI DATETIME,AKTIF BIT,NOTLAR TEXT"));
        QCOMPARE(ui.calls().size(), 1);
        // The one message names the skipped field after 'Field Name :'.
        QCOMPARE(ui.calls()[0].text, QString("Bu Alan Tipi Bulunamadı; Field Name :ORAN"));
        delete decls[8].field;
        // With the BCD field deleted, this call adds nothing more, opens the dataset and shows no
        // further message.
        AddMissingFields(&ds);
        QVERIFY(ds.Active());
        QCOMPARE(ui.calls().size(), 1);
        // The row inserted before the columns were added keeps its AD, and its new columns read
        // null.
        QCOMPARE(ds.FieldByName("AD")->AsString(), QString("Ali"));
        QVERIFY(ds.FieldByName("UNVAN")->IsNull());
        ds.Edit();
        ds.FieldByName("AKTIF")->setAsBoolean(true);
        // Under the default workstation format, a dotted day-first date string is stored as
        // year-month-day text, and true is stored as 1.
        ds.FieldByName("KAYITTARIHI")->setAsString("07.04.2026 10:11:12");
        ds.Post();
        QCOMPARE(fx.scalar("SELECT AKTIF || ' ' || KAYITTARIHI FROM MUSTERI"),
                 QString("1 2026-04-07 10:11:12"));
    }

    void addMissingFieldsRefusesUnsafeNames() {
        DataSetFixture fx("CREATE TABLE KEEP (A INTEGER);");
        TDDSet ds;
        ds.setConnection(fx.db.get());
        // This table name contains brackets and semicolons. AddMissingFields refuses it with
        // EUserError before changing any table.
        ds.eTableName = "KEEP] ADD X INTEGER; DROP TABLE [KEEP";
        auto* f = new TIntegerField(&ds);
        f->FieldName = "B";
        f->setDataSet(&ds);
        QVERIFY_THROWS_EXCEPTION(EUserError, AddMissingFields(&ds));
        // KEEP still has only column A, so no column was added and the table was not dropped.
        QCOMPARE(fx.scalar("SELECT group_concat(name) FROM pragma_table_info('KEEP')"), QString("A"));
        TDDSet ok;
        ok.setConnection(fx.db.get());
        ok.eTableName = "KEEP";
        auto* bad = new TIntegerField(&ok);
        // A field name with spaces and SQL text is refused the same way, and the table again keeps
        // only A.
        bad->FieldName = "B INTEGER; DROP TABLE KEEP; --";
        bad->setDataSet(&ok);
        QVERIFY_THROWS_EXCEPTION(EUserError, AddMissingFields(&ok));
        QCOMPARE(fx.scalar("SELECT group_concat(name) FROM pragma_table_info('KEEP')"), QString("A"));
    }
};

QTEST_MAIN(TestTDDSetEdit)
#include "tst_TDDSetEdit.moc"
