/*
 * Creates databases and their tables. A SQLite file database is built from the embedded schema.
 * Without SQL Server, the template is copied to a new MDB file. With SQL Server, a script is run
 * on a shared master connection. CreateSqlDatabase checks the name and asks sysdatabases whether
 * it exists. RunCreationScript then sends the script batch by batch, and the result is checked on
 * master again. The same master connection serves the DEZIREDEVO setup database, which gets its
 * counter and language tables. AddMissingColumns brings a data set's table up to its design.
 * CheckDatabaseExists leaves the wait cursor on, so its callers restore it themselves.
 */
#include "DatabaseCreation.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "ColumnAdding.h"
#include "ConnectionString.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TextFile.h"
#include "Translate.h"
#include "UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a free function outside the
// anonymous one.
static void initSchemaResource() {
    Q_INIT_RESOURCE(schema);
}

namespace {

// The setup database's name as it appears in DDL and in catalogue queries.
const QString kSetupDb = QStringLiteral("DEZIREDEVO");
const QString kParams = QStringLiteral("SQL Server Params");

// QPointer becomes null when the connection object is deleted, and MasterConnection then builds a
// new one.
QPointer<TMorvaneDB> g_master;

// Keeps the wait cursor on for a scope and restores it on every exit, throws included.
struct CursorGuard {
    CursorGuard() { WaitCursor(); }
    ~CursorGuard() { NormalCursor(); }
};

QString sysdatabasesSql(const QString& name) {
    return "SELECT * FROM master.dbo.sysdatabases WHERE name=" + QuoteSql(name);
}

// The creation script built into the program, for a program folder that lacks DB/dbscript.sql.
QStringList embeddedScriptLines(const QString& fileName) {
    QString name = fileName;
    name.replace(u'\\', u'/');
    // Only dbscript.sql has a built-in copy. Any other missing script, such as
    // Muhasebedbscript.sql, gives no lines, so nothing is run.
    if (QFileInfo(name).fileName().compare(QLatin1String("dbscript.sql"), Qt::CaseInsensitive) != 0)
        return {};
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/dbscript.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The built-in script is read as UTF-8. A script file on disk goes through ReadTextLines'
    // detection instead.
    return TextFile::splitLines(QString::fromUtf8(f.readAll()));
}

} // namespace

