#pragma once
#include <QString>
#include <QStringList>

class TMorvaneDB;
class TDDSet;

// Company databases (a file copied from the template, or an SQL Server database built by the
// creation script), the setup database of the translation tables, and table repair.

// A database name typed by a user: letters, digits and underscore only. Nothing else reaches
// CREATE DATABASE or a file path.
bool IsValidDatabaseName(const QString& name);

// Asks for a name and creates DB/<name>.MDB from the template.
void CreateJetDatabase();
// SQL Server: creates the database (asking for the name when empty); true when it exists
// afterwards. File database: CreateJetDatabase, false.
bool CreateSqlDatabase(const QString& name);

enum class DbPresence { Absent, Present, Unknown };
// Whether an SQL Server database exists; Unknown when the server could not be asked.
DbPresence CheckDatabaseExists(const QString& name);
bool DatabaseExists(const QString& name);
// The master connection of the checks and the creation script ("ADOdb").
TMorvaneDB* MasterConnection();
QString MasterConnectionString();

// The creation script: OTELADI and DATADIR replaced in every line, batches ended by lines
// that begin with "GO" run on connection; lines after the last "GO" are not run. A missing
// DB/dbscript.sql is read from the script built into the program.
// A server's files go where the script places them (the DBSQL folder) only when the server
// runs on this computer: for any other, CREATE DATABASE loses its file clauses and the server
// keeps the files in its own data folder.
QString ReplaceScriptMacros(const QString& line, const QString& databaseName, const QString& dataDir);
// True when the server name (host, optionally "\\instance" or ",port") is this computer.
bool IsLocalServer(const QString& serverName);
// A CREATE DATABASE statement without its ON (...) LOG ON (...) file clauses; any other
// statement as it is.
QString WithoutFileClauses(const QString& sql);
void RunCreationScript(const QString& fileName, const QString& databaseName, TMorvaneDB& connection);
// DB/dbscript.sql, or DB/Muhasebedbscript.sql in the accounting module.
QString CreationScriptFile();

void CreateSetupDatabase();
// The new setup database's recovery model and file sizes: each file grows to its size (data
// 30 MB, log 5 MB) unless it is already as large; a statement that fails is reported.
void SetUpSetupDatabaseFiles(TMorvaneDB& db);
void LoadLanguageSentences();
void EnsureSetupDatabase();

void CreateTableIfMissing(TDDSet& dataSet);
void AddMissingColumns(TDDSet& dataSet);

// The schema of the file database (the embedded schema.sql).
QString FileDatabaseSchemaSql();
// Creates an SQLite file at path from the schema; false (with error) when it cannot.
bool CreateFileDatabase(const QString& path, QString* error = nullptr);
// DB/<TemplateDatabase>, made from the embedded schema when it is missing. Empty on failure.
QString EnsureTemplateDatabase();
