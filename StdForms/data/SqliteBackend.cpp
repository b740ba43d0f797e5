/*
 * Runs SQL against one SQLite file. open checks the file, refuses an Access file, then installs
 * the Turkish LIKE and collation, a busy wait and a progress handler that enforces the command
 * deadline. Batches go through run, single reads through runRead, and prepare hands out
 * SqliteStatement cursors that the backend tracks so that close can finalize them first. Whole
 * read-only SELECTs are kept prepared, sixteen at most, most recently used first, and reused when
 * the same text returns. Every failure becomes an EDatabaseError whose kind, SQLSTATE and clerk
 * text come from the result code; values cross as QVariant, and date-times as ISO text.
 */
#include "SqliteBackend.h"

#include "SqlTextPieces.h"
#include "SqliteTextCollation.h"
#include "SqliteTurkishCollation.h"
#include "SqliteTurkishLike.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

DbErrorKind kindOf(int rc, const QString& msg) {
    // Extended result codes are switched on in open, so only the low byte names the primary code:
    // SQLITE_CONSTRAINT_UNIQUE, 2067, masks to 19, which is SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Busy;
    // The progress handler aborts a statement whose deadline has passed, and the abort surfaces as
    // SQLITE_INTERRUPT, hence a time-out.
    case SQLITE_INTERRUPT:
        return DbErrorKind::Timeout;
    case SQLITE_CONSTRAINT:
        return DbErrorKind::Constraint;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return DbErrorKind::Connection;
    case SQLITE_MISMATCH:
        return DbErrorKind::Conversion;
    case SQLITE_READONLY:
        return DbErrorKind::ReadOnly;
    case SQLITE_ERROR:
        // The generic code is told apart by SQLite's message: a syntax error, or a missing table,
        // function or column, is a Syntax fault of the statement.
        if (msg.contains(QLatin1String("syntax")) || msg.contains(QLatin1String("no such")) ||
            msg.contains(QLatin1String("has no column")))
            return DbErrorKind::Syntax;
        return DbErrorKind::Other;
    default:
        return DbErrorKind::Other;
    }
}

// What the clerk reads for the conditions of the file itself, saying what to do; empty where
// SQLite's text stays (a fault of the statement, which its writer reads).
QString clerkText(int rc, const QString& path, int waitedSeconds) {
    // Same masking as kindOf. A lock, a read-only or full file, or a file that cannot be opened or
    // is not a database gets a Turkish text naming the remedy; the lock text reports
    // waitedSeconds, the others the path.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral(
                   "Veri tabanı başka bir program ya da iş istasyonu tarafından kullanılıyor (kilitli); "
                   "%1 sn beklendi. Diğer işlemin bitmesini bekleyip yeniden deneyin.")
            .arg(waitedSeconds);
    case SQLITE_READONLY:
        return QStringLiteral(
                   "Veri tabanı dosyasına yazılamıyor (salt okunur): %1. Dosyanın ve klasörünün yazma "
                   "iznini denetleyin ya da sistem yöneticinize başvurun.")
            .arg(path);
    case SQLITE_FULL:
        return QStringLiteral(
                   "Disk dolu; veri tabanına yazılamadı: %1. Diskte yer açıp işlemi yeniden deneyin.")
            .arg(path);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral(
                   "Veri tabanı dosyası açılamıyor: %1. Dosyanın okuma ve yazma iznini denetleyin ya da "
                   "veri tabanı seçiminden başka bir veri tabanı seçin.")
            .arg(path);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral(
                   "Veri tabanı dosyası okunamıyor (bozuk ya da veri tabanı dosyası değil): %1. "
                   "Yedekten geri yükleyin ya da veri tabanı seçiminden başka bir veri tabanı seçin.")
            .arg(path);
    default:
        return QString();
    }
}

// The clerk's text for rc, SQLite's own going to the error log; else otherwise, or SQLite's
// text when otherwise is empty.
QString reportedText(int rc, const QString& driverText, const QString& path, int waitedSeconds,
                     const QString& otherwise = QString()) {
    // Where a clerk text exists, SQLite's own text and code go to the driver log with the path, so
    // the detail is kept while the user reads the remedy.
    const QString clerk = clerkText(rc, path, waitedSeconds);
    if (clerk.isEmpty()) return otherwise.isEmpty() ? driverText : otherwise;
    LogDriverError(QStringLiteral("SQLite (%1): %2 : %3").arg(rc).arg(driverText, path));
    return clerk;
}

// Maps the kind to the ODBC-style SQLSTATE the error carries. A lock wait and a time-out share
// HYT00, and every unlisted kind is the general HY000.
QString stateOf(DbErrorKind k) {
    switch (k) {
    case DbErrorKind::Connection:
        return QStringLiteral("08001");
    case DbErrorKind::Timeout:
    case DbErrorKind::Busy:
        return QStringLiteral("HYT00");
    case DbErrorKind::Constraint:
        return QStringLiteral("23000");
    case DbErrorKind::Syntax:
        return QStringLiteral("42000");
    case DbErrorKind::Conversion:
        return QStringLiteral("22018");
    default:
        return QStringLiteral("HY000");
    }
}

