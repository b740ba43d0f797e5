/*
 * Opens a database connection whose engine is chosen from the connection string, and runs each
 * statement through one wrapper that opens the connection on demand, calls the will-execute and
 * execute-complete hooks and counts the statement. The backend is picked when Open runs: an
 * installed factory first, then SQLite for file providers, otherwise ODBC with a rewritten
 * connection string. A connection error from a statement closes the backend, so the next statement
 * reopens through Open and BeforeConnect. Each successful open gets a new serial from a counter
 * shared by all connections.
 */
#include "TMorvaneDB.h"

#include "AppHome.h"
#include "ConnectionString.h"
#include "OdbcBackend.h"
#include "SqlDialect.h"
#include "SqlServerText.h"
#include "SqliteBackend.h"
#include "TypedSqlCheck.h"

namespace {
// Shared by every connection; empty until a test installs one, so Open falls through to the
// built-in backends.
TMorvaneDB::BackendFactory g_factory;
}

void TMorvaneDB::SetBackendFactory(BackendFactory factory) {
    g_factory = std::move(factory);
}

QString TMorvaneDB::OdbcConnectionString(const QString& connectionString) {
    // The SQL Server string keeps the provider's key names; ODBC wants its own.
    static const QList<QPair<QString, QString>> rename{
        {QStringLiteral("User ID"), QStringLiteral("UID")},
        {QStringLiteral("Password"), QStringLiteral("PWD")},
        {QStringLiteral("Initial Catalog"), QStringLiteral("DATABASE")},
        {QStringLiteral("Data Source"), QStringLiteral("SERVER")}};
    // Renaming applies only to SQLOLEDB strings; other providers keep their own key names.
    bool sqlServer = ConnValue(connectionString, QStringLiteral("Provider"))
                         .compare(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) == 0;
    ConnItems odbc;
    bool charset = false;
    // Provider and Persist Security Info are dropped, and keys are matched without case:
    // "Provider=SQLOLEDB;Data Source=srv;User ID=u" yields the items SERVER=srv, UID=u, then
    // ClientCharset=UTF-8.
    for (auto item : ParseConnectionString(connectionString)) {
        if (item.first.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0 ||
            item.first.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0)
            continue;
        if (sqlServer)
            for (const auto& [from, to] : rename)
                if (item.first.compare(from, Qt::CaseInsensitive) == 0) item.first = to;
        if (item.first.compare(QLatin1String("ClientCharset"), Qt::CaseInsensitive) == 0) charset = true;
        odbc.append(item);
    }
    // A ClientCharset the caller gave, in any case, is kept as it stands and not added twice.
    if (sqlServer && !charset) odbc.append({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
    return JoinConnectionString(odbc);
}

TMorvaneDB::TMorvaneDB(QObject* parent, const QString& name) : QObject(parent) {
    if (!name.isEmpty()) setObjectName(name);
}

TMorvaneDB::~TMorvaneDB() {
    Close();
}

void TMorvaneDB::setConnectionString(const QString& s) {
    // Setting the same string keeps an open connection; any other string closes it before the
    // provider flags are worked out again.
    if (s == m_connectionString) return;
    Close();
    m_connectionString = s;
    const QString p = ConnValue(m_connectionString, QStringLiteral("Provider"));
    m_fileProvider = p.startsWith(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive) ||
                     p.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    m_sqlServer = p.compare(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) == 0;
}

QString TMorvaneDB::sentText(const QString& sql) const {
    return m_sqlServer ? WideTextLiterals(sql) : sql;
}

bool TMorvaneDB::IsSqlServerProvider() const {
    return ConnValue(m_connectionString, QStringLiteral("Provider"))
               .compare(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) == 0;
}

bool TMorvaneDB::IsFileProvider() const {
    return m_fileProvider;
}

QString TMorvaneDB::DataSource() const {
    QString ds = ConnValue(m_connectionString, QStringLiteral("Data Source"));
    if (ds.isEmpty()) return ds;
    // A path starting with '/' is resolved as it stands; anything else is taken relative to the
    // program folder. An empty Data Source stays empty.
    return ds.startsWith(u'/') ? ResolvePath(ds) : AppPath(ds);
}

bool TMorvaneDB::Connected() const {
    return m_backend && m_backend->isOpen();
}

void TMorvaneDB::setConnected(bool on) {
    if (on)
        Open();
    else
        Close();
}

void TMorvaneDB::Open() {
    // m_opening stops a BeforeConnect hook that itself runs a statement or calls Open from
    // starting a second open.
    if (Connected() || m_opening) return;
    m_opening = true;
    // Clears m_opening on every way out of Open, including a throwing hook or backend.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{m_opening};
    if (BeforeConnect) BeforeConnect(*this);
    // The hook may have opened the connection itself; it is not opened twice.
    if (Connected()) return;
    if (m_connectionString.trimmed().isEmpty())
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08001"), 0,
                             QStringLiteral("Bağlantı bilgisi boş."));
    // A factory returning nullptr declines, and the provider decides below.
    std::unique_ptr<DbBackend> be = g_factory ? g_factory(*this) : nullptr;
    if (be) {
        be->open(m_connectionString, ConnectionTimeout);
    } else if (IsFileProvider()) {
        be = std::make_unique<SqliteBackend>();
        be->open(DataSource(), ConnectionTimeout);
    } else {
        bool sqlServer = IsSqlServerProvider();
        be = std::make_unique<OdbcBackend>(sqlServer);
        be->open(OdbcConnectionString(m_connectionString), ConnectionTimeout);
    }
    static quint64 lastSerial = 0;
    // m_backend is set only after open succeeded, so a throwing open leaves the connection closed.
    m_backend = std::move(be);
    m_openSerial = ++lastSerial;
    if (AfterConnect) AfterConnect(*this);
}

void TMorvaneDB::Close() {
    if (m_backend) {
        m_backend->close();
        m_backend.reset();
    }
}

void TMorvaneDB::ensureOpen() {
    // Open returns without connecting while another open is under way (a statement from inside
    // BeforeConnect), and that case raises 08003 here.
    if (!Connected()) Open();
    if (!Connected())
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08003"), 0,
                             QStringLiteral("Bağlantı açılamadı."));
}

