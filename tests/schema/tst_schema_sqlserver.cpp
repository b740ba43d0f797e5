// The SQL Server paths, checked as statement lists against golden files: the start-up, the
// once-only steps, the setup database and the database creation.
#include "AppHome.h"
#include "Clock.h"
#include "DatabaseCreation.h"
#include "DbParameters.h"
#include "Golden.h"
#include "IniFile.h"
#include "ProgramDate.h"
#include "RecordingBackend.h"
#include "SchemaFixture.h"
#include "SchemaUpgrade.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "TDDSet.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// Collects the text of every single-quoted literal in a statement, in order, and turns doubled
// quotes back into one. For example, "VALUES (N'TL',N'TURK LIRASI')" gives {"TL", "TURK LIRASI"},
// because the N prefix lies outside the quotes. FakeServer reads these literals by position, so it
// depends on the order in which the program's statements place their literals.
QStringList literals(const QString& sql) {
    // The pattern is compiled once and shared by all calls. The alternation lets '' stand inside a
    // literal, so "'it''s'" is one match and not two.
    static const QRegularExpression re(QStringLiteral("'((?:[^']|'')*)'"));
    QStringList out;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        out << it.next().captured(1).replace("''", "'");
    return out;
}

// A server holding CONFIG and a catalogue of the objects the statements created.
struct FakeServer {
    // The CONFIG handlers build this key from literals 1 and 2 of a statement and ignore literal
    // 0. An INSERT for a key that is already here overwrites its value.
    QMap<QString, QString> config; // "section|key" -> value
    // Filled only by CREATE VIEW, CREATE TABLE and ALTER TABLE ADD statements sent on the "DB"
    // connection. The sysobjects and syscolumns lookups are answered from this set.
    QSet<QString> objects;         // tables, views, "TABLE.COLUMN"
    // Starts with master alone, so every other database's existence check returns no rows until a
    // CREATE DATABASE for it is seen on any connection.
    QSet<QString> databases{"master"};
    QList<QVariantList> ptarih;
    QList<QVariantList> otel;
    QSet<QString> doviz;
    // When set, every sysdatabases query fails. This models a server whose database list cannot be
    // read.
    bool masterDown = false;

    // Returns a finished answer for the statements it recognises and std::nullopt for all others,
    // so the recording engine handles those itself. The order of the checks matters: CONFIG and
    // sysdatabases return early, and for every other statement the catalogue bookkeeping runs
    // before the lookups. The PTARIH, OTEL and DOVIZ inserts change state but still fall through
    // to std::nullopt.
    std::optional<RecordingEngine::Answer> answer(const QString& conn, const QString& sql) {
        RecordingEngine::Answer a;
        QStringList lit = literals(sql);
        // Answers one row when the section and key are stored and zero rows otherwise. The program
        // can tell a missing key from an empty value.
        if (sql.startsWith("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG")) {
            QString k = lit.value(1) + "|" + lit.value(2);
            a.result =
                RecordingEngine::rows({"SECTIONSTR", "KEYNAME", "VALUESTR"},
                                      config.contains(k) ? QList<QVariantList>{{lit[1], lit[2], config[k]}}
                                                         : QList<QVariantList>{});
            return a;
        }
        // Both the bare and the bracketed table name are accepted. The value is literal 3.
        if (sql.startsWith("INSERT INTO CONFIG") || sql.startsWith("INSERT INTO [CONFIG]")) {
            config[lit.value(1) + "|" + lit.value(2)] = lit.value(3);
            return a;
        }
        if (sql.startsWith("DELETE FROM [CONFIG]")) {
            config.remove(lit.value(1) + "|" + lit.value(2));
            return a;
        }
        // Literal 0 is the database name. A hit returns one row and a miss returns none.
        if (sql.contains("master.dbo.sysdatabases")) {
            if (masterDown) {
                a.fail = true;
                a.message = "Login failed";
                return a;
            }
            a.result = RecordingEngine::rows({"name"}, databases.contains(lit.value(0))
                                                           ? QList<QVariantList>{{lit.value(0)}}
                                                           : QList<QVariantList>{});
            return a;
        }
        // These patterns are tried on every statement that reaches this point, not only on DDL.
        // For example, "ALTER TABLE [OTEL] ADD [KISISAYI] INT" on "DB" records "OTEL.KISISAYI".
        // Databases are recorded from any connection, but tables, views and columns only from
        // "DB".
        static const QRegularExpression createView("CREATE VIEW (\\w+)"),
            createTable("CREATE TABLE \\[dbo\\]\\.\\[?(\\w+)"),
            addColumn("ALTER TABLE \\[(\\w+)\\] ADD \\[?(\\w+)"), createDb("CREATE DATABASE \\[?(\\w+)");
        if (auto m = createView.match(sql); m.hasMatch() && conn == "DB") objects.insert(m.captured(1));
        if (auto m = createTable.match(sql); m.hasMatch() && conn == "DB") objects.insert(m.captured(1));
        if (auto m = addColumn.match(sql); m.hasMatch() && conn == "DB")
            objects.insert(m.captured(1) + "." + m.captured(2));
        if (auto m = createDb.match(sql); m.hasMatch()) databases.insert(m.captured(1));
        // The object name is literal 0, looked up in the catalogue built above.
        if (sql.startsWith("SELECT name FROM sysobjects WHERE name = ")) {
            a.result =
                RecordingEngine::rows({"name"}, objects.contains(lit.value(0)) ? QList<QVariantList>{{lit[0]}}
                                                                               : QList<QVariantList>{});
            return a;
        }
        // Literal 0 is the table and literal 1 is the column. A column counts as present only if
        // an ALTER TABLE ADD for that pair was seen.
        if (sql.startsWith("SELECT name FROM syscolumns")) {
            QString k = lit.value(0) + "." + lit.value(1);
            a.result = RecordingEngine::rows({"name"}, objects.contains(k) ? QList<QVariantList>{{lit[1]}}
                                                                           : QList<QVariantList>{});
            return a;
        }
        // An exact-text match. It returns every PTARIH row inserted so far.
        if (sql == "SELECT TARIH FROM PTARIH") {
            a.result = RecordingEngine::rows({"TARIH"}, ptarih);
            return a;
        }
        // Each insert adds one row with a fixed date value, whatever values the statement carries.
        if (sql.startsWith("INSERT INTO PTARIH"))
            ptarih << QVariantList{QDateTime(QDate(2026, 3, 14), QTime())};
        // The leading space is part of the expected text. Until OTEL has been created on "DB", the
        // query fails the way a missing object would.
        if (sql == " SELECT * FROM OTEL") {
            if (!objects.contains("OTEL")) {
                a.fail = true;
                a.message = "Invalid object name 'OTEL'.";
                return a;
            }
            a.result = RecordingEngine::rows({"OTEL"}, otel);
            return a;
        }
        // Each insert adds the same single name, whatever the statement holds.
        if (sql.startsWith("INSERT INTO OTEL")) otel << QVariantList{"ZELTODEMO"};
        if (sql.startsWith("SELECT KODU FROM DOVIZ")) {
            a.result =
                RecordingEngine::rows({"KODU"}, doviz.contains(lit.value(0)) ? QList<QVariantList>{{lit[0]}}
                                                                             : QList<QVariantList>{});
            return a;
        }
        // The currency code is literal 0, so a later SELECT KODU for that code finds it.
        if (sql.startsWith("INSERT INTO DOVIZ")) doviz.insert(lit.value(0));
        return std::nullopt;
    }
};