// A date-time at exactly midnight is written as the date alone, yyyy-MM-dd, and any other as
// yyyy-MM-dd HH:mm:ss. Milliseconds are dropped, and both forms are shapes that isoParts reads
// back.
QByteArray dateTimeText(const QDateTime& dt) {
    if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate).toLatin1();
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

// The shapes this backend writes ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", also with a 'T'),
// read digit by digit: the format parser costs several times more, on every date of a result.
// False for any other shape, which parseTemporal then reads.
bool isoParts(const char* p, int n, QDate* date, QTime* time) {
    // Only the 10- and 19-byte lengths qualify, so fractional seconds or a zone suffix go to the
    // slower path.
    if (n != 10 && n != 19) return false;
    // Reads len ASCII digits starting at at into out; any non-digit fails the whole shape.
    auto number = [p](int at, int len, int* out) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            v = v * 10 + (p[i] - '0');
        }
        *out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!number(0, 4, &y) || p[4] != '-' || !number(5, 2, &mo) || p[7] != '-' || !number(8, 2, &d))
        return false;
    // The date-time form allows a space or a T between date and time; a date-only text leaves the
    // time at 00:00:00.
    if (n == 19 && ((p[10] != ' ' && p[10] != 'T') || !number(11, 2, &h) || p[13] != ':' ||
                    !number(14, 2, &mi) || p[16] != ':' || !number(17, 2, &s)))
        return false;
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, s);
    // The right shape with an impossible value, such as month 13 or hour 25, also counts as no
    // match.
    return date->isValid() && time->isValid();
}

// A Time column never takes this path, and neither does any shape isoParts rejects: both return an
// invalid QVariant, so the caller falls back to parseTemporal. A Date column gets the day alone;
// any other type gets the date and time.
QVariant isoTemporal(const char* p, int n, DbFieldType type) {
    QDate date;
    QTime time;
    if (type == DbFieldType::Time || !isoParts(p, n, &date, &time)) return QVariant();
    if (type == DbFieldType::Date) return QVariant(date);
    return QVariant(QDateTime(date, time));
}