// body returns a pair: the caller's result and the row number given to ExecuteComplete. On failure
// the hook gets -1 and the error; a connection error closes the backend before the error is passed
// on.
template <class F> auto TMorvaneDB::runHooked(const QString& sql, F&& body) {
    ensureOpen();
    if (WillExecute) WillExecute(*this, sql);
    // Counted before running, so failed statements count too.
    ++m_statements;
    try {
        // Set before every statement, so a change to CommandTimeout applies to the next one.
        m_backend->setCommandTimeout(CommandTimeout);
        auto result = body();
        if (ExecuteComplete) ExecuteComplete(*this, sql, result.second, nullptr);
        return std::move(result.first);
    } catch (const EDatabaseError& e) {
        if (ExecuteComplete) ExecuteComplete(*this, sql, -1, &e);
        if (e.isConnectionError()) Close();
        throw;
    }
}

qint64 TMorvaneDB::Execute(const QString& text, const QVariantList& params) {
    const QString sql = sentText(text);
    return runHooked(sql, [&] {
        DbResult r = m_backend->run(sql, params, false);
        return std::make_pair(r.rowsAffected, r.rowsAffected);
    });
}

DbResult TMorvaneDB::Query(const QString& text, const QVariantList& params) {
    const QString sql = sentText(text);
    return runHooked(sql, [&] {
        // The hook sees the number of rows returned rather than rows changed.
        DbResult r = m_backend->run(sql, params, true);
        qint64 n = qint64(r.rowCount());
        return std::make_pair(std::move(r), n);
    });
}

DbResult TMorvaneDB::QueryRead(const QString& sql, const QVariantList& params) {
    // The check judges the text as it is sent.
    const QString sent = sentText(sql);
    // Runs before runHooked: a rejected text neither opens the connection nor reaches the hooks or
    // the statement count.
    const QString why = TypedSqlCheck::ReadStatement(sent, DialectFor(*this));
    if (!why.isEmpty()) throw EDatabaseError(DbErrorKind::Syntax, QStringLiteral("42000"), 0, why);
    return runHooked(sent, [&] {
        DbResult r = m_backend->runRead(sent, params);
        qint64 n = qint64(r.rowCount());
        return std::make_pair(std::move(r), n);
    });
}

// Compiling passes no hooks and is not counted; only ExecutePrepared is.
std::unique_ptr<DbStatement> TMorvaneDB::Prepare(const QString& sql) {
    ensureOpen();
    try {
        return m_backend->prepare(sentText(sql));
    } catch (const EDatabaseError& e) {
        if (e.isConnectionError()) Close();
        throw;
    }
}

void TMorvaneDB::ExecutePrepared(DbStatement& st, const QString& sqlText) {
    runHooked(sentText(sqlText), [&] {
        st.execute();
        // The first element is unused: ExecutePrepared returns nothing, and only the hook sees
        // rowsAffected.
        return std::make_pair(0, st.rowsAffected());
    });
}

qint64 TMorvaneDB::LastInsertId() {
    ensureOpen();
    return m_backend->lastInsertId();
}

void TMorvaneDB::BeginTrans(bool immediate) {
    ensureOpen();
    m_backend->begin(immediate);
}

void TMorvaneDB::CommitTrans() {
    ensureOpen();
    m_backend->commit();
}

void TMorvaneDB::RollbackTrans() {
    // Does not reopen: a closed connection has no transaction to roll back.
    if (Connected()) m_backend->rollback();
}

bool TMorvaneDB::InTransaction() const {
    return Connected() && m_backend->inTransaction();
}
