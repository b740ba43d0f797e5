/*
 * Runs SQL over ODBC for the dataset layer. OdbcBackend owns the environment and connection
 * handles and runs one-shot statements into a flat DbResult. prepare() hands out OdbcStatement
 * objects that rebind and re-execute one handle. Each checked ODBC call goes through check(),
 * which turns SQL_ERROR into an EDatabaseError built from the driver's diagnostic records.
 * describeResult gives each column a kind through typeFromSql, and readValue then fetches each
 * cell with a C type picked by that kind. Parameters are copied into ParamBuffers that outlive
 * execution, and statements register with liveStatements so close() can free them before
 * disconnecting.
 */
#include "OdbcBackend.h"

#include <QDate>
#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <list>

namespace {

// SQLSTATE classes: 08 is a connection failure and 28000 (invalid authorization) counts as one
// too; HYT00/HYT01 are timeouts, 23 constraints, 42 syntax or access, 22 data conversion. Busy,
// NotFound and ReadOnly are never produced here.
DbErrorKind kindFromState(const QString& s) {
    if (s.startsWith(QLatin1String("08")) || s == QLatin1String("28000")) return DbErrorKind::Connection;
    if (s == QLatin1String("HYT00") || s == QLatin1String("HYT01")) return DbErrorKind::Timeout;
    if (s.startsWith(QLatin1String("23"))) return DbErrorKind::Constraint;
    if (s.startsWith(QLatin1String("42"))) return DbErrorKind::Syntax;
    if (s.startsWith(QLatin1String("22"))) return DbErrorKind::Conversion;
    return DbErrorKind::Other;
}

// Reads diagnostic records 1 to 9 and joins their messages with newlines. The first record's
// SQLSTATE and native code classify the error. When the driver returns no record, the state is
// HY000 and the message is the fallback, which callers pass as the failing call's name.
[[noreturn]] void raiseDiag(SQLSMALLINT type, SQLHANDLE h, const char* fallback) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR msg[2048];
    SQLSMALLINT len = 0;
    QString message, firstState;
    int firstNative = 0;
    for (SQLSMALLINT i = 1; i < 10; ++i) {
        SQLRETURN r = SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(r)) break;
        if (firstState.isEmpty()) {
            // The state buffer holds five characters plus a terminator, so exactly five are read.
            firstState = QString::fromLatin1(reinterpret_cast<char*>(state), 5);
            firstNative = native;
        }
        if (!message.isEmpty()) message += u'\n';
        // len is the full message length even when the driver truncated it, so it is clamped to
        // the buffer less its terminator.
        message += QString::fromUtf8(reinterpret_cast<char*>(msg), qMin<int>(len, sizeof msg - 1));
    }
    if (firstState.isEmpty()) firstState = QStringLiteral("HY000");
    if (message.isEmpty()) message = QString::fromLatin1(fallback);
    throw EDatabaseError(kindFromState(firstState), firstState, firstNative, message);
}

// Only SQL_ERROR and SQL_INVALID_HANDLE throw; SQL_SUCCESS_WITH_INFO passes, and callers handle
// SQL_NO_DATA themselves before calling this.
void check(SQLRETURN r, SQLSMALLINT type, SQLHANDLE h, const char* what) {
    if (r == SQL_ERROR || r == SQL_INVALID_HANDLE) raiseDiag(type, h, what);
}

// The type name refines two cases: SQL Server reports money as DECIMAL/NUMERIC with "money" in its
// name, giving Currency, and a LONGVARBINARY named like "image" becomes Graphic. An identity
// column becomes AutoInc only for the integer types or for a decimal with scale 0.
DbFieldType typeFromSql(SQLSMALLINT t, const QString& typeName, SQLULEN size, SQLSMALLINT scale,
                        bool autoInc) {
    QString tn = typeName.toLower();
    switch (t) {
    case SQL_CHAR:
    case SQL_VARCHAR:
        return DbFieldType::String;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return DbFieldType::WideString;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return DbFieldType::Memo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return autoInc ? DbFieldType::AutoInc : DbFieldType::Smallint;
    case SQL_INTEGER:
        return autoInc ? DbFieldType::AutoInc : DbFieldType::Integer;
    case SQL_BIGINT:
        return autoInc ? DbFieldType::AutoInc : DbFieldType::Largeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return DbFieldType::Float;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (tn.contains(QLatin1String("money"))) return DbFieldType::Currency;
        if (autoInc && scale == 0) return DbFieldType::AutoInc;
        return DbFieldType::BCD;
    case SQL_BIT:
        return DbFieldType::Boolean;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return DbFieldType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return DbFieldType::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return DbFieldType::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
        return DbFieldType::Blob;
    case SQL_LONGVARBINARY:
        return tn.contains(QLatin1String("image")) ? DbFieldType::Graphic : DbFieldType::Blob;
    default:
        return DbFieldType::Unknown;
    }
}