// The general reader. A Time takes HH:mm:ss from the last eight characters, so 'yyyy-MM-dd
// 12:34:56' still yields 12:34:56, and then tries HH:mm. Other types accept a bare ISO date at
// midnight, or a date-time with seconds, with minutes only, or with fractions.
QVariant parseTemporal(const QString& s, DbFieldType type) {
    QString t = s.trimmed();
    if (type == DbFieldType::Time) {
        QTime tm = QTime::fromString(t.size() > 8 ? t.right(8) : t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("HH:mm"));
        return tm.isValid() ? QVariant(tm) : QVariant(s);
    }
    QDateTime dt;
    if (t.size() == 10) {
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    } else {
        QString norm = t;
        // A T separator is turned into the space that the format strings expect.
        if (norm.size() > 10 && norm[10] == u'T') norm[10] = u' ';
        dt = QDateTime::fromString(norm.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDateTime::fromString(norm.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
        // Fractional seconds add at most three digits as milliseconds, padded on the right:
        // '...:56.5' adds 500 ms, and '...:56.123456' adds 123.
        if (dt.isValid() && norm.size() > 20 && norm[19] == u'.')
            dt = dt.addMSecs(norm.mid(20, 3).leftJustified(3, u'0').toInt());
    }
    // Text that matches no form comes back as the original string, untrimmed, rather than as null,
    // so the caller still sees the stored value.
    if (!dt.isValid()) return QVariant(s);
    if (type == DbFieldType::Date) return QVariant(dt.date());
    return QVariant(dt);
}

// A prepared statement as prepare hands it out. execute takes the first step itself and keeps that
// row pending, fetch returns it and then steps on, and release resets the cursor while keeping the
// bindings. The handle is registered in the backend's live set, which close empties and finalizes,
// and the methods that touch the handle check m_life first.
class SqliteStatement : public DbStatement {
public:
    SqliteStatement(SqliteBackend* be, sqlite3_stmt* st)
        : m_be(be), m_st(st), m_life(be->liveStatements().set(), st) {
        be->liveStatements().add(st);
    }
    ~SqliteStatement() override {
        // Finalizes only when m_life.leave() returns true; close finalizes the handles it takes
        // from the live set itself.
        if (m_life.leave()) sqlite3_finalize(m_st);
    }
    // Reports no parameters once close has taken the handle.
    int parameterCount() const override { return m_life.alive() ? sqlite3_bind_parameter_count(m_st) : 0; }
    void bindValue(int index, const QVariant& v) override {
        m_life.require();
        // A statement that has run refuses new bindings until it is reset.
        if (m_stepped) {
            sqlite3_reset(m_st);
            m_stepped = false;
        }
        // The index is zero-based here and one-based in SQLite. A string goes to its reusable
        // buffer, and every other value goes through the shared bind, which copies text and bytes.
        if (v.typeId() == QMetaType::QString && index >= 0) {
            bindText(index, *static_cast<const QString*>(v.constData()));
            return;
        }
        SqliteBackend::bind(m_st, index + 1, v);
    }
    void execute() override {
        m_life.require();
        // Resetting first makes a second execute start again from the first row, and the command
        // deadline starts anew for each execute.
        sqlite3_reset(m_st);
        m_stepped = true;
        m_be->startDeadline();
        // Columns are described once, at the first execute of a statement that returns columns,
        // and the types found then serve every later read.
        if (m_cols.isEmpty() && sqlite3_column_count(m_st) > 0)
            m_cols = SqliteBackend::describe(m_be->handle(), m_st);
        m_pending = false;
        m_done = false;
        int rc = sqlite3_step(m_st);
        // The first row is already stepped here; m_pending makes the next fetch return it without
        // stepping again.
        if (rc == SQLITE_ROW) {
            m_pending = true;
        } else if (rc == SQLITE_DONE) {
            m_done = true;
            // sqlite3_changes counts the rows of the most recent INSERT, UPDATE or DELETE on the
            // connection, read right after this statement finished.
            m_changes = sqlite3_changes(m_be->handle());
            release(); // a finished statement holds no lock
        } else {
            // Resetting before raise leaves the statement reusable after the exception.
            sqlite3_reset(m_st);
            m_be->raise(rc);
        }
    }
    bool fetch() override {
        m_life.require();
        if (m_pending) {
            m_pending = false;
            return true;
        }
        // After the last row or a release, fetch keeps returning false without stepping until
        // execute runs again.
        if (m_done) return false;
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        m_done = true;
        if (rc != SQLITE_DONE) {
            sqlite3_reset(m_st);
            m_be->raise(rc);
        }
        // Reaching the end releases the cursor, as execute does for a statement that yields no
        // rows.
        release();
        return false;
    }
    void release() override {
        // Once close has taken the handle, there is nothing to reset.
        if (!m_life.alive()) return;
        // Keeps the bindings; the cursor and its read lock go.
        sqlite3_reset(m_st);
        m_stepped = false;
        m_pending = false;
        m_done = true;
    }
    QVariant value(int column) const override {
        if (!m_life.alive()) return QVariant();
        // Converted by read with the type that describe gave at the first execute; a closed handle
        // yields an invalid QVariant.
        return SqliteBackend::read(m_st, column, m_cols[column].type);
    }
    const QVector<DbColumn>& columns() const override { return m_cols; }
    // The count taken when an execute finished without rows; a statement that returned a row
    // leaves the previous value.
    qint64 rowsAffected() const override { return m_changes; }

private:
    // A text is encoded into a buffer of its parameter that the statement keeps, and bound
    // without a copy: a statement run again and again allocates nothing for its texts.
    void bindText(int index, const QString& text) {
        // One buffer per zero-based index, grown on demand and reused. SQLITE_STATIC makes SQLite
        // read the bytes where they lie, and the buffer lives as long as this statement object.
        if (size_t(index) >= m_text.size()) m_text.resize(size_t(index) + 1);
        QByteArray& utf8 = m_text[size_t(index)];
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        // requiredSpace gives an upper bound, and the second resize trims the buffer to the bytes
        // the encoder actually wrote.
        utf8.resize(encoder.requiredSpace(text.size()));
        utf8.resize(encoder.appendToBuffer(utf8.data(), text) - utf8.data());
        // A lone surrogate: encoded as every other path of the connection encodes it.
        if (encoder.hasError()) utf8 = text.toUtf8();
        const qsizetype n = utf8.size();
        // An empty text still passes a non-null pointer, so the parameter is an empty string
        // rather than SQL NULL.
        sqlite3_bind_text64(m_st, index + 1, n ? utf8.constData() : "", sqlite3_uint64(n), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    // True from execute until release; it tells bindValue that a reset is due.
    bool m_stepped = false;
    std::vector<QByteArray> m_text;
    SqliteBackend* m_be;
    sqlite3_stmt* m_st;
    DbStatementLife m_life;
    QVector<DbColumn> m_cols;
    // A row that execute stepped and that fetch has not yet returned.
    bool m_pending = false;
    // The cursor has ended, by its last row, an error or release; fetch returns false until the
    // next execute.
    bool m_done = false;
    qint64 m_changes = 0;
};

} // namespace

SqliteBackend::SqliteBackend() = default;
// Closing here finalizes every kept and handed-out statement before the connection goes.
SqliteBackend::~SqliteBackend() {
    close();
}

// Looks for the Access Jet or ACE signature in the first 32 bytes. A file that cannot be read
// counts as not Access and is left for SQLite to judge.
bool SqliteBackend::isJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray head = f.read(32);
    return head.contains("Standard Jet DB") || head.contains("Standard ACE DB");
}

void SqliteBackend::open(const QString& path, int loginTimeoutSeconds) {
    // A backend reopened on another file first drops every statement and the old connection.
    close();
    // A missing path gets its own remedy text.
    if (!QFileInfo(path).isFile())
        throw EDatabaseError(
            DbErrorKind::Connection, QStringLiteral("08001"), SQLITE_CANTOPEN,
            QStringLiteral("Veri tabanı dosyası bulunamadı: %1. Dosyanın yerini denetleyin ya da "
                           "veri tabanı seçiminden başka bir veri tabanı seçin.")
                .arg(path));
    if (isJetFile(path))
        throw EDatabaseError(
            DbErrorKind::Connection, QStringLiteral("08001"), SQLITE_NOTADB,
            QStringLiteral("%1 bir Access (Jet) veri tabanı dosyası; bu program SQLite veri tabanı "
                           "dosyası kullanır. Dosyayı SQLite biçimine aktarınız.")
                .arg(path));
    sqlite3* db = nullptr;
    // Read-write without SQLITE_OPEN_CREATE opens only an existing file. NOMUTEX turns off
    // SQLite's own serializing of the connection, so only one thread at a time may use it.
    int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite leaves the handle null only when it could not allocate one; closing a null handle
        // does nothing.
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw EDatabaseError(
            DbErrorKind::Connection, QStringLiteral("08001"), rc,
            reportedText(rc, msg, path, 0, QStringLiteral("Veri tabanı açılamadı: %1 (%2)").arg(path, msg)));
    }
    m_db = db;
    m_path = path;
    // Extended codes are what kindOf and clerkText mask with 0xff.
    sqlite3_extended_result_codes(m_db, 1);
    m_loginTimeout = loginTimeoutSeconds;
    // Until setCommandTimeout runs, the lock wait and the seconds it reports follow the login
    // time-out: 15 s waits 15000 ms, and 0 falls back to m_busyMs.
    m_busySet = false;
    sqlite3_busy_timeout(m_db, busyMs(loginTimeoutSeconds));
    // Every 1000 virtual machine steps, SQLite asks progress, which aborts a statement that has
    // passed its deadline.
    sqlite3_progress_handler(m_db, 1000, &SqliteBackend::progress, this);
    // Installed before any statement runs, so every query prepared on this connection sees the
    // Turkish LIKE and collation.
    InstallTurkishLike(m_db);
    InstallTurkishCollation(m_db);
    // A file that is not a database shows here, not at the first statement.
    char* err = nullptr;
    rc = sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08001"), rc,
                             reportedText(rc, msg, path, loginTimeoutSeconds,
                                          QStringLiteral("Veri tabanı açılamadı: %1 (%2)").arg(path, msg)));
    }
    // The authorizer only watches for table creation or alteration, and it permits every action.
    sqlite3_set_authorizer(m_db, &SqliteBackend::authorize, this);
    // Text columns get the Turkish collation on every open, and again after each schema change
    // that run notices.
    collateTextColumns();
}

