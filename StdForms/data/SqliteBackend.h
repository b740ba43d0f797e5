#pragma once
#include "DbBackend.h"

#include <chrono>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file. Opening never creates a missing file, and a Jet file is refused.
class SqliteBackend : public DbBackend {
public:
    SqliteBackend();
    ~SqliteBackend() override;

    void open(const QString& path, int loginTimeoutSeconds) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override;
    // One statement, prepared alone; a tail past it or a statement that is not read-only is
    // refused before it steps.
    DbResult runRead(const QString& sql, const QVariantList& params) override;
    std::unique_ptr<DbStatement> prepare(const QString& sql) override;
    qint64 lastInsertId() override;
    // Also how long a locked file is waited for.
    void setCommandTimeout(int seconds) override;
    void begin(bool immediate) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    void setBusyTimeoutMs(int ms);
    sqlite3* handle() const { return m_db; }
    DbLiveStatements& liveStatements() { return m_live; }

    // Shared with the statement class.
    void startDeadline();
    [[noreturn]] void raise(int rc, const QString& context = QString()) const;
    static void bind(sqlite3_stmt* st, int index, const QVariant& v);
    static QVector<DbColumn> describe(sqlite3* db, sqlite3_stmt* st);
    static QVariant read(sqlite3_stmt* st, int col, DbFieldType type);
    // Files with a Jet header, to be refused with a clear message.
    static bool isJetFile(const QString& path);

private:
    static int progress(void* self);
    // Notes a statement that makes or alters a table, whose text columns are then collated.
    static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
    void collateTextColumns();
    bool m_tablesChanged = false;
    // A batch that holds text SQLite will not read (a NUL byte outside quotes).
    [[noreturn]] static void unexpectedCharacter(const QByteArray& utf8, const char* at);
    // Steps st and collects its rows; the statement is left reset.
    void collectRows(sqlite3_stmt* st, QVector<DbColumn>& columns, int& reprepares, DbResult& result);
    void dropSelects();
    // The rows of the kept statement of utf8; false when none is kept.
    bool runKept(const QByteArray& utf8, const QVariantList& params, DbResult& result);
    // Collects st's rows and keeps st (finalized on failure).
    void collectAndKeep(const QByteArray& utf8, sqlite3_stmt* st, DbResult& result);
    // SELECTs of a single statement kept prepared for the next run of the same text, with
    // their described columns: a dataset opened again and again on one statement (a viewer's
    // list, a lookup, a detail) pays SQLite's parse and the column metadata once. Most recently
    // used first.
    struct KeptSelect {
        QByteArray sql;
        sqlite3_stmt* st = nullptr;
        QVector<DbColumn> columns;
        int reprepares = 0;
    };
    std::vector<KeptSelect> m_selects;
    DbLiveStatements m_live;
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_commandTimeout = 0;
    int m_busyMs = 10000; // the lock wait without a command time-out
    int m_loginTimeout = 0;
    bool m_busySet = false; // the wait follows the command time-out (set since the open)
    int busyMs(int seconds) const;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_deadlineOn = false;
};
