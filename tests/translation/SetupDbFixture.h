/*
 * Builds a fresh world for each translation test. It resets global state, installs a recording UI,
 * creates two SQLite files in a temporary folder, and builds a TFSDM whose main and setup
 * connections both go through SqlServerTextOnSqlite. The backend factory is installed before the
 * TFSDM is constructed and before its connection strings are set; those strings carry only the
 * file path that open() extracts. Teardown frees the data module while the factory and UI are
 * still in place, then detaches the services and resets globals again. Tests seed and read the
 * setup file through setup(), setupExec(), count() and addSentence().
 */
#pragma once
#include "SqliteFile.h"
// A main database and a stand-in for the SQL Server setup database, both SQLite files under a
// temporary program folder. The stand-in takes the SQL Server text the framework sends to
// it (ISNULL) so the code paths that assume SQL Server run unchanged.
#include "AppHome.h"
#include "RecordingUi.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteBackend.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <sqlite3.h>

// Lets SQL Server text run on SQLite. Every statement passed through run, runRead or prepare is
// rewritten first, and open takes the file path out of a provider-style connection string.
class SqlServerTextOnSqlite : public SqliteBackend {
public:
    void open(const QString& connectionString, int timeout) override {
        // The capture runs from 'Data Source=' to the next semicolon or the end of the string. For
        // example, 'Provider=X;Data Source=/tmp/a/setup.db' opens '/tmp/a/setup.db'.
        QRegularExpression re(QStringLiteral("Data Source=([^;]+)"));
        SqliteBackend::open(re.match(connectionString).captured(1), timeout);
    }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override {
        return SqliteBackend::run(rewrite(sql), params, wantRows);
    }
    DbResult runRead(const QString& sql, const QVariantList& params) override {
        return SqliteBackend::runRead(rewrite(sql), params);
    }
    std::unique_ptr<DbStatement> prepare(const QString& sql) override {
        return SqliteBackend::prepare(rewrite(sql));
    }
    // ISNULL( is matched in any case, and only as a whole word, so XISNULL( stays. N' loses its N
    // only when no word character or quote comes before it. So WHERE A=N'x' becomes WHERE A='x',
    // while 'DESIGN' keeps its N (it follows a G) and the literal 'N' is kept (its N follows a
    // quote).
    static QString rewrite(QString sql) {
        sql.replace(
            QRegularExpression(QStringLiteral("\\bISNULL\\("), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("IFNULL("));
        // SQL Server's Unicode literals are plain ones here.
        sql.replace(QRegularExpression(QStringLiteral("(?<![\\w'])N'")), QStringLiteral("'"));
        return sql;
    }
};

// Runs SQL straight on a file through testsupport, outside TFSDM and its rewriting backend. It is
// used here to create both schemas before the data module exists.
inline void ExecSqlite(const QString& path, const char* sql) {
    testsupport::ExecSqlite(path, QString::fromUtf8(sql));
}

// The scripted user, also keeping the texts of the framework's message dialog (ShowInfo,
// ConfirmYesNo), which it confirms without taking a scripted modal answer.
using testsupport::RecordingUi;

// Members are destroyed in reverse order: dm, then ui, then home. The temporary folder and its
// database files therefore outlive everything that uses them.
struct SetupDbFixture {
    QTemporaryDir home;
    RecordingUi ui;
    std::unique_ptr<TFSDM> dm;
    QString mainPath, setupPath;

