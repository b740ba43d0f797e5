#pragma once
#include "SqlDialect.h"

#include <QDate>
#include <QString>
#include <QTime>

// SQL literals in the dialect of the current database.

// The date part as a literal: SQL Server 'mm.dd.yyyy'; SQLite 'yyyy-mm-dd'.
QString SqlDate(const QDate& date);
