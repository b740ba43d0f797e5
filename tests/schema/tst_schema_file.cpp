// The file database: the template, a first and a second start, the program date, rates,
// the company row and the user delete.
#include "Clock.h"
#include "DataModuleStyles.h"
#include "DbParameters.h"
#include "ProgramDate.h"
#include "SchemaFixture.h"
#include "TDDSet.h"
#include "TDataSource.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Tables and views that every template must contain. They are checked against sqlite_master by
// name only, so each entry may be either a table or a view; only LOGLISTESI is separately required
// to be a view.
const QStringList kObjects{"CONFIG",  "LOG",       "LOGLISTESI", "SAYACLAR", "USER",   "USERD",  "OTEL",
                           "ERISIM",  "SUBELER",   "DOVIZ",      "DOVIZISL", "PTARIH", "TDMENU", "TDCONNSTR",
                           "FORMLAR", "FORMDETAY", "MESAJ",      "REHBER",   "MANUAL", "RES",    "REZKISI"};

using Setting = QPair<QString, QString>; // section|key, value

// The settings a first start stores, with their defaults.
QList<Setting> firstStartSettings() {
    // The printer section is keyed by the machine name, so the expected list is built at call time
    // and matches whatever ComputerName returns on the host that runs the test.
    QString pc = ComputerName() + "-Printer";
    // The order here does not matter: the first-start test compares these as a set and then
    // compares the counts. There are 24 entries.
    return {
        {"Excel|Excelde Background Renkleri Kullan", "1"},
        {pc + "|Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)", "0"},
        {"Menu|Kullanıcı Tanımlı Raporlar Network User Name Gore", "0"},
        {"Gorunum|Std Formda Koyu Yazi", "1"},
        {"Gorunum|Std Formda Yazi Buyuklugu Degissin", "1"},
        {"Gorunum|Std Formda Yazi Fontu", "9"},
        {"TL|TL Kodu", "TL"},
        {"TL|Ana Para Birimi", "TL"},
        {"Rapor Tasarım|Raporlarken SQL i Filitreleri ile Birlikte Göster", "0"},
        {"Sistem|Ozel Yetkiniz Yok Mesajı", ""},
        {"Sistem|Parametreleri Hafızada Tut", "1"},
        {"DataSet|Listelerde Std Kayit Sayisi", "1000"},
        {"Sistem|Log Tutma Aktif", "1"},
        {"Sistem|Form Adı Kaydet Modu", "0"},
        {"Genel Tanimlar|Mizanda Bakiye Sutunlarini Fark Alarak Hesapla", "0"},
        {"Rapor Tasarim|Ekran Ciktisina Mudahale Edilemesin", "1"},
        {"TL|TL Std Kusurat", "2"},
        {"Sistem|MDI Sistem Std Olarak Aktif", "1"},
        {"Sistem|UZUNSQL Log tutma aktif", "0"},
        {"Sistem|UZUNSQL logu icin alt limit (3 sn.)", "3"},
        {"Sistem|Ekranda Listeler Koyu Formatta Gorunsun", "0"},
        {"Virari Indexleri|Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin",
         "0"},
        {"Genel|Formlarda Turkce Aktif", "1"},
        // Read by the statement routine that resets the program date.
        {"Raporlar|Zaman Asimi Suresi", "300"},
    };
}

// Reads every CONFIG row in CONFIGID order and joins section and key with "|", the same form
// firstStartSettings uses, so the two lists compare directly. PROGNAME is not read, so rows of any
// program are included.
QList<Setting> storedSettings(SchemaFixture& f) {
    QList<Setting> out;
    for (const QVariantList& r : f.rows("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG ORDER BY CONFIGID"))
        out << Setting(r[0].toString() + "|" + r[1].toString(), r[2].toString());
    return out;
}

// Case-insensitive prefix test after trimming. For example, "  create index X" counts as DDL. Only
// the three leading keywords are recognised.
bool isDdl(const QString& sql) {
    QString s = sql.trimmed().toUpper();
    return s.startsWith("CREATE") || s.startsWith("ALTER") || s.startsWith("DROP");
}

} // namespace

// Each test builds its own SchemaFixture. The clock is fixed at 2026-03-14 10:30:00, so program
// dates, log rows and message times are predictable.
class TestSchemaFile : public QObject {
    Q_OBJECT
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0))};

