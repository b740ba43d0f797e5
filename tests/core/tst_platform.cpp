/*
 * Checks the platform helpers, using throwaway files in temporary folders: masking passwords in
 * connection strings, code-page conversion, case-insensitive path lookup, the home-folder option,
 * INI reading and writing rules, and line-break handling. It also checks workstation date and
 * number texts and conversion of the application clock to serial numbers. Most slots stand alone.
 * Some set the application home and leave it set, and clockSerials installs a fixed clock and
 * removes it before it returns.
 */
#include "AppHome.h"
#include "Clock.h"
#include "IniFile.h"
#include "SecretMask.h"
#include "TextFile.h"
#include "Win1254.h"
#include "WorkstationFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // The passwords of connection strings as users type them, wherever they stand in a text.
    void connectionPasswordsMasked_data() {
        // Each row pairs a text with its expected masked form. Texts with no non-empty password
        // must come back unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("ole db")
            << "Provider=SQLOLEDB;Data Source=h;User ID=sa;Password=Gz9!x;Initial Catalog=OTEL"
            << "Provider=SQLOLEDB;Data Source=h;User ID=sa;Password=***;Initial Catalog=OTEL";
        QTest::newRow("odbc, lower case, at the end") << "Driver=X;Server=h;Uid=sa;pwd=abc"
                                                      << "Driver=X;Server=h;Uid=sa;pwd=***";
        // The blanks around the key and "=" are kept. The value, including its inner and trailing
        // blanks, is replaced up to the ";".
        QTest::newRow("blanks around =") << "Server=h; PWD = a b ;x=1"
                                         << "Server=h; PWD = ***;x=1";
        QTest::newRow("braced value with ;") << "Server=h;Pwd={a;b};x=1"
                                             << "Server=h;Pwd=***;x=1";
        QTest::newRow("quoted value with ;") << "Password=\"a;b\";x=1"
                                             << "Password=***;x=1";
        // Inside braces a doubled "}" stands for one "}", so the value runs past "a}}b;" and ends
        // only at "c}".
        QTest::newRow("braced value with a doubled }") << "Server=h;Pwd={a}}b;c};x=1"
                                                       << "Server=h;Pwd=***;x=1";
        // Inside double quotes a doubled quote is part of the value, so the ";" after it does not
        // end the value.
        QTest::newRow("quoted value with a doubled quote") << "Password=\"a\"\";b\";x=1"
                                                           << "Password=***;x=1";
        QTest::newRow("single-quoted value") << "Password='a;b';x=1"
                                             << "Password=***;x=1";
        QTest::newRow("two strings in one text") << "eski: Password=a1; yeni: Password=b2;"
                                                 << "eski: Password=***; yeni: Password=***;";
        QTest::newRow("access database password") << "Jet OLEDB:Database Password=mdb1;Mode=Share"
                                                  << "Jet OLEDB:Database Password=***;Mode=Share";
        // An empty password stays empty instead of becoming "***".
        QTest::newRow("empty password") << "User ID=sa;Password=;x=1"
                                        << "User ID=sa;Password=;x=1";
        // "Passwords" with no "=" after it is not taken as a password key.
        QTest::newRow("no password") << "Server=h;Passwords are kept elsewhere"
                                     << "Server=h;Passwords are kept elsewhere";
    }
    void connectionPasswordsMasked() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::MaskConnectionPasswords(text), masked);
        // Read back, a masked text is known as one; the text typed is not.
        QCOMPARE(SecretMask::HoldsMaskedValue(masked), masked != text);
        QVERIFY(!SecretMask::HoldsMaskedValue(text));
    }

    void win1254RoundTripsEveryByte() {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QString text = Win1254::decode(all);
        // Every byte decodes to one character and encodes back to itself, so the conversion loses
        // nothing over all 256 bytes.
        QCOMPARE(text.size(), 256);
        QCOMPARE(Win1254::encode(text), all);
        QCOMPARE(Win1254::decode("\xDD\xFD\xDE\xFE\xD0\xF0"), QString::fromUtf8("İıŞşĞğ"));
        QCOMPARE(Win1254::encode(QString::fromUtf8("€")), QByteArray("\x80"));
        // A character with no Windows-1254 byte is written as "?".
        QCOMPARE(Win1254::encode(QString::fromUtf8("中")), QByteArray("?"));
        QCOMPARE(Cp857::encode(QString::fromUtf8("İıŞşĞğÇçÖöÜü")),
                 QByteArray("\x98\x8D\x9E\x9F\xA6\xA7\x80\x87\x99\x94\x9A\x81"));
    }

    void resolvesCaseInsensitively() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("Tsr/Sub");
        QFile f(tmp.path() + "/Tsr/Sub/Report.TSR");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Backslashes count as separators, and each part is matched against the disk ignoring
        // case. The result uses the spelling found on disk, joined with forward slashes.
        QCOMPARE(ResolvePath(tmp.path() + "\\TSR\\sub\\report.tsr"), tmp.path() + "/Tsr/Sub/Report.TSR");
        // A missing tail keeps the case the caller wrote.
        QCOMPARE(ResolvePath(tmp.path() + "/tsr/New/File.Lst"), tmp.path() + "/Tsr/New/File.Lst");
        // AppPath resolves relative to the home set here. That home stays set for the slots that
        // follow.
        AppHome::set(tmp.path());
        QCOMPARE(AppPath("tsr\\SUB"), tmp.path() + "/Tsr/Sub");
    }

    void homeFromOptionAndArgsStripped() {
        // The environment variable is cleared so that only the "--home" option decides the home.
        qunsetenv("OSTREL_HOME");
        QTemporaryDir tmp;
        // init takes the full argument list, program name included. It returns what remains after
        // the program name and "--home <dir>" are removed, and dir() then ends with a "/".
        QStringList rest = AppHome::init({"prog", "--home", tmp.path(), "db.mdb"});
        QCOMPARE(rest, QStringList{"db.mdb"});
        QCOMPARE(AppHome::dir(), tmp.path() + "/");
    }

    void iniProfileRules() {
        QTemporaryDir tmp;
        QString p = tmp.path() + "/Test.Ini";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has a comment line, a repeated key that differs only in case, a blank line, and
        // a second section spelled "[main]".
        f.write("; comment\r\n[Main]\r\nAlpha = "
                "1\r\nbeta=\"quoted\"\r\nALPHA=second\r\n\r\n[main]\r\nGamma=3\r\n");
        f.close();
        IniFile ini(p);
        QCOMPARE(ini.value("MAIN", "alpha"), QString("1")); // first match wins
        // Surrounding double quotes are stripped from the value when it is read.
        QCOMPARE(ini.value("main", "Beta"), QString("quoted"));
        QVERIFY(!ini.contains("Main", "Gamma")); // only the first section of a name is read
        // Line breaks inside a value are written as a single space, so the value reads back as
        // "line1 line2".
        QVERIFY(ini.writeValue("Main", "Delta", "line1\r\nline2"));
        // A section that is missing from the file is created by the write.
        QVERIFY(ini.writeValue("Other", "xyz123", "xyz123"));
        IniFile again(p);
        // keys() keeps file order and case duplicates. The new key goes at the end of the first
        // "Main" section, before the blank line.
        QCOMPARE(again.keys("Main"), (QStringList{"Alpha", "beta", "ALPHA", "Delta"}));
        QCOMPARE(again.value("Main", "Delta"), QString("line1 line2"));
        QVERIFY(again.contains("other", "XYZ123"));
        QCOMPARE(again.value("Other", "xyz123", "def"), QString("xyz123"));
        QFile r(p);
        QVERIFY(r.open(QIODevice::ReadOnly));
        QByteArray raw = r.readAll();
        QVERIFY(raw.startsWith("; comment\r\n[Main]\r\n"));
        QVERIFY(raw.contains("Delta=line1 line2\r\n\r\n[main]"));
        // Every break written back is CR LF, so two LFs never stand side by side.
        QVERIFY(!raw.contains("\n\n"));
    }

    // Every reader of a text file splits its lines the same way, whatever breaks the file has.
    void lineBreaksReadAlike_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("lf, no last break") << QByteArray("a=1\nb=2") << QStringList{"a=1", "b=2"};
        QTest::newRow("lone cr") << QByteArray("a=1\rb=2\r") << QStringList{"a=1", "b=2"};
        QTest::newRow("mixed") << QByteArray("a=1\r\nb=2\nc=3\rd=4")
                               << QStringList{"a=1", "b=2", "c=3", "d=4"};
        QTest::newRow("empty lines kept")
            << QByteArray("a=1\r\n\r\n\n\rb=2\r\n") << QStringList{"a=1", "", "", "", "b=2"};
        // A CR just before a CR LF ends an empty line of its own.
        QTest::newRow("cr before crlf") << QByteArray("a=1\r\r\nb=2") << QStringList{"a=1", "", "b=2"};
        // A lone break gives one empty line, while empty input gives no lines.
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void lineBreaksReadAlike() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFile::splitLines(QString::fromUtf8(bytes)), lines);

        QTemporaryDir tmp;
        const QString p = tmp.path() + "/Lines.Ini";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The same bytes are placed under a section header and read by TextFile and IniFile.
        // TextFile's text must hold no CR, and IniFile's keys must be the names before "=" of the
        // non-empty lines, in order.
        f.write("[S]\n" + bytes);
        f.close();
        TextFile text;
        QVERIFY(text.load(p));
        QCOMPARE(TextFile::splitLines(text.text()), QStringList{"[S]"} + lines);
        QVERIFY(!text.text().contains(u'\r'));
        QStringList keys;
        for (const QString& l : lines)
            if (!l.isEmpty()) keys << l.section(u'=', 0, 0);
        QCOMPARE(IniFile(p).keys("S"), keys);

        // Written back, every break is CR LF and the lines are the same.
        const QString crlf = TextFile::withCrLfBreaks(QString::fromUtf8(bytes));
        QCOMPARE(TextFile::splitLines(crlf), lines);
        // CR, LF and CR LF counts that are all equal mean that every CR is followed by an LF and
        // every LF by... that every break is a CR LF pair.
        QCOMPARE(crlf.count(u'\r'), crlf.count(u'\n'));
        QCOMPARE(crlf.count(QLatin1String("\r\n")), crlf.count(u'\n'));
    }

    void iniWin1254FileWrittenBackInKind() {
        QTemporaryDir tmp;
        QString p = tmp.path() + "/Database.ini";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The key is written as raw Windows-1254 bytes, so IniFile must detect that encoding and
        // find the key by its Unicode spelling.
        f.write("[Hotel]\r\nVeri Taban\xFD Dosyas\xFD=DB\\MORVANE.MDB\r\n");
        f.close();
        IniFile ini(p);
        QCOMPARE(ini.encoding(), IniFile::Encoding::Win1254);
        QCOMPARE(ini.value("hotel", QString::fromUtf8("Veri Tabanı Dosyası")), QString("DB\\MORVANE.MDB"));
        QVERIFY(ini.writeValue("Otel", QString::fromUtf8("Şube"), QString::fromUtf8("İzmir")));
        QFile r(p);
        QVERIFY(r.open(QIODevice::ReadOnly));
        // The new section and key are written back in the file's own single-byte encoding, with CR
        // LF, and not as UTF-8.
        QVERIFY(r.readAll().contains("\xDE"
                                     "ube=\xDDzmir\r\n"));
    }

    void iniWin1254FileTakesUtf8WhenAValueNeedsIt() {
        QTemporaryDir tmp;
        QString p = tmp.path() + "/Database.ini";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Hotel]\r\nVeri Taban\xFD Dosyas\xFD=DB\\MORVANE.MDB\r\n");
        f.close();
        // The value holds characters that Windows-1254 cannot hold, including one outside the
        // Basic Multilingual Plane. Writing it moves the whole file to UTF-8 while the old key
        // stays readable.
        const QString value = QString::fromUtf8("Ωmega 日本 \U0001F511 İzmir");
        QVERIFY(IniFile(p).writeValue("Otel", "Ad", value));
        IniFile again(p);
        QCOMPARE(again.encoding(), IniFile::Encoding::Utf8);
        QCOMPARE(again.value("Otel", "Ad"), value);
        QCOMPARE(again.value("Hotel", QString::fromUtf8("Veri Tabanı Dosyası")), QString("DB\\MORVANE.MDB"));
        // Once in UTF-8 the file stays there, and the profile rules for values are unchanged.
        QVERIFY(again.writeValue("Otel", "Bos", QString::fromUtf8("  \"Şişli\"  ")));
        IniFile third(p);
        QCOMPARE(third.encoding(), IniFile::Encoding::Utf8);
        QCOMPARE(third.value("Otel", "Bos"), QString::fromUtf8("Şişli"));
    }

    void workstationTexts() {
        const WorkstationFormat& w = Workstation();
        // Dates use the dd.MM.yyyy form, and a time of exactly midnight leaves the time part out.
        QCOMPARE(w.dateText(QDate(2026, 12, 14)), QString("14.12.2026"));
        QCOMPARE(w.dateTimeText(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), QString("14.12.2026"));
        QCOMPARE(w.dateTimeText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))),
                 QString("14.12.2026 09:05:07"));
        QCOMPARE(w.floatText(2500.75), QString("2500,75"));
        QCOMPARE(w.floatText(3.5), QString("3,5"));
        // A whole number gets no decimal comma.
        QCOMPARE(w.floatText(100), QString("100"));
        // numberText groups in threes with dots and rounds to the given decimals, so 1234567.125
        // becomes "1.234.567,13". A negative value that rounds to zero shows no minus sign.
        QCOMPARE(w.numberText(1234567.125, 2), QString("1.234.567,13"));
        QCOMPARE(w.numberText(-0.004, 2), QString("0,00"));
        bool ok;
        QCOMPARE(w.parseFloat("12,5", &ok), 12.5);
        QVERIFY(ok);
        // The 31st of February does not exist, so the parse must report failure.
        w.parseDate("31.02.2026", &ok);
        QVERIFY(!ok);
    }

    void workstationNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("number");
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        // A dot followed by exactly three digits is grouping, so "1.000" is a thousand, never 1.0.
        QTest::newRow("a grouped thousand") << "1.000" << true << 1000.0;
        QTest::newRow("grouped with decimals") << "1.000,50" << true << 1000.5;
        QTest::newRow("three groups") << "12.345.678" << true << 12345678.0;
        QTest::newRow("negative and grouped") << "-1.000,5" << true << -1000.5;
        // Groups after a dot must be exactly three digits long. Any other length makes the whole
        // text invalid.
        QTest::newRow("a group of two") << "1.00" << false << 0.0;
        QTest::newRow("a group of four") << "1.0000" << false << 0.0;
        QTest::newRow("a grouping dot after the decimal comma") << "1,000.5" << false << 0.0;
        QTest::newRow("a dot as the decimal point") << "5.1" << false << 0.0;
        QTest::newRow("a leading dot") << ".500" << false << 0.0;
        QTest::newRow("two decimal commas") << "1,5,0" << false << 0.0;
    }
    // Numbers read as the workstation writes them: grouped in threes, never a grouping dot
    // taken for a decimal point.
    void workstationNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, number);
        // ok starts as the opposite of the expected result, so the comparison proves that
        // parseFloat set it. Invalid text must return 0.
        bool ok = !valid;
        QCOMPARE(Workstation().parseFloat(text, &ok), number);
        QCOMPARE(ok, valid);
    }

    void clockSerials() {
        // The fixed clock pins the time at noon. In the serial form the whole part counts days and
        // the fraction is the part of the day, so noon adds .5.
        FixedClock c(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        SetAppClock(&c);
        QCOMPARE(ClockToday(), QDate(2026, 12, 14));
        QCOMPARE(DateTimeToSerial(ClockNow()), 46370.5);
        QCOMPARE(SerialToDateTime(46370.5), ClockNow());
        // The clock is cleared so that no later slot sees the fixed time.
        SetAppClock(nullptr);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
