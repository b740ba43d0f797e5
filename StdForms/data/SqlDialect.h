#pragma once
#include "DbTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TMorvaneDB;

// Every SQL fragment that differs between SQL Server and the SQLite file database. The
// framework writes SQL Server text; where SQLite needs another form it comes from here.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual bool isSqlServer() const = 0;

    // ISNULL(a,b) / IFNULL(a,b)
    virtual QString isNull(const QString& expr, const QString& alt) const = 0;
    // "TOP n " after SELECT [DISTINCT] on SQL Server; empty on SQLite.
    virtual QString top(const QString& n) const = 0;
    // Empty on SQL Server; " LIMIT n" after ORDER BY on SQLite.
    virtual QString limit(const QString& n) const = 0;
    // a + b / a || b
    virtual QString concat(const QStringList& parts) const = 0;
    // Literals: SQL Server 'mm.dd.yyyy' (the connection sets DATEFORMAT mdy); SQLite ISO text,
    // the form the SQLite layer stores date-times in.
    virtual QString dateLiteral(const QDate& d) const = 0;
    virtual QString timeLiteral(const QTime& t) const = 0;
    virtual QString dateTimeLiteral(const QDateTime& dt) const = 0;
    // The current date-time as an SQL expression.
    virtual QString now() const = 0;
    // The hours and minutes of a date-time expression as 'HH:MM' text.
    virtual QString hourMinute(const QString& expr) const = 0;
    // A query that returns one row when the table (or view) exists; name is quoted inside.
    virtual QString tableExistsSql(const QString& table) const = 0;
    virtual QString viewExistsSql(const QString& view) const = 0;
    // A query that returns one row when the column exists.
    virtual QString columnExistsSql(const QString& table, const QString& column) const = 0;
    // A query listing the column names of a table, one per row, in the first column.
    virtual QString columnsSql(const QString& table) const = 0;
    // A query listing the names of the user tables, one per row, the system's own left out.
    virtual QString tablesSql() const = 0;
    // Identity of the last inserted row.
    virtual QString identitySql() const = 0;
    // A sort term (a bracketed column or a column number) as it sorts text in the Turkish
    // alphabet, as the grid does: on the file database through the Turkish collation, or, with
    // byKey, by the Turkish key of each row; SQL Server's database collation already does.
    virtual QString textSortTerm(const QString& term, bool byKey) const = 0;
    // The one writer of a LIKE pattern: the SQL that follows LIKE (a literal, and an ESCAPE
    // clause where the dialect needs one) matching the texts the grid's own test matches.
    // likePattern: a pattern as the grid reads it, * and % any run of characters, ? and _ one;
    // every other character is itself, a [ too (on SQL Server it would open a character class).
    // likePrefix: a text taken letter for letter (its %, _ and [ too), followed by any run.
    virtual QString likePattern(const QString& pattern) const = 0;
    virtual QString likePrefix(const QString& letters) const = 0;
};

const SqlDialect& SqlServerDialect();
const SqlDialect& SqliteDialect();
const SqlDialect& DialectFor(bool sqlServer);
// The dialect of the connection's provider.
const SqlDialect& DialectFor(const TMorvaneDB& connection);

// A column name as the program places it in SQL: a plain identifier goes in brackets, so that
// a reserved word (NOT, USER) stays a column; anything else (bracketed, qualified, an
// expression) as it is.
QString SqlColumn(const QString& name);
// An ORDER BY list as the forms keep it ("MADI1 DESC,KNO", "2 DESC"): a term that is a column
// name or number gets the name bracketed and sorts text as the dialect's textSortTerm has it,
// but for a column that kindOf names as one that holds no text (IsNonTextFieldType); any other
// term stays as written. everyRow: the statement reads every row it sorts (no row limit), so a
// column kindOf names as text sorts by its key, computed once a row; a sort cut by a limit
// turns most rows away after one comparison and goes through the collation. A text that is no
// sort (TypedSqlCheck::Sort) raises EDatabaseError.
QString OrderByList(const QString& order, const SqlDialect& dialect,
                    const std::function<DbFieldType(const QString& column)>& kindOf = {},
                    bool everyRow = false);

// A pattern as a user types it for LIKE (the filter row, the builder, the record form), as the
// grid's own test and the dialect's likePattern read it: a text with no run wildcard (* or %)
// is a prefix, so a % ends it; any other is the whole pattern.
QString TypedLikePattern(const QString& typed);

// Quoted SQL string literal: ' doubled. A NUL cannot stand inside a literal (the file
// database ends the statement there), so a text holding one is refused with an EUserError
// before any statement is built with it; bound parameters take it as it is.
QString QuoteSql(const QString& text);
// The text with every NUL written as the two characters \0, for texts that describe values
// rather than store them (audit rows), so that they can be quoted.
QString VisibleNul(const QString& text);
// True when name is a plain identifier (letters, digits, underscore, not starting with a
// digit) that can go into DDL without quoting doubts.
bool IsSafeIdentifier(const QString& name);
// The plain identifier a table name in a query stands for: NAME, [NAME], and on SQL Server
// also "NAME"; empty when the text is anything else (two names, a schema, an open bracket).
QString UnquotedIdentifier(const QString& text, bool sqlServer);