// Columns are numbered from 1 for ODBC. A failed SQLDescribeCol throws, but each SQLColAttribute
// lookup is optional: on failure its field keeps its default (empty text or false). For a BCD
// column size takes the scale and precision the column size; for numeric(10,2), size is 2 and
// precision 10.
QVector<DbColumn> describeResult(SQLHSTMT st, SQLSMALLINT n) {
    QVector<DbColumn> cols;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(n); ++c) {
        SQLCHAR name[512];
        SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeCol(st, c, name, sizeof name, &nameLen, &type, &size, &scale, &nullable),
              SQL_HANDLE_STMT, st, "SQLDescribeCol");
        SQLLEN autoInc = 0;
        // The return code is not checked; if the driver leaves autoInc at 0, the column counts as
        // not auto-incrementing.
        SQLColAttribute(st, c, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoInc);
        SQLCHAR buf[256];
        SQLSMALLINT bl = 0;
        DbColumn col;
        col.name = QString::fromUtf8(reinterpret_cast<char*>(name), nameLen);
        if (SQL_SUCCEEDED(SQLColAttribute(st, c, SQL_DESC_TYPE_NAME, buf, sizeof buf, &bl, nullptr)))
            col.declaredType = QString::fromUtf8(reinterpret_cast<char*>(buf), qMin<int>(bl, sizeof buf - 1));
        if (SQL_SUCCEEDED(SQLColAttribute(st, c, SQL_DESC_BASE_TABLE_NAME, buf, sizeof buf, &bl, nullptr)))
            col.table = QString::fromUtf8(reinterpret_cast<char*>(buf), qMin<int>(bl, sizeof buf - 1));
        if (SQL_SUCCEEDED(SQLColAttribute(st, c, SQL_DESC_BASE_COLUMN_NAME, buf, sizeof buf, &bl, nullptr)))
            col.baseColumn = QString::fromUtf8(reinterpret_cast<char*>(buf), qMin<int>(bl, sizeof buf - 1));
        col.autoIncrement = autoInc == SQL_TRUE;
        col.notNull = nullable == SQL_NO_NULLS;
        col.type = typeFromSql(type, col.declaredType, size, scale, col.autoIncrement);
        if (col.type == DbFieldType::String || col.type == DbFieldType::WideString) col.size = int(size);
        if (col.type == DbFieldType::BCD) {
            col.size = scale;
            col.precision = int(size);
        }
        cols.push_back(col);
    }
    return cols;
}

// Reads one long value in 8192-byte pieces. SQLGetData returns SQL_SUCCESS_WITH_INFO while more
// data remains, SQL_SUCCESS on the last piece, and SQL_NO_DATA once nothing is left. For a
// 10000-byte binary value, the first call reports ind 10000 and 8192 bytes are taken; the second
// reports 1808 and returns SQL_SUCCESS, which ends the loop.
QByteArray getLong(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT ctype, bool* isNull) {
    QByteArray out;
    char buf[8192];
    *isNull = false;
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN r = SQLGetData(st, c, ctype, buf, sizeof buf, &ind);
        if (r == SQL_NO_DATA) break;
        check(r, SQL_HANDLE_STMT, st, "SQLGetData");
        if (ind == SQL_NULL_DATA) {
            *isNull = true;
            return {};
        }
        qsizetype chunk =
            (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) ? qsizetype(sizeof buf) : qsizetype(ind);
        // For character data the driver ends every piece with a terminator, so a full buffer
        // carries 8191 bytes of text.
        if (ctype == SQL_C_CHAR && chunk == qsizetype(sizeof buf)) chunk -= 1; // terminator
        out.append(buf, chunk);
        if (r == SQL_SUCCESS) break;
    }
    return out;
}