int SqliteBackend::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
    if (action == SQLITE_CREATE_TABLE || action == SQLITE_ALTER_TABLE)
        static_cast<SqliteBackend*>(self)->m_tablesChanged = true;
    return SQLITE_OK;
}

// The flag is cleared before the work, so a failure is not retried until another CREATE or ALTER
// sets it. A failure with a message is only a warning, and the connection stays open.
void SqliteBackend::collateTextColumns() {
    m_tablesChanged = false;
    QString error;
    if (!CollateTextColumnsTurkish(m_db, &error) && !error.isEmpty())
        qWarning("%s: text columns keep the order of character codes: %s", qPrintable(m_path),
                 qPrintable(error));
}

void SqliteBackend::dropSelects() {
    // Kept SELECTs are finalized and forgotten; a later run prepares them again.
    for (KeptSelect& k : m_selects)
        sqlite3_finalize(k.st);
    m_selects.clear();
}

void SqliteBackend::close() {
    dropSelects();
    // Statements still held are finalized with their connection; their owners see them closed.
    for (const void* st : m_live.takeAll())
        sqlite3_finalize(static_cast<sqlite3_stmt*>(const_cast<void*>(st)));
    if (m_db) {
        // close_v2 defers the real close while any statement remains open; with all of them
        // finalized above, the connection closes at once.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// The new default wait applies only while no command time-out is set; with a positive time-out,
// the wait that gets reapplied stays at that time-out.
void SqliteBackend::setBusyTimeoutMs(int ms) {
    m_busyMs = ms;
    if (m_db) sqlite3_busy_timeout(m_db, busyMs(m_commandTimeout));
}

// 30 s gives 30000 ms; 0 or less gives m_busyMs.
int SqliteBackend::busyMs(int seconds) const {
    // A lock is waited for as long as the command may take; without a time-out, the default.
    return seconds > 0 ? seconds * 1000 : m_busyMs;
}

void SqliteBackend::setCommandTimeout(int seconds) {
    // An unchanged time-out is skipped only when it was already applied to an open connection.
    // Because open clears m_busySet, the same value is applied again after a reopen.
    if (seconds == m_commandTimeout && m_busySet) return;
    m_commandTimeout = seconds;
    m_busySet = m_db != nullptr;
    if (m_db) sqlite3_busy_timeout(m_db, busyMs(seconds));
}

// SQLite calls this during long statements. A nonzero return interrupts the statement, which then
// fails with SQLITE_INTERRUPT and is reported as a time-out.
int SqliteBackend::progress(void* self) {
    auto* be = static_cast<SqliteBackend*>(self);
    return be->m_deadlineOn && std::chrono::steady_clock::now() > be->m_deadline ? 1 : 0;
}

// Each run, runRead and execute restarts the deadline, and fetches after an execute still count
// against the deadline that execute set. A time-out of 0 turns the check off.
void SqliteBackend::startDeadline() {
    m_deadlineOn = m_commandTimeout > 0;
    if (m_deadlineOn) m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_commandTimeout);
}

void SqliteBackend::raise(int rc, const QString& context) const {
    // The connection's message describes its last failure; without a connection, SQLite's fixed
    // text for the code is used.
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    DbErrorKind k = kindOf(rc, msg);
    if (k == DbErrorKind::Timeout)
        msg = QStringLiteral("Sorgu zaman aşımına uğradı (%1 sn).").arg(m_commandTimeout);
    else
        msg = reportedText(rc, msg, m_path, busyMs(m_busySet ? m_commandTimeout : m_loginTimeout) / 1000);
    // context is appended to whichever text was chosen, and raise always throws.
    if (!context.isEmpty()) msg += u' ' + context;
    throw EDatabaseError(k, stateOf(k), rc, msg);
}

void SqliteBackend::unexpectedCharacter(const QByteArray& utf8, const char* at) {
    // Locates the byte where SQLite stopped and reports it in text terms. The position counts the
    // UTF-16 units before it, from 1, and the character is its UTF-16 code in four-digit hex, so a
    // NUL after 'SELECT 1' reads U+0000 at position 9.
    const qsizetype offset = at - utf8.constData();
    const QString before = QString::fromUtf8(utf8.constData(), offset);
    const QString rest = QString::fromUtf8(at, utf8.size() - offset);
    throw EDatabaseError(DbErrorKind::Syntax, QStringLiteral("42000"), SQLITE_ERROR,
                         QStringLiteral("unexpected character U+%1 at position %2")
                             .arg(QString::number(rest.isEmpty() ? 0 : rest.at(0).unicode(), 16)
                                      .toUpper()
                                      .rightJustified(4, u'0'))
                             .arg(before.size() + 1));
}

void SqliteBackend::bind(sqlite3_stmt* st, int i, const QVariant& v) {
    // A null or invalid QVariant binds SQL NULL.
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULongLong:
        // Every integer type binds as a 64-bit integer through toLongLong.
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since each buffer here dies at the end of
        // its case.
        sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: {
        // Dates and times are bound as the ISO text the reader parses back: yyyy-MM-dd, the
        // dateTimeText forms, and HH:mm:ss.
        QByteArray t = v.toDate().toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        QByteArray t = dateTimeText(v.toDateTime());
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        QByteArray t = v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Any other type binds as its toString text, in UTF-8.
        QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

QVector<DbColumn> SqliteBackend::describe(sqlite3* db, sqlite3_stmt* st) {
    // Each description starts from the declared type. A column taken straight from a table also
    // gets its table, base name, NOT NULL and primary-key flags; an expression has no origin and
    // keeps only its name and declared type.
    QVector<DbColumn> cols;
    int n = sqlite3_column_count(st);
    cols.reserve(n);
    for (int c = 0; c < n; ++c) {
        DbColumn col;
        col.name = QString::fromUtf8(sqlite3_column_name(st, c));
        const char* decl = sqlite3_column_decltype(st, c);
        col.declaredType = QString::fromUtf8(decl ? decl : "");
        col.type = FieldTypeFromDeclared(col.declaredType, &col.size, &col.precision);
        const char* tbl = sqlite3_column_table_name(st, c);
        const char* origin = sqlite3_column_origin_name(st, c);
        const char* dbName = sqlite3_column_database_name(st, c);
        if (tbl && origin) {
            col.table = QString::fromUtf8(tbl);
            col.baseColumn = QString::fromUtf8(origin);
            const char* dt = nullptr;
            const char* coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, dbName, tbl, origin, &dt, &coll, &notNull, &pk, &autoinc) ==
                SQLITE_OK) {
                col.notNull = notNull;
                col.primaryKey = pk;
                // An INTEGER PRIMARY KEY is the row id: the database numbers it.
                bool rowidAlias =
                    pk && col.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
                if (autoinc || rowidAlias) {
                    col.autoIncrement = true;
                    col.type = DbFieldType::AutoInc;
                }
            }
        }
        cols.push_back(col);
    }
    return cols;
}

// The declared type chooses the QVariant, but SQLite stores a type for each cell, so each case
// checks the storage class. A number in a numeric column comes back as qlonglong or double, text
// where a number was expected comes back as text, and a NULL cell is always an invalid QVariant.
QVariant SqliteBackend::read(sqlite3_stmt* st, int c, DbFieldType type) {
    int t = sqlite3_column_type(st, c);
    if (t == SQLITE_NULL) return QVariant();
    auto text = [&] {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, c));
    };
    switch (type) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint:
        if (t == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(st, c)));
        if (t == SQLITE_FLOAT) return QVariant(sqlite3_column_double(st, c));
        return QVariant(text());
    case DbFieldType::Boolean:
        // A stored number is truncated toward zero before the test: 0.5 reads as false and 1.5 as
        // true.
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return QVariant(sqlite3_column_int64(st, c) != 0);
        return QVariant(text());
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::BCD:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return QVariant(sqlite3_column_double(st, c));
        return QVariant(text());
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
        if (t == SQLITE_TEXT) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // The digit-by-digit reader handles the shapes this backend writes. Anything else, and
            // every Time, goes through parseTemporal.
            if (QVariant v = isoTemporal(p, sqlite3_column_bytes(st, c), type); v.isValid()) return v;
            return parseTemporal(text(), type);
        }
        // A date stored as a number is returned as that number, unconverted.
        return QVariant(sqlite3_column_double(st, c));
    case DbFieldType::Blob:
    case DbFieldType::Graphic:
        // A Blob or Graphic cell gives its bytes whatever its storage class; text stored there
        // comes back as its UTF-8 bytes.
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    // Without a known type, the storage class alone decides.
    case DbFieldType::Unknown:
        if (t == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(st, c)));
        if (t == SQLITE_FLOAT) return QVariant(sqlite3_column_double(st, c));
        if (t == SQLITE_BLOB)
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                       sqlite3_column_bytes(st, c)));
        return QVariant(text());
    default:
        if (t == SQLITE_BLOB)
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                       sqlite3_column_bytes(st, c)));
        return QVariant(text());
    }
}

