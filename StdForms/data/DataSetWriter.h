#pragma once
#include "DbTypes.h"

#include <QPointer>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class DbStatement;
class TMorvaneDB;

// Turns the row changes of a dataset into INSERT, UPDATE and DELETE statements with bound
// parameters, and runs them. A row is the dataset's record in result-column order. The text
// suits both engines (bracketed names, '?' markers); the identity of a new row is read back
// through the connection, whose backend asks in its own dialect.
class DataSetWriter {
public:
    // A result column the writer may write.
    struct Column {
        int slot;        // position in the row
        QString sqlName; // bracketed column name
        bool key = false;
        bool autoInc = false;
        bool comparable = true; // may stand in the optimistic WHERE
    };
    // One statement with its parameters in marker order.
    struct Statement {
        QString sql;
        QVariantList params;
        int identitySlot = -1; // an insert's auto-numbered slot the database fills
    };
    // One pending change of a cached-updates dataset.
    struct RowChange {
        enum Kind { Insert, Update, Delete };
        Kind kind;
        qsizetype row;                                   // the caller's own row number
        const std::vector<QVariant>* original = nullptr; // update, delete: the row as read
        std::vector<QVariant> values;                    // insert, update: the row now
    };

    DataSetWriter();
    ~DataSetWriter();
    DataSetWriter(const DataSetWriter&) = delete;
    DataSetWriter& operator=(const DataSetWriter&) = delete;

    // Chooses what to write from a result's columns: the columns of table (the others of a
    // join and expressions stay out); the primary key, else the first column, finds the row.
    // Raises when there is no table or no column to write.
    void setColumns(const QString& table, const QVector<DbColumn>& columns);
    bool hasColumns() const { return m_columnsReady; }
    // A new result: the columns are chosen again at the next write.
    void clearColumns();
    const std::vector<Column>& columns() const { return m_columns; }
    const QString& table() const { return m_table; }

    // The statements for a row change. assigned marks the slots the user set; an unset
    // empty column is left out so the table's default applies (nullptr: every slot is set).
    // The update is empty when nothing changed; optimistic adds the read values of the
    // changed comparable columns to the WHERE, so a row changed meanwhile is not found.
    Statement insertStatement(const std::vector<QVariant>& row, const std::vector<bool>* assigned) const;
    Statement updateStatement(const std::vector<QVariant>& original, const std::vector<QVariant>& row,
                              bool optimistic) const;
    Statement deleteStatement(const std::vector<QVariant>& original) const;

    // Runs a change on db through statements compiled once per shape and connection open. An
    // insert stores the new identity into row; an update or delete that finds no row raises.
    void insert(TMorvaneDB& db, std::vector<QVariant>& row, const std::vector<bool>* assigned);
    void update(TMorvaneDB& db, const std::vector<QVariant>& original, const std::vector<QVariant>& row,
                bool optimistic);
    void remove(TMorvaneDB& db, const std::vector<QVariant>& original);
    // Every change in one transaction (its own, unless one is open): all of them or none.
    // Inserts get their identities in their values.
    void writeBatch(TMorvaneDB& db, std::vector<RowChange>& changes, bool optimistic);

    // Drops the compiled statements (another connection, or the dataset closes).
    void dropStatements();
    // Statements run since creation (tests).
    qint64 statementsRun() const { return m_statementsRun; }

private:
    bool writes(const Column& c, const std::vector<QVariant>& row, const std::vector<bool>* assigned) const;
    QString insertSql(const std::vector<QVariant>& row, const std::vector<bool>* assigned) const;
    DbStatement& cachedStatement(TMorvaneDB& db, const QString& sql);
    void checkStatementCache(TMorvaneDB& db);
    void run(TMorvaneDB& db, const Statement& st, bool mustFindRow);

    QString m_table;
    std::vector<Column> m_columns;
    bool m_columnsReady = false;
    std::map<QString, std::unique_ptr<DbStatement>> m_statements;
    // Inserts by the set of columns they write (bit per column): no SQL text is built for a
    // shape seen before.
    struct InsertShape {
        DbStatement* statement = nullptr;
        QString sql;
    };
    std::map<quint64, InsertShape> m_insertShapes;
    QPointer<TMorvaneDB> m_statementsFor;
    quint64 m_statementsSerial = 0;
    qint64 m_statementsRun = 0;
};