// col is 0-based here and becomes ODBC's 1-based c. All integer kinds are read as 64-bit, and
// Float, Currency and BCD are read as double, so decimals keep only double precision. Unknown and
// text kinds are read as UTF-8 character data.
QVariant readValue(SQLHSTMT st, int col, DbFieldType type) {
    SQLUSMALLINT c = SQLUSMALLINT(col + 1);
    SQLLEN ind = 0;
    switch (type) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint: {
        SQLBIGINT v = 0;
        check(SQLGetData(st, c, SQL_C_SBIGINT, &v, 0, &ind), SQL_HANDLE_STMT, st, "SQLGetData");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(qlonglong(v));
    }
    case DbFieldType::Boolean: {
        unsigned char v = 0;
        check(SQLGetData(st, c, SQL_C_BIT, &v, 0, &ind), SQL_HANDLE_STMT, st, "SQLGetData");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(v != 0);
    }
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::BCD: {
        double v = 0;
        check(SQLGetData(st, c, SQL_C_DOUBLE, &v, 0, &ind), SQL_HANDLE_STMT, st, "SQLGetData");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
    }
    case DbFieldType::Date:
    case DbFieldType::DateTime:
    case DbFieldType::Time: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memset(&ts, 0, sizeof ts);
        check(SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind), SQL_HANDLE_STMT, st,
              "SQLGetData");
        if (ind == SQL_NULL_DATA) return {};
        // fraction counts billionths of a second; dividing by 1000000 gives milliseconds, so
        // 123456789 becomes 123 ms.
        QTime t(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000));
        if (type == DbFieldType::Time) return QVariant(t);
        QDate d(ts.year, ts.month, ts.day);
        if (type == DbFieldType::Date) return QVariant(d);
        return QVariant(QDateTime(d, t));
    }
    case DbFieldType::Blob:
    case DbFieldType::Graphic: {
        bool isNull;
        QByteArray b = getLong(st, c, SQL_C_BINARY, &isNull);
        return isNull ? QVariant() : QVariant(b);
    }
    default: {
        bool isNull;
        QByteArray b = getLong(st, c, SQL_C_CHAR, &isNull);
        return isNull ? QVariant() : QVariant(QString::fromUtf8(b));
    }
    }
}

// Parameter buffers live until the statement ran.
struct ParamBuffers {
    // std::list nodes never move when more are appended, so the addresses handed to
    // SQLBindParameter stay valid until the statement has run; a growing vector could relocate
    // them.
    std::list<QByteArray> bytes;
    std::list<QString> wide;
    std::list<SQLBIGINT> ints;
    std::list<double> doubles;
    std::list<SQL_TIMESTAMP_STRUCT> stamps;
    std::list<SQLLEN> inds;
};

