/*
 * Decides which database the main connection opens and builds its connection string.
 * ResolveDbParameters fills the shared globals IsSqlServer, DbServer, DbName, DbLogin and
 * DbPassword from the program's arguments or the parameter file, and falls back to a demo database
 * or the user's choice when they are incomplete. BuildConnectionString turns those globals into a
 * provider string. SetDbConnectionString joins the two steps unless SelectedDatabase already names
 * a database. RefuseDeadDatabaseFile checks a file database read-only before it opens, and the
 * driver and instance helpers supply the server defaults.
 */
#include "DbParameters.h"

#include "AppHome.h"
#include "ConnectionString.h"
#include "DatabaseCreation.h"
#include "IniFile.h"
#include "Settings.h"
#include "TFSDM.h"
#include "Translate.h"
#include "UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSet>
#include <QSysInfo>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <initializer_list>

namespace {

// Section that holds every server setting read here: server, login, password, database name,
// driver and instances.
const QString kParams = QStringLiteral("SQL Server Params");

// An absolute name is resolved as it is, and a relative one is taken under the program folder;
// only a regular file counts, so a folder of that name does not.
bool fileExistsUnderHome(const QString& name) {
    QString p = QDir::isAbsolutePath(name) ? ResolvePath(name) : AppPath(name);
    return QFileInfo(p).isFile();
}

// The database choice; a cancelled choice ends the program.
void chooseDatabaseOrExit() {
    if (Ui().chooseDatabase() == mrCancel) throw EProgramExit(0);
}

// The demo database is tried once per start. The creation resolves the parameters again;
// those inner resolutions neither create nor ask.
bool g_demoTried = false;
// Set only while the demo creation runs, so a ResolveDbParameters reached from inside
// CreateSqlDatabase returns before it creates or asks anything.
bool g_demoCreating = false;

// The file refused last; forgotten when a file with the tables connects.
QString g_refusedFile;

// What the start-up reads before anything else: the settings table and its columns. A file
// without them (empty, or another program's that happens to have a table of one of the names)
// is no database of this program.
struct RequiredTable {
    const char* name;
    std::initializer_list<const char*> columns;
};
// Every listed column of every listed table must be present; a file holding CONFIG without
// VALUESTR is refused just like an empty file.
const RequiredTable kStartupTables[] = {
    {"CONFIG", {"PROGNAME", "SECTIONSTR", "KEYNAME", "VALUESTR"}},
};

// Whether an SQLite file holds every table and column the start-up reads, read without any
// write. A file SQLite cannot read at all counts as holding them: its open fails with its own
// message.
bool hasFrameworkTables(const QString& path) {
    sqlite3* db = nullptr;
    bool has = true;
    // If the open fails, has stays true, so the connection's own open reports the error.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        for (const RequiredTable& t : kStartupTables) {
            sqlite3_stmt* st = nullptr;
            // The columns of the table as SQLite names them, without regard to case.
            if (sqlite3_prepare_v2(db,
                                   "SELECT UPPER(p.name) FROM sqlite_master m, pragma_table_info(m.name) p"
                                   " WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE",
                                   -1, &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                break; // an unreadable catalogue: the open says why
            }
            sqlite3_bind_text(st, 1, t.name, -1, SQLITE_STATIC);
            QSet<QByteArray> found;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                found.insert(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) break; // unreadable: the open says why
            for (const char* c : t.columns)
                if (!found.contains(QByteArray(c))) has = false;
            // Stops at the first table with a missing column; has stays false.
            if (!has) break;
        }
    }
    // Runs whether or not the open succeeded, because sqlite3_open_v2 can hand back a handle even
    // when it fails.
    sqlite3_close(db);
    return has;
}

} // namespace

void RefuseDeadDatabaseFile(TMorvaneDB& connection) {
    if (!connection.IsFileProvider()) return;
    QString path = connection.DataSource();
    // A path that is not an existing file is passed on so the open reports it; a good file also
    // clears the remembered refusal.
    if (!QFileInfo(path).isFile() || hasFrameworkTables(path)) {
        g_refusedFile.clear();
        return;
    }
    const QString text =
        Translate(QStringLiteral("Veri tabanı dosyasında programın tabloları yok (boş ya da başka "
                                 "bir programın dosyası); açılmadı. Lütfen çalışılacak veri "
                                 "tabanını seçiniz. Dosya : "));
    // First refusal of this path: show the message once and offer the choice. If the same path is
    // refused again, no message is shown and it fails straight away. Example: the user chooses X
    // again after the message; the recheck below finds X still dead and the throw runs, and any
    // later call with X skips the message.
    if (g_refusedFile != path) {
        g_refusedFile = path;
        Ui().showMessage(text + path);
        chooseDatabaseOrExit();
        // The choice may have named another database.
        SetDbConnectionString(connection);
        // The choice may have switched to a server database, which needs no file check.
        if (!connection.IsFileProvider()) return;
        path = connection.DataSource();
        if (!QFileInfo(path).isFile() || hasFrameworkTables(path)) {
            g_refusedFile.clear();
            return;
        }
    }
    // SQLSTATE 08001 is the ODBC class for failing to establish a connection, so callers treat
    // this like any other failed open.
    throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08001"), 0, text + path);
}

