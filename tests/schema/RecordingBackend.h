#pragma once
#include "DbBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A database engine for the SQL Server paths that cannot run here: it keeps the text of every
// statement sent to it, in order, and answers from a script. A statement no rule answers
// succeeds with no rows.
class RecordingEngine {
public:
    struct Answer {
        DbResult result;
        bool fail = false;
        QString message;
    };
    // Asked first for every statement; nullopt passes it on to the rules.
    using Responder = std::function<std::optional<Answer>(const QString& connection, const QString& sql)>;

    // Each entry is "<connection name>: <statement>".
    QStringList log;
    // Connection strings of the opens, in order.
    QStringList opens;
    Responder responder;
    // A failing open (server unreachable).
    bool failOpen = false;

    // Statements containing text get these rows (one column per name).
    void answerRows(const QString& containing, const QStringList& columns, const QList<QVariantList>& rows);
    // Statements containing text fail with message.
    void failOn(const QString& containing, const QString& message = QStringLiteral("scripted failure"));
    void clear();

    Answer respond(const QString& connection, const QString& sql);

    static DbResult rows(const QStringList& columns, const QList<QVariantList>& values);

private:
    struct Rule {
        QString containing;
        Answer answer;
    };
    QList<Rule> m_rules;
};

class RecordingBackend : public DbBackend {
public:
    RecordingBackend(RecordingEngine* engine, QString connectionName)
        : m_engine(engine), m_name(std::move(connectionName)) {}

    void open(const QString& target, int loginTimeoutSeconds) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override;
    std::unique_ptr<DbStatement> prepare(const QString& sql) override;
    qint64 lastInsertId() override { return 0; }
    void setCommandTimeout(int) override {}
    void begin(bool) override { m_tx = true; }
    void commit() override { m_tx = false; }
    void rollback() override { m_tx = false; }
    bool inTransaction() const override { return m_tx; }

private:
    RecordingEngine* m_engine;
    QString m_name;
    bool m_open = false;
    bool m_tx = false;
};

// Puts the engine behind every SQL Server connection (file databases keep SQLite); nullptr
// removes it.
void InstallRecordingEngine(RecordingEngine* engine);