// Golden files live under the source folder named by OSTREL_SOURCE_DIR. If the variable is unset,
// the path starts at "/tests".
QString goldenPath(const QString& name) {
    return qEnvironmentVariable("OSTREL_SOURCE_DIR") + "/tests/schema/golden/" + name + ".txt";
}

// Statements are compared one per line; line breaks inside a statement are shown as \n.
void compareGolden(const QStringList& log, const QString& name) {
    // "\r\n" is replaced before the single characters. In the other order, one CRLF break would
    // come out as "\r\n" escaped twice instead of a single "\n".
    QStringList lines;
    // The computer's name appears in per-computer sections and audit rows.
    for (QString s : log)
        lines << s.replace("\r\n", "\\n")
                     .replace("\r", "\\r")
                     .replace("\n", "\\n")
                     .replace(ComputerName(), "<PC>");
    // Replacing the computer's name with <PC> lets the same golden file match on any machine.
    QString path = goldenPath(name);
    testsupport::CompareGolden(lines, path);
}

// Log entries look like "DB: statement". section() keeps the text after the first ": " and before
// any later one, and upper-casing makes the test case-blind. The contains() clause catches a
// CREATE TABLE wrapped in other text, such as a conditional.
bool isDdl(const QString& entry) {
    QString s = entry.section(": ", 1).trimmed().toUpper();
    return s.startsWith("CREATE") || s.startsWith("ALTER") || s.startsWith("DROP") ||
           s.startsWith("IF NOT EXISTS") || s.contains("CREATE TABLE");
}

// Passed as program arguments to SchemaFixture::start. The start-up tests check IsSqlServer after
// using them.
const QStringList kServerArgs{"GRAND", "127.0.0.1", "sa", "pw"};

// Prefixes every text with "EN:". A test can then see that a message went through the translation
// service.
class MarkedTranslation : public TranslationService {
public:
    QString translate(const QString& text) override { return "EN:" + text; }
};

// Every line of the statement action logs in the Actions folder.
QString actionLogText(const QString& home) {
    // Concatenates the files in Actions in directory-listing order. Files that cannot be opened
    // are skipped, and a missing folder gives an empty string.
    QString out;
    for (const QFileInfo& fi : QDir(home + "/Actions").entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll());
    }
    return out;
}