// wideText: text goes as UTF-16 into an nvarchar parameter (SQL Server, whatever the
// database's collation); otherwise as UTF-8 into a varchar one.
void bindParam(SQLHSTMT st, int i, const QVariant& v, ParamBuffers& pb, bool wideText) {
    // Each parameter gets its own indicator in pb.inds, bound by address. A null or invalid value
    // binds as a NULL varchar, the integer and bool types as BIGINT, and a QDate as midnight.
    // Timestamps carry whole seconds only, since ts is zeroed and its fraction is never set. Byte
    // arrays and text pass their byte length through ind, and an empty value still declares a
    // column size of 1.
    SQLUSMALLINT n = SQLUSMALLINT(i + 1);
    SQLLEN& ind = pb.inds.emplace_back(0);
    SQLRETURN r;
    if (!v.isValid() || v.isNull()) {
        ind = SQL_NULL_DATA;
        r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &ind);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            SQLBIGINT& x = pb.ints.emplace_back(v.toLongLong());
            r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &x, 0, &ind);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            double& x = pb.doubles.emplace_back(v.toDouble());
            r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &x, 0, &ind);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            QDateTime dt =
                v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            SQL_TIMESTAMP_STRUCT& ts = pb.stamps.emplace_back();
            std::memset(&ts, 0, sizeof ts);
            ts.year = SQLSMALLINT(dt.date().year());
            ts.month = SQLUSMALLINT(dt.date().month());
            ts.day = SQLUSMALLINT(dt.date().day());
            ts.hour = SQLUSMALLINT(dt.time().hour());
            ts.minute = SQLUSMALLINT(dt.time().minute());
            ts.second = SQLUSMALLINT(dt.time().second());
            r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &ts,
                                 0, &ind);
            break;
        }
        case QMetaType::QByteArray: {
            QByteArray& b = pb.bytes.emplace_back(v.toByteArray());
            ind = b.size();
            r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                 SQLULEN(qMax<qsizetype>(1, b.size())), 0, b.data(), b.size(), &ind);
            break;
        }
        default: {
            if (wideText) {
                QString& w = pb.wide.emplace_back(v.toString());
                // The indicator counts bytes, not characters: a 5-character string (5 UTF-16
                // units) binds with ind 10.
                ind = SQLLEN(w.size() * sizeof(char16_t));
                // Above 4000 characters only nvarchar(max) holds it.
                const SQLSMALLINT type = w.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
                r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, type,
                                     SQLULEN(qMax<qsizetype>(1, w.size())), 0, w.data(), ind, &ind);
                break;
            }
            QByteArray& b = pb.bytes.emplace_back(v.toString().toUtf8());
            ind = b.size();
            r = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                 SQLULEN(qMax<qsizetype>(1, b.size())), 0, b.data(), b.size(), &ind);
        }
        }
    }
    check(r, SQL_HANDLE_STMT, st, "SQLBindParameter");
}

// Wraps one prepared statement handle. m_life is registered with the backend's live set, so if
// close() has already freed the handle, the destructor does not free it again and later calls fail
// in require(). bindValue only stores values; they are bound to the handle afresh on each
// execute().
class OdbcStatement : public DbStatement {
public:
    // SQLNumParams is not checked; if it fails, parameterCount reports 0.
    OdbcStatement(OdbcBackend* be, SQLHSTMT st) : m_be(be), m_st(st), m_life(be->liveStatements().set(), st) {
        be->liveStatements().add(st);
        SQLSMALLINT n = 0;
        SQLNumParams(m_st, &n);
        m_paramCount = n;
    }
    ~OdbcStatement() override {
        if (m_life.leave()) SQLFreeHandle(SQL_HANDLE_STMT, m_st);
    }
    int parameterCount() const override { return m_paramCount; }
    void bindValue(int index, const QVariant& v) override {
        // Indices are 0-based. Skipping one leaves an invalid QVariant in the gap, which bindParam
        // binds as NULL.
        if (index >= m_params.size()) m_params.resize(index + 1);
        m_params[index] = v;
    }
    // Closes any open cursor and drops the old bindings before the old buffers are replaced, so
    // the driver holds no pointer into freed memory. The timeout is set on each run, so a later
    // setCommandTimeout still applies. SQL_NO_DATA, such as an UPDATE that matched no rows, is not
    // an error, and describe() then reloads the columns and row count.
    void execute() override {
        m_life.require();
        SQLFreeStmt(m_st, SQL_CLOSE);
        SQLFreeStmt(m_st, SQL_RESET_PARAMS);
        m_buffers = ParamBuffers();
        for (int i = 0; i < m_params.size(); ++i)
            bindParam(m_st, i, m_params[i], m_buffers, m_be->wideText());
        SQLSetStmtAttr(m_st, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(m_be->commandTimeout())), 0);
        SQLRETURN r = SQLExecute(m_st);
        if (r != SQL_NO_DATA) check(r, SQL_HANDLE_STMT, m_st, "SQLExecute");
        describe();
    }
    bool fetch() override {
        // A statement with no result columns reports no rows without touching the handle.
        if (m_cols.isEmpty()) return false;
        m_life.require();
        SQLRETURN r = SQLFetch(m_st);
        if (r == SQL_NO_DATA) return false;
        check(r, SQL_HANDLE_STMT, m_st, "SQLFetch");
        // Values are read in column order, as SQLGetData requires.
        m_row.resize(m_cols.size());
        for (int c = 0; c < m_cols.size(); ++c)
            m_row[c] = readValue(m_st, c, m_cols[c].type);
        return true;
    }
    // Out of range, or before the first fetch, this gives an invalid QVariant.
    QVariant value(int column) const override { return m_row.value(column); }
    // Only the cursor is closed; the handle stays prepared for another execute().
    void release() override {
        if (m_life.alive()) SQLFreeStmt(m_st, SQL_CLOSE);
    }
    const QVector<DbColumn>& columns() const override { return m_cols; }
    qint64 rowsAffected() const override { return m_rows; }
    // Moves to the next result of a batch, returns false when none is left, and reloads columns
    // and row count like execute().
    bool nextResult() override {
        m_life.require();
        SQLRETURN r = SQLMoreResults(m_st);
        if (r == SQL_NO_DATA) return false;
        check(r, SQL_HANDLE_STMT, m_st, "SQLMoreResults");
        describe();
        return true;
    }

