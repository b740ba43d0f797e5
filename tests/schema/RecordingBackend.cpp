/*
 * Implements the scripted engine and the SQL Server backend that forwards every statement to it.
 * Each RecordingBackend, and each statement it prepares, hands its text to the shared
 * RecordingEngine's respond. respond logs the text under the connection name and picks an answer:
 * the responder first, then the rules from newest to oldest, then an empty success. A failing
 * answer becomes an EDatabaseError with state 42000. Opens are recorded in opens and throw a
 * connection error while failOpen is set. InstallRecordingEngine puts the engine into TMorvaneDB's
 * backend factory for SQL Server connections only.
 */
#include "RecordingBackend.h"

#include "TMorvaneDB.h"

// Every column is typed Unknown, and cells are stored row after row with one cell per column. A
// short row is padded with invalid QVariants and extra entries are dropped. Example: columns {A,B}
// and values {{1},{2,3,4}} give the cells 1, null, 2, 3.
DbResult RecordingEngine::rows(const QStringList& columns, const QList<QVariantList>& values) {
    DbResult r;
    for (const QString& c : columns) {
        DbColumn col;
        col.name = c;
        col.type = DbFieldType::Unknown;
        r.columns << col;
    }
    for (const QVariantList& row : values)
        for (int i = 0; i < columns.size(); ++i)
            r.cells.push_back(row.value(i));
    return r;
}

void RecordingEngine::answerRows(const QString& containing, const QStringList& columns,
                                 const QList<QVariantList>& values) {
    Answer a;
    a.result = rows(columns, values);
    // Prepending puts the newest rule first, and respond returns the first match, so a later rule
    // wins over an earlier one for the same text.
    m_rules.prepend({containing, a});
}

void RecordingEngine::failOn(const QString& containing, const QString& message) {
    Answer a;
    a.fail = true;
    a.message = message;
    // Prepended like answerRows, so a failure scripted later overrides an earlier answer that
    // matches the same statement.
    m_rules.prepend({containing, a});
}

// Resets every piece of scripted state, including the responder and failOpen, so one engine can
// serve several tests.
void RecordingEngine::clear() {
    log.clear();
    opens.clear();
    m_rules.clear();
    responder = nullptr;
    failOpen = false;
}

RecordingEngine::Answer RecordingEngine::respond(const QString& connection, const QString& sql) {
    // The statement is logged before any answer is chosen, so failing statements appear in the log
    // too.
    log << connection + ": " + sql;
    if (responder)
        if (auto a = responder(connection, sql)) return *a;
    for (const Rule& r : m_rules)
        if (sql.contains(r.containing, Qt::CaseInsensitive)) return r.answer;
    // A default Answer has fail false and an empty result, which is a success with no rows.
    return {};
}

void RecordingBackend::open(const QString& target, int) {
    m_engine->opens << m_name + ": " + target;
    // The target is recorded before the failure check, so refused opens still appear in opens.
    if (m_engine->failOpen)
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08001"), 0,
                             QStringLiteral("Bağlantı kurulamadı (scripted)"));
    m_open = true;
}

DbResult RecordingBackend::run(const QString& sql, const QVariantList&, bool) {
    RecordingEngine::Answer a = m_engine->respond(m_name, sql);
    if (a.fail) throw EDatabaseError(DbErrorKind::Other, QStringLiteral("42000"), 0, a.message);
    return a.result;
}

namespace {

class RecordingStatement : public DbStatement {
public:
    RecordingStatement(RecordingEngine* e, QString conn, QString sql)
        : m_engine(e), m_conn(std::move(conn)), m_sql(std::move(sql)) {}
    // Counts every '?' in the text, including any inside string literals; bound values themselves
    // are discarded.
    int parameterCount() const override { return int(m_sql.count(u'?')); }
    void bindValue(int, const QVariant&) override {}
    void execute() override {
        RecordingEngine::Answer a = m_engine->respond(m_conn, m_sql);
        if (a.fail) throw EDatabaseError(DbErrorKind::Other, QStringLiteral("42000"), 0, a.message);
        m_result = a.result;
        // Each execute rewinds the cursor to before the first row.
        m_row = -1;
    }
    // The pre-increment moves the cursor from -1 to 0 on the first call. The result is false once
    // the cursor passes the last row, and also for an empty result.
    bool fetch() override { return ++m_row < m_result.rowCount(); }
    QVariant value(int column) const override { return m_result.value(m_row, column); }
    const QVector<DbColumn>& columns() const override { return m_result.columns; }
    qint64 rowsAffected() const override { return m_result.rowsAffected; }

private:
    RecordingEngine* m_engine;
    QString m_conn, m_sql;
    DbResult m_result;
    qsizetype m_row = -1;
};

} // namespace

std::unique_ptr<DbStatement> RecordingBackend::prepare(const QString& sql) {
    return std::make_unique<RecordingStatement>(m_engine, m_name, sql);
}

void InstallRecordingEngine(RecordingEngine* engine) {
    if (!engine) {
        TMorvaneDB::SetBackendFactory(nullptr);
        return;
    }
    TMorvaneDB::SetBackendFactory([engine](const TMorvaneDB& c) -> std::unique_ptr<DbBackend> {
        // Connections of any other provider get no recording backend from this factory.
        if (!c.IsSqlServerProvider()) return nullptr;
        // The engine is captured as a raw pointer, so it must outlive every connection made until
        // InstallRecordingEngine(nullptr) is called. The connection's objectName becomes the
        // prefix of its log and opens entries.
        return std::make_unique<RecordingBackend>(engine, c.objectName());
    });
}