private slots:
    // The fixed clock is installed before each test function and removed after it. SetAppClock
    // keeps a pointer to m_clock, so it must not outlive this object.
    void init() { SetAppClock(&m_clock); }
    void cleanup() { SetAppClock(nullptr); }

    // Runs once on the template copied from the build and once on a file written by
    // CreateFileDatabase from the embedded schema. Both must hold the same objects.
    void templateHoldsEveryObject_data() {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("built by the build") << false;
        QTest::newRow("made from the embedded schema") << true;
    }
    void templateHoldsEveryObject() {
        QFETCH(bool, embedded);
        SchemaFixture f;
        if (embedded) {
            QString error;
            // error is only meaningful when the call fails; QVERIFY2 prints it in that case.
            QVERIFY2(CreateFileDatabase(f.dbFile(), &error), qPrintable(error));
        } else {
            f.copyBuiltTemplate();
        }
        // The type filter keeps table and view names only. Indexes and triggers are left out.
        QSet<QString> names;
        for (const QVariantList& r : f.rows("SELECT name FROM sqlite_master WHERE type IN ('table','view')"))
            names.insert(r[0].toString());
        for (const QString& t : kObjects)
            QVERIFY2(names.contains(t), qPrintable(t));
        QCOMPARE(f.scalar("SELECT type FROM sqlite_master WHERE name='LOGLISTESI'").toString(),
                 QString("view"));
        // The view renames the two bracketed columns.
        f.exec("INSERT INTO [LOG] ([USER],[TABLE],ISLEM) VALUES ('S','RES','EKLE')");
        // The single row inserted into LOG must show up exactly once through the view, with [USER]
        // read back as KULLANICI and [TABLE] as TABLOADI.
        auto r = f.rows("SELECT KULLANICI,TABLOADI,ISLEM FROM LOGLISTESI");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString("S"));
        QCOMPARE(r[0][1].toString(), QString("RES"));
        // The columns the key-card program reads and writes.
        QVERIFY(
            f.rows("SELECT KNO,DURUM,ODANO,ODA,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI,ANAHTAR FROM RES")
                .isEmpty());
        // These selects only show that the named columns exist. Both tables start empty in the
        // template.
        QVERIFY(f.rows("SELECT KNO,SIRA,MKARTNO FROM REZKISI").isEmpty());
    }

    // EnsureTemplateDatabase writes RawHotel.MDB when it is absent and returns its path.
    void missingTemplateIsMadeFromTheEmbeddedSchema() {
        SchemaFixture f;
        QString made = EnsureTemplateDatabase();
        QVERIFY(QFileInfo(made).isFile());
        QCOMPARE(QFileInfo(made).fileName(), QString("RawHotel.MDB"));
        // An existing template is used as it is.
        QFile::resize(made, 0);
        QCOMPARE(EnsureTemplateDatabase(), made);
        QCOMPARE(QFileInfo(made).size(), qint64(0));
    }

    void firstStartWritesDefaultsDateAndCurrency() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        QList<Setting> got = storedSettings(f);
        QList<Setting> want = firstStartSettings();
        // A set comparison ignores order but folds duplicates. The size check catches a key
        // written twice: the sets would still match, but the counts would be 25 against 24.
        QCOMPARE(QSet<Setting>(got.begin(), got.end()), QSet<Setting>(want.begin(), want.end()));
        QCOMPARE(got.size(), want.size());

        // Exactly one PTARIH row, dated with the fixed clock's day. Writing it adds exactly one
        // SETPROGDATE log row.
        auto pt = f.rows("SELECT TARIH FROM PTARIH");
        QCOMPARE(pt.size(), 1);
        // Compared by prefix because the stored text may carry a time part after the date.
        QVERIFY(pt[0][0].toString().startsWith("2026-03-14"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'").toInt(), 1);
        auto doviz = f.rows("SELECT KODU,ADI FROM DOVIZ");
        QCOMPARE(doviz.size(), 1);
        QCOMPARE(doviz[0][0].toString(), QString("TL"));
        QCOMPARE(doviz[0][1].toString(), QString("TURK LIRASI"));
        // The title matches the code HotelCode returns when it adds the demo company row (see the
        // hotelCode rows).
        QCOMPARE(ReportTitle1, QString("ZELTODEMO"));
        QCOMPARE(MainCurrency, QString("TL"));
        QCOMPARE(SqlInstanceName, QString("VAZIVIRA"));
        QVERIFY(MdiTabs);
        QVERIFY(ScreenOutputReadOnly);
        QVERIFY(ConfigCacheOn);
        // These values come from the defaults just written: the long-statement limit "3", bold "1"
        // and font size "9".
        QCOMPARE(LongSqlLimit, 3);
        QVERIFY(cxStyleEven.Font.bold());
        QCOMPARE(cxStyleOdd.Font.pointSize(), 9);
        // The report menu file is named per machine and lives under MNU. Start-up also creates the
        // MNU directory, checked on the next line.
        QVERIFY(ReportMenuFile.endsWith("MNU/" + ComputerName() + ".MNU"));
        QVERIFY(QFileInfo(f.path("MNU")).isDir());
        // No file database has DDL to run at start-up.
        for (const QString& s : f.statements)
            QVERIFY2(!isDdl(s), qPrintable(s));
        // A clean first start shows no dialog and no message.
        QVERIFY(f.ui.calls().isEmpty());
    }

    void secondStartIssuesNoDdlAndNoWrites() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        // The settings count after the first start, for comparison once the second start has run.
        int settings = f.scalar("SELECT COUNT(*) FROM CONFIG").toInt();
        // f.statements must hold only the second start's statements here, since the first start
        // inserts settings rows and would fail the INSERT check below.
        f.start();
        for (const QString& s : f.statements) {
            QVERIFY2(!isDdl(s), qPrintable(s));
            // This case-sensitive prefix test covers only INSERT and DELETE: it shows that no row
            // is added or removed.
            QVERIFY2(!s.trimmed().startsWith("INSERT") && !s.trimmed().startsWith("DELETE"), qPrintable(s));
        }
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), settings);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PTARIH").toInt(), 1);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM DOVIZ").toInt(), 1);
    }

    // Each row stores one CONFIG value before the first start. check names the effect that
    // start-up must show.
    void storedSettingsSteerStartUp_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("check");
        QTest::newRow("long-statement limit") << "Sistem"
                                              << "UZUNSQL logu icin alt limit (3 sn.)"
                                              << "7"
                                              << "limit=7";
        // A limit that is not a number falls back to 3.
        QTest::newRow("limit not a number") << "Sistem"
                                            << "UZUNSQL logu icin alt limit (3 sn.)"
                                            << "x"
                                            << "limit=3";
        // "@PC" is replaced with the machine name in the test body, giving the per-machine printer
        // section.
        QTest::newRow("output type not a number")
            << "@PC-Printer"
            << "Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"
            << "x"
            << "output=0";
        QTest::newRow("output type")
            << "@PC-Printer"
            << "Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"
            << "9"
            << "output=9";
        QTest::newRow("menu by user") << "Menu"
                                      << "Kullanıcı Tanımlı Raporlar Network User Name Gore"
                                      << "1"
                                      << "menu=user";
        // The code is stored in lower case; the DOVIZ row that start-up writes carries it in upper
        // case.
        QTest::newRow("base currency code upper-cased") << "TL"
                                                        << "TL Kodu"
                                                        << "usd"
                                                        << "doviz=USD";
        // A non-numeric font size ends start-up with a message; see the "stopped" check.
        QTest::newRow("font size not a number stops start-up") << "Gorunum"
                                                               << "Std Formda Yazi Fontu"
                                                               << "x"
                                                               << "stopped";
        // With no Turkce.ini present the localizer stays inactive. localizerLoadsTurkishFile
        // covers the case where the file exists.
        QTest::newRow("foreign language off keeps no localizer without file") << "Genel"
                                                                              << "Formlarda Turkce Aktif"
                                                                              << "1"
                                                                              << "localizer=off";
    }
    // The same flow for every row: a fresh template, one stored setting, one start, then the
    // single assertion that check selects.
    void storedSettingsSteerStartUp() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, check);
        SchemaFixture f;
        f.copyBuiltTemplate();
        // Only the printer rows contain "@PC"; for the others this replace does nothing.
        section.replace("@PC", ComputerName());
        // The row exists before start-up, so start-up reads this value where it would otherwise
        // write the default. Each value goes through QuoteSql.
        f.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL'," +
               QuoteSql(section) + "," + QuoteSql(key) + "," + QuoteSql(value) + ")");
        f.start();
        // One branch per check string. A row whose check matches none of them asserts only that
        // start-up completes.
        if (check == "limit=7") QCOMPARE(LongSqlLimit, 7);
        if (check == "limit=3") QCOMPARE(LongSqlLimit, 3);
        if (check == "output=0") QCOMPARE(OutputType, 0);
        if (check == "output=9") QCOMPARE(OutputType, 9);
        if (check == "menu=user") {
            // WindowsUserName must be filled for the menu file name to be built from the user
            // instead of the machine.
            QVERIFY(!WindowsUserName.isEmpty());
            QVERIFY(ReportMenuFile.endsWith("MNU/" + WindowsUserName + ".MNU"));
        }
        if (check == "doviz=USD") QCOMPARE(f.scalar("SELECT KODU FROM DOVIZ").toString(), QString("USD"));
        // Exactly one showMessage call. PTARIH is still empty, which shows the program-date step
        // never ran.
        if (check == "stopped") {
            // The message is shown and the later steps do not run.
            QCOMPARE(f.ui.calls().size(), 1);
            QCOMPARE(f.ui.calls()[0].kind, QString("showMessage"));
            QCOMPARE(f.scalar("SELECT COUNT(*) FROM PTARIH").toInt(), 0);
        }
        if (check == "localizer=off") QVERIFY(!cxLocalizer1.Active);
    }

    // An empty DB/Turkce.ini created before start-up is enough to make the localizer active with
    // locale 1055.
    void localizerLoadsTurkishFile() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        QFile ini(f.path("DB/Turkce.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        f.start();
        QVERIFY(cxLocalizer1.Active);
        QCOMPARE(cxLocalizer1.Locale, 1055);
    }

    // With a stored PTARIH row, ProgramDate returns that row's date and nothing is logged, because
    // no date is written.
    void programDateReadsStoredDate() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO PTARIH (TARIH) VALUES ('2026-01-05')");
        f.start();
        QCOMPARE(ProgramDate(), QDate(2026, 1, 5));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'").toInt(), 0);
    }

    // With PTARIH gone, ProgramDate falls back to the clock's day. No statement creates or fills
    // the table again.
    void programDateLeavesTableAloneWhenUnreadable() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("DROP TABLE PTARIH");
        f.start();
        QCOMPARE(ProgramDate(), QDate(2026, 3, 14));
        for (const QString& s : f.statements)
            QVERIFY2(!s.contains("PTARIH") || s.startsWith("SELECT"), qPrintable(s));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM [LOG] WHERE ISLEM='SETPROGDATE'").toInt(), 0);
    }

    // PTARIH is emptied after start-up. With the table switch off, ProgramDate returns the clock
    // day and writes no row. With the switch on but ModuleCode 64, it also returns the clock day
    // and writes no row.
    void programDateFromClockWhenSwitchedOff() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        f.exec("DELETE FROM PTARIH");
        ProgramDateTableOn = false;
        QCOMPARE(ProgramDate(), QDate(2026, 3, 14));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PTARIH").toInt(), 0);
        ProgramDateTableOn = true;
        ModuleCode = 64;
        QCOMPARE(ProgramDate(), QDate(2026, 3, 14));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM PTARIH").toInt(), 0);
    }

    // The test body stores one USD row (KUR1 31.5, KUR2 32.25, KUR3 33, KUR4 34) and one EUR row
    // (0, NULL, 0, 0), both dated 2026-03-01. Every case that finds no usable rate gives 1.0.
    void currencyRate_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("rate");
        QDate d(2026, 3, 1);
        QTest::newRow("empty code") << ""
                                    << "KUR1" << d << 1.0;
        // An empty type selects KUR3, so USD on the stored date gives 33.
        QTest::newRow("default type is KUR3") << "USD"
                                              << "" << d << 33.0;
        QTest::newRow("named type") << "USD"
                                    << "KUR1" << d << 31.5;
        QTest::newRow("type in lower case") << "USD"
                                            << "kur2" << d << 32.25;
        // A word that names no rate column also gives 33 for USD here, the same value as KUR3.
        QTest::newRow("other word takes the setting") << "USD"
                                                      << "ALIS" << d << 33.0;
        QTest::newRow("unknown rate column") << "USD"
                                             << "KUR5" << d << 1.0;
        QTest::newRow("no row for the date") << "USD"
                                             << "KUR1" << QDate(2026, 3, 2) << 1.0;
        // A stored 0 or NULL rate is treated as missing, so the result is 1.0.
        QTest::newRow("stored zero") << "EUR"
                                     << "KUR1" << d << 1.0;
        QTest::newRow("stored NULL") << "EUR"
                                     << "KUR2" << d << 1.0;
        // A quote inside the code still yields 1.0, and no dialog appears (see the ui check
        // below).
        QTest::newRow("quote in the code") << "US'D"
                                           << "KUR1" << d << 1.0;
    }
    void currencyRate() {
        QFETCH(QString, code);
        QFETCH(QString, type);
        QFETCH(QDate, date);
        QFETCH(double, rate);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES "
               "('2026-03-01','USD',31.5,32.25,33,34)");
        f.exec(
            "INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ('2026-03-01','EUR',0,NULL,0,0)");
        f.start();
        QCOMPARE(CurrencyRate(code, type, date), rate);
        // None of the rows shows a dialog, including the unknown column and the quoted code.
        QVERIFY(f.ui.calls().isEmpty());
    }

    // With module 1 or 1024, a stored company is returned as is, and an empty table gets the demo
    // row. With module 64 the result is empty and no row is added.
    void hotelCode_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rows");
        QTest::newRow("stored company") << 1 << "GRAND"
                                        << "GRAND" << 1;
        QTest::newRow("empty table gets the demo row") << 1 << ""
                                                       << "ZELTODEMO" << 1;
        QTest::newRow("branch module") << 1024 << "GRAND"
                                       << "GRAND" << 1;
        QTest::newRow("other module") << 64 << ""
                                      << "" << 0;
    }
    void hotelCode() {
        QFETCH(int, module);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(int, rows);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        // The table is emptied after start-up, because start-up itself may have added the demo
        // row.
        f.exec("DELETE FROM OTEL");
        if (!stored.isEmpty()) f.exec("INSERT INTO OTEL (OTEL,ODASAYI) VALUES (" + QuoteSql(stored) + ",10)");
        // ModuleCode is set after start-up; HotelCode reads it at the time of the call.
        ModuleCode = module;
        QCOMPARE(HotelCode(), code);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM OTEL").toInt(), rows);
    }

    // OTEL is dropped so that HotelCode fails during start-up. The title stays empty, but the MDI
    // setting and the stored long-statement default show that the later steps still ran.
    void hotelCodeFailureDuringStartUpIsLogged() {
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("DROP TABLE OTEL");
        ScriptedUiServices& ui = f.ui;
        f.start();
        // Logged, not shown as the end of start-up: the later steps ran.
        QVERIFY(ReportTitle1.isEmpty());
        QVERIFY(MdiTabs);
        QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='UZUNSQL logu icin alt limit (3 sn.)'")
                     .toString(),
                 QString("3"));
        // An Errors directory is created as a result of the failure.
        QDir errors(f.path("Errors"));
        QVERIFY(errors.exists());
        Q_UNUSED(ui);
    }

    // q's source and the branch table: the branch table opens at start-up with module code 1024
    // only.
    void branchTableAndQSource_data() {
        // Only module code 1024 opens the branch table at creation. Codes 1 and 128 leave it
        // closed.
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("open");
        QTest::newRow("hotel") << 1 << false;
        QTest::newRow("branch module") << 1024 << true;
        QTest::newRow("personnel") << 128 << false;
    }
    void branchTableAndQSource() {
        QFETCH(int, module);
        QFETCH(bool, open);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'IST','Istanbul')");
        // As the program entry sets it, before the module is made.
        f.fsdm.reset();
        SchemaFixture::resetProcess();
        ModuleCode = module;
        AppHome::setProgramArgs({QStringLiteral("DB\\HOTEL.MDB")});
        // The constructor alone does not open anything; DataModuleCreate runs the create handler
        // that opens tables.
        f.fsdm = std::make_unique<TFSDM>();
        f.fsdm->DataModuleCreate();
        TFSDM& m = *f.fsdm;
        // dsq is named, bound to q, and can be found by name among the module's children. tSube is
        // checked the same way.
        QCOMPARE(m.dsq->objectName(), QString("dsq"));
        QCOMPARE(m.dsq->DataSet(), m.q);
        QCOMPARE(m.findChild<TDataSource*>("dsq"), m.dsq);
        QCOMPARE(m.tSube->objectName(), QString("tSube"));
        QCOMPARE(m.findChild<TDDSet*>("tSube"), m.tSube);
        QCOMPARE(m.tSube->eTableName, QString("SUBELER"));
        QCOMPARE(m.tSube->Connection(), m.DB);
        // Open only for module 1024. When open, the row inserted before creation can be read back.
        QCOMPARE(m.tSube->Active(), open);
        if (open) QCOMPARE(m.tSube->FieldByName("SUBEKODU")->AsString(), QString("IST"));
    }

    // The module's table components, and what their handlers give a new row.
    void tableComponentsAndTheirHandlers() {
        // PTARIH holds 2026-01-05, so new rows below get that day rather than the clock's
        // 2026-03-14.
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO PTARIH (TARIH) VALUES ('2026-01-05')");
        f.start();
        f.exec("DELETE FROM DOVIZ"); // the start-up adds the base currency
        TFSDM& m = *f.fsdm;
        // Each dataset is a named child of the module and uses the module's DB connection.
        for (TDDSet* d : {m.tUser, m.tUserD, m.tLog, m.tDoviz, m.tDovizD, m.tKurGir, m.tMesaj}) {
            QCOMPARE(m.findChild<TDDSet*>(d->objectName()), d);
            QCOMPARE(d->Connection(), m.DB);
        }

        // An empty currency table gets the four currencies; a filtered open adds nothing.
        m.tDoviz->eFilter = "KODU='CHF'";
        // An open with a filter leaves an empty currency table empty: the four currencies are only
        // added by an unfiltered open.
        m.tDoviz->Open();
        QVERIFY(m.tDoviz->IsEmpty());
        m.tDoviz->Close();
        m.tDoviz->eFilter.clear();
        // The unfiltered open adds TL, USD, EURO and GBP in that rowid order.
        m.tDoviz->Open();
        QCOMPARE(f.scalar("SELECT group_concat(KODU, ',') FROM (SELECT KODU FROM DOVIZ ORDER BY rowid)")
                     .toString(),
                 QString("TL,USD,EURO,GBP"));
        QCOMPARE(m.tDoviz->RecordCount(), 4);

        // The rates of the current currency, dated with the program date.
        f.exec("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES ('2026-01-04','USD',30)");
        // The order is set and the dataset reopened before the Locate calls. tDovizD follows the
        // current tDoviz record: EURO has no rates, while USD has the one row inserted above.
        m.tDoviz->eOrder = "KODU";
        ReopenDataSet(m.tDoviz);
        QVERIFY(m.tDoviz->Locate("KODU", "EURO"));
        m.tDovizD->Open();
        QVERIFY(m.tDovizD->IsEmpty());
        QVERIFY(m.tDoviz->Locate("KODU", "USD"));
        QCOMPARE(m.tDovizD->RecordCount(), 1);
        // Append defaults TARIH to the program date, 2026-01-05, at midnight. Cancel discards the
        // row. tKurGir follows the same rule.
        m.tDovizD->Append();
        QCOMPARE(m.tDovizD->FieldByName("TARIH")->AsDateTime(), QDateTime(QDate(2026, 1, 5), QTime()));
        m.tDovizD->Cancel();
        m.tKurGir->Open();
        m.tKurGir->Append();
        QCOMPARE(m.tKurGir->FieldByName("TARIH")->AsDateTime(), QDateTime(QDate(2026, 1, 5), QTime()));
        m.tKurGir->Cancel();

        // A message from the user, now, unread.
        m.UserCode = "AY";
        // UserCode must be set before Append, because GONDEREN is taken from it. TARIH is the
        // clock's full time, 10:30, and OKUNDU starts at 0.
        m.tMesaj->Open();
        m.tMesaj->Append();
        QCOMPARE(m.tMesaj->FieldByName("GONDEREN")->AsString(), QString("AY"));
        QCOMPARE(m.tMesaj->FieldByName("TARIH")->AsDateTime(), m_clock.now());
        QCOMPARE(m.tMesaj->FieldByName("OKUNDU")->AsInteger(), 0);
        m.tMesaj->FieldByName("MESAJ")->setAsString("Merhaba");
        m.tMesaj->Post();
        QCOMPARE(f.scalar("SELECT GONDEREN || '|' || OKUNDU FROM MESAJ").toString(), QString("AY|0"));

        // A new user has the highest level.
        QCOMPARE(m.tUser->CommandText(), QString("SELECT  * FROM [USER]"));
        // The command text is checked before the first open and again after a close and reopen. It
        // is identical both times, so reopening does not add to it.
        m.tUser->Open();
        m.tUser->Append();
        // A new user row defaults to level 7, and that value is what gets posted.
        QCOMPARE(m.tUser->FieldByName("YETKISI")->AsInteger(), 7);
        m.tUser->FieldByName("KODU")->setAsString("YENI");
        m.tUser->Post();
        QCOMPARE(f.scalar("SELECT YETKISI FROM [USER] WHERE KODU='YENI'").toInt(), 7);
        m.tUser->Close();
        m.tUser->Open(); // the same text again after a close
        QCOMPARE(m.tUser->CommandText(), QString("SELECT  * FROM [USER]"));

        // The log is ordered newest first: by date, then by time, both with the TURKISH collation.
        m.tLog->Open();
        QVERIFY(m.tLog->CommandText().endsWith(
            " ORDER BY [TARIH] COLLATE TURKISH DESC,[SAAT] COLLATE TURKISH DESC "));
    }

    // Table repair on the file database: the file dialect's column types through the module's
    // statement routine; a missing table is asked about, then its columns fail.
    void tableRepair() {
        // KALEM starts with two columns and one row. The dataset below declares ten fields, eight
        // of which are missing from the table.
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("CREATE TABLE KALEM (KALEMID INTEGER PRIMARY KEY, ADI NVARCHAR(30))");
        f.exec("INSERT INTO KALEM VALUES (5,'Vida')");
        f.start();
        // The timeout is written after start-up, and the repair applies it to the connection:
        // CommandTimeout becomes 77.
        WriteConfig("Raporlar", "Zaman Asimi Suresi", "77");
        TDDSet ds;
        ds.setConnection(f.fsdm->DB);
        ds.eTableName = "KALEM";
        // Sets the name and, when size is nonzero, the size, then attaches the field to ds. Each
        // field is created with ds as its parent.
        auto add = [&](TField* fld, const char* name, int size = 0) {
            fld->FieldName = name;
            if (size) fld->Size = size;
            fld->setDataSet(&ds);
        };
        add(new TIntegerField(&ds), "KALEMID");
        add(new TStringField(&ds), "ADI", 30);
        add(new TStringField(&ds), "BIRIM", 5);
        add(new TMemoField(&ds), "NOTLAR");
        add(new TBlobField(&ds), "RESIM");
        add(new TFloatField(&ds), "FIYAT");
        add(new TDateTimeField(&ds), "TARIH");
        add(new TBooleanField(&ds), "AKTIF");
        // Reserved words are names too: the repair writes every name through the name quoting.
        add(new TStringField(&ds), "NOT", 10);
        add(new TStringField(&ds), "ORDER", 10);
        // The "EN:" prefix shows which part of a message went through the translation service.
        struct Marked : TranslationService {
            QString translate(const QString& text) override { return "EN:" + text; }
        } marked;
        SetTranslationService(&marked);
        // Clearing both logs keeps only the statements and calls made by the repair.
        f.statements.clear();
        f.ui.clear();
        // AddMissingColumns also leaves ds open, and the existing row is still readable.
        AddMissingColumns(ds);
        QVERIFY(ds.Active());
        QCOMPARE(ds.FieldByName("ADI")->AsString(), QString("Vida"));
        // Only DDL and sysobjects lookups are collected. The expected list holds ALTERs only, none
        // for KALEMID or ADI. Sized strings map to "Text (n)", memo and blob to "Text", float to
        // FLOAT, date-time to DATETIME and boolean to BIT.
        QStringList ddl;
        for (const QString& st : std::as_const(f.statements))
            if (st.startsWith("ALTER") || st.startsWith("CREATE") || st.contains("sysobjects")) ddl << st;
        QCOMPARE(
            ddl,
            QStringList({"ALTER TABLE [KALEM] ADD [BIRIM] Text (5)", "ALTER TABLE [KALEM] ADD [NOTLAR] Text",
                         "ALTER TABLE [KALEM] ADD [RESIM] Text", "ALTER TABLE [KALEM] ADD [FIYAT] FLOAT",
                         "ALTER TABLE [KALEM] ADD [TARIH] DATETIME", "ALTER TABLE [KALEM] ADD [AKTIF] BIT",
                         "ALTER TABLE [KALEM] ADD [NOT] Text (10)",
                         "ALTER TABLE [KALEM] ADD [ORDER] Text (10)"}));
        QVERIFY(f.statements.contains("SELECT  * FROM [KALEM]"));
        // The new columns are appended after the existing ones, in field order.
        QCOMPARE(f.scalar("SELECT group_concat(name, ',') FROM pragma_table_info('KALEM')").toString(),
                 QString("KALEMID,ADI,BIRIM,NOTLAR,RESIM,FIYAT,TARIH,AKTIF,NOT,ORDER"));
        QCOMPARE(f.fsdm->DB->CommandTimeout, 77);
        QVERIFY(f.ui.calls().isEmpty());

        // A table that is not there: the question, then the first column fails.
        TDDSet missing;
        missing.setConnection(f.fsdm->DB);
        missing.eTableName = "YOK";
        auto* ad = new TStringField(&missing);
        ad->FieldName = "AD";
        ad->Size = 10;
        ad->setDataSet(&missing);
        // The answer to the create question is No. The repair then still tries ALTER for AD on the
        // absent table, and that raises EDatabaseError.
        f.ui.answer(mrNo);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, AddMissingColumns(missing));
        // marked is a local object, so the service pointer is cleared before the function ends.
        SetTranslationService(nullptr);
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].kind, QString("messageBox"));
        // The message starts with the failing SELECT, followed by the translated question text.
        QVERIFY2(f.ui.calls()[0].text.startsWith(
                     "SELECT  * FROM [YOK]EN: : Belirtilen Table Yok Yaratılsın mı ?\r"),
                 qPrintable(f.ui.calls()[0].text));
        QVERIFY(f.statements.contains("ALTER TABLE [YOK] ADD [AD] Text (10)"));
        // After the failure, q is closed and its table name is cleared.
        QVERIFY(!f.fsdm->q->Active());
        QVERIFY(f.fsdm->q->eTableName.isEmpty());
    }

    // There are two users to start with; A has two rights rows and B has one. A "yes" removes A
    // and both of A's rows, leaving 1 and 1. Every other case leaves 2 and 3.
    void userDeleteTakesRightsRows_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("lock"); // a trigger that makes one of the two deletes fail
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("rights");
        QTest::newRow("yes deletes both") << int(mrOk) << "" << 1 << 1;
        QTest::newRow("no keeps both") << int(mrCancel) << "" << 2 << 3;
        QTest::newRow("failing rights delete keeps the user") << int(mrOk) << "USERD" << 2 << 3;
        QTest::newRow("failing user delete keeps the rights") << int(mrOk) << "[USER]" << 2 << 3;
    }
    // Through the module's own user dataset and its plain Delete: the transaction of the two
    // deletes ends on every path, so a settings write that follows is seen by other programs.
    void userDeleteTakesRightsRows() {
        QFETCH(int, answer);
        QFETCH(QString, lock);
        QFETCH(int, users);
        QFETCH(int, rights);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.exec("INSERT INTO [USER] (KODU,ADI) VALUES ('A','Ali')");
        f.exec("INSERT INTO [USER] (KODU,ADI) VALUES ('B','Banu')");
        f.exec("INSERT INTO USERD (KODU,FORM) VALUES ('A','F1')");
        f.exec("INSERT INTO USERD (KODU,FORM) VALUES ('A','F2')");
        f.exec("INSERT INTO USERD (KODU,FORM) VALUES ('B','F1')");
        // The trigger aborts any delete on the chosen table. That delete fails and its partner is
        // undone too, so both counts stay as they were.
        if (!lock.isEmpty())
            f.exec("CREATE TRIGGER NO_DELETE BEFORE DELETE ON " + lock +
                   " BEGIN SELECT RAISE(ABORT,'locked'); END");
        f.start();
        TDDSet& tUser = *f.fsdm->tUser;
        tUser.Open();
        QVERIFY(tUser.Locate("KODU", "A"));
        // Queued answer for the confirmation that Delete asks for.
        f.ui.answer(answer);
        bool raised = false;
        try {
            // Cancelling raises EUserError with the cancel message. A failing delete also surfaces
            // as EUserError, as the check after the try block expects.
            tUser.Delete();
        } catch (const EUserError& e) {
            raised = true;
            if (answer == mrCancel) QCOMPARE(ExceptionMessage(e), QString("İşlem iptal Edildi"));
        }
        QCOMPARE(raised, answer == mrCancel || !lock.isEmpty());
        // No transaction may be left open on any path, whether the deletes succeed, are cancelled
        // or fail.
        QVERIFY(!f.fsdm->DB->InTransaction());
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM [USER]").toInt(), users);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM USERD").toInt(), rights);
        // The dataset's record count matches the table after the delete or the rollback.
        QCOMPARE(tUser.RecordCount(), users);
        WriteConfig("Test", "Silmeden Sonra", "1");
        QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Silmeden Sonra'").toString(),
                 QString("1"));
    }
};

// QTEST_MAIN runs every private slot as a test function. The moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSchemaFile)
#include "tst_schema_file.moc"