private:
    // SQLRowCount leaves -1 when the driver gives no count; a result without columns leaves m_cols
    // empty, so fetch() returns false.
    void describe() {
        SQLSMALLINT n = 0;
        SQLNumResultCols(m_st, &n);
        m_cols = n > 0 ? describeResult(m_st, n) : QVector<DbColumn>();
        SQLLEN rc = -1;
        SQLRowCount(m_st, &rc);
        m_rows = rc;
    }
    OdbcBackend* m_be;
    SQLHSTMT m_st;
    DbStatementLife m_life;
    int m_paramCount = 0;
    QVariantList m_params;
    ParamBuffers m_buffers;
    QVector<DbColumn> m_cols;
    QVector<QVariant> m_row;
    qint64 m_rows = -1;
};

} // namespace

// SQL Server starts with wide text parameters; setWideText can change that later without touching
// the dialect flag.
OdbcBackend::OdbcBackend(bool sqlServer) : m_sqlServer(sqlServer), m_wideText(sqlServer) {}
OdbcBackend::~OdbcBackend() {
    close();
}

// Closes any earlier connection first. The login timeout is set only when positive, and
// SQLDriverConnect never prompts. On failure both handles are freed and the error is rethrown as a
// Connection error, keeping the driver's SQLSTATE only if it is in class 08 and otherwise using
// 08001.
void OdbcBackend::open(const QString& connectionString, int loginTimeoutSeconds) {
    close();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08001"), 0,
                             QStringLiteral("ODBC ortamı kurulamadı."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    // The result of allocating the connection handle is not checked.
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (loginTimeoutSeconds > 0)
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(loginTimeoutSeconds)), 0);
    QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()),
                                   SQLSMALLINT(cs.size()), out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    // The connection string holds the password: wipe our copy.
    cs.fill('\0');
    // The output buffer receives the completed connection string, so it is wiped too.
    std::memset(out, 0, sizeof out);
    if (!SQL_SUCCEEDED(r)) {
        try {
            raiseDiag(SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
        } catch (EDatabaseError& e) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            // Any failure to connect is a connection error, whatever the driver's state says.
            throw EDatabaseError(DbErrorKind::Connection,
                                 e.sqlState().startsWith(QLatin1String("08")) ? e.sqlState()
                                                                              : QStringLiteral("08001"),
                                 e.nativeCode(), e.message());
        }
    }
    m_env = env;
    m_dbc = dbc;
    // This must follow the assignment to m_dbc, because run() raises a closed-connection error
    // while m_dbc is null. The month-first literals of the SQL Server dialect depend on this
    // setting.
    if (m_sqlServer) run(QStringLiteral("SET DATEFORMAT mdy"), {}, false);
}

// Frees in dependency order: statements, then the connection, then the environment. The handles
// are set to null, so a second call does nothing, and an open transaction is dropped by the flag
// only, with no explicit rollback.
void OdbcBackend::close() {
    // Statements still held are freed while their connection stands; their owners see them closed.
    for (const void* h : m_live.takeAll())
        SQLFreeHandle(SQL_HANDLE_STMT, const_cast<void*>(h));
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
    m_inTx = false;
}