    SetupDbFixture() {
        // Clearing globals, config cache and translation state first means settings or
        // translations left by an earlier test cannot reach this one.
        ResetGlobals();
        DestroyConfigCache();
        ResetTranslationState();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        SetUi(&ui);
        mainPath = home.path() + "/main.db";
        setupPath = home.path() + "/setup.db";
        // Tests fill FORMLAR.ETIKETLER with 'component=caption;' pairs, for example
        // 'Label1=Ad;Label2=Soyad;'.
        ExecSqlite(mainPath,
                   "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME NVARCHAR(50),"
                   " SECTIONSTR NVARCHAR(200), KEYNAME NVARCHAR(200), VALUESTR NVARCHAR(200));"
                   "CREATE TABLE FORMLAR (FORMADI NVARCHAR(50) NOT NULL PRIMARY KEY, CAPTION NVARCHAR(50),"
                   " ETIKETLER TEXT);");
        // Because of the IFNULL indexes, two LANGSENT rows with null FORMNAME and COMPNAME and the
        // same sentence are refused. Because of the triggers, a 256-character LANGSENT or a
        // four-letter LANGCODE aborts the whole statement.
        ExecSqlite(
            setupPath,
            "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INT);"
            "CREATE TABLE LANGSENT (LANGSENTID INT NOT NULL PRIMARY KEY, FORMNAME NVARCHAR(50),"
            " COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(255));"
            // SQL Server's unique keys, which take two nulls for equal.
            "CREATE UNIQUE INDEX IX_LANGSENT ON LANGSENT (IFNULL(FORMNAME, char(1)), IFNULL(COMPNAME, "
            "char(1)),"
            " IFNULL(LANGSENT, char(1)));"
            "CREATE TABLE LANGSENTD (LANGSENTDID INTEGER PRIMARY KEY, LANGSENTID INT, LANGCODE NVARCHAR(3),"
            " TRANSLATION NVARCHAR(500), CTYPE INT);"
            "CREATE UNIQUE INDEX IX_LANGSENTD ON LANGSENTD (LANGSENTID, IFNULL(LANGCODE, char(1)),"
            " IFNULL(CTYPE, -999));"
            // SQL Server's column sizes: a longer text is refused, not cut.
            "CREATE TRIGGER LANGSENT_I BEFORE INSERT ON LANGSENT WHEN length(NEW.LANGSENT)>255"
            " OR length(NEW.FORMNAME)>50 OR length(NEW.COMPNAME)>50"
            " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;"
            "CREATE TRIGGER LANGSENT_U BEFORE UPDATE ON LANGSENT WHEN length(NEW.LANGSENT)>255"
            " OR length(NEW.FORMNAME)>50 OR length(NEW.COMPNAME)>50"
            " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;"
            "CREATE TRIGGER LANGSENTD_I BEFORE INSERT ON LANGSENTD WHEN length(NEW.TRANSLATION)>500"
            " OR length(NEW.LANGCODE)>3"
            " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;"
            "CREATE TRIGGER LANGSENTD_U BEFORE UPDATE ON LANGSENTD WHEN length(NEW.TRANSLATION)>500"
            " OR length(NEW.LANGCODE)>3"
            " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated.'); END;"
            "CREATE TABLE LANGCODE (LANGCODE NVARCHAR(3) NOT NULL PRIMARY KEY, LANGNAME NVARCHAR(20));"
            "INSERT INTO LANGCODE VALUES ('TR','TURKCE'),('EN','ENGLISH');");
        // The lambda ignores which TMorvaneDB asks for a backend, so main and setup connections
        // both get the rewriting backend.
        TMorvaneDB::SetBackendFactory([](const TMorvaneDB&) -> std::unique_ptr<DbBackend> {
            return std::make_unique<SqlServerTextOnSqlite>();
        });
        dm = std::make_unique<TFSDM>();
        // With the BeforeConnect handlers cleared, no hook runs before connecting, and the
        // connection strings below are used as given.
        dm->DB->BeforeConnect = nullptr;
        dm->DBSetup->BeforeConnect = nullptr;
        // SqlServerTextOnSqlite::open reads only the Data Source part; the provider part is
        // ignored.
        dm->DB->setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + mainPath);
        dm->DBSetup->setConnectionString("Provider=SQLOLEDB;Data Source=" + setupPath);
        // Session defaults: treat the setup database as SQL Server, use language code 'en' in
        // lower case, and turn foreign language on. Individual tests overwrite these globals.
        IsSqlServer = true;
        LanguageCode = QStringLiteral("en");
        ForeignLanguage = true;
    }
    ~SetupDbFixture() {
        // dm goes first, while the backend factory and UI are still installed. The services are
        // then detached so nothing still points at ui, which is destroyed right after this body.
        dm.reset();
        TMorvaneDB::SetBackendFactory(nullptr);
        SetTranslationService(nullptr);
        SetTranslationProvider(nullptr);
        SetUi(nullptr);
        ResetGlobals();
        ResetTranslationState();
    }

    // Runs on the setup connection, so the text passes through rewrite(). count() pastes the table
    // name into the query unquoted.
    DbResult setup(const QString& sql) { return dm->DBSetup->Query(sql); }
    void setupExec(const QString& sql) { dm->DBSetup->Execute(sql); }
    qsizetype count(const QString& table) { return setup("SELECT * FROM " + table).rowCount(); }
    // A source row and its translation, as the translation editors store them.
    void addSentence(int id, const QString& form, const QString& comp, const QString& sentence,
                     const QString& translation, int ctype = 0, const QString& lang = QStringLiteral("en")) {
        // LANGSENT gets the given id. LANGSENTD's own key comes from its INTEGER PRIMARY KEY, and
        // the row links back through LANGSENTID. Reusing an id, or repeating the same form,
        // component and sentence, is refused by the primary key or IX_LANGSENT.
        dm->DBSetup->Execute("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (?,?,?,?)",
                             {id, form, comp, sentence});
        dm->DBSetup->Execute("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (?,?,?,?)",
                             {id, lang, translation, ctype});
    }
};
