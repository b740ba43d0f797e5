#pragma once
#include "DbTypes.h"

#include <memory>
#include <unordered_set>

// The error of a statement or call made on a connection that is not open.
[[noreturn]] inline void RaiseConnectionClosed() {
    throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08003"), 0,
                         QStringLiteral("Bağlantı kapalı."));
}

// The statements a connection has prepared and not yet seen freed. A statement kept past its
// connection's close (a dataset across a reconnect, a statement outliving its backend) finds
// its set closed and refuses to run instead of reaching freed handles; reopening starts a new
// set, so a handle the engine hands out again is not taken for an old one.
class DbLiveStatements {
public:
    struct Set {
        std::unordered_set<const void*> handles;
        bool closed = false;
    };
    std::shared_ptr<Set> set() const { return m_set; }
    void add(const void* h) { m_set->handles.insert(h); }
    // The handles still live, for the connection to free before it goes; the set starts anew.
    std::unordered_set<const void*> takeAll() {
        std::unordered_set<const void*> all = std::move(m_set->handles);
        m_set->handles.clear();
        m_set->closed = true;
        m_set = std::make_shared<Set>();
        return all;
    }

private:
    std::shared_ptr<Set> m_set = std::make_shared<Set>();
};

// A statement's side of the set: whether its connection still holds it (checked on every
// step, so a flag rather than a look-up).
class DbStatementLife {
public:
    DbStatementLife(std::shared_ptr<DbLiveStatements::Set> set, const void* h)
        : m_set(std::move(set)), m_h(h) {}
    bool alive() const { return !m_set->closed; }
    void require() const {
        if (m_set->closed) RaiseConnectionClosed();
    }
    // True when the statement was still live: it is now the caller's to free.
    bool leave() { return !m_set->closed && m_set->handles.erase(m_h) != 0; }

private:
    std::shared_ptr<DbLiveStatements::Set> m_set;
    const void* m_h;
};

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