// The Free guard releases the statement handle on every exit, including when an error is thrown.
// Every result of a batch is walked: when wantRows is set only the first result that has columns
// is fetched, and the row counts of results without columns are summed. Under SQL_NO_DATA the
// result has no columns and rowsAffected is 0.
DbResult OdbcBackend::run(const QString& sql, const QVariantList& params, bool wantRows) {
    if (!m_dbc) RaiseConnectionClosed();
    SQLHSTMT st = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st), SQL_HANDLE_DBC, m_dbc, "SQLAllocHandle");
    struct Free {
        SQLHSTMT s;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, s); }
    } fr{st};
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_commandTimeout)), 0);
    ParamBuffers pb;
    for (int i = 0; i < params.size(); ++i)
        bindParam(st, i, params[i], pb, m_wideText);
    QByteArray q = sql.toUtf8();
    SQLRETURN r = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(q.data()), SQLINTEGER(q.size()));
    DbResult result;
    if (r == SQL_NO_DATA) {
        result.rowsAffected = 0;
        return result;
    }
    check(r, SQL_HANDLE_STMT, st, "SQLExecDirect");
    bool collected = false;
    qint64 changes = -1;
    for (;;) {
        SQLSMALLINT n = 0;
        SQLNumResultCols(st, &n);
        if (n > 0 && wantRows && !collected) {
            result.columns = describeResult(st, n);
            collected = true;
            for (;;) {
                SQLRETURN f = SQLFetch(st);
                if (f == SQL_NO_DATA) break;
                check(f, SQL_HANDLE_STMT, st, "SQLFetch");
                for (int c = 0; c < n; ++c)
                    result.cells.push_back(readValue(st, c, result.columns[c].type));
            }
        } else if (n == 0) {
            SQLLEN rc = -1;
            // changes starts at -1, meaning no count; the first count replaces it. A batch that
            // updates 3 rows, then inserts 1, then selects ends with rowsAffected 4.
            if (SQL_SUCCEEDED(SQLRowCount(st, &rc)) && rc >= 0) changes = (changes < 0 ? 0 : changes) + rc;
        }
        SQLRETURN m = SQLMoreResults(st);
        if (m == SQL_NO_DATA) break;
        check(m, SQL_HANDLE_STMT, st, "SQLMoreResults");
    }
    result.rowsAffected = changes;
    return result;
}

// When preparing fails, the handle is freed before the diagnostic error is rethrown unchanged; on
// success OdbcStatement takes ownership of the handle.
std::unique_ptr<DbStatement> OdbcBackend::prepare(const QString& sql) {
    if (!m_dbc) RaiseConnectionClosed();
    SQLHSTMT st = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st), SQL_HANDLE_DBC, m_dbc, "SQLAllocHandle");
    QByteArray q = sql.toUtf8();
    SQLRETURN r = SQLPrepare(st, reinterpret_cast<SQLCHAR*>(q.data()), SQLINTEGER(q.size()));
    if (!SQL_SUCCEEDED(r)) {
        try {
            raiseDiag(SQL_HANDLE_STMT, st, "SQLPrepare");
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw;
        }
    }
    return std::make_unique<OdbcStatement>(this, st);
}

qint64 OdbcBackend::lastInsertId() {
    DbResult r = run(m_sqlServer ? QStringLiteral("SELECT CAST(SCOPE_IDENTITY() AS BIGINT)")
                                 : QStringLiteral("SELECT last_insert_rowid()"),
                     {}, true);
    // With no row, or a NULL identity that toLongLong reads as 0, the result is 0.
    return r.rowCount() ? r.value(0, 0).toLongLong() : 0;
}

// A transaction here means autocommit off; the immediate flag has no effect with this backend.
void OdbcBackend::begin(bool) {
    check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, m_dbc, "BEGIN");
    m_inTx = true;
}

// Autocommit is restored and m_inTx cleared before the commit result is checked. A failed commit
// therefore still leaves the connection in autocommit mode and outside a transaction when check()
// throws.
void OdbcBackend::commit() {
    SQLRETURN r = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_inTx = false;
    check(r, SQL_HANDLE_DBC, m_dbc, "COMMIT");
}

// Does nothing when closed or outside a transaction, and the results of both calls are not
// checked, so it never throws.
void OdbcBackend::rollback() {
    if (!m_dbc || !m_inTx) return;
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_inTx = false;
}
