/*
 * Tests the settings routines: ReadConfig and WriteConfig on the CONFIG table, their per-computer
 * and per-program forms, and the INI-file readers. Each test builds its own SdmFixture. The
 * fixture records every SQL statement sent in f.statements and every message shown in f.ui, and
 * the tests check both. The global ConfigCacheOn decides whether a read may be answered from the
 * cache. ClearConfigCache and DestroyConfigCache empty that cache, so a later read has to go back
 * to the table or file.
 */
#include "ConnectionString.h"
#include "DbParameters.h"
#include "IniFile.h"
#include "SdmFixture.h"
#include "Settings.h"
#include "StatusText.h"
#include "TFConfirmMsgForm.h"

#include <QFile>
#include <QRegularExpression>

// Each private slot is one QtTest case. A slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // A first read with no row inserts the default under program name HOTEL and returns it. The
    // later reads pass a different default, get the stored "1" back, and send no statement.
    void firstReadInsertsDefaultThenCacheAnswers() {
        SdmFixture f;
        QCOMPARE(ReadConfig("Kapi Kart", "Terminal No", "1"), QString("1"));
        // The exact SQL text is compared, so any change to the column list, the quoting or the
        // program name breaks this test.
        QCOMPARE(f.statements,
                 QStringList({"SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME='HOTEL' AND "
                              "SECTIONSTR='Kapi Kart' AND KEYNAME='Terminal No'",
                              "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                              "('HOTEL','Kapi Kart','Terminal No','1')"}));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='Kapi Kart' AND "
                          "KEYNAME='Terminal No' AND VALUESTR='1'")
                     .toInt(),
                 1);
        // Clearing the recorded statements here makes the final size check count only what the two
        // cached reads sent.
        f.statements.clear();
        QCOMPARE(ReadConfig("Kapi Kart", "Terminal No", "other"), QString("1"));
        QCOMPARE(ReadConfig("KAPI KART", "terminal no", "other"),
                 QString("1")); // names without regard to case
        QCOMPARE(f.statements.size(), 0);
    }

    void uncachedReadsGoToTheTableEachTime() {
        SdmFixture f;
        // With the cache off, the first read runs its SELECT, finds nothing and inserts the
        // default 'd'.
        ConfigCacheOn = false;
        QCOMPARE(ReadConfig("S", "K", "d"), QString("d"));
        f.exec("UPDATE CONFIG SET VALUESTR='changed elsewhere'");
        f.statements.clear();
        QCOMPARE(ReadConfig("S", "K", "d"), QString("changed elsewhere"));
        QCOMPARE(ReadConfig("S", "K", "d"), QString("changed elsewhere"));
        // Two reads give two statements: the row exists now, so neither read inserts.
        QCOMPARE(f.statements.size(), 2);
        QVERIFY(f.statements[0].startsWith("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG"));
        // The cache was filled all the same, and answers once it is switched on.
        ConfigCacheOn = true;
        f.exec("UPDATE CONFIG SET VALUESTR='later'");
        // With the cache on, 'd' comes back. That is the value from the first read, not 'changed
        // elsewhere' from the uncached reads and not 'later' from the table.
        QCOMPARE(ReadConfig("S", "K", "d"), QString("d"));
    }

    void readsSurviveReconnect() {
        SdmFixture f;
        ConfigCacheOn = false;
        QCOMPARE(ReadConfig("S", "K", "v1"), QString("v1"));
        // Closing the connection before the read shows that ReadConfig opens it again by itself.
        f.fsdm->DB->Close();
        f.exec("UPDATE CONFIG SET VALUESTR='v2'");
        QCOMPARE(ReadConfig("S", "K", "x"), QString("v2"));
        // Another file behind the same connection object.
        QString other = f.path("other.db");
        CreateSqliteFile(other, kFrameworkDdl);
        // Changing the connection string points the same object at a new file with no CONFIG row,
        // so the default 'fresh' comes back instead of 'v2'.
        f.fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + other);
        QCOMPARE(ReadConfig("S", "K", "fresh"), QString("fresh"));
    }

    void readsLeaveNoLockBehind() {
        SdmFixture f;
        ConfigCacheOn = false;
        WriteConfig("S", "K", "v");
        QCOMPARE(ReadConfig("S", "K", "x"), QString("v"));
        // Another workstation must be able to write at once, without waiting on our read.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(f.file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // With a zero busy time-out, BEGIN EXCLUSIVE fails at once with SQLITE_BUSY if our read
        // left a lock or an open transaction behind.
        sqlite3_busy_timeout(other, 0);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE CONFIG SET VALUESTR='w'; COMMIT;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        QCOMPARE(ReadConfig("S", "K", "x"), QString("w"));
    }

    // Quotes, a text that would close the literal and start a DELETE, Turkish letters and an empty
    // value must all come back unchanged.
    void valuesWithQuotesAndNulls_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("quote in value") << "Sistem"
                                        << "Ad"
                                        << "O'Brien's";
        QTest::newRow("quotes everywhere") << "Sec'tion"
                                           << "Ke''y"
                                           << "'";
        QTest::newRow("injection text") << "S"
                                        << "K"
                                        << "x'); DELETE FROM CONFIG; --";
        QTest::newRow("turkish") << "Kapı Kart"
                                 << "Şifre"
                                 << "İğüşöç";
        QTest::newRow("empty value") << "S"
                                     << "K"
                                     << "";
    }
    void valuesWithQuotesAndNulls() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Each row runs twice, once with the cache on and once with it off, each time on a fresh
        // fixture.
        for (bool cache : {true, false}) {
            SdmFixture f;
            ConfigCacheOn = cache;
            WriteConfig(section, key, value);
            QCOMPARE(ReadConfig(section, key, "default"), value);
            // With the cache destroyed, the second read must come from the table, which proves the
            // value was stored exactly and not only held in the cache.
            DestroyConfigCache();
            QCOMPARE(ReadConfig(section, key, "default"), value);
            // A single row means the injection text ran no DELETE or extra INSERT, and the write
            // replaced the row instead of adding one.
            QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 1);
            QVERIFY(f.ui.calls().isEmpty());
        }
    }

    // A NUL cannot stand in a quoted literal: the write is refused with its reason before
    // anything changes, on the file database and through ODBC alike.
    void nulRefusedBeforeAnyWrite_data() {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The explicit length of 3 keeps the NUL between 'a' and 'b'. Without it, the conversion
        // would stop after 'a'.
        const QString nul = QString::fromUtf8("a\0b", 3);
        for (bool odbc : {false, true}) {
            const char* via = odbc ? "ODBC" : "SQLite";
            QTest::addRow("%s: value", via) << odbc << "S"
                                            << "K" << nul;
            QTest::addRow("%s: key", via) << odbc << "S" << nul << "v";
            QTest::addRow("%s: section", via) << odbc << nul << "K"
                                              << "v";
        }
    }
    void nulRefusedBeforeAnyWrite() {
        QFETCH(bool, odbc);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        SdmFixture f;
        if (odbc)
            f.fsdm->DB->setConnectionString("Provider=MSDASQL;Driver=SQLite3;Database=" + ConnQuote(f.file));
        // The old row is there first so the test can show that the refused write neither removed
        // it nor left a transaction open.
        f.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','S','K','old')");
        f.statements.clear();
        WriteConfig(section, key, value);
        // Exactly one UI call: the message whose text the next check reads from FConfirmMsgForm.
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY2(FConfirmMsgForm &&
                     FConfirmMsgForm->MessageText.startsWith("Metinde NUL karakteri (kod 0) var"),
                 qPrintable(FConfirmMsgForm ? FConfirmMsgForm->MessageText : QString()));
        // No DELETE or INSERT was recorded at all, so the refusal happens before the old row's
        // delete.
        QCOMPARE(f.statements.filter(QRegularExpression("^(DELETE|INSERT)")), QStringList{});
        QVERIFY(!f.fsdm->DB->InTransaction());
        QCOMPARE(ReadConfig("S", "K", "x"), QString("old"));
        // Read last: the program's connection declares the file's text columns in the Turkish
        // collation, which the SQLite ODBC driver does not have.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 1);
        QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG").toString(), QString("old"));
    }

    void nullValueReadsEmpty() {
        SdmFixture f;
        f.exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','S','K',NULL)");
        // A NULL VALUESTR reads as an empty string, not as the default 'd'.
        QCOMPARE(ReadConfig("S", "K", "d"), QString());
    }

    void programNamesAreSeparate() {
        SdmFixture f;
        // The fourth argument is the program name. The MUHASEBE row is not seen by the HOTEL read
        // below, which gets its own default.
        WriteConfigRow("S", "K", "other program", "MUHASEBE");
        ConfigCacheOn = false;
        QCOMPARE(ReadConfig("S", "K", "mine"), QString("mine"));
        QCOMPARE(ReadConfig("S", "K", "x", "MUHASEBE"), QString("other program"));
        // Two rows: the MUHASEBE row, and the HOTEL default inserted by the first read.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 2);
    }

    void writeThenReadWithAndWithoutCache_data() {
        QTest::addColumn<bool>("cacheOn");
        QTest::newRow("cache on") << true;
        QTest::newRow("cache off") << false;
    }
    void writeThenReadWithAndWithoutCache() {
        QFETCH(bool, cacheOn);
        SdmFixture f;
        ConfigCacheOn = cacheOn;
        // The first read inserts the default, and the WriteConfig after it replaces that row.
        QCOMPARE(ReadConfig("Kapi Kart", "Server IP", "127.0.0.1"), QString("127.0.0.1"));
        WriteConfig("Kapi Kart", "Server IP", "::1");
        QCOMPARE(ReadConfig("Kapi Kart", "Server IP", "127.0.0.1"), QString("::1"));
        // Exactly one row: writes delete before they insert.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 1);
        WriteConfig("Kapi Kart", "Server IP", "127.0.0.1");
        QCOMPARE(ReadConfig("Kapi Kart", "Server IP", "x"), QString("127.0.0.1"));
    }

    void perComputerSections() {
        SdmFixture f;
        // The per-computer section is the computer name, then "-", then the given section.
        // ReadPCConfig stores its default there.
        const QString pcSection = ComputerName() + "-Kapi Kart";
        QCOMPARE(ReadPCConfig("Kapi Kart", "Server Port", "3015"), QString("3015"));
        QCOMPARE(f.scalar("SELECT SECTIONSTR FROM CONFIG WHERE KEYNAME='Server Port'").toString(), pcSection);
        WritePCConfig("Kapi Kart", "Server Port", "4000");
        QCOMPARE(ReadPCConfig("Kapi Kart", "Server Port", "3015"), QString("4000"));
        QCOMPARE(ReadConfig(pcSection, "Server Port", "x"), QString("4000"));
        // The shared section is another setting.
        QCOMPARE(ReadConfig("Kapi Kart", "Server Port", "3015"), QString("3015"));
        // Two rows: the per-computer one, and the shared one inserted by the plain read's default.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG").toInt(), 2);
    }

    void failedInsertKeepsTheOldRow() {
        // The trigger aborts any insert of 'bad', so a write of that value fails at its insert
        // step, after its delete.
        SdmFixture f("CREATE TRIGGER NOBAD BEFORE INSERT ON CONFIG WHEN NEW.VALUESTR='bad'"
                     " BEGIN SELECT RAISE(ABORT,'value refused'); END;");
        WriteConfig("S", "K", "good");
        QCOMPARE(ReadConfig("S", "K", "x"), QString("good"));
        WriteConfig("S", "K", "bad");
        QCOMPARE(f.ui.calls().size(), 1);
        // The failure reaches the clerk through the modal form, with the trigger's message in its
        // text.
        QCOMPARE(f.ui.calls()[0].kind, QString("runModal"));
        QVERIFY(FConfirmMsgForm && FConfirmMsgForm->MessageText.contains("value refused"));
        // 'good' is still in the table and no transaction is open, so the delete that came before
        // the failed insert was undone with it.
        QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='K'").toString(), QString("good"));
        QVERIFY(!f.fsdm->DB->InTransaction());
        QCOMPARE(ReadConfig("S", "K", "x"), QString("good"));
    }

    // A failed read is shown once, however many settings fail the same way, and its empty
    // result is remembered until the cache is cleared.
    void failedReadIsShownOnceAndRemembered() {
        SdmFixture f;
        f.exec("DROP TABLE CONFIG");
        // Key K appears twice, so both a new failing key and a repeated one are covered, yet only
        // one message is shown in all.
        for (const char* key : {"K", "L", "M", "K"})
            QCOMPARE(ReadConfig("S", key, "default"), QString());
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].kind, QString("showMessage"));
        QVERIFY(f.ui.calls()[0].text.contains("CONFIG"));
        // SELECTs are counted here because the next read of L must add none: its empty result is
        // already cached.
        const qsizetype selects = f.statements.filter("SELECT").size();
        QCOMPARE(ReadConfig("S", "L", "default"), QString());
        QCOMPARE(f.statements.filter("SELECT").size(), selects);
        f.exec("CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50), SECTIONSTR "
               "VARCHAR(200),"
               " KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
               "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','S','K','stored')");
        // The table exists again with 'stored', but the remembered empty result still answers
        // until the cache is cleared.
        QCOMPARE(ReadConfig("S", "K", "default"), QString());
        // ClearConfigCache returns true here because a cache exists. It returns false before any
        // read has made one, as clearCache shows.
        QVERIFY(ClearConfigCache());
        QCOMPARE(ReadConfig("S", "K", "default"), QString("stored"));
        // Cleared, a new failure is shown again.
        f.exec("DROP TABLE CONFIG");
        QVERIFY(ClearConfigCache());
        QCOMPARE(ReadConfig("S", "K", "default"), QString());
        // Two messages in all: the failure after the clear was shown, which it would not have been
        // without the clear.
        QCOMPARE(f.ui.calls().size(), 2);
    }

    void failedInsertOfDefaultStillGivesDefault() {
        SdmFixture f(
            "CREATE TRIGGER NOINS BEFORE INSERT ON CONFIG BEGIN SELECT RAISE(ABORT,'read only'); END;");
        QCOMPARE(ReadConfig("S", "K", "def"), QString("def"));
        QVERIFY(LastStatusText(0).startsWith("Config tablosuna yazilamadi: "));
        QVERIFY(f.ui.calls().isEmpty());
    }

    // Other engines read through the connection's plain query.
    void readsOverOdbc() {
        SdmFixture f;
        // Through ODBC, a value containing a quote must be written and read back exactly.
        f.fsdm->DB->setConnectionString("Provider=MSDASQL;Driver=SQLite3;Database=" + ConnQuote(f.file));
        ConfigCacheOn = false;
        QCOMPARE(ReadConfig("Kapi Kart", "Terminal No", "1"), QString("1"));
        WriteConfig("Kapi Kart", "Terminal No", "O'7");
        QCOMPARE(ReadConfig("Kapi Kart", "Terminal No", "1"), QString("O'7"));
        QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG").toString(), QString("O'7"));
        QVERIFY(f.ui.calls().isEmpty());
    }

    void noModuleNoValue() {
        // With the globals reset, ReadConfig has no module to read through and returns an empty
        // string even when given a default.
        ResetGlobals();
        DestroyConfigCache();
        QCOMPARE(ReadConfig("S", "K", "def"), QString());
    }

    void iniAndConfigShareCacheNames() {
        SdmFixture f;
        // ReadIni creates Opt.Ini under the fixture path holding the default. Its answer fills the
        // same cache ReadConfig uses, so the next read gets "0" without sending any statement.
        QCOMPARE(ReadIni("Opt", "Sistem", "X", "0"), QString("0"));
        QCOMPARE(ReadConfig("Sistem", "X", "1"), QString("0"));
        QVERIFY(f.statements.isEmpty());
        QVERIFY(QFile::exists(f.path("Opt.Ini")));
    }

    void iniReadWithDefault() {
        SdmFixture f;
        ConfigCacheOn = false;
        // An empty value already in the file is returned as empty, not as the default. A missing
        // key gets the default written back into the file.
        IniFile ini(f.path("Opt.Ini"));
        ini.setValue("Sec", "Empty", "");
        ini.setValue("Sec", "Sentinel", "xyz123");
        QVERIFY(ini.save());
        QCOMPARE(ReadIni("Opt", "Sec", "Empty", "def"), QString());
        QCOMPARE(ReadIni("Opt", "Sec", "Sentinel", "def"), QString("xyz123"));
        QCOMPARE(ReadIni("Opt", "Sec", "Missing", "def"), QString("def"));
        IniFile after(f.path("Opt.Ini"));
        QCOMPARE(after.value("Sec", "Missing"), QString("def"));
        QCOMPARE(after.value("Sec", "Sentinel"), QString("xyz123"));
        // Empty names read and write "XXX".
        QCOMPARE(ReadIni("Opt", "", "", "d2"), QString("d2"));
        IniFile again(f.path("Opt.Ini"));
        QCOMPARE(again.value("XXX", "XXX"), QString("d2"));
    }

    void parameterFileIsNeverCached() {
        SdmFixture f;
        ConfigCacheOn = true;
        // WriteDbIni and ReadDbIni work on Database.ini. The second read sees the new value even
        // with ConfigCacheOn set.
        WriteDbIni("Params", "Server", "127.0.0.1");
        QCOMPARE(ReadDbIni("Params", "Server", "x"), QString("127.0.0.1"));
        WriteDbIni("Params", "Server", "::1");
        QCOMPARE(ReadDbIni("Params", "Server", "x"), QString("::1"));
        QVERIFY(QFile::exists(f.path("Database.ini")));
        // The parameter file must be readable by neither group nor others.
        QCOMPARE(QFile::permissions(f.path("Database.ini")) & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        // Nor does it fill the cache for CONFIG names.
        QCOMPARE(ReadConfig("Params", "Server", "from config"), QString("from config"));
    }

    // Unlike ReadIni, ReadTnm treats an empty stored value as missing and writes the default over
    // it, in Tnm/<name>.Tnm.
    void tnmTreatsEmptyAsMissing() {
        SdmFixture f;
        QDir().mkpath(f.path("Tnm"));
        IniFile ini(f.path("Tnm/FKart.Tnm"));
        ini.setValue("Grid", "Width", "");
        ini.setValue("Grid", "Height", "12");
        QVERIFY(ini.save());
        QCOMPARE(ReadTnm("FKart", "Grid", "Width", "80"), QString("80"));
        QCOMPARE(ReadTnm("FKart", "Grid", "Height", "80"), QString("12"));
        QCOMPARE(ReadTnm("FKart", "", "", "7"), QString("7"));
        IniFile after(f.path("Tnm/FKart.Tnm"));
        QCOMPARE(after.value("Grid", "Width"), QString("80"));
        QCOMPARE(after.value("XXX", "XXX"), QString("7"));
    }

    void clearCache() {
        SdmFixture f;
        // Before any read there is no cache, so the call returns false.
        QVERIFY(!ClearConfigCache()); // never created
        QCOMPARE(ReadConfig("S", "K", "a"), QString("a"));
        f.exec("UPDATE CONFIG SET VALUESTR='b'");
        QCOMPARE(ReadConfig("S", "K", "a"), QString("a"));
        QVERIFY(ClearConfigCache());
        QCOMPARE(ReadConfig("S", "K", "a"), QString("b"));
    }
};

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