namespace {

// A result cell as SQLite gives it wherever read() would only wrap that value; every other
// case goes through read(), so the values are the same either way.
void appendCell(DbCells& cells, sqlite3_stmt* st, int c, DbFieldType type) {
    // A NULL, an integer in an integer or untyped column, a real in a numeric or untyped column,
    // an ISO date and plain text take the short routes. Breaking out of the switch hands the cell
    // to read.
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        cells.appendNull();
        return;
    case SQLITE_INTEGER:
        if (IsIntegerFieldType(type) || type == DbFieldType::Unknown) {
            cells.appendInteger(sqlite3_column_int64(st, c));
            return;
        }
        break;
    case SQLITE_FLOAT:
        if (IsNumericFieldType(type) || type == DbFieldType::Unknown) {
            cells.appendReal(sqlite3_column_double(st, c));
            return;
        }
        break;
    case SQLITE_TEXT:
        switch (type) {
        case DbFieldType::Date:
        case DbFieldType::DateTime: {
            // Kept as day and time: the local date and time is made when the cell is read.
            QDate date;
            QTime time;
            // Text that is not one of the written shapes breaks out to read, which tries
            // parseTemporal.
            if (!isoParts(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                          sqlite3_column_bytes(st, c), &date, &time))
                break;
            if (type == DbFieldType::Date)
                cells.appendDate(date);
            else
                cells.appendDateTime(date, time);
            return;
        }
        // Time text, and text in a binary column, need read's conversions, so they go the general
        // way.
        case DbFieldType::Time:
        case DbFieldType::Blob:
        case DbFieldType::Graphic:
            break;
        default:
            cells.appendText(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                             sqlite3_column_bytes(st, c));
            return;
        }
        break;
    default:
        break;
    }
    cells.push_back(SqliteBackend::read(st, c, type));
}

} // namespace