// A form's dataset on KALEM with one persistent field of every class.
void addRepairFields(TDDSet& ds) {
    // A size of 0 keeps the field class's own default size. setDataSet attaches the field to ds,
    // so it becomes one of the dataset's persistent fields.
    auto add = [&](TField* f, const char* name, int size = 0) {
        f->FieldName = name;
        if (size) f->Size = size;
        f->setDataSet(&ds);
    };
    add(new TIntegerField(&ds), "KALEMID");
    add(new TStringField(&ds), "ADI", 30);
    add(new TMemoField(&ds), "NOTLAR");
    add(new TBlobField(&ds), "RESIM");
    add(new TSmallintField(&ds), "ADET");
    add(new TFloatField(&ds), "FIYAT");
    add(new TDateTimeField(&ds), "TARIH");
    add(new TBooleanField(&ds), "AKTIF");
    add(new TStringField(&ds), "USER", 10); // a reserved word
    add(new TBCDField(&ds), "ORAN");        // no column type for this class
}

} // namespace

// init gives each test a fresh FakeServer, the fixed clock and the recording engine. cleanup
// uninstalls the engine and the clock, so global state does not leak from one test into the next.
class TestSchemaSqlServer : public QObject {
    Q_OBJECT
    RecordingEngine m_engine;
    FakeServer m_server;
    // Every start-up in these tests sees the same time, which keeps timestamps in the golden files
    // stable.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0))};

    // The responder captures this, not the server. After the reassignment below, and after any
    // later one, it still answers from the current m_server.
    void useServer() {
        m_engine.clear();
        m_server = FakeServer();
        m_engine.responder = [this](const QString& c, const QString& s) { return m_server.answer(c, s); };
    }
    // Connection log without the settings traffic, which the settings tests cover.
    QStringList schemaStatements() const {
        // Drops every log entry that mentions CONFIG anywhere, including any schema statement that
        // happens to name that table.
        QStringList out;
        for (const QString& s : m_engine.log)
            if (!s.contains("CONFIG")) out << s;
        return out;
    }

private slots:
    // Qt Test runs this before each test function and each data row.
    void init() {
        SetAppClock(&m_clock);
        InstallRecordingEngine(&m_engine);
        useServer();
    }
    void cleanup() {
        InstallRecordingEngine(nullptr);
        SetAppClock(nullptr);
    }

    // The golden file holds the whole first start, settings traffic included. The checks below
    // take one flag from each kind of once-only step.
    void firstStartOnEmptyServer() {
        SchemaFixture f;
        f.start(kServerArgs);
        QVERIFY(IsSqlServer);
        compareGolden(m_engine.log, "startup_first");
        // The once-only flags, the setup database, the currency row.
        QCOMPARE(m_server.config.value("Guncelleme|LOGLISTESI 2 Olusturuldu"), QString("1"));
        QCOMPARE(m_server.config.value("Guncelleme|ERISIM Tablosu 1Yaratildi"), QString("1"));
        QCOMPARE(m_server.config.value("Guncelleme YeniTablolar|FORMLAR Olusturuldu"), QString("1"));
        QCOMPARE(m_server.config.value("Guncelleme YeniAlanlar|OTEL KISISAYI Eklendi"), QString("1"));
        // The setup database is created as part of the first start.
        QVERIFY(m_server.databases.contains("DEZIREDEVO"));
        QVERIFY(m_engine.log.contains("DB: INSERT INTO DOVIZ (KODU,ADI) VALUES (N'TL',N'TURK LIRASI')"));
        // OTEL is made after the company title is read: the failure was only logged.
        QVERIFY(ReportTitle1.isEmpty());
        // The start ran through to the main window's tabs despite the logged OTEL failure.
        QVERIFY(MdiTabs);
    }

    void secondStartSendsNoDdl() {
        SchemaFixture f;
        f.start(kServerArgs);
        // Only the second start's traffic is checked. The flags written by the first start should
        // make every once-only step skip its DDL.
        m_engine.log.clear();
        m_engine.opens.clear();
        f.start(kServerArgs);
        for (const QString& s : m_engine.log)
            QVERIFY2(!isDdl(s), qPrintable(s));
        compareGolden(m_engine.log, "startup_second");
    }

    void failedStepIsTriedAgain() {
        SchemaFixture f;
        // Only the TDMENU creation is refused; every other statement reaches the fake server.
        m_engine.responder = [this](const QString& c,
                                    const QString& s) -> std::optional<RecordingEngine::Answer> {
            if (s.contains("CREATE TABLE [dbo].TDMENU")) {
                RecordingEngine::Answer a;
                a.fail = true;
                a.message = "CREATE TABLE permission denied";
                m_server.answer(c, "noop");
                return a;
            }
            return m_server.answer(c, s);
        };
        f.start(kServerArgs);
        // A failed step leaves its flag at "0", and the steps after it still run and set theirs.
        QCOMPARE(m_server.config.value("Guncelleme YeniTablolar|TDMENU Olusturuldu"), QString("0"));
        QCOMPARE(m_server.config.value("Guncelleme YeniTablolar|TDCONNSTR Olusturuldu"), QString("1"));
        // With the plain responder back, a new start retries only the step whose flag is "0".
        m_engine.responder = [this](const QString& c, const QString& s) { return m_server.answer(c, s); };
        m_engine.log.clear();
        f.start(kServerArgs);
        QStringList ddl;
        for (const QString& s : m_engine.log)
            if (isDdl(s)) ddl << s;
        // The retried step sends exactly two DDL statements, and the first one creates TDMENU.
        QCOMPARE(ddl.size(), 2); // the table and its key constraints, nothing else
        QVERIFY(ddl[0].contains("CREATE TABLE [dbo].TDMENU"));
        QCOMPARE(m_server.config.value("Guncelleme YeniTablolar|TDMENU Olusturuldu"), QString("1"));
    }

