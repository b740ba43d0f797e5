#pragma once
#include "ConnectionString.h"
#include "DbBackend.h"

#include <QObject>

#include <functional>
#include <memory>

// The framework's connection. Its connection string names the provider:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>   an SQLite file (the file database)
//   Provider=SQLOLEDB;Driver={FreeTDS};Server=..;...       SQL Server through ODBC
//   Provider=MSDASQL;Driver={..};...                      any other ODBC data source
// Every statement passes the will-execute and execute-complete hooks; a closed connection
// opens again, through before-connect, at its next statement. On SQL Server every text
// literal goes as Unicode (N'...'), text parameters too.
class TMorvaneDB : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString eUserCode MEMBER eUserCode)
    Q_PROPERTY(QString eUserLang MEMBER eUserLang)
    Q_PROPERTY(QString eSUBEID MEMBER eSUBEID)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(int ConnectionTimeout MEMBER ConnectionTimeout)
    Q_PROPERTY(bool Connected READ Connected WRITE setConnected)
public:
    explicit TMorvaneDB(QObject* parent = nullptr, const QString& name = QString());
    ~TMorvaneDB() override;

    QString eUserCode; // audit user; no audit rows while empty
    QString eUserLang;
    QString eSUBEID;
    int CommandTimeout = 30;    // seconds, 0 = none
    int ConnectionTimeout = 15; // seconds

    using ConnectHook = std::function<void(TMorvaneDB&)>;
    using WillExecuteHook = std::function<void(TMorvaneDB&, const QString& sql)>;
    using CompleteHook = std::function<void(TMorvaneDB&, const QString& sql, qint64 rowsAffected,
                                            const EDatabaseError* error)>;
    ConnectHook BeforeConnect;
    ConnectHook AfterConnect;
    WillExecuteHook WillExecute;
    CompleteHook ExecuteComplete;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString& s);

    void Open();
    void Close();
    bool Connected() const;
    void setConnected(bool on);

    // The program's own SQL: runs every statement of sql (a batch the program composed, a
    // restore, a schema step, a script's Execute, a report author's statement); returns the
    // rows changed (-1 when nothing was changed).
    qint64 Execute(const QString& sql, const QVariantList& params = {});
    // The program's own SQL, as Execute, returning the rows of its first result.
    DbResult Query(const QString& sql, const QVariantList& params = {});
    // The read path, for SQL composed with text a user typed (a filter, a condition, a sort):
    // sql must be one statement that only reads (TypedSqlCheck::ReadStatement, and on SQLite the
    // engine's own word on the prepared statement). Anything else raises EDatabaseError before
    // a statement runs.
    DbResult QueryRead(const QString& sql, const QVariantList& params = {});
    // A compiled statement; run it through ExecutePrepared so the hooks see it.
    std::unique_ptr<DbStatement> Prepare(const QString& sql);
    void ExecutePrepared(DbStatement& st, const QString& sqlText);
    qint64 LastInsertId();

    void BeginTrans(bool immediate = false);
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Provider tests on the connection string.
    bool IsSqlServerProvider() const;
    bool IsFileProvider() const;
    // The file of a file database, resolved under the program folder.
    QString DataSource() const;
    DbBackend* Backend() const { return m_backend.get(); }
    // Changes at every open, so statements compiled on an earlier open are known to be stale
    // (a new backend may well sit at the address of the old one). 0 while closed.
    quint64 OpenSerial() const { return m_backend ? m_openSerial : 0; }

    // The ODBC string handed to the driver manager for an ODBC connection string of ours;
    // values are braced where they hold ';', '{', '}' or '='.
    static QString OdbcConnectionString(const QString& connectionString);

    // Tests put another engine behind connections (a recording one for SQL Server paths that
    // cannot run here): the factory is asked first and may return nullptr to decline.
    using BackendFactory = std::function<std::unique_ptr<DbBackend>(const TMorvaneDB&)>;
    static void SetBackendFactory(BackendFactory factory);

    // Number of statements sent since creation (tests and benchmarks).
    qint64 StatementCount() const { return m_statements; }

private:
    void ensureOpen();
    template <class F> auto runHooked(const QString& sql, F&& body);
    // The text the backend gets: SQL Server's text literals in Unicode form.
    QString sentText(const QString& sql) const;
    QString m_connectionString;
    // Told by the connection string when it is set: the settings read asks at every call.
    bool m_fileProvider = false;
    bool m_sqlServer = false;
    std::unique_ptr<DbBackend> m_backend;
    qint64 m_statements = 0;
    quint64 m_openSerial = 0;
    bool m_opening = false;
};