void ForgetDemoDatabaseAttempt() {
    g_demoTried = false;
}

QString DbIniName() {
    return ModuleCode == 64 ? QStringLiteral("DataMuh") : QStringLiteral("Database");
}

// Cuts the name at the first dot and upper-cases it, capped at 49 characters: "pc1.lan" gives
// "PC1". A name that starts with a dot is kept whole because dot is then 0.
QString ComputerName() {
    QString h = QSysInfo::machineHostName();
    qsizetype dot = h.indexOf(u'.');
    if (dot > 0) h = h.left(dot);
    return h.left(49).toUpper();
}

QString SqlServerOdbcDriver() {
    return ReadDbIni(kParams, QStringLiteral("ODBC Driver"), QStringLiteral("FreeTDS"));
}

QString InstanceDefaultPassword() {
    return ReadDbIni(kParams, QStringLiteral("Instance Default Password"), QStringLiteral("58274039"));
}

// Lists every ODBC driver registered with the driver manager and compares each description with
// the configured name, ignoring case. False when the environment handle cannot be allocated.
bool SqlClientInstalled() {
    QString wanted = SqlServerOdbcDriver();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR desc[256], attrs[1024];
    SQLSMALLINT dl = 0, al = 0;
    SQLUSMALLINT dir = SQL_FETCH_FIRST;
    // Driver descriptions longer than the 256-byte buffer come back truncated and then fail the
    // comparison.
    while (SQL_SUCCEEDED(SQLDrivers(env, dir, desc, sizeof desc, &dl, attrs, sizeof attrs, &al))) {
        dir = SQL_FETCH_NEXT;
        if (QString::fromUtf8(reinterpret_cast<char*>(desc)).compare(wanted, Qt::CaseInsensitive) == 0)
            found = true;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

void ReadInstalledInstances(QStringList& list) {
    // There is no registry: the local instances are listed in the parameter file.
    IniFile ini(AppPath(DbIniName() + QStringLiteral(".ini")));
    // Appends to the caller's list without clearing it. Entries are comma-separated; empty parts
    // are skipped and the rest trimmed, so "A, B,," gives A and B.
    for (const QString& s :
         ini.value(kParams, QStringLiteral("Installed Instances")).split(u',', Qt::SkipEmptyParts))
        list << s.trimmed();
}

QString DefaultSqlInstance() {
    if (!SqlClientInstalled()) return {};
    QStringList instances;
    ReadInstalledInstances(instances);
    // Empty unless the driver is present and SqlInstanceName is one of the listed instances.
    // Example: host "pc1.lan" with instance "INST" listed gives "PC1\INST".
    bool found = !SqlInstanceName.isEmpty() && instances.contains(SqlInstanceName);
    return found ? ComputerName() + u'\\' + SqlInstanceName : QString();
}

void ResolveDbParameters() {
    // The old connection is closed first and any failure is ignored, so new parameters never meet
    // an open session.
    if (FSDM) {
        try {
            FSDM->DB->Close();
        } catch (...) {
        }
    }
    const QStringList args = AppHome::programArgs();
    if (args.isEmpty()) {
        IsSqlServer = ReadDbIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                                QStringLiteral("1")) == QLatin1String("1");
        DbServer = ReadDbIni(kParams, QStringLiteral("Server Name"), DefaultSqlInstance());
        // The instance password is the default only when the server string contains the suite's
        // instance name; for any other server an unset password stays empty.
        QString pwDefault = !SqlInstanceName.isEmpty() && DbServer.contains(SqlInstanceName)
                                ? InstanceDefaultPassword()
                                : QString();
        DbPassword = ReadDbIni(kParams, QStringLiteral("Numeric Pswd Encrypted"), pwDefault);
        DbLogin = ReadDbIni(kParams, QStringLiteral("Login Name"), QStringLiteral("SA"));
        ProgramDateTableOn =
            ReadDbIni(QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                      QStringLiteral("1")) == QLatin1String("1");
        if (IsSqlServer) {
            DbName = ReadDbIni(kParams, QStringLiteral("Database Name"), QString());
            if (DbName.isEmpty() || DbServer.isEmpty()) {
                // A server with no database name: try the demo database once. A missing server,
                // with or without a name, goes straight to the choice.
                if (DbName.isEmpty() && !DbServer.isEmpty()) {
                    if (DemoDatabaseName.isEmpty())
                        DemoDatabaseName = ModuleCode == 128 ? QStringLiteral("ZELTO_PERSONEL_DEMO")
                                                             : QStringLiteral("ZELTODEMO");
                    // A nested call made by the demo creation leaves DbName empty and asks
                    // nothing.
                    if (g_demoCreating) return;
                    if (!g_demoTried) {
                        g_demoTried = true;
                        bool created = false;
                        {
                            // The rollback clears the flag even if CreateSqlDatabase throws, so a
                            // later start of resolution is not silenced.
                            QScopedValueRollback<bool> creating(g_demoCreating, true);
                            created = CreateSqlDatabase(DemoDatabaseName);
                        }
                        if (created) WriteDbIni(kParams, QStringLiteral("Database Name"), DemoDatabaseName);
                        // Read back from the parameter file instead of trusting created, so
                        // success means a name is actually stored.
                        DbName = ReadDbIni(kParams, QStringLiteral("Database Name"), QString());
                        if (!DbName.isEmpty()) return;
                        Ui().showMessage(
                            Translate(QStringLiteral("Veritabanı Yaratılamadı; Lütfen Çalışılacak "
                                                     "Veritabanını Seçiniz. Veritabanı : ")) +
                            DemoDatabaseName);
                    }
                    // Reached after a failed demo attempt, or directly on any later call in the
                    // same start, because g_demoTried stays set until ForgetDemoDatabaseAttempt.
                    chooseDatabaseOrExit();
                } else {
                    chooseDatabaseOrExit();
                }
            }
        } else {
            DbName = ReadDbIni(ModuleSection, QStringLiteral("Veri Tabanı Dosyası"),
                               QStringLiteral("DB\\MORVANE.MDB"));
            // A missing file leads to the choice; a cancelled choice ends the program.
            if (!fileExistsUnderHome(DbName)) chooseDatabaseOrExit();
        }
        return;
    }
    ProgramDateTableOn = true;
    const QString& first = args[0];
    // Any first argument containing ".MDB" in any case selects a file database; it is tried as
    // given, then under DB\. If neither exists, a message is shown and DbName keeps its previous
    // value.
    if (first.toUpper().contains(QLatin1String(".MDB"))) {
        IsSqlServer = false;
        if (fileExistsUnderHome(first))
            DbName = first;
        else if (fileExistsUnderHome("DB\\" + first))
            DbName = "DB\\" + first;
        else
            Ui().showMessage(
                Translate(QStringLiteral("Database db\\morvane.mdb seklinde Exe den sonra yazılmalıdır.")));
        return;
    }
    IsSqlServer = true;
    // Positional server arguments: database, server, login, password. value() gives an empty
    // string for any that are missing.
    DbName = args.value(0);
    DbServer = args.value(1);
    DbLogin = args.value(2);
    DbPassword = args.value(3);
}

void SetDbConnectionString(TMorvaneDB& connection) {
    QString name;
    // An explicitly selected database skips resolution, so it never triggers the demo attempt or
    // the choice.
    if (!SelectedDatabase.isEmpty()) {
        name = SelectedDatabase;
    } else {
        ResolveDbParameters();
        name = DbName;
    }
    BuildConnectionString(connection, name);
}

void BuildConnectionString(TMorvaneDB& connection, const QString& databaseName) {
    connection.Close();
    // The current directory becomes the program folder, so relative paths used later resolve there
    // as well.
    QDir::setCurrent(AppHome::dir());
    QString cs;
    if (!IsSqlServer) {
        QString path = QDir::isAbsolutePath(databaseName) ? databaseName : AppHome::dir() + databaseName;
        cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnQuote(path) +
             ";Persist Security Info=False";
    } else {
        // Without a password, neither a password nor persisted security info is written; with one,
        // the quoted password is kept in the string.
        QString p = DbPassword.isEmpty()
                        ? QStringLiteral(";Persist Security Info=False;")
                        : ";Password=" + ConnQuote(DbPassword) + ";Persist Security Info=True;";
        cs = "Provider=SQLOLEDB;User ID=" + ConnQuote(DbLogin) + p +
             "Initial Catalog=" + ConnQuote(databaseName) + ";" + "Data Source=" + ConnQuote(DbServer) +
             ";Driver=" + ConnQuote(SqlServerOdbcDriver());
    }
    connection.setConnectionString(cs);
}