    // warn is the per-computer setting read for technical error messages. shown is whether the
    // constraint error should reach the user.
    void existingTableWithoutFlag_data() {
        QTest::addColumn<QString>("warn");
        QTest::addColumn<bool>("shown");
        QTest::newRow("quiet") << "0" << false;
        QTest::newRow("warned") << "1" << true;
    }
    void existingTableWithoutFlag() {
        QFETCH(QString, warn);
        QFETCH(bool, shown);
        SchemaFixture f;
        f.start(kServerArgs);
        // Removing the flag makes FORMLAR's once-only step run again against a table that already
        // exists.
        m_server.config.remove("Guncelleme YeniTablolar|FORMLAR Olusturuldu");
        m_server.config[ComputerName() + "-Database Islemleri|Teknik Hata Mesajlarini Uyar"] = warn;
        m_engine.failOn("ADD CONSTRAINT [PK_FORMLAR]", "There is already a primary key");
        // The current responder is copied first, so the wrapper below calls the fake server and
        // not itself.
        auto responder = m_engine.responder;
        m_engine.responder = [&](const QString& c,
                                 const QString& s) -> std::optional<RecordingEngine::Answer> {
            // Returning std::nullopt for PK_FORMLAR lets the engine's failOn rule answer that
            // statement.
            if (s.contains("PK_FORMLAR")) return std::nullopt;
            return responder(c, s);
        };
        // The config cache is dropped so that the removed flag and the new warn value are read
        // from the fake server again.
        DestroyConfigCache();
        f.ui.clear();
        m_engine.log.clear();
        CreateFrameworkTables();
        QCOMPARE(schemaStatements().size(), 3); // IF NOT EXISTS ... CREATE, the constraints, the check
        // The flag is written even though adding the constraint failed, so an existing table
        // counts as done.
        QCOMPARE(m_server.config.value("Guncelleme YeniTablolar|FORMLAR Olusturuldu"), QString("1"));
        bool errorShown = false;
        for (const auto& c : f.ui.calls())
            errorShown = errorShown || c.text.contains("primary key");
        QCOMPARE(errorShown, shown);
    }

    // No recording engine is installed, so the fixture runs on a file database copied from the
    // built template. Each once-only routine is then called directly.
    void fileDatabaseWritesNoFlags() {
        InstallRecordingEngine(nullptr);
        SchemaFixture f;
        f.copyBuiltTemplate();
        f.start();
        CreateViewOnce("2", "LOGLISTESI", "SELECT 1", true, true);
        CreateTableOnce("FORMLAR", "FORMADI", ") ON [PRIMARY]");
        AddColumnOnce("OTEL", "X", "INT");
        UpgradeAccessTables();
        EnsureSetupDatabase();
        // None of the routines wrote an update flag into the file database's CONFIG.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR LIKE 'Guncelleme%'").toInt(), 0);
    }

    // With sysdatabases failing, the setup database's existence is unknown. The only statements
    // allowed to name DEZIREDEVO are those checks themselves.
    void setupDatabaseNotCreatedWhenServerCannotBeAsked() {
        SchemaFixture f;
        m_server.masterDown = true;
        f.start(kServerArgs);
        for (const QString& s : m_engine.log)
            QVERIFY2(!s.contains("DEZIREDEVO") || s.contains("sysdatabases"), qPrintable(s));
    }

    // Runs the language loading alone after a normal start, so its golden file holds only that
    // routine's statements.
    void languageCounterStartsAtTen() {
        SchemaFixture f;
        f.start(kServerArgs);
        m_engine.log.clear();
        LoadLanguageSentences();
        compareGolden(m_engine.log, "language_sentences");
    }