bool IsValidDatabaseName(const QString& name) {
    if (name.isEmpty() || name.size() > 100) return false;
    // Only ASCII letters, digits and '_' are allowed, from 1 to 100 characters. "Firma_01" passes;
    // "Şirket" fails because Ş is above 127.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

QString FileDatabaseSchemaSql() {
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/schema.sql"));
    // An empty result means the resource is missing, and CreateFileDatabase reports it as "schema
    // missing".
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool CreateFileDatabase(const QString& path, QString* error) {
    QString sql = FileDatabaseSchemaSql();
    if (sql.isEmpty()) {
        if (error) *error = QStringLiteral("schema missing");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Built beside the target and renamed, so a half-made file never stands as the template.
    QString tmp = path + QStringLiteral(".part");
    // Clears a leftover .part file from an earlier failed run.
    QFile::remove(tmp);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    char* msg = nullptr;
    // sqlite3_exec runs every statement of the schema text in one call and stops at the first
    // error.
    if (ok) ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    // The message from exec is preferred. Without one, the error comes from the connection, for
    // example when the open failed.
    if (!ok && error) *error = msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(msg);
    sqlite3_close(db);
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old target goes first.
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
        if (!ok && error) *error = QStringLiteral("rename failed");
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

QString EnsureTemplateDatabase() {
    QString path = AppPath("DB/" + TemplateDatabase);
    // An existing template is used as it is, without any check of its content.
    if (QFileInfo(path).isFile()) return path;
    return CreateFileDatabase(path) ? path : QString();
}

void CreateJetDatabase() {
    QString name;
    if (!Ui().inputQuery(Translate(QStringLiteral("Yeni Database Adını Giriniz")),
                         Translate(QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız")), name,
                         false))
        return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    if (!IsValidDatabaseName(name)) {
        ShowInfo(QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız"));
        return;
    }
    QDir::setCurrent(AppHome::dir());
    CursorGuard cursor;
    QString target = AppPath("DB/" + name + ".MDB");
    // An existing database file is never overwritten. The throw leaves through CursorGuard, so the
    // cursor comes back.
    if (QFileInfo::exists(target))
        throw EUserError(name + " " + Translate(QStringLiteral("Kodlu Database Zaten Var !")));
    QString templ = EnsureTemplateDatabase();
    if (templ.isEmpty())
        throw EUserError(Translate("DB\\" + TemplateDatabase + " Bulunamadi ; Database Yaratilmaz."));
    if (!ConfirmYesNo(QStringLiteral("Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"))) return;
    // The main connection is closed before the copy. Further down it is only opened briefly to
    // show the login status.
    if (FSDM) FSDM->DB->Close();
    if (!QFile::copy(templ, target))
        throw EUserError(target + ": " + Translate(QStringLiteral("Kopyalanamadı")));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    if (ConfirmYesNo(QStringLiteral("Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?")))
        WriteDbIni(ModuleSection, QStringLiteral("Veri Tabanı Dosyası"), "DB\\" + name + ".MDB");
    ShowInfo(target + ": Database Basariyla Yaratilmistir.");
    // The parameters are read again, so the open below sees any settings just written.
    ResolveDbParameters();
    if (FSDM) {
        try {
            FSDM->DB->Open();
            ShowLoginStatus();
            FSDM->DB->Close();
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e), 0);
        }
    }
}

QString MasterConnectionString() {
    // Persist Security Info is True only when there is a password. An empty password leaves the
    // Password key out.
    QString pw = DbPassword.isEmpty() ? QStringLiteral(";Persist Security Info=False;")
                                      : ";Password=" + ConnQuote(DbPassword) + ";Persist Security Info=True;";
    // Always connects to master. The server comes from the "SQL Server Params" section, with
    // "SERVER" when no name is set.
    return "Provider=SQLOLEDB;User ID=" + ConnQuote(DbLogin) + pw + "Initial Catalog=master;" +
           "Data Source=" +
           ConnQuote(ReadDbIni(kParams, QStringLiteral("Server Name"), QStringLiteral("SERVER"))) +
           ";Driver=" + ConnQuote(SqlServerOdbcDriver());
}

TMorvaneDB* MasterConnection() {
    // Created once, then shared by every existence check and every script run.
    if (!g_master) g_master = new TMorvaneDB(FSDM, QStringLiteral("ADOdb"));
    return g_master;
}

DbPresence CheckDatabaseExists(const QString& name) {
    TMorvaneDB* master = MasterConnection();
    master->Close();
    // The connection is closed and pointed again on each call, so a changed server or login takes
    // effect.
    master->setConnectionString(MasterConnectionString());
    WaitCursor();
    try {
        DbResult r = master->Query(sysdatabasesSql(name));
        // Exactly one row means present; zero rows means absent.
        return r.rowCount() == 1 ? DbPresence::Present : DbPresence::Absent;
    } catch (const std::exception& e) {
        // Wrong password, unreachable server: not the same as a missing database.
        StatusText(ExceptionMessage(e), 0);
        return DbPresence::Unknown;
    }
}

bool DatabaseExists(const QString& name) {
    // Unknown counts as false here, just like absent.
    return CheckDatabaseExists(name) == DbPresence::Present;
}

QString CreationScriptFile() {
    // ModuleCode 64 uses its own script file.
    return AppPath(ModuleCode == 64 ? QStringLiteral("DB/Muhasebedbscript.sql")
                                    : QStringLiteral("DB/dbscript.sql"));
}

QString ReplaceScriptMacros(const QString& line, const QString& databaseName, const QString& dataDir) {
    // Left to right, the inserted text is not searched again.
    static const QString macros[2] = {QStringLiteral("OTELADI"), QStringLiteral("DATADIR")};
    QString out;
    qsizetype i = 0;
    // Scans the line once from left to right, so inserted text is never matched again. With the
    // database name "DATADIR", "USE OTELADI" becomes "USE DATADIR" and stays that way. The match
    // is case-sensitive.
    while (i < line.size()) {
        bool hit = false;
        for (int m = 0; m < 2; ++m)
            if (QStringView(line).mid(i).startsWith(macros[m])) {
                out += m == 0 ? databaseName : dataDir;
                i += macros[m].size();
                hit = true;
                break;
            }
        if (!hit) out += line[i++];
    }
    return out;
}

bool IsLocalServer(const QString& serverName) {
    QString host = serverName.trimmed();
    // Reduces the Data Source to a bare host name before comparing it.
    if (host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) host.remove(0, 4);
    if (host.startsWith(u'[')) {
        // A bracketed address keeps only its inside: "[::1],1433" gives "::1".
        host = host.mid(1, host.indexOf(u']') - 1);
    } else {
        // The instance or port after '\' or ',' is cut off: "SRV01\SQLEXPRESS,1433" gives "SRV01".
        const qsizetype cut = host.indexOf(QRegularExpression(QStringLiteral("[\\\\,]")));
        if (cut >= 0) host.truncate(cut);
    }
    host = host.trimmed().toLower();
    if (host.isEmpty() || host == u'.' || host == QLatin1String("(local)") ||
        host == QLatin1String("localhost") || host == QLatin1String("::1") ||
        host.startsWith(QLatin1String("127.")))
        return true;
    const qsizetype dot = host.indexOf(u'.');
    // A dotted name is cut to its first label unless it begins with a digit, which keeps IP
    // addresses whole. For example, "srv01.corp.local" is compared as "srv01" with the computer
    // name.
    const QString shortName = dot > 0 && !host[0].isDigit() ? host.left(dot) : host;
    return shortName.compare(ComputerName(), Qt::CaseInsensitive) == 0;
}

QString WithoutFileClauses(const QString& sql) {
    // Keeps "CREATE DATABASE <name>" and an optional COLLATE, and drops everything from the first
    // ON ( to the last ), LOG ON included. "CREATE DATABASE [X] ON (...) LOG ON (...) COLLATE
    // Turkish_CI_AS" becomes "CREATE DATABASE [X] COLLATE Turkish_CI_AS". Any other text is
    // returned unchanged.
    static const QRegularExpression create(QStringLiteral("^(\\s*CREATE\\s+DATABASE\\s+(?:\\[[^\\]]*\\]|\\S+)"
                                                          ")\\s+ON\\s*\\(.*\\)(\\s*COLLATE\\s+\\S+)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = create.match(sql);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : sql;
}

void RunCreationScript(const QString& fileName, const QString& databaseName, TMorvaneDB& connection) {
    const bool localServer =
        IsLocalServer(ConnValue(connection.ConnectionString(), QStringLiteral("Data Source")));
    QString dataDir = DbSqlFolder();
    // Trailing separators are removed, so the script adds its own after DATADIR.
    while (dataDir.endsWith(u'/') || dataDir.endsWith(u'\\'))
        dataDir.chop(1);
    bool found = false;
    QStringList lines = ReadTextLines(fileName, &found);
    if (!found) lines = embeddedScriptLines(fileName);
    QStringList batch;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = ReplaceScriptMacros(lines[i], databaseName, dataDir);
        // A line starting with GO (case-sensitive) sends the batch collected so far. The GO line
        // itself is never sent.
        if (!line.startsWith(QLatin1String("GO"))) {
            batch << line;
            continue;
        }
        QString sql = batch.join(QStringLiteral("\r\n"));
        // DATADIR names a folder on this computer, so for a server elsewhere the file clauses are
        // dropped and the server picks its own files.
        if (!localServer) sql = WithoutFileClauses(sql);
        batch.clear();
        try {
            connection.Execute(sql);
        } catch (const std::exception& e) {
            QString text = "Error. Command : " + sql + "\r" + " Message : " + ExceptionMessage(e);
            StatusText(text, 0);
            // Each failed batch goes to the status text and the script carries on. A message box
            // appears only for failures at a GO within the first 20 lines.
            if (i < 20) Ui().showMessage(text);
        }
    }
}

bool CreateSqlDatabase(const QString& nameIn) {
    // Without SQL Server, an MDB file is made instead, and the result is always false.
    if (!IsSqlServer) {
        CreateJetDatabase();
        ResolveDbParameters();
        return false;
    }
    QString name = nameIn;
    if (name.isEmpty()) {
        if (!Ui().inputQuery(Translate(QStringLiteral("Şirket Kodunu Giriniz")),
                             Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")), name,
                             false))
            return false;
    }
    name = name.trimmed();
    if (name.isEmpty()) return false;
    if (!IsValidDatabaseName(name)) {
        ShowInfo(TranslatedText(Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")) +
                                " : " + name));
        return false;
    }
    DbPresence presence = CheckDatabaseExists(name);
    // An existing database is reported as success without running the script.
    if (presence == DbPresence::Present) return true;
    // A server that could not be asked gets no CREATE DATABASE.
    if (presence == DbPresence::Unknown) {
        NormalCursor();
        return false;
    }
    bool result = false;
    {
        TMorvaneDB* master = MasterConnection();
        // Closes master and restores the cursor however the block is left.
        struct Finally {
            TMorvaneDB* m;
            ~Finally() {
                m->Close();
                NormalCursor();
            }
        } finally{master};
        RunCreationScript(CreationScriptFile(), name, *master);
        try {
            // The script may have switched databases (USE); the check asks master again.
            master->Close();
            master->setConnectionString(MasterConnectionString());
            // Success means sysdatabases lists exactly one database of that name after the script.
            result = master->Query(sysdatabasesSql(name)).rowCount() == 1;
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e), 0);
            result = false;
        }
    }
    // Databases with a demo name skip both the default prompt and the success message.
    if (result && name != DemoDatabaseName && !name.contains(QLatin1String("DEMO"))) {
        bool turkish = IsTurkishSystem();
        if (ConfirmYesNo(turkish ? QStringLiteral(
                                       "Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?")
                                 : QStringLiteral("Make New Database Default For All Users ?")))
            WriteDbIni(kParams, QStringLiteral("Database Name"), name);
        Ui().showMessage(turkish ? name + " isimli veritabanı başarı ile yaratıldı."
                                 : name + " Named Database Successfully Created.");
    }
    // The parameters are read again after a possible change to the "Database Name" setting.
    ResolveDbParameters();
    return result;
}

namespace {

// Sizes of the setup database's files in 8 KB pages, by logical name in upper case; empty when
// the catalogue cannot be read.
QHash<QString, qint64> setupFilePages(TMorvaneDB& db) {
    QHash<QString, qint64> pages;
    try {
        const DbResult r = db.Query("SELECT name, size FROM sys.master_files WHERE database_id = DB_ID(" +
                                    QuoteSql(kSetupDb) + ")");
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            pages.insert(r.value(i, 0).toString().trimmed().toUpper(), r.value(i, 1).toLongLong());
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e), 0);
    }
    return pages;
}

} // namespace

void SetUpSetupDatabaseFiles(TMorvaneDB& db) {
    const QHash<QString, qint64> pages = setupFilePages(db);
    // A file never shrinks: one that is already as large (a newer server's smallest log is
    // 8 MB) keeps its size and only gets the growth.
    auto modify = [&](const QString& name, const QString& padding, int megabytes) {
        // An unknown file (-1) always gets a SIZE. One MB is 128 pages, so the 30 MB data file
        // skips SIZE from 3840 pages and the 5 MB log from 640 pages. An 8 MB log has 1024 pages
        // and keeps its size.
        const qint64 have = pages.value(name.toUpper(), -1);
        const QString size =
            have >= qint64(megabytes) * 128 ? QString() : QStringLiteral(", SIZE = %1MB").arg(megabytes, 2);
        return "ALTER  DATABASE [" + kSetupDb + "] MODIFY FILE (NAME = " + name + padding + size +
               ", FILEGROWTH = 10%)";
    };
    const QString statements[] = {"ALTER  DATABASE [" + kSetupDb + "] SET RECOVERY SIMPLE",
                                  modify(kSetupDb, QStringLiteral("    "), 30),
                                  modify(kSetupDb + "_log", QString(), 5)};
    // The statements do not depend on one another. Each failure is shown and the next one still
    // runs.
    for (const QString& sql : statements) {
        try {
            db.Execute(sql);
        } catch (const std::exception& e) {
            const QString text = "Error. Command : " + sql + "\r" + " Message : " + ExceptionMessage(e);
            StatusText(text, 0);
            Ui().showMessage(text);
        }
    }
}

void CreateSetupDatabase() {
    // Called only to create the DBSQL folder.
    DbSqlFolder();
    TMorvaneDB* db = FSDM->DB;
    bool created = false;
    try {
        // The first attempt uses Turkish_CI_AS. The file sizes are set only when it succeeds.
        db->Execute("CREATE DATABASE [" + kSetupDb + "] COLLATE Turkish_CI_AS");
        created = true;
    } catch (const std::exception&) {
        // The plain CREATE is tried only when the server answered "absent". An existing database
        // or an unreachable server is left alone.
        if (CheckDatabaseExists(kSetupDb) == DbPresence::Absent) {
            try {
                db->Execute("CREATE DATABASE " + kSetupDb);
            } catch (const std::exception& e) {
                Ui().showMessage("Can not create DEZIREDEVO Database. " + ExceptionMessage(e));
            }
        }
    }
    if (created) SetUpSetupDatabaseFiles(*db);
    TMorvaneDB* setup = FSDM->DBSetup;
    // Tables come before the constraints and rows that need them. Each failure, such as a table
    // that already exists, is shown and the list goes on.
    static const char* const kStatements[] = {
        "CREATE TABLE [dbo].[SAYACLAR] ( [TABLENAME] [char] (50) NOT NULL , [SIRANO] [int] NULL , "
        "CONSTRAINT [PK_SAYACLAR] PRIMARY KEY CLUSTERED ([TABLENAME]) ON [PRIMARY] ) ON [PRIMARY]",
        "CREATE TABLE [dbo].[LANGCODE] ( [LANGCODE] [nvarchar] (3) NOT NULL , [LANGNAME] [nvarchar] (20) "
        "NULL ) "
        "ON [PRIMARY]",
        "ALTER TABLE [dbo].[LANGCODE] WITH NOCHECK ADD CONSTRAINT [PK_LANGCODE] PRIMARY KEY  CLUSTERED "
        "([LANGCODE])  "
        "ON [PRIMARY]",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('TR','TURKCE')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('EN','ENGLISH')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('DE','DEUTSCH')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('NL','DUTCH')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('FR','FRENCH')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('RU','RUSSIAN')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('IT','ITALIAN')",
        "INSERT INTO LANGCODE (LANGCODE,LANGNAME) VALUES ('AR','ARABIC')",
        "CREATE TABLE [dbo].[LANGSENT] ( [LANGSENTID] [int] NOT NULL , [FORMNAME] [nvarchar] (50) NULL , "
        "[COMPNAME] [nvarchar] (50) NULL , [LANGSENT] [nvarchar] (255) NULL ) ON [PRIMARY]",
        "CREATE TABLE [dbo].[LANGSENTD] ( [LANGSENTDID] [int] IDENTITY (1, 1) NOT NULL , [LANGSENTID] [int] "
        "NULL , "
        "[LANGCODE] [nvarchar] (3) NULL , [TRANSLATION] [nvarchar] (500) NULL , [CTYPE] [int] NULL ) ON "
        "[PRIMARY]",
        "ALTER TABLE [dbo].[LANGSENT] WITH NOCHECK ADD CONSTRAINT [PK_LANGSENT] PRIMARY KEY  CLUSTERED "
        "([LANGSENTID])  "
        "ON [PRIMARY]",
        "ALTER TABLE [dbo].[LANGSENTD] WITH NOCHECK ADD CONSTRAINT [PK_LANGSENTD] PRIMARY KEY  CLUSTERED "
        "([LANGSENTDID])  ON [PRIMARY]",
        "ALTER TABLE [dbo].[LANGSENT] ADD CONSTRAINT [IX_LANGSENT] UNIQUE  NONCLUSTERED ([FORMNAME], "
        "[COMPNAME], "
        "[LANGSENT])  ON [PRIMARY]",
        "ALTER TABLE [dbo].[LANGSENTD] ADD CONSTRAINT [IX_LANGSENTD] UNIQUE  NONCLUSTERED ([LANGSENTID], "
        "[LANGCODE], "
        "[CTYPE])  ON [PRIMARY]"};
    try {
        // If the setup connection cannot open, no statement is tried.
        setup->Open();
    } catch (const std::exception& e) {
        Ui().showMessage(ExceptionMessage(e));
        return;
    }
    for (const char* s : kStatements) {
        try {
            setup->Execute(QString::fromUtf8(s));
        } catch (const std::exception& e) {
            Ui().showMessage(ExceptionMessage(e));
        }
    }
}

void LoadLanguageSentences() {
    QString script = ResolvePath(LangFolder() + QStringLiteral("LANGSENT.sql"));
    // The optional sentence script runs first, so the counter below can start after the ids it
    // loads.
    if (QFileInfo(script).isFile()) RunSqlScript(script, FSDM->DBSetup, false);
    TMorvaneDB* setup = FSDM->DBSetup;
    // The LANGSENT row is deleted and inserted again, so exactly one row is left for the update.
    // With 250 as the highest id, SIRANO becomes 260.
    setup->Execute(QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' "));
    setup->Execute(QStringLiteral("INSERT INTO SAYACLAR VALUES('LANGSENT',1) "));
    // An empty sentence table counts from 10, not from NULL.
    setup->Execute(
        QStringLiteral("UPDATE SAYACLAR SET SIRANO = (SELECT ISNULL(MAX(LANGSENTID),0)+10 FROM LANGSENT) "
                       "WHERE TABLENAME = 'LANGSENT' "));
}

void EnsureSetupDatabase() {
    if (!IsSqlServer || !FSDM) return;
    // Only a server that answered "absent" gets the setup database created.
    if (CheckDatabaseExists(kSetupDb) != DbPresence::Absent) {
        NormalCursor();
        return;
    }
    NormalCursor();
    CreateSetupDatabase();
    LoadLanguageSentences();
}

void CreateTableIfMissing(TDDSet& dataSet) {
    // Only on SQL Server, and only for designs that have persistent fields.
    if (!IsSqlServer || dataSet.PersistentFields().isEmpty()) return;
    const QString t = dataSet.eTableName;
    // Table names of stored designs reach DDL only as plain identifiers.
    if (!IsSafeIdentifier(t)) throw EUserError(QStringLiteral("Geçersiz tablo adı: %1").arg(t));
    QString probe =
        "select * from dbo.sysobjects where id = object_id(N'[dbo].[" + t + "]') and OBJECTPROPERTY(id, ";
    // If either probe finds the name as a view or a user table, nothing is created.
    if (OpenQRapor(probe + "N'IsView') = 1")) return;
    if (OpenQRapor(probe + "N'IsUserTable') = 1")) return;
    // A new table gets only its key column: for STOK, a STOKID int with the key PK_STOK.
    ExecOrOpenSql("CREATE TABLE [dbo].[" + t + "] ( [" + t + "ID] [int] NOT NULL ) ON [PRIMARY]");
    ExecOrOpenSql("ALTER TABLE [dbo].[" + t + "] WITH NOCHECK ADD CONSTRAINT [PK_" + t +
                  "] PRIMARY KEY CLUSTERED ([" + t + "ID])  ON [PRIMARY]");
}

void AddMissingColumns(TDDSet& dataSet) {
    CreateTableIfMissing(dataSet);
    const QString table = dataSet.eTableName;
    // Table and field names of stored designs reach DDL only as plain identifiers.
    if (!IsSafeIdentifier(table)) throw EUserError(QStringLiteral("Geçersiz tablo adı: %1").arg(table));
    TDDSet* q = FSDM->q;
    q->Close();
    const QString ownTable = q->eTableName;
    // FSDM->q is borrowed. Its table name and command text are reset on every exit, a throw
    // included.
    auto restore = qScopeGuard([&] {
        q->Close();
        q->setCommandText(QString());
        q->eTableName = ownTable;
    });
    q->eTableName = table;
    q->setCommandText(QString());
    try {
        q->Open();
    } catch (const std::exception& e) {
        // The answer changes nothing: the column additions below follow either way.
        AskYesNoCancel(q->CommandText() +
                       Translate(QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?")) + "\r" +
                       ExceptionMessage(e));
    }
    QSet<QString> have;
    // If the open failed, the set stays empty, and every data field is then offered to
    // AddColumnIfMissing.
    if (q->Active())
        for (const QString& name : q->FieldNames())
            have.insert(name.toUpper());
    q->Close();
    for (TField* f : dataSet.PersistentFields()) {
        // Only data fields that the table lacks are added. Calculated and lookup fields are
        // skipped, and names are compared in upper case.
        if (f->FieldKind != fkData || have.contains(f->FieldName.toUpper())) continue;
        const QString type = FieldColumnType(f, IsSqlServer);
        // A field type without a column type is reported and skipped, and the remaining fields go
        // on.
        if (type.isEmpty()) {
            Ui().showMessage(Translate(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :")) +
                             f->FieldName);
            continue;
        }
        if (!IsSafeIdentifier(f->FieldName))
            throw EUserError(QStringLiteral("Geçersiz alan adı: %1").arg(f->FieldName));
        // Logged and timed as every statement of the module; a failure raises.
        AddColumnIfMissing(
            *FSDM->DB, table, f->FieldName, type, [](const QString& sql) { ExecOrOpenSqlQ3(sql); }, false);
    }
    // The data set is opened only after all its columns exist.
    dataSet.Open();
}
