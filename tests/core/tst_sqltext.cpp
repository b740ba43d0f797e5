/*
 * Checks the SQL text helpers, the amount-to-words converters and audit logging against fixed
 * expected strings. Most helpers read the global IsSqlServer flag when called, so the data
 * functions set it before computing each result. cleanup restores the flag, the program date
 * source and the application clock. Audit tests run on SdmFixture, whose recorded statements,
 * SQLite file and counted UI calls let a test check both the SQL sent and the row stored.
 */
#include "AmountInWords.h"
#include "AuditLog.h"
#include "Clock.h"
#include "DbParameters.h"
#include "SdmFixture.h"
#include "SqlText.h"

#include <limits>

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function; without it, a test that switches to SQL Server
    // or installs a clock or date source would change the results of the tests after it.
    void cleanup() {
        IsSqlServer = false;
        SetProgramDateSource(nullptr);
        SetAppClock(nullptr);
    }

    // Each lambda runs while IsSqlServer holds the row's dialect, and its result is stored in the
    // data table. literals() therefore only compares, and each row becomes two cases named by row
    // and dialect.
    void literals_data() {
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        const QDate d(2026, 3, 4);
        const QTime t(9, 5, 7);
        struct Row {
            const char* name;
            std::function<QString()> f;
            const char* server;
            const char* lite;
        };
        // These rows show the following. SQL Server dates are month.day.year with dots, while
        // SQLite gets ISO year-month-day. Only SQL Server honours the time format. Floats use a
        // dot and drop a zero fraction. Quoting doubles inner apostrophes. A branch list works
        // with or without outer commas, and an empty or comma-only list gives the always-true "
        // 1=1 ". A list filter ORs one substring test per code with an empty-column test, and an
        // empty list gives no text.
        const QList<Row> rows{
            {"date", [=] { return SqlDate(d); }, "'03.04.2026'", "'2026-03-04'"},
            {"time full", [=] { return SqlTime("HH:mm:ss", t); }, "'09:05:07'", "'09:05:07'"},
            {"time short format", [=] { return SqlTime("HH:mm", t); }, "'09:05'", "'09:05:07'"},
            {"float comma", [] { return FloatToSqlText(2500.75); }, "2500.75", "2500.75"},
            {"float whole", [] { return FloatToSqlText(-3); }, "-3", "-3"},
            {"float small", [] { return FloatToSqlText(0.1); }, "0.1", "0.1"},
            {"quote empty", [] { return QuoteSql(""); }, "''", "''"},
            {"quote obrien", [] { return QuoteSql("O'Brien"); }, "'O''Brien'", "'O''Brien'"},
            {"branches enclosed", [] { return BranchFilterSql(",A,B,"); },
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ",
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) "},
            {"branches bare", [] { return BranchFilterSql("A,B"); },
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ",
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) "},
            {"branches quoted code", [] { return BranchFilterSql(",O'B,"); },
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('O''B') )) ",
             " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('O''B') )) "},
            {"branches single comma", [] { return BranchFilterSql(","); }, " 1=1 ", " 1=1 "},
            {"branches empty", [] { return BranchFilterSql(""); }, " 1=1 ", " 1=1 "},
            {"list one code", [] { return ListLikeFilter("X", "C"); },
             "(CHARINDEX(',X,',C)>0) OR  ISNULL(C,'')=''", "(INSTR(C,',X,')>0) OR  IFNULL(C,'')=''"},
            {"list two codes", [] { return ListLikeFilter(",A,B,", "C"); },
             "(CHARINDEX(',A,',C)>0) OR (CHARINDEX(',B,',C)>0) OR  ISNULL(C,'')=''",
             "(INSTR(C,',A,')>0) OR (INSTR(C,',B,')>0) OR  IFNULL(C,'')=''"},
            {"list quoted code", [] { return ListLikeFilter("O'B", "C"); },
             "(CHARINDEX(',O''B,',C)>0) OR  ISNULL(C,'')=''", "(INSTR(C,',O''B,')>0) OR  IFNULL(C,'')=''"},
            {"list empty", [] { return ListLikeFilter("", "C"); }, "", ""},
        };
        for (const Row& r : rows)
            for (bool server : {true, false}) {
                IsSqlServer = server;
                QTest::addRow("%s %s", r.name, server ? "sqlserver" : "sqlite")
                    << server << r.f() << QString::fromUtf8(server ? r.server : r.lite);
            }
        IsSqlServer = false;
    }
    void literals() {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    // With only a clock installed, SqlProgramDate quotes the clock's date. After a source is set,
    // it quotes the source's result, here the clock's day minus one. calls equal to one shows the
    // source is asked once per SqlProgramDate call.
    void programDateComesFromItsSource() {
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        SetAppClock(&clock);
        QCOMPARE(SqlProgramDate(), QString("'2026-12-14'"));
        int calls = 0;
        SetProgramDateSource([&] {
            ++calls;
            // A reader that itself logs statements sees the clock's date, not itself again.
            return CurrentProgramDate().addDays(-1);
        });
        QCOMPARE(SqlProgramDate(), QString("'2026-12-13'"));
        QCOMPARE(calls, 1);
    }

    // For "A,C" the filter looks for ",A," and ",C,". Rows 1 and 2 match by substring, and rows 3
    // (NULL) and 4 (empty) match the empty-column branch. Row 5 ",AB," is left out because the
    // commas stop ",A," from matching inside "AB".
    void sqliteFiltersMatchAsIntended() {
        SdmFixture f("CREATE TABLE K (ID INTEGER, KODLAR VARCHAR(50));"
                     "INSERT INTO K VALUES (1, ',A,B,'), (2, ',C,'), (3, NULL), (4, ''), (5, ',AB,');");
        DbResult r =
            f.fsdm->DB->Query("SELECT ID FROM K WHERE " + ListLikeFilter("A,C", "KODLAR") + " ORDER BY ID");
        QList<int> ids;
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            ids << r.value(i, 0).toInt();
        QCOMPARE(ids, QList<int>({1, 2, 3, 4}));
    }

    // Each of the twelve letters in the second row maps to the plain letter at the same position;
    // accented Â, digits, punctuation and plain I/i pass through unchanged.
    void foldTurkish_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("upper") << "ŞİŞLİ"
                               << "SISLI";
        QTest::newRow("all twelve") << "çÇşŞıİğĞüÜöÖ"
                                    << "cCsSiIgGuUoO";
        QTest::newRow("others kept") << "Âbc-123 I i"
                                     << "Âbc-123 I i";
    }
    void foldTurkish() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(FoldTurkish(in), out);
    }

    // Thousands are grouped with dots and decimals follow a comma, then a marker for the sign is
    // appended; negative zero counts as zero. -1234567.125 rounds its half up in magnitude to ,13,
    // and 999.5 with no decimals carries into a new group, 1.000.
    void balanceText_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("debit") << 2 << 1234.5 << "1.234,50 (B)";
        QTest::newRow("credit") << 2 << -1234567.125 << "1.234.567,13 (A)";
        QTest::newRow("zero") << 2 << 0.0 << "0,00 (-)";
        QTest::newRow("minus zero") << 2 << -0.0 << "0,00 (-)";
        QTest::newRow("no decimals") << 0 << 999.5 << "1.000 (B)";
    }
    void balanceText() {
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(BalanceText(decimals, value), text);
    }

    // Zero, negatives and values rounding below one give an empty string, and 2.5 rounds half up
    // to three. A thousands group equal to one is the bare thousand word (1000, 1001000), while
    // 101000 keeps the one inside its group. Only the last fifteen digits are spelled, so
    // 2000000000000005 reads as five alone.
    void amountInWords_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("negative") << -5.0 << "";
        QTest::newRow("one") << 1.0 << "Bir";
        QTest::newRow("ten") << 10.0 << "On";
        QTest::newRow("hundred") << 100.0 << "Yüz";
        QTest::newRow("110") << 110.0 << "YüzOn";
        QTest::newRow("215") << 215.0 << "İkiYüzOnBeş";
        QTest::newRow("1000") << 1000.0 << "Bin";
        QTest::newRow("1001") << 1001.0 << "BinBir";
        QTest::newRow("2001") << 2001.0 << "İkiBinBir";
        QTest::newRow("2150") << 2150.0 << "İkiBinYüzElli";
        QTest::newRow("100000") << 100000.0 << "YüzBin";
        QTest::newRow("101000") << 101000.0 << "YüzBirBin";
        QTest::newRow("million") << 1000000.0 << "BirMilyon";
        QTest::newRow("1234567") << 1234567.0 << "BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi";
        QTest::newRow("million and thousand") << 1001000.0 << "BirMilyonBin";
        QTest::newRow("billion") << 3000000000.0 << "ÜçMilyar";
        QTest::newRow("5 trillion") << 5e12 << "BeşTrilyon";
        QTest::newRow("15 nines")
            << 999999999999999.0
            << "DokuzYüzDoksanDokuzTrilyonDokuzYüzDoksanDokuzMilyarDokuzYüzDoksanDokuzMilyon"
               "DokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz";
        QTest::newRow("16 digits keep the last 15") << 2000000000000005.0 << "Beş";
        QTest::newRow("rounds half up") << 2.5 << "Üç";
        QTest::newRow("rounds down") << 2.49 << "İki";
        QTest::newRow("below half") << 0.4 << "";
    }
    void amountInWords() {
        QFETCH(double, x);
        QFETCH(QString, words);
        QCOMPARE(AmountInWords(x), words);
    }

    // A non-digit in the hundreds place is skipped rather than refused, so " 12" reads as twelve.
    void groupInWords_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("words");
        QTest::newRow("000") << "000"
                             << "";
        QTest::newRow("105") << "105"
                             << "YüzBeş";
        QTest::newRow("990") << "990"
                             << "DokuzYüzDoksan";
        QTest::newRow("non-digit hundreds") << " 12"
                                            << "Onİki";
    }
    void groupInWords() {
        QFETCH(QString, group);
        QFETCH(QString, words);
        QCOMPARE(GroupInWords(group), words);
    }

    // The result is lira words, "TL-", kuruş words and "KR", and either word part may be empty.
    // 12.995 rounds to 100 kuruş, which carries into 13 lira. The tie rows expect a half kuruş to
    // go to the even value, while 10.1251 lies above the half and gives 13.
    void amountInWordsTL_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("kurus rounds to a lira") << 12.995 << "OnÜçTL-KR";
        QTest::newRow("lira and kurus") << 1234.56 << "BinİkiYüzOtuzDörtTL-ElliAltıKR";
        QTest::newRow("kurus only") << 0.5 << "TL-ElliKR";
        QTest::newRow("half to even down") << 10.125 << "OnTL-OnİkiKR";
        QTest::newRow("half to even up") << 10.135 << "OnTL-OnDörtKR";
        QTest::newRow("above half") << 10.1251 << "OnTL-OnÜçKR";
        QTest::newRow("whole") << 2150.0 << "İkiBinYüzElliTL-KR";
        // Every amount a currency field holds, and beyond: words, or the converter's text.
        QTest::newRow("the currency's largest") << 922337203685477.0
                                                << "DokuzYüzYirmiİkiTrilyonÜçYüzOtuzYediMilyarİkiYüzÜçMilyonA"
                                                   "ltıYüzSeksenBeşBinDörtYüzYetmişYediTL-KR";
        QTest::newRow("above the currency's range") << 923000000000000.0 << "DokuzYüzYirmiÜçTrilyonTL-KR";
        QTest::newRow("the largest with words")
            << 999999999999999.0
            << "DokuzYüzDoksanDokuzTrilyonDokuzYüzDoksanDokuzMilyarDokuzYüzDoksanDokuzMilyonDokuzYüzDoksanDok"
               "uzBinDokuzYüzDoksanDokuzTL-KR";
        // From sixteen digits up, and for the largest double and for infinity, the fixed refusal
        // text replaces the words; NaN and negatives instead give the frame with both word parts
        // empty.
        QTest::newRow("sixteen digits") << 1000000000000000.0 << "Tutar dönüştürülemeyecek kadar büyük.";
        QTest::newRow("a float's largest") << 1.7e308 << "Tutar dönüştürülemeyecek kadar büyük.";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << "Tutar dönüştürülemeyecek kadar büyük.";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "TL-KR";
        QTest::newRow("negative") << -1234.56 << "TL-KR";
        QTest::newRow("a large one with kuruş")
            << 123456789012.25
            << "YüzYirmiÜçMilyarDörtYüzElliAltıMilyonYediYüzSeksenDokuzBinOnİkiTL-YirmiBeşKR";
        QTest::newRow("0.07") << 0.07 << "TL-YediKR";
    }
    void amountInWordsTL() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountInWordsTL(amount), text);
    }

    // The currency's own ten-thousandths, to both ends of its range.
    void amountInWordsTLScaled_data() {
        // Amounts are qint64 ten-thousandths of a lira. The maximum, 922337203685477.5807, spells
        // the currency's largest lira plus 58 kuruş rounded from .5807. The minimum is negative
        // and gives the empty frame. 129950 is 12.995, which carries to 13 lira.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "DokuzYüzYirmiİkiTrilyonÜçYüzOtuzYediMilyarİkiYüzÜçMilyonAltıYüzSeksenBeş"
                                    "BinDörtYüzYetmişYediTL-"
                                    "ElliSekizKR";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "TL-KR";
        QTest::newRow("kuruş rounds to a lira") << qint64(129950) << "OnÜçTL-KR";
    }
    void amountInWordsTLScaled() {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountInWordsTLScaled(amount), text);
    }

    // The fixed clock fills the date and time columns, and the row is read back over a separate
    // SQLite connection. The user column is the user code cut to five characters, then the first
    // eight characters of ComputerName() in parentheses. The action is cut to 25 characters. The
    // change text loses its single and double quotes and is cut to 100 characters.
    void auditRow() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        f.fsdm->UserCode = "ALICAN";
        AuditLog("RES", "1042", "SETPROGDATE-AND-A-VERY-LONG-ACTION",
                 "Tarih 'değişti' \"elle\"" + QString(200, u'x'));
        QCOMPARE(f.statements.size(), 1);
        QVERIFY(
            f.statements[0].startsWith("INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) "
                                       "VALUES  ('2026-12-14','09:30:05','RES','ALICA("));
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + f.file);
        DbResult r = db.Query("SELECT TARIH, SAAT, [TABLE], [USER], ISLEM, KAYITNO, DEGISIKLIK FROM LOG");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toDate(), QDate(2026, 12, 14));
        QCOMPARE(r.value(0, 1).toString(), QString("09:30:05"));
        QCOMPARE(r.value(0, 2).toString(), QString("RES"));
        QCOMPARE(r.value(0, 3).toString(), "ALICA(" + ComputerName().left(8) + ")");
        QCOMPARE(r.value(0, 4).toString(), QString("SETPROGDATE-AND-A-VERY-LO"));
        QCOMPARE(r.value(0, 5).toString(), QString("1042"));
        QString change = r.value(0, 6).toString();
        QCOMPARE(change.size(), 100);
        QVERIFY(change.startsWith("Tarih değişti elle"));
        QVERIFY(f.ui.calls().isEmpty());
    }

    // NUL characters in the table, key and change text are stored as a backslash followed by 0, as
    // the joined read-back shows.
    void auditRowWritesNulOut() {
        SdmFixture f;
        AuditLog(QString::fromUtf8("R\0S", 3), QString::fromUtf8("1\0", 2), "SIL",
                 QString::fromUtf8("a\0b", 3));
        QVERIFY(f.ui.calls().isEmpty());
        QCOMPARE(f.scalar("SELECT [TABLE] || '|' || KAYITNO || '|' || DEGISIKLIK FROM LOG").toString(),
                 QString("R\\0S|1\\0|a\\0b"));
    }

    // The timestamp is passed in, so no clock is needed; on SQL Server the date goes out as
    // month.day.year with dots.
    void auditRowSqlServerDate() {
        IsSqlServer = true;
        QString sql = AuditLogSql("T", "1", "X", "c", QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        QVERIFY(sql.contains("VALUES  ('12.14.2026','09:30:05','T',"));
    }

    // With LOG dropped the insert fails; AuditLog must report it through exactly one showMessage
    // call and return normally, since an exception escaping here would fail the test.
    void auditFailureIsShownNotRaised() {
        SdmFixture f;
        f.exec("DROP TABLE LOG");
        AuditLog("RES", "1", "SIL", "x");
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].kind, QString("showMessage"));
    }
};

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
