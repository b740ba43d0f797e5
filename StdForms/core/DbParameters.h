#pragma once
#include <QString>
#include <QStringList>

class TMorvaneDB;

// Which database the main connection opens: from the command line, else Database.ini.
// Database.ini naming a server but no database leads to one attempt per start at the demo
// database; when it fails, a message and the database choice.
void ResolveDbParameters();
// A new start may try the demo database again (ResetGlobals).
void ForgetDemoDatabaseAttempt();
void SetDbConnectionString(TMorvaneDB& connection);
void BuildConnectionString(TMorvaneDB& connection, const QString& databaseName);
// Before the main connection opens its file: a file database without the framework's
// settings table (an empty file, another program's) is refused with one message naming it,
// and the database choice is offered as for a missing file; the file is only read. A file
// refused once and chosen again fails the connection without a second message.
void RefuseDeadDatabaseFile(TMorvaneDB& connection);
QString DefaultSqlInstance();
// The computer's short host name in upper case (Windows computer names are upper case).
QString ComputerName();
// The SQL Server client: the configured ODBC driver is registered with unixODBC.
bool SqlClientInstalled();
// Local SQL Server instances, as listed in Database.ini.
void ReadInstalledInstances(QStringList& list);
// The ODBC driver for SQL Server (Database.ini "SQL Server Params"/"ODBC Driver").
QString SqlServerOdbcDriver();
// Database.ini or, in the accounting module, DataMuh.Ini.
QString DbIniName();
// The password for the suite's own local instance (a setting, not built into the code).
QString InstanceDefaultPassword();