    // asksDefault says whether exactly one modal question appears; Cancel answers it.
    // scriptInFolder chooses between the script copied into the program's DB folder and the
    // built-in one.
    void createSqlDatabase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asksDefault");
        QTest::addColumn<bool>("scriptInFolder");
        QTest::newRow("company") << "GRAND2" << true << true;
        QTest::newRow("demo name asks nothing") << "GRANDDEMO" << false << true;
        QTest::newRow("built-in script") << "GRAND2" << true << false;
    }
    void createSqlDatabase() {
        QFETCH(QString, name);
        QFETCH(bool, asksDefault);
        QFETCH(bool, scriptInFolder);
        SchemaFixture f;
        f.start(kServerArgs);
        // The DB folder is created first because QFile::copy does not create missing folders.
        QDir().mkpath(f.path("DB"));
        if (scriptInFolder)
            QVERIFY(QFile::copy(qEnvironmentVariable("OSTREL_BINARY_DIR") + "/DB/dbscript.sql",
                                f.path("DB/dbscript.sql")));
        // A server name that IsLocalServer treats as local, so the creation statement carries file
        // paths under the program folder.
        WriteDbIni("SQL Server Params", "Server Name", "127.0.0.1");
        m_engine.log.clear();
        f.ui.clear();
        if (asksDefault) f.ui.answer(mrCancel);
        QVERIFY(CreateSqlDatabase(name));
        QVERIFY(m_server.databases.contains(name));
        int questions = 0;
        for (const auto& c : f.ui.calls())
            questions += c.kind == "runModal";
        QCOMPARE(questions, asksDefault ? 1 : 0);
        // Both GRAND2 rows compare against the same golden file, so the folder script and the
        // built-in script must send identical statements.
        if (name == "GRAND2") {
            QStringList log = m_engine.log;
            for (QString& s : log)
                s.replace(AppHome::dir(), "<home>/");
            compareGolden(log, "create_database");
        }
    }

    // The server keeps its files where the script says only when it runs on this computer;
    // another computer cannot reach this program folder and puts them in its own.
    void createSqlDatabaseWhereTheServerIs_data() {
        // local is what IsLocalServer should return for the server name written to Database.ini.
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("local");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("loopback with an instance and a port") << "127.0.0.1\\SQLEXPRESS,1433" << true;
        QTest::newRow("IPv6 loopback") << "[::1]" << true;
        QTest::newRow("(local) instance") << "(local)\\SQLEXPRESS" << true;
        QTest::newRow("this computer by name") << ComputerName().toLower() + "\\OTEL" << true;
        QTest::newRow("another computer") << "RESEPSIYON-SUNUCU\\SQLEXPRESS" << false;
        QTest::newRow("another computer by address") << "tcp:10.1.2.3,1433" << false;
    }
    void createSqlDatabaseWhereTheServerIs() {
        QFETCH(QString, server);
        QFETCH(bool, local);
        // The classification is checked directly before the creation that depends on it.
        QCOMPARE(IsLocalServer(server), local);
        SchemaFixture f;
        f.start(kServerArgs);
        WriteDbIni("SQL Server Params", "Server Name", server);
        m_engine.log.clear();
        // Cancel answers the question about the default, as in createSqlDatabase.
        f.ui.answer(mrCancel);
        QVERIFY(CreateSqlDatabase("GRAND2"));
        QVERIFY(m_server.databases.contains("GRAND2"));
        QStringList creates;
        for (const QString& s : m_engine.log)
            if (s.contains("CREATE DATABASE")) creates << s;
        // Exactly one CREATE DATABASE is sent. A local server gets FILENAME paths under the
        // program's DBSQL folder, and a remote one gets only the name and the collation, on the
        // ADOdb connection.
        QCOMPARE(creates.size(), 1);
        if (local)
            QVERIFY(creates[0].contains("FILENAME = N'" + AppHome::dir() + "DBSQL/GRAND2_Data.MDF'"));
        else
            QCOMPARE(creates[0], QStringLiteral("ADOdb: CREATE DATABASE [GRAND2]\r\n COLLATE Turkish_CI_AS"));
    }

    // The setup database's files grow to their sizes but never shrink: a file already as large
    // (a newer server's smallest log is 8 MB) keeps its size; a statement the server refuses is
    // told to the user.
    void setupDatabaseFilesGrowOnly_data() {
        // Each file row holds a name and a size in 8 KB pages. For example, 1024 pages are 8 MB,
        // 3840 are 30 MB and 640 are 5 MB. A SIZE clause stays only when the current size is below
        // the target: 30 MB for data, 5 MB for the log.
        QTest::addColumn<QList<QVariantList>>("files"); // name, size in 8 KB pages
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("modified");
        // The data file's name is padded so that the two prefixes line up. Only the log prefix is
        // followed directly by "," in a statement.
        const QString data = "DB: ALTER  DATABASE [DEZIREDEVO] MODIFY FILE (NAME = DEZIREDEVO    ";
        const QString log = "DB: ALTER  DATABASE [DEZIREDEVO] MODIFY FILE (NAME = DEZIREDEVO_log";
        QTest::newRow("sizes unknown") << QList<QVariantList>{} << ""
                                       << QStringList{data + ", SIZE = 30MB, FILEGROWTH = 10%)",
                                                      log + ", SIZE =  5MB, FILEGROWTH = 10%)"};
        // The data file at 8 MB is below 30 MB and keeps SIZE. The log at 8 MB is at least 5 MB
        // and loses it.
        QTest::newRow("a newer server's 8 MB files")
            << QList<QVariantList>{{"DEZIREDEVO", 1024}, {"DEZIREDEVO_log", 1024}} << ""
            << QStringList{data + ", SIZE = 30MB, FILEGROWTH = 10%)", log + ", FILEGROWTH = 10%)"};
        // 256 pages are 2 MB and 128 pages are 1 MB, so both files are below their targets and
        // both keep SIZE.
        QTest::newRow("an older server's small files")
            << QList<QVariantList>{{"DEZIREDEVO", 256}, {"DEZIREDEVO_log", 128}} << ""
            << QStringList{data + ", SIZE = 30MB, FILEGROWTH = 10%)",
                           log + ", SIZE =  5MB, FILEGROWTH = 10%)"};
        // 3840 pages equal 30 MB and 640 pages equal 5 MB, so neither statement has SIZE. The
        // log's name in upper case still counts as the log file.
        QTest::newRow("both as large already")
            << QList<QVariantList>{{"DEZIREDEVO", 3840}, {"DEZIREDEVO_LOG", 640}} << ""
            << QStringList{data + ", FILEGROWTH = 10%)", log + ", FILEGROWTH = 10%)"};
        // With no size rows, both statements carry SIZE, and the log's statement is refused with
        // this message.
        QTest::newRow("a refusal is told")
            << QList<QVariantList>{} << "MODIFY FILE failed. Specified size is less than current size."
            << QStringList{data + ", SIZE = 30MB, FILEGROWTH = 10%)",
                           log + ", SIZE =  5MB, FILEGROWTH = 10%)"};
    }
    void setupDatabaseFilesGrowOnly() {
        QFETCH(QList<QVariantList>, files);
        QFETCH(QString, refused);
        QFETCH(QStringList, modified);
        SchemaFixture f;
        f.start(kServerArgs);
        // Answers the size query with the row's files. When refused is set, it fails the log's
        // MODIFY FILE, whose text contains "DEZIREDEVO_log," while the data file's does not.
        m_engine.responder = [&](const QString& c,
                                 const QString& s) -> std::optional<RecordingEngine::Answer> {
            RecordingEngine::Answer a;
            if (s.contains("sys.master_files")) {
                a.result = RecordingEngine::rows({"name", "size"}, files);
                return a;
            }
            if (!refused.isEmpty() && s.contains("DEZIREDEVO_log,")) {
                a.fail = true;
                a.message = refused;
                return a;
            }
            return m_server.answer(c, s);
        };
        m_engine.log.clear();
        f.ui.clear();
        CreateSetupDatabase();
        QStringList got;
        for (const QString& s : m_engine.log)
            if (s.contains("MODIFY FILE")) got << s;
        // Both MODIFY FILE statements are sent, data first, even when the log's statement is
        // refused.
        QCOMPARE(got, modified);
        QVERIFY(m_engine.log.contains("DB: SELECT name, size FROM sys.master_files WHERE database_id = "
                                      "DB_ID(N'DEZIREDEVO')"));
        QStringList told;
        for (const auto& c : f.ui.calls())
            told << c.text;
        // Without a refusal, no message mentions MODIFY FILE. With one, the server's text reaches
        // the user.
        if (refused.isEmpty())
            QVERIFY2(told.join("").indexOf("MODIFY FILE") < 0, qPrintable(told.join(" | ")));
        else
            QVERIFY2(told.join(" | ").contains(refused), qPrintable(told.join(" | ")));
    }

    // Database.ini names a server but no database, and the demo database cannot be made:
    // one attempt, a message and the database choice, instead of resolving without end.
    void demoDatabaseTriedOncePerStart() {
        // The Database.ini written here and the empty program arguments make ResolveDbParameters
        // read the connection from the ini, where the database name is empty.
        SchemaFixture f;
        IniFile ini(f.path("Database.ini"));
        ini.writeValue("Database", "SQL Server 2000", "1");
        ini.writeValue("SQL Server Params", "Server Name", "127.0.0.1");
        ini.writeValue("SQL Server Params", "Login Name", "sa");
        ini.writeValue("SQL Server Params", "Database Name", "");
        AppHome::setProgramArgs({});
        f.fsdm = std::make_unique<TFSDM>();
        int checks = 0;
        m_engine.responder = [&](const QString& c,
                                 const QString& s) -> std::optional<RecordingEngine::Answer> {
            RecordingEngine::Answer a;
            if (s.contains("sysdatabases") && ++checks > 20) {
                a.fail = true; // the endless resolution ends here instead of in a stack overflow
                a.message = "Login failed";
                return a;
            }
            // Every CREATE DATABASE is refused, so the demo database cannot be made.
            if (s.startsWith("CREATE DATABASE")) {
                a.fail = true;
                a.message = "CREATE DATABASE permission denied";
                return a;
            }
            return m_server.answer(c, s);
        };
        // Counts over the whole log. The log is never cleared in this test, so the counts add up
        // across the three phases: 1, still 1, then 2.
        auto creations = [&] {
            int n = 0;
            for (const QString& s : m_engine.log)
                n += s.contains("CREATE DATABASE [ZELTODEMO]");
            return n;
        };
        auto kinds = [&] {
            QStringList out;
            for (const auto& c : f.ui.calls())
                out << c.kind;
            return out;
        };
        // Cancel answers the database choice, which ends the program with EProgramExit.
        f.ui.answer(mrCancel);
        QVERIFY_THROWS_EXCEPTION(EProgramExit, ResolveDbParameters());
        QCOMPARE(checks, 2);      // before and after the script
        QCOMPARE(creations(), 1); // the built-in script: the program folder has none
        QCOMPARE(kinds(), QStringList({"showMessage", "showMessage", "chooseDatabase"}));
        QVERIFY(f.ui.calls()[0].text.contains("CREATE DATABASE permission denied"));
        QCOMPARE(
            f.ui.calls()[1].text,
            QString(
                "Veritabanı Yaratılamadı; Lütfen Çalışılacak Veritabanını Seçiniz. Veritabanı : ZELTODEMO"));
        // The failed attempt leaves the ini's database name empty.
        QCOMPARE(IniFile(f.path("Database.ini")).value("SQL Server Params", "Database Name"), QString());

        // Later connects of the same start go to the choice without a new attempt.
        f.ui.clear();
        // OK answers the choice, so this call returns instead of exiting.
        f.ui.answer(mrOk);
        ResolveDbParameters();
        QCOMPARE(kinds(), QStringList({"chooseDatabase"}));
        QCOMPARE(creations(), 1);

        // A new start tries again, and a database that can be made is used.
        ResetGlobals();
        f.ui.clear();
        // With the plain fake server, the creation succeeds and its name is both used and written
        // to the ini.
        m_engine.responder = [this](const QString& c, const QString& s) { return m_server.answer(c, s); };
        ResolveDbParameters();
        QCOMPARE(creations(), 2);
        QCOMPARE(DbName, QString("ZELTODEMO"));
        QCOMPARE(IniFile(f.path("Database.ini")).value("SQL Server Params", "Database Name"),
                 QString("ZELTODEMO"));
        QCOMPARE(kinds(), QStringList());
    }

    void createSqlDatabaseRefusesUnsafeNames() {
        SchemaFixture f;
        f.start(kServerArgs);
        m_engine.log.clear();
        // A name that would close the bracket is refused before anything holding DROP is sent.
        QVERIFY(!CreateSqlDatabase("X]; DROP DATABASE GRAND; --"));
        for (const QString& s : m_engine.log)
            QVERIFY2(!s.contains("DROP"), qPrintable(s));
        // Unknown presence creates nothing.
        m_server.masterDown = true;
        m_engine.log.clear();
        QVERIFY(!CreateSqlDatabase("GRAND3"));
        for (const QString& s : m_engine.log)
            QVERIFY2(!s.contains("CREATE"), qPrintable(s));
    }

    // A form's table that lags behind its fields: made when missing, then every missing column
    // through the module's statement routine, with its time-out and its log line.
    void tableRepair() {
        SchemaFixture f;
        // Set before start so that start reads this timeout into the connections checked below.
        m_server.config["Raporlar|Zaman Asimi Suresi"] = "77";
        f.start(kServerArgs);
        auto server = m_engine.responder;
        // Opening KALEM returns KALEMID plus each column recorded as "KALEM.x"; mid(6) strips the
        // six characters of "KALEM.". The open therefore sees the columns added by earlier ALTERs.
        // The set's order is unspecified, but only the names matter.
        m_engine.responder = [&](const QString& c,
                                 const QString& s) -> std::optional<RecordingEngine::Answer> {
            if (s != "SELECT  * FROM [KALEM]") return server(c, s);
            RecordingEngine::Answer a;
            QStringList columns{"KALEMID"};
            for (const QString& o : std::as_const(m_server.objects))
                if (o.startsWith("KALEM.")) columns << o.mid(6);
            a.result = RecordingEngine::rows(columns, {});
            return a;
        };
        TDDSet ds;
        ds.setConnection(f.fsdm->DB);
        ds.eTableName = "KALEM";
        addRepairFields(ds);
        MarkedTranslation marked;
        SetTranslationService(&marked);
        // Turns on the action log, whose files actionLogText reads below.
        SqlActionLog = true;
        m_engine.log.clear();
        f.ui.clear();
        // The field without a column type is reported and skipped; the open then fails.
        QVERIFY_THROWS_EXCEPTION(EUserError, AddMissingColumns(ds));
        SqlActionLog = false;
        SetTranslationService(nullptr);
        // Both lowercase sysobjects probes get no rows from the fake server, so KALEM counts as
        // missing. The table is created with only its key field, and then each field is added in
        // field order. ORAN is skipped, and the smallint field becomes INTEGER.
        const QString probe =
            "DB: select * from dbo.sysobjects where id = object_id(N'[dbo].[KALEM]') and OBJECTPROPERTY(id, ";
        QStringList sent = schemaStatements();
        sent.removeAll("DB: SELECT TARIH FROM PTARIH"); // the action log's date
        QCOMPARE(
            sent,
            QStringList(
                {probe + "N'IsView') = 1", probe + "N'IsUserTable') = 1",
                 "DB: CREATE TABLE [dbo].[KALEM] ( [KALEMID] [int] NOT NULL ) ON [PRIMARY]",
                 "DB: ALTER TABLE [dbo].[KALEM] WITH NOCHECK ADD CONSTRAINT [PK_KALEM] PRIMARY KEY "
                 "CLUSTERED ([KALEMID])  ON [PRIMARY]",
                 "DB: SELECT  * FROM [KALEM]", "DB: ALTER TABLE [KALEM] ADD [ADI] NVarChar (30)",
                 "DB: ALTER TABLE [KALEM] ADD [NOTLAR] NText", "DB: ALTER TABLE [KALEM] ADD [RESIM] IMAGE",
                 "DB: ALTER TABLE [KALEM] ADD [ADET] INTEGER", "DB: ALTER TABLE [KALEM] ADD [FIYAT] FLOAT",
                 "DB: ALTER TABLE [KALEM] ADD [TARIH] DATETIME", "DB: ALTER TABLE [KALEM] ADD [AKTIF] BIT",
                 "DB: ALTER TABLE [KALEM] ADD [USER] NVarChar (10)", "DB: SELECT  * FROM [KALEM]"}));
        // One message, for ORAN. It went through the translation service, as the "EN:" prefix
        // shows.
        QCOMPARE(f.ui.calls().size(), 1);
        QCOMPARE(f.ui.calls()[0].kind, QString("showMessage"));
        QCOMPARE(f.ui.calls()[0].text, QString("EN:Bu Alan Tipi Bulunamadı; Field Name :ORAN"));
        // Both connections took the timeout of 77 read from CONFIG.
        QCOMPARE(f.fsdm->DB->CommandTimeout, 77);
        QCOMPARE(f.fsdm->q3->CommandTimeout, 77);
        const QString log = actionLogText(f.tmp.path());
        // The action log holds each ALTER as a quoted line with a trailing space.
        QVERIFY2(log.contains("\"ALTER TABLE [KALEM] ADD [ADI] NVarChar (30) \""), qPrintable(log));
        QVERIFY(log.contains("\"ALTER TABLE [KALEM] ADD [AKTIF] BIT \""));

        // A table that is there already: no DDL but the missing column.
        m_engine.log.clear();
        // With ORAN removed, no field lacks a column type and the open can succeed.
        delete ds.FindField("ORAN");
        auto* extra = new TStringField(&ds);
        extra->FieldName = "BIRIM";
        extra->Size = 5;
        extra->setDataSet(&ds);
        // The table probe now returns a row, so KALEM counts as existing and no CREATE is sent.
        // The earlier columns are already recorded, so BIRIM is the only addition.
        m_engine.answerRows("N'IsUserTable') = 1", {"id"}, {{1}});
        AddMissingColumns(ds);
        QVERIFY(ds.Active());
        QStringList ddl;
        for (const QString& e : schemaStatements())
            if (isDdl(e)) ddl << e;
        QCOMPARE(ddl, QStringList{"DB: ALTER TABLE [KALEM] ADD [BIRIM] NVarChar (5)"});
    }

    void trackAccessKeepsOneRowPerUser() {
        SchemaFixture f;
        f.start(kServerArgs);
        f.fsdm->UserCode = "S";
        BranchId = "2";
        // USER gives id 5. The first TrackAccess finds no ERISIM row for it, and the second is
        // given one, so the golden file covers both paths.
        m_engine.answerRows("SELECT USERID FROM [USER]", {"USERID"}, {{5}});
        m_engine.log.clear();
        TrackAccess("P");
        m_engine.answerRows("SELECT * FROM ERISIM WHERE USERID=N'5'", {"USERID"}, {{5}});
        TrackAccess("A");
        compareGolden(schemaStatements(), "track_access");
    }

    // The user's id and the branch id come from the database; what they hold stays a literal.
    void trackAccessQuotesTheIds() {
        SchemaFixture f;
        f.start(kServerArgs);
        f.fsdm->UserCode = "S";
        // The branch id and the user id both hold statement text. The checks below expect each id
        // to appear only inside a quoted literal.
        BranchId = "2); DELETE FROM ERISIM; --";
        m_engine.answerRows("SELECT USERID FROM [USER]", {"USERID"}, {{"5 OR 1=1"}});
        // Runs once without and once with an existing ERISIM row, covering both of TrackAccess's
        // paths.
        for (bool known : {false, true}) {
            m_engine.log.clear();
            if (known) m_engine.answerRows("SELECT * FROM ERISIM", {"USERID"}, {{5}});
            TrackAccess("P");
            const QRegularExpression literal("'(?:[^']|'')*'");
            int statements = 0;
            for (QString s : schemaStatements()) {
                if (!s.contains("ERISIM")) continue;
                ++statements;
                QVERIFY2(s.contains("'5 OR 1=1'"), qPrintable(s));
                // Once the quoted literals are removed, nothing from the ids may be left in the
                // statement text.
                s.remove(literal);
                QVERIFY2(!s.contains(" OR ") && !s.contains("DELETE"), qPrintable(s));
            }
            // Each path sends two statements that name ERISIM.
            QCOMPARE(statements, 2);
        }
        // BranchId is global, so it is cleared so that later tests do not see it.
        BranchId.clear();
    }
};

// Builds a main() that runs every private slot of the class as a test.
QTEST_MAIN(TestSchemaSqlServer)
#include "tst_schema_sqlserver.moc"