namespace {

// The capacity of the kept-SELECT list.
constexpr size_t kKeptSelects = 16;

// Only plain SELECTs are kept: some PRAGMAs compute their rows when they are prepared.
bool isSelect(const char* p, const char* end) {
    // Leading ASCII white space is skipped, so a statement that opens with a comment or with WITH
    // is not kept. The word must end right after SELECT, so SELECTED fails, and so does a bare
    // SELECT.
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    return end - p > 6 && qstrnicmp(p, "SELECT", 6) == 0 && !std::isalnum(static_cast<unsigned char>(p[6])) &&
           p[6] != '_';
}

} // namespace

void SqliteBackend::collectRows(sqlite3_stmt* st, QVector<DbColumn>& columns, int& reprepares,
                                DbResult& result) {
    // The reset runs on every exit, a raised error included, so a kept statement holds no read
    // lock and can be stepped again.
    struct Resetter {
        sqlite3_stmt* s;
        ~Resetter() { sqlite3_reset(s); }
    } reset{st};
    int ncol = 0;
    QVector<DbFieldType> types;
    // first marks the first step, since only after it are a reprepared statement's columns
    // current.
    for (bool first = true;; first = false) {
        const int rc = sqlite3_step(st);
        // raise throws, so an error never reaches the column handling.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) raise(rc);
        // A schema change makes SQLite prepare the statement again at its first step: its
        // columns are counted and described anew.
        if (first) {
            ncol = sqlite3_column_count(st);
            const int now = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
            // columns is described again only when it is empty or the reprepare count has moved. A
            // statement kept with count 0 reads 1 after an ALTER TABLE makes its next step
            // reprepare.
            if (columns.isEmpty() || now != reprepares) columns = describe(m_db, st);
            reprepares = now;
            for (const DbColumn& c : std::as_const(columns))
                types << c.type;
        }
        // A result without rows still sets its columns from the first step.
        if (rc == SQLITE_DONE) break;
        for (int c = 0; c < ncol; ++c)
            appendCell(result.cells, st, c, types[c]);
    }
    result.columns = columns;
}

