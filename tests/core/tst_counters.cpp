/*
 * Tests NextCounter and NextCounterQ, which hand out numbers from the SAYACLAR table, where each
 * TABLENAME row keeps in SIRANO the next number to give. Each test builds an SdmFixture and checks
 * its database, recorded statements, scripted UI and error log. Some tests replace the clock
 * through SetAppClock, which cleanup undoes. Each test also covers what happens when the counter
 * row is missing, NULL, unreadable, at the end of the 64-bit range, or drawn from two connections
 * at once.
 */
#include "Clock.h"
#include "Counters.h"
#include "Errors.h"
#include "IniFile.h"
#include "SdmFixture.h"

#include <algorithm>
#include <cmath>
#include <thread>

class TestCounters : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, so a FixedClock set by one test never reaches the next.
    void cleanup() { SetAppClock(nullptr); }

    // A name with no row is given 1 and a row is inserted holding 2. After that, each call returns
    // the stored value and raises it by one.
    void newCounterStartsAtOne() {
        SdmFixture f;
        QCOMPARE(NextCounter("INHOVA_KART"), qint64(1));
        QCOMPARE(f.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='INHOVA_KART'").toLongLong(),
                 qint64(2));
        QCOMPARE(NextCounter("INHOVA_KART"), qint64(2));
        QCOMPARE(f.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='INHOVA_KART'").toLongLong(),
                 qint64(3));
        QCOMPARE(NextCounterQ("INHOVA_KART"), qint64(3));
        QCOMPARE(NextCounter("LANGSENT"), qint64(1));
        // The UPDATE increments only below the largest 64-bit value, so SIRANO cannot overflow.
        QVERIFY(f.statements.contains("UPDATE SAYACLAR SET SIRANO = IFNULL(SIRANO,0) + 1 WHERE [TABLENAME] = "
                                      "'INHOVA_KART' AND (SIRANO IS "
                                      "NULL OR SIRANO < 9223372036854775807)"));
        QVERIFY(f.statements.contains("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'INHOVA_KART'"));
        QVERIFY(f.statements.contains("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES('LANGSENT',2)"));
        QVERIFY(!f.fsdm->DB->InTransaction());
    }

    // IFNULL counts a NULL as 0, so the call returns 0 and stores 1.
    void nullCounterCountsFromZero() {
        SdmFixture f("INSERT INTO SAYACLAR VALUES ('SUBELER', NULL);");
        QCOMPARE(NextCounter("SUBELER"), qint64(0));
        QCOMPARE(f.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='SUBELER'").toLongLong(), qint64(1));
    }

    // The name contains a quote, and the second call must find the row the first call inserted.
    void quotedName() {
        SdmFixture f;
        QCOMPARE(NextCounter("O'B"), qint64(1));
        QCOMPARE(NextCounter("O'B"), qint64(2));
    }

    // The second argument sends the draw to another connection: 41 stored there gives 41, then 42.
    void onAnotherConnection() {
        SdmFixture f;
        QString other = f.path("setup.db");
        CreateSqliteFile(other,
                         "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER);"
                         "INSERT INTO SAYACLAR VALUES ('LANGSENT', 41);");
        TMorvaneDB setup;
        setup.setConnectionString("Provider=SQLite;Data Source=" + other);
        QCOMPARE(NextCounter("LANGSENT", &setup), qint64(41));
        QCOMPARE(NextCounter("LANGSENT", &setup), qint64(42));
        // The main database is not touched.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM SAYACLAR").toInt(), 0);
    }

    // With the table gone, the call returns the whole part of the fixed clock's date serial. It
    // also shows one message and writes one error-log entry under that day's section.
    void unreadableTableGivesTheDayNumber() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
        SetAppClock(&clock);
        f.exec("DROP TABLE SAYACLAR");
        QCOMPARE(NextCounter("X"), qint64(std::floor(DateTimeToSerial(clock.now()))));
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(f.ui.calls()[0].text.startsWith(
            "Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("));
        IniFile log(f.path("Errors/ErrorLog.Txt"));
        QCOMPARE(log.keys("14.12.2026").size(), 1);
        QVERIFY(!f.fsdm->DB->InTransaction());
    }

    void endOfRangeGivesNoNumber_data() {
        QTest::addColumn<bool>("throughQ");
        QTest::newRow("NextCounter") << false;
        QTest::newRow("NextCounterQ") << true;
    }
    // The last number the column holds is handed out once; after it a Turkish message and no
    // number, as often as it is asked for, never a repeated, wrapped or day number.
    void endOfRangeGivesNoNumber() {
        QFETCH(bool, throughQ);
        // The counter starts one below the largest 64-bit value. The first draw gets that value
        // and stores the largest one, and the guarded UPDATE then changes no row, so each later
        // draw is refused with EUserError.
        SdmFixture f("INSERT INTO SAYACLAR VALUES ('INHOVA_KART', 9223372036854775806);");
        auto draw = [&] { return throughQ ? NextCounterQ("INHOVA_KART") : NextCounter("INHOVA_KART"); };
        QCOMPARE(draw(), qint64(9223372036854775806));
        for (int i = 0; i < 2; ++i) {
            QString refused;
            try {
                const qint64 n = draw();
                refused = "handed out " + QString::number(n);
            } catch (const EUserError& e) {
                refused = e.message();
            }
            QCOMPARE(refused,
                     QString::fromUtf8("INHOVA_KART Sayacı Son Değerine Ulaştı; Yeni Numara Verilemiyor. "
                                       "Sayaclar Dosyasına Bakım Yaptırınız."));
            QCOMPARE(f.scalar("SELECT SIRANO FROM SAYACLAR").toString(), QString("9223372036854775807"));
            QVERIFY(!f.fsdm->DB->InTransaction());
        }
    }

    // Two programs drawing from one counter at the same time: every number once.
    void twoConnectionsNeverShareANumber() {
        SdmFixture f;
        QString file = f.file;
        // With the shared module gone, each worker thread uses only its own connection.
        f.fsdm.reset(); // no shared module in the workers
        const int perWorker = 150;
        std::vector<qint64> drawn[2];
        auto worker = [&](int w) {
            TMorvaneDB db;
            db.setConnectionString("Provider=SQLite;Data Source=" + file);
            for (int i = 0; i < perWorker; ++i)
                drawn[w].push_back(NextCounter("INHOVA_KART", &db));
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        std::vector<qint64> all = drawn[0];
        all.insert(all.end(), drawn[1].begin(), drawn[1].end());
        std::sort(all.begin(), all.end());
        // After sorting, all must be exactly 1 to 300, so no number was handed out twice or
        // skipped.
        for (int i = 0; i < int(all.size()); ++i)
            QCOMPARE(all[i], qint64(i + 1));
        // 2 × 150 numbers were drawn, so SIRANO is left at 301.
        QCOMPARE(f.scalar("SELECT SIRANO FROM SAYACLAR").toLongLong(), qint64(2 * perWorker + 1));
    }
};

QTEST_MAIN(TestCounters)
#include "tst_counters.moc"
