#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

// What the query builder page holds: tables with their aliases, joins of two columns, and
// the column grid (alias, visible, sort, aggregate, criteria). sql() writes it as one
// SELECT in a dialect's form; identifiers that are not plain names are quoted and
// criteria values are quoted literals, so nothing typed into a cell changes the statement.
struct QueryBuilderQuery {
    struct Table {
        QString table;
        QString alias; // empty: the table's own name
        QString qualifier() const { return alias.isEmpty() ? table : alias; }
    };
    struct Join {
        QString leftAlias, leftColumn, rightAlias, rightColumn;
        bool leftOuter = false;
    };
    enum class Sort { None, Ascending, Descending };
    struct Column {
        QString tableAlias; // the qualifier of its table
        QString column;
        QString alias;
        bool visible = true;
        Sort sort = Sort::None;
        QString aggregate; // empty, SUM, COUNT, MIN, MAX or AVG
        QString criteria;  // "value", "= value", "<> value", ">= 5", "LIKE A%", "IS NULL"...
    };

    QList<Table> tables;
    QList<Join> joins;
    QList<Column> columns;
    bool distinct = false;

    // The SELECT; top (a row count) goes where the dialect puts it, after DISTINCT on SQL
    // Server. Empty without tables. Raises EUserError for an unknown aggregate or a table
    // alias no table has.
    QString sql(const SqlDialect& dialect, int top = 0) const;

    static QStringList Aggregates();
    // A name as it goes into the statement: plain names as they are, others in brackets
    // (SQL Server) or double quotes (SQLite).
    static QString Identifier(const QString& name, const SqlDialect& dialect);
    // One criteria cell as a condition on expr.
    static QString Condition(const QString& expr, const QString& criteria);
};
