/*
 * Exercises the program's file helpers against a fresh SdmFixture folder: folders found or made
 * whatever their case, the user folder, the collected form names, combo item lists, per-language
 * copies, the action and error logs, a stream copy and the launch of outside programs. A
 * FixedClock set through SetAppClock makes the log keys predictable, and cleanup takes it off
 * again after each test. The helpers read files as raw bytes, compare inodes to prove that an
 * entry was appended in place, and walk sections by hand, because a log can hold two headers of
 * one name. PathOverride swaps PATH so that small shell scripts stand in for real programs.
 */
#include "ActionLog.h"
#include "AppFolders.h"
#include "Clock.h"
#include "ErrorHandling.h"
#include "ExternalPrograms.h"
#include "IniFile.h"
#include "SdmFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// Parent folders are made first. If the open fails, QVERIFY returns only from this helper.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file reads as empty bytes, so it compares equal to an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program on PATH that writes its arguments into a marker file.
void fakeProgram(const QString& dir, const QString& name, const QString& marker) {
    // The script writes its arguments into the marker file, whose path is quoted in single quotes.
    // Owner execute permission lets it run when found on PATH.
    QString path = dir + u'/' + name;
    writeFile(path, "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Polls up to 100 times at 50 ms, about five seconds, because the started program writes its
// marker on its own time.
bool waitForFile(const QString& path) {
    for (int i = 0; i < 100 && !QFile::exists(path); ++i)
        QTest::qWait(50);
    return QFile::exists(path);
}

// The file's inode: an entry appended in place keeps it, a rewrite through a temporary file
// does not.
quint64 inodeOf(const QString& path) {
    // Returns 0 when stat fails, for example when the file does not exist yet. Callers then skip
    // the inode comparison.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Values are returned in the order of IniFile::keys for the section.
QStringList values(const IniFile& ini, const QString& section) {
    QStringList out;
    for (const QString& k : ini.keys(section))
        out << ini.value(section, k);
    return out;
}

// The keys of every section of the name, in file order: a log goes on under a new header of a
// section that is not its last.
QStringList keysOfEvery(const QString& path, const QString& section) {
    // A header is read from '[' up to its first ']', trimmed and matched without case. Each header
    // switches collecting on or off, so the keys of every header of that name are joined.
    QStringList out;
    bool in = false;
    for (const QString& line : TextFile::splitLines(QString::fromUtf8(readFile(path)))) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[')) {
            in = t.mid(1, t.indexOf(u']') - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
        } else if (in && t.contains(u'=')) {
            // A key is the trimmed text before the first '='. Lines without '=' are skipped.
            out << t.left(t.indexOf(u'=')).trimmed();
        }
    }
    return out;
}

// PATH is restored when the scope ends, even when a QVERIFY returns from the test early.
struct PathOverride {
    QByteArray saved = qgetenv("PATH");
    explicit PathOverride(const QString& dir) { qputenv("PATH", dir.toUtf8()); }
    ~PathOverride() { qputenv("PATH", saved); }
};

} // namespace

class TestAppFiles : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, so a clock installed by a test never outlives the FixedClock it points
    // to.
    void cleanup() { SetAppClock(nullptr); }

    void folders() {
        SdmFixture f;
        QStringList before = QDir(f.tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The program folder itself is returned without creating anything in it.
        QCOMPARE(AppFolder(""), AppHome::dir());
        QCOMPARE(QDir(f.tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // TsrFolder creates TSR on demand and returns it with a trailing slash.
        QCOMPARE(TsrFolder(), f.path("TSR/"));
        QVERIFY(QFileInfo(f.path("TSR")).isDir());
        // An existing folder is found whatever the case of its name.
        QDir().mkpath(f.path("Rpr"));
        QCOMPARE(RprFolder(), f.path("Rpr/"));
        // Backslashes become slashes, and the nested folders are created.
        QCOMPARE(AppFolder("a\\b"), f.path("a/b/"));
        QVERIFY(QFileInfo(f.path("a/b")).isDir());
    }

    void userFolder() {
        SdmFixture f;
        EnsureUserFolder();
        // With no user code the folder name is empty, which gives the path "Users//".
        QCOMPARE(UserFolder, f.path("Users//"));
        f.fsdm->UserCode = "ALI";
        EnsureUserFolder();
        QCOMPARE(UserFolder, f.path("Users/ALI/"));
        QVERIFY(QFileInfo(f.path("Users/ALI")).isDir());
    }

    void usersCfg() {
        SdmFixture f;
        // While CollectFormNames is false, nothing is written.
        AddToUsersCfg("Rezervasyonlar");
        QVERIFY(!QFile::exists(f.path("Users.Cfg")));
        CollectFormNames = true;
        AddToUsersCfg("Rezervasyonlar");
        // A name that differs only in case is not added again. Lines end in CRLF and are stored as
        // UTF-8.
        AddToUsersCfg("REZERVASYONLAR");
        AddToUsersCfg("Kart Basımı");
        QCOMPARE(ReadTextLines(f.path("Users.Cfg")), QStringList({"Rezervasyonlar", "Kart Basımı"}));
        QCOMPARE(readFile(f.path("Users.Cfg")), QString("Rezervasyonlar\r\nKart Basımı\r\n").toUtf8());
    }

    void comboItems() {
        SdmFixture f;
        QComboBox combo;
        combo.setObjectName("cbOda");
        combo.addItems({"Tek", "Çift"});
        // No list yet: the form's items become the list.
        LoadComboItems(&combo);
        QCOMPARE(ReadTextLines(f.path("OPT/cbOda.txt")), QStringList({"Tek", "Çift"}));
        writeFile(f.path("OPT/cbOda.txt"), "Suit\r\nAile\r\n");
        // An existing list file replaces the combo's items.
        LoadComboItems(&combo);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QString("Suit"));
        // A list beside the program moves into OPT; a Windows-1254 file reads right.
        writeFile(f.path("Uyruk.txt"), "T\xDCRK\r\nALMAN\r\n");
        // Given a file name, the list is read from that file instead of one named after the combo.
        LoadComboItems(&combo, "Uyruk.txt");
        QVERIFY(QFile::exists(f.path("OPT/Uyruk.txt")));
        QCOMPARE(combo.itemText(0), QString("TÜRK"));
    }

    void languageCopies_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("withEnglish");
        QTest::addColumn<QString>("expected");
        // An English copy is preferred as the source when it exists, otherwise the base folder's
        // file is copied. The code "EN" is lowercased, so its copy goes to RPR_en.
        QTest::newRow("de from en") << "de" << true << "english";
        QTest::newRow("de from base") << "de" << false << "base";
        QTest::newRow("en from base") << "EN" << false << "base";
    }
    void languageCopies() {
        QFETCH(QString, lang);
        QFETCH(bool, withEnglish);
        QFETCH(QString, expected);
        SdmFixture f;
        writeFile(f.path("RPR/Fis.Tsr"), "base");
        if (withEnglish) writeFile(f.path("RPR_en/Fis.Tsr"), "english");
        EnsureLanguageFile("Fis.Tsr", "RPR");
        // ForeignLanguage is still false at this point, so no copy is made.
        QVERIFY(!QFile::exists(f.path("RPR_" + lang.toLower() + "/Fis.Tsr"))); // Turkish: nothing to do
        ForeignLanguage = true;
        LanguageCode = lang;
        EnsureLanguageFile("Fis.Tsr", "RPR");
        QString target = f.path("RPR_" + lang.toLower() + "/Fis.Tsr");
        QCOMPARE(readFile(target), expected.toUtf8());
        // An existing copy is left alone.
        writeFile(target, "edited");
        EnsureLanguageFile("Fis.Tsr", "RPR");
        QCOMPARE(readFile(target), QByteArray("edited"));
    }

    void actionLogFileName() {
        SdmFixture f;
        // Slashes in the name turn into dots, giving SQL14.12.2026.
        AppendActionLog("SQL14/12/2026", "line");
        QVERIFY(QFile::exists(f.path("Actions/SQL14.12.2026")));
        // Only the file-name part counts: the log stays in Actions.
        AppendActionLog("..\\..\\escape", "x");
        // Backslashes split the name, and only the part after the last one is kept.
        QVERIFY(QFile::exists(f.path("Actions/escape")));
        AppendActionLog("../../up", "x");
        // Each forward slash becomes a dot, so "../../up" becomes "......up" inside Actions.
        QVERIFY(QFile::exists(f.path("Actions/......up")));
    }

    void actionLogKeepsEveryEntryOfOneSecond_data() {
        QTest::addColumn<int>("entries");
        // Suffixes run from 10 to 98, which is 89 values. The second row checks that entries
        // beyond them are still kept.
        QTest::newRow("50") << 50;
        QTest::newRow("more than the 89 suffixes") << 120;
    }
    void actionLogKeepsEveryEntryOfOneSecond() {
        QFETCH(int, entries);
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        // Every entry carries the same clock second, so only the numbered suffix keeps the keys
        // distinct.
        for (int i = 0; i < entries; ++i)
            AppendActionLog("Kart", QString("entry %1\r\nsecond line").arg(i));
        IniFile ini(f.path("Actions/Kart"));
        QStringList keys = ini.keys("Liste");
        QCOMPARE(keys.size(), entries);
        QRegularExpression form("^14\\.12\\.2026 09:30:05 \\((\\d+)\\)$");
        for (int i = 0; i < entries; ++i) {
            auto m = form.match(keys[i]);
            QVERIFY2(m.hasMatch(), qPrintable(keys[i]));
            int n = m.captured(1).toInt();
            QVERIFY(n >= 10);
            // Only the first 89 keys are held to the 10–98 range; later ones only have to be at
            // least 10.
            if (i < 89) QVERIFY(n <= 98);
            // In the order written, each on one line.
            QCOMPARE(ini.value("Liste", keys[i]), QString("entry %1 second line").arg(i));
        }
    }

    // An entry goes on at the end of the file; what was there stays byte for byte.
    void actionLogAppendsInPlace_data() {
        // "added" is what the logger must put in front of its entry line: the header for a new
        // file, a CRLF after an unterminated last line, or a new [Liste] header when another
        // section comes last.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("added");
        QTest::newRow("new file") << QByteArray() << QByteArray("[Liste]\r\n");
        QTest::newRow("ends with a line break")
            << QByteArray("; kart\r\n[Liste]\r\n14.12.2026 09:00:00 (10)=eski\r\n") << QByteArray();
        QTest::newRow("no line break at the end")
            << QByteArray("[Liste]\r\n14.12.2026 09:00:00 (10)=eski") << QByteArray("\r\n");
        QTest::newRow("another section last")
            << QByteArray("[Liste]\r\n14.12.2026 09:00:00 (10)=eski\r\n[Diger]\r\nx=1\r\n")
            << QByteArray("[Liste]\r\n");
        QTest::newRow("Windows-1254") << QByteArray("[Liste]\r\n14.12.2026 09:00:00 (10)=\xDE"
                                                    "ube\r\n")
                                      << QByteArray();
    }
    void actionLogAppendsInPlace() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, added);
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        const QString path = f.path("Actions/Kart");
        if (!before.isEmpty()) writeFile(path, before);
        // For a new file the inode is 0, so the check at the end is skipped.
        const quint64 inode = inodeOf(path);
        AppendActionLog("Kart", QString::fromUtf8("Giden:İkinci"));
        const QByteArray after = readFile(path);
        IniFile ini(path);
        const QStringList keys = keysOfEvery(path, "Liste");
        QVERIFY(keys.last().startsWith("14.12.2026 09:30:05 ("));
        if (before.contains("[Diger]")) {
            // Under a header of its own at the end: the other section keeps its keys.
            QCOMPARE(keys.size(), 2);
            QCOMPARE(ini.keys("Diger"), QStringList{"x"});
        } else {
            QCOMPARE(ini.value("Liste", keys.last()), QString::fromUtf8("Giden:İkinci"));
        }
        // When the file already holds the single byte, the value is written in that byte encoding
        // rather than UTF-8.
        const QByteArray value = before.contains('\xDE') ? QByteArray("Giden:\xDDkinci")
                                                         : QString::fromUtf8("Giden:İkinci").toUtf8();
        // The whole file must equal the old bytes, then "added", then one key=value line with
        // CRLF.
        QCOMPARE(after, before + added + keys.last().toUtf8() + "=" + value + "\r\n");
        if (inode) QCOMPARE(inodeOf(path), inode);
    }

    // Entries another program wrote in between are seen before the next one is added.
    void actionLogSeesOtherWriters() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        const QString path = f.path("Actions/Kart");
        writeFile(path, "[Diger]\r\nx=1\r\n");
        AppendActionLog("Kart", "bir");
        {
            // The other writer fills suffixes 10 to 99, 90 keys, one of them the key that "bir"
            // took. It saves through IniFile, which rewrites the file.
            IniFile other(path);
            for (int n = 10; n <= 99; ++n)
                other.setValue("Liste", QString("14.12.2026 09:30:05 (%1)").arg(n), "diger");
            QVERIFY(other.save());
        }
        AppendActionLog("Kart", "iki");
        AppendActionLog("Kart", "uc");
        IniFile ini(path);
        QStringList keys = keysOfEvery(path, "Liste");
        // 90 keys from the other writer plus "iki" and "uc" make 92, so the two new entries took
        // keys outside 10–99.
        QCOMPARE(keys.size(), 92);
        // The other program's keys of this second are passed over.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 92);
        const QByteArray text = readFile(path);
        QCOMPARE(text.count("=iki\r\n"), 1);
        QCOMPARE(text.count("=uc\r\n"), 1);
        QCOMPARE(ini.keys("Diger"), QStringList{"x"});
    }

    // A flood of one control byte is one entry with a count; other lines never fold.
    void controlByteFloodIsOneEntry() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        const QString path = f.path("Actions/Inhova.log");
        // 500 identical entries within one second fold into one line with its count.
        for (int i = 0; i < 500; ++i)
            AppendActionLog("Inhova.log", "Gelen:<ENQ>");
        // The count reaches the file once control is back in the event loop.
        QTRY_COMPARE(values(IniFile(path), "Liste"), QStringList{"Gelen:<ENQ> (500 kez)"});
        for (int i = 0; i < 3; ++i)
            AppendActionLog("Inhova.log", "Gelen:<06>");
        AppendActionLog("Inhova.log", "Gelen:<NAK>");
        AppendActionLog("Inhova.log", "Giden:<STX>|CC|<ETX>");
        // Identical lines that are not a single control byte are written twice.
        AppendActionLog("Inhova.log", "Giden:<STX>|CC|<ETX>");
        AppendActionLog("Inhova.log", QString("Gelen:") + QChar(0x05));
        AppendActionLog("Inhova.log", QString("Gelen:") + QChar(0x05));
        // Moving the clock on one second ends the fold, so the raw 0x05 byte gives two entries of
        // two each.
        clock.advanceMs(1000);
        AppendActionLog("Inhova.log", QString("Gelen:") + QChar(0x05));
        AppendActionLog("Inhova.log", QString("Gelen:") + QChar(0x05));
        // Flushing writes any pending count without waiting for the event loop.
        FlushActionLogs();
        QCOMPARE(
            values(IniFile(path), "Liste"),
            (QStringList{"Gelen:<ENQ> (500 kez)", "Gelen:<06> (3 kez)", "Gelen:<NAK>", "Giden:<STX>|CC|<ETX>",
                         "Giden:<STX>|CC|<ETX>", QString("Gelen:") + QChar(0x05) + " (2 kez)",
                         QString("Gelen:") + QChar(0x05) + " (2 kez)"}));
    }

    void errorLogAppendsInPlace_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("added");
        // A new day adds its own header, while the same day only adds a line. Keys are "time :
        // user code".
        QTest::newRow("new day") << QByteArray("[13.12.2026]\r\n23:59:59 : ALI=dun\r\n")
                                 << QByteArray("[14.12.2026]\r\n09:30:05 : ALI=bugun\r\n");
        QTest::newRow("same day") << QByteArray("[14.12.2026]\r\n08:00:00 : ALI=sabah\r\n")
                                  << QByteArray("09:30:05 : ALI=bugun\r\n");
    }
    void errorLogAppendsInPlace() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, added);
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        f.fsdm->UserCode = "ALI";
        const QString path = f.path("Errors/ErrorLog.Txt");
        writeFile(path, before);
        const quint64 inode = inodeOf(path);
        LogError("bugun");
        QCOMPARE(readFile(path), before + added);
        // An unchanged inode shows that the entry was appended to the existing file in place.
        QCOMPARE(inodeOf(path), inode);
    }

    // A day whose section is not the file's last (the clock was put back) goes on at the end
    // under a header of its own; what the file held stays byte for byte.
    void errorLogDayAgainAppended() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        f.fsdm->UserCode = "ALI";
        const QString path = f.path("Errors/ErrorLog.Txt");
        const QByteArray before =
            "[14.12.2026]\r\n08:00:00 : ALI=sabah\r\n[13.12.2026]\r\n23:59:59 : ALI=dun\r\n";
        writeFile(path, before);
        const quint64 inode = inodeOf(path);
        LogError("bir");
        LogError("iki");
        // The second entry in the same second gets " (2)" on its key.
        QCOMPARE(readFile(path), before + "[14.12.2026]\r\n09:30:05 : ALI=bir\r\n09:30:05 : ALI (2)=iki\r\n");
        QCOMPARE(inodeOf(path), inode);
        QCOMPARE(keysOfEvery(path, "14.12.2026"),
                 (QStringList{"08:00:00 : ALI", "09:30:05 : ALI", "09:30:05 : ALI (2)"}));
    }

    void errorLog() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        f.fsdm->UserCode = "ALI";
        // The CRLF inside the message is stored as a space.
        LogError("first\r\nline");
        LogError("second");
        clock.advanceMs(1000);
        // A new second starts the key without a suffix again.
        LogError("third");
        IniFile ini(f.path("Errors/ErrorLog.Txt"));
        QCOMPARE(ini.keys("14.12.2026"),
                 QStringList({"09:30:05 : ALI", "09:30:05 : ALI (2)", "09:30:06 : ALI"}));
        QCOMPARE(ini.value("14.12.2026", "09:30:05 : ALI"), QString("first line"));
        QCOMPARE(ini.value("14.12.2026", "09:30:05 : ALI (2)"), QString("second"));
    }

    void unwritableErrorLogIsSetAside() {
        SdmFixture f;
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        SetAppClock(&clock);
        QDir().mkpath(f.path("Errors/ErrorLog.Txt")); // a folder where the file should be
        LogError("lost");
        // The blocking folder is moved aside under a name with the date in front, so the message
        // logged then is not written to the log.
        QVERIFY(QFileInfo(f.path("Errors/14.12.2026ErrorLog.Txt")).isDir());
        LogError("kept");
        IniFile ini(f.path("Errors/ErrorLog.Txt"));
        // Without a user code the key ends in ": ", and the next message reaches a new file.
        QCOMPARE(ini.value("14.12.2026", "09:30:05 : "), QString("kept"));
    }

    void handleErrorFollowsSettings_data() {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("record");
        QTest::newRow("both") << "1"
                              << "1";
        QTest::newRow("show only") << "1"
                                   << "0";
        QTest::newRow("record only") << "0"
                                     << "1";
        QTest::newRow("silent") << "0"
                                << "0";
    }
    void handleErrorFollowsSettings() {
        QFETCH(QString, show);
        QFETCH(QString, record);
        SdmFixture f;
        WriteConfig("Error Handling", "Error Mesajlarini Goster", show);
        WriteConfig("Error Handling", "Error Mesajlarini Kaydet", record);
        HandleError("Bir hata");
        // With showing on, exactly one message box appears, holding the text unchanged.
        QCOMPARE(f.ui.calls().size(), show == "1" ? 1 : 0);
        if (show == "1") QCOMPARE(f.ui.calls()[0].text, QString("Bir hata"));
        IniFile ini(f.path("Errors/ErrorLog.Txt"));
        // With recording on, the log gains one day section.
        QCOMPARE(ini.sections().size(), record == "1" ? 1 : 0);
    }

    void copyFile() {
        SdmFixture f;
        QByteArray bytes(300000, '\0');
        // Bytes follow i*7 mod 256, so the data has zeros and every byte value and is not text.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        writeFile(f.path("src.bin"), bytes);
        // The destination starts longer than the source, so the equal comparison shows that the
        // old tail was cut off.
        writeFile(f.path("dst.bin"), QByteArray(500000, 'x'));
        CopyFileByStreams(f.path("src.bin"), f.path("dst.bin"));
        QCOMPARE(readFile(f.path("dst.bin")), bytes);
        // Failures throw EUserError, and the check after them shows that no message box was
        // raised.
        QVERIFY_THROWS_EXCEPTION(EUserError, CopyFileByStreams(f.path("missing.bin"), f.path("d2.bin")));
        QVERIFY_THROWS_EXCEPTION(EUserError,
                                 CopyFileByStreams(f.path("src.bin"), f.path("no/such/dir/d.bin")));
        QVERIFY(f.ui.calls().isEmpty());
    }

    void calculator() {
        SdmFixture f;
        QString bin = f.path("bin");
        QDir().mkpath(bin);
        {
            PathOverride path(bin);
            // With no calculator on PATH, the call returns false and one warning box is shown.
            QVERIFY(!RunCalculator());
            QCOMPARE(f.ui.calls().size(), 1);
            QCOMPARE(f.ui.calls()[0].icon, MsgIcon::Warning);
            fakeProgram(bin, "xcalc", f.path("xcalc.ran"));
            fakeProgram(bin, "kcalc", f.path("kcalc.ran"));
            // Both programs exist, and kcalc is tried before xcalc.
            QVERIFY(RunCalculator());
        }
        // The wait happens after PATH is restored, because the program was already started.
        QVERIFY(waitForFile(f.path("kcalc.ran")));
        QVERIFY(!QFile::exists(f.path("xcalc.ran"))); // the first one found, only
    }

    void notepadGetsTheFileAsOneArgument() {
        SdmFixture f;
        QString bin = f.path("bin");
        QDir().mkpath(bin);
        fakeProgram(bin, "xdg-open", f.path("opened"));
        writeFile(f.path("Log Files/a;b $(x).txt"), "text");
        {
            PathOverride path(bin);
            // "log files" finds the "Log Files" folder despite the case, and the backslash becomes
            // a slash.
            QVERIFY(OpenInNotepad("log files\\a;b $(x).txt"));
        }
        QVERIFY(waitForFile(f.path("opened")));
        // The whole path, with its spaces, ';' and "$(x)", arrives as a single argument unchanged.
        // QTRY retries because the marker may exist before the script has finished writing it.
        QTRY_COMPARE(readFile(f.path("opened")).trimmed(), f.path("Log Files/a;b $(x).txt").toUtf8());
    }
};

QTEST_MAIN(TestAppFiles)
#include "tst_appfiles.moc"
