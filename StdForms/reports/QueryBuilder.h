#pragma once
#include "QueryBuilderQuery.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QTableWidget;
class TMorvaneDB;

// The query builder page: the connection's tables (system tables left out) on the left; a
// double click adds one with an alias of its own. The chosen table's fields add columns to the
// column grid; joins pair a column of one table with a column of another. query() reads the
// grids into a QueryBuilderQuery.
class QueryBuilder : public QWidget {
    Q_OBJECT
public:
    explicit QueryBuilder(QWidget* parent = nullptr);

    QListWidget* lbTables = nullptr;  // the catalogue
    QTableWidget* gTables = nullptr;  // table, alias
    QListWidget* lbFields = nullptr;  // fields of the current table
    QTableWidget* gJoins = nullptr;   // left alias, left column, right alias, right column, LEFT
    QTableWidget* gColumns = nullptr; // table alias, column, alias, visible, sort, aggregate, criteria
    QCheckBox* cbDistinct = nullptr;

    enum ColumnCell { ccTable, ccColumn, ccAlias, ccVisible, ccSort, ccAggregate, ccCriteria };
    enum JoinCell { jcLeftAlias, jcLeftColumn, jcRightAlias, jcRightColumn, jcLeftOuter };

    void setConnection(TMorvaneDB* db);
    // Reads the catalogue again.
    void refreshTables();
    // Adds a table with a fresh alias (T1, T2, ...); returns its row.
    int addTable(const QString& table);
    int addColumn(const QString& tableAlias, const QString& column);
    int addJoin(const QString& leftAlias, const QString& leftColumn, const QString& rightAlias,
                const QString& rightColumn, bool leftOuter = false);
    void clear();
    QueryBuilderQuery query() const;
    // The builder's SQL in the connection's dialect.
    QString sql(int top = 0) const;

    // The user tables of a connection, in the order the catalogue lists them.
    static QStringList TableNames(TMorvaneDB* db);
    static QStringList ColumnNames(TMorvaneDB* db, const QString& table);

private:
    void showFields();
    TMorvaneDB* m_db = nullptr;
};
