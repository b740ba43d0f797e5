#pragma once
#include <QString>

// Creates the SQL Server database when it does not exist; true when it exists afterwards.
bool CreateSqlDatabase(const QString& name);
// A database name typed by a user: letters, digits and underscore only.
bool IsValidDatabaseName(const QString& name);
