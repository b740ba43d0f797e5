#pragma once
#include "DbTypes.h"

#include <memory>

// One compiled statement with '?' parameters. After execute(), columns() describes the
// result (empty for a statement without rows) and fetch() steps through the rows.
class DbStatement {
public:
    virtual ~DbStatement() = default;
    virtual int parameterCount() const = 0;
    virtual void bindValue(int index, const QVariant& value) = 0; // 0-based
    virtual void execute() = 0;
    virtual bool fetch() = 0;
    virtual QVariant value(int column) const = 0;
    virtual const QVector<DbColumn>& columns() const = 0;
    virtual qint64 rowsAffected() const = 0;
    // Ends the current result early: the cursor and any lock it holds go; bindings stay.
    virtual void release() {}
    // Moves to the next result of a batch; false when there is none.
    virtual bool nextResult() { return false; }
};

// A database engine behind the connection class.
class DbBackend {
public:
    virtual ~DbBackend() = default;
    virtual void open(const QString& target, int loginTimeoutSeconds) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Every statement of sql in order; the rows of the first one that returns columns are
    // collected. Parameters bind to the first statement.
    virtual DbResult run(const QString& sql, const QVariantList& params, bool wantRows) = 0;
    // The rows of sql, which the caller has checked to be one read-only statement. An engine that
    // can tell more itself refuses, before it runs anything, text that is not one such statement.
    virtual DbResult runRead(const QString& sql, const QVariantList& params) {
        return run(sql, params, true);
    }
    virtual std::unique_ptr<DbStatement> prepare(const QString& sql) = 0;
    virtual qint64 lastInsertId() = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    virtual void begin(bool immediate) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};