// Runs each statement of a batch in order. Parameters go only to the first statement, rows are
// collected only from the first statement with result columns, and later result sets are stepped
// and discarded. rowsAffected sums the changes of statements that write and return no columns, or
// is -1 when none did.
DbResult SqliteBackend::run(const QString& sql, const QVariantList& params, bool wantRows) {
    if (!m_db) RaiseConnectionClosed();
    DbResult result;
    QByteArray utf8 = sql.toUtf8();
    startDeadline();
    // A text that is already kept is served from its prepared statement; only callers that want
    // rows use the cache.
    if (wantRows && runKept(utf8, params, result)) return result;
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    bool first = true, collected = false;
    qint64 changes = 0;
    bool anyDml = false;
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        // The length takes in the buffer's terminating NUL: SQLite then reads the text in place
        // instead of copying the rest of the batch for every statement.
        int rc = sqlite3_prepare_v2(m_db, p, int(end - p) + 1, &st, &tail);
        // A prepare error throws after the earlier statements of the batch have already run.
        if (rc != SQLITE_OK) raise(rc);
        if (!st) {
            // Blanks, comments and empty statements are read to the end; what stops the reader
            // short is a NUL byte, past which it never moves.
            if (tail < end) unexpectedCharacter(utf8, tail);
            break;
        }
        // whole means the first statement is the entire text and is a plain SELECT, so it may be
        // kept; 'SELECT 1; DELETE FROM T' is never kept.
        const bool whole = first && tail >= end && isSelect(utf8.constData(), end);
        p = tail;
        struct Finalizer {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } fin{st};
        if (first) {
            int n = sqlite3_bind_parameter_count(st);
            // Surplus parameters are ignored, and placeholders left without a value stay NULL.
            for (int i = 0; i < n && i < params.size(); ++i)
                bind(st, i + 1, params[i]);
            first = false;
        }
        int ncol = sqlite3_column_count(st);
        bool collect = wantRows && ncol > 0 && !collected;
        if (collect) {
            // A read-only whole SELECT passes to collectAndKeep, which either finalizes it or
            // keeps it; clearing fin.s stops the Finalizer from freeing it as well.
            if (whole && sqlite3_stmt_readonly(st)) {
                fin.s = nullptr;
                collectAndKeep(utf8, st, result);
                collected = true;
                continue;
            }
            result.columns = describe(m_db, st);
            collected = true;
        }
        QVector<DbFieldType> types;
        if (collect)
            for (const DbColumn& c : result.columns)
                types << c.type;
        for (;;) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                if (collect)
                    for (int c = 0; c < ncol; ++c)
                        appendCell(result.cells, st, c, types[c]);
                continue;
            }
            if (rc == SQLITE_DONE) break;
            raise(rc);
        }
        // Only statements that write and return no columns count: an INSERT of 1 row followed by
        // an UPDATE of 3 rows gives 4.
        if (ncol == 0 && !sqlite3_stmt_readonly(st)) {
            changes += sqlite3_changes(m_db);
            anyDml = true;
        }
    }
    result.rowsAffected = anyDml ? changes : -1;
    // Text columns are recollated once the schema has changed, but not inside a transaction. The
    // flag stays set, so the run that executes COMMIT does the work.
    if (m_tablesChanged && !inTransaction()) collateTextColumns();
    return result;
}

// Matches the exact UTF-8 text, moves the hit to the front and rebinds. Clearing the bindings
// first makes any parameter the caller leaves out NULL, rather than last run's value.
bool SqliteBackend::runKept(const QByteArray& utf8, const QVariantList& params, DbResult& result) {
    auto kept =
        std::find_if(m_selects.begin(), m_selects.end(), [&](const KeptSelect& k) { return k.sql == utf8; });
    if (kept == m_selects.end()) return false;
    std::rotate(m_selects.begin(), kept, kept + 1);
    KeptSelect& k = m_selects.front();
    sqlite3_clear_bindings(k.st);
    const int n = sqlite3_bind_parameter_count(k.st);
    for (int i = 0; i < n && i < params.size(); ++i)
        bind(k.st, i + 1, params[i]);
    try {
        collectRows(k.st, k.columns, k.reprepares, result);
    } catch (...) {
        sqlite3_finalize(k.st);
        m_selects.erase(m_selects.begin());
        throw;
    }
    // A read never reports changes.
    result.rowsAffected = -1;
    return true;
}

