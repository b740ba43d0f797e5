#pragma once
#include "DbBackend.h"

// A database reached through unixODBC: SQL Server through FreeTDS in production, the SQLite
// ODBC driver in tests.
class OdbcBackend : public DbBackend {
public:
    // sqlServer: after connecting, SET DATEFORMAT mdy so 'mm.dd.yyyy' literals read right;
    // text parameters go wide (nvarchar).
    explicit OdbcBackend(bool sqlServer);
    ~OdbcBackend() override;

    void open(const QString& connectionString, int loginTimeoutSeconds) override;
    void close() override;
    bool isOpen() const override { return m_dbc != nullptr; }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override;
    std::unique_ptr<DbStatement> prepare(const QString& sql) override;
    qint64 lastInsertId() override;
    void setCommandTimeout(int seconds) override { m_commandTimeout = seconds; }
    void begin(bool immediate) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTx; }

    void* dbc() const { return m_dbc; }
    int commandTimeout() const { return m_commandTimeout; }
    // Text parameters as UTF-16 nvarchar rather than UTF-8 varchar (SQL Server's choice; set
    // apart for drivers that speak both).
    bool wideText() const { return m_wideText; }
    void setWideText(bool on) { m_wideText = on; }
    DbLiveStatements& liveStatements() { return m_live; }

private:
    bool m_sqlServer;
    bool m_wideText;
    void* m_env = nullptr;
    void* m_dbc = nullptr;
    int m_commandTimeout = 0;
    bool m_inTx = false;
    DbLiveStatements m_live;
};