void SqliteBackend::collectAndKeep(const QByteArray& utf8, sqlite3_stmt* st, DbResult& result) {
    // The list owns st from here: on failure it is finalized, otherwise it is kept.
    KeptSelect k{utf8, st, {}, 0};
    try {
        collectRows(st, k.columns, k.reprepares, result);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    // A full list drops its least recently used entry, the last one, before the new statement goes
    // to the front.
    if (m_selects.size() >= kKeptSelects) {
        sqlite3_finalize(m_selects.back().st);
        m_selects.pop_back();
    }
    m_selects.insert(m_selects.begin(), std::move(k));
}

namespace {

// Past the first statement only blanks and closed comments may stand. Read here rather than
// handed to SQLite: some PRAGMAs act while they are prepared.
bool blankTail(const char* p, const char* end) {
    // Works on the decoded text so that SqlPieceAt can tell quotes and comments apart. A closed
    // comment or ASCII white space counts as blank; an unclosed comment or any other text does
    // not.
    const QString tail = QString::fromUtf8(p, end - p);
    for (qsizetype i = 0; i < tail.size();) {
        const SqlPiece piece = SqlPieceAt(tail, i, false);
        const char16_t c = tail[i].unicode();
        const bool blank = piece.kind == SqlPiece::Comment ? piece.closed
                                                           : piece.kind == SqlPiece::Code && c < 0x80 &&
                                                                 std::isspace(static_cast<unsigned char>(c));
        if (!blank) return false;
        i = piece.end;
    }
    return true;
}

} // namespace

// Runs one statement that reads rows and changes nothing. The engine's read-only verdict and the
// column count are checked before any step, and the statement is then kept for reuse, like run's
// whole SELECTs.
DbResult SqliteBackend::runRead(const QString& sql, const QVariantList& params) {
    if (!m_db) RaiseConnectionClosed();
    DbResult result;
    const QByteArray utf8 = sql.toUtf8();
    startDeadline();
    // A kept statement was one whole read-only SELECT when it was kept.
    if (runKept(utf8, params, result)) return result;
    const char* end = utf8.constData() + utf8.size();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // The length of +1 lets SQLite read the text in place, as in run.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()) + 1, &st, &tail);
    if (rc != SQLITE_OK) raise(rc);
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() {
            if (s) sqlite3_finalize(s);
        }
    } fin{st};
    // One statement that reads rows and writes nothing, judged by the engine before it steps.
    if (!st || !blankTail(tail, end) || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
        throw EDatabaseError(DbErrorKind::Syntax, QStringLiteral("42000"), 0,
                             QString::fromUtf8("Yalnızca veri okuyan tek bir SQL cümlesi çalıştırılabilir."));
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < n && i < params.size(); ++i)
        bind(st, i + 1, params[i]);
    // Ownership passes to collectAndKeep.
    fin.s = nullptr;
    collectAndKeep(utf8, st, result);
    result.rowsAffected = -1;
    return result;
}

// Prepares only the first statement of the text, and anything after it is not read. An empty or
// blank text has no statement and is refused.
std::unique_ptr<DbStatement> SqliteBackend::prepare(const QString& sql) {
    if (!m_db) RaiseConnectionClosed();
    QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()) + 1, &st, nullptr);
    if (rc != SQLITE_OK) raise(rc);
    if (!st)
        throw EDatabaseError(DbErrorKind::Syntax, QStringLiteral("42000"), 0,
                             QStringLiteral("Boş SQL cümlesi."));
    // The statement registers itself in the live set, so close finalizes it even while the caller
    // still holds it.
    return std::make_unique<SqliteStatement>(this, st);
}

// The row id of the most recent successful INSERT on this connection, or 0 when closed.
qint64 SqliteBackend::lastInsertId() {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// BEGIN IMMEDIATE takes the write lock at once, so the transaction's later writes do not wait for
// it; plain BEGIN takes locks as statements need them. Both go through run, so the busy wait and
// the deadline apply.
void SqliteBackend::begin(bool immediate) {
    run(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}, false);
}
void SqliteBackend::commit() {
    run(QStringLiteral("COMMIT"), {}, false);
}
// Without an open transaction, rollback does nothing, so it can follow an error in any state.
void SqliteBackend::rollback() {
    if (inTransaction()) run(QStringLiteral("ROLLBACK"), {}, false);
}
// SQLite leaves autocommit mode while a BEGIN is open; a closed connection is never in a
// transaction.
bool SqliteBackend::inTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}
