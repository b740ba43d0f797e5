/*
 * Runs ad-hoc SQL on the shared data module's datasets through two workers. execOrOpen either
 * executes a statement on the connection or opens a query on the dataset, and openReport always
 * opens. The public routines differ only in the dataset they use and how failures are handled.
 * Every run first closes its dataset and shows a wait cursor while it lasts. SqlLookup reads a
 * single value through qL, and RunSqlScript feeds a file to the connection batch by batch.
 */
#include "SqlExecution.h"

#include "ActionLog.h"
#include "AppFolders.h"
#include "AppHome.h"
#include "DbTypes.h"
#include "Dialogs.h"
#include "ErrorHandling.h"
#include "Errors.h"
#include "Settings.h"
#include "SqlText.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>

namespace {

// The SQL wait cursor for the life of the guard, on every way out.
class SqlWaitCursor {
public:
    // The cursor is touched only when a GUI application exists, so console runs skip it; m_on
    // makes the destructor undo only what the constructor did.
    SqlWaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_on) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~SqlWaitCursor() {
        if (m_on) QGuiApplication::restoreOverrideCursor();
    }
    SqlWaitCursor(const SqlWaitCursor&) = delete;
    SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;

private:
    bool m_on;
};

// A lost connection: told by the error's kind or SQLSTATE, or by the driver's wording.
bool isConnectionFailure(const std::exception& e) {
    // The typed check comes first; the wording check covers errors that carry only the driver's
    // text.
    if (auto* db = dynamic_cast<const EDatabaseError*>(&e); db && db->isConnectionError()) return true;
    return ExceptionMessage(e).contains(QStringLiteral("Bağlantı "));
}

// A write the database refuses because it, its file or the file's disk takes none is no fault
// of the statement: the clerk is told once for the database, without the statement, and each
// later refusal goes to the status line and the error log. False for any other failure.
bool reportedAsReadOnly(const std::exception& e, const QString& sql) {
    auto* db = dynamic_cast<const EDatabaseError*>(&e);
    if (!db || db->kind() != DbErrorKind::ReadOnly) return false;
    // Static, so it lasts the whole run. The first refusal for a data source goes to HandleError,
    // and later ones from the same source go only to the status line and the log. A refusal from
    // another source replaces it and is told again.
    static QString toldFor;
    const QString source = FSDM && FSDM->DB ? FSDM->DB->DataSource() : QString();
    const QString text = ExceptionMessage(e);
    if (toldFor != source) {
        toldFor = source;
        HandleError(text);
    } else {
        StatusText(text, 0);
        LogError(text + " " + sql);
    }
    return true;
}

QString queryFailedText(const std::exception& e) {
    return Translate(QStringLiteral("Query Calismadi")) + " : " + ExceptionMessage(e);
}

TMorvaneDB* mainDb() {
    return FSDM ? FSDM->DB : nullptr;
}

// Setting reads SqlTimeoutSetting and applies it to the dataset and, for a statement, to the
// connection; Keep leaves both time-outs as they are.
enum class Timeout { Setting, Keep };
// Report tells the user (read-only refusals once per source), StatusLine writes the bare message
// to the status line, and Raise rethrows to the caller.
enum class StatementFailure { Report, StatusLine, Raise };
// Report tells the user and closes the connection when it was lost, Drop says nothing, and Show
// uses an info box.
enum class QueryFailure { Report, Drop, Show };

// True when the statement ran or the query opened.
bool execOrOpen(TDDSet* ds, const QString& sql, Timeout timeout, StatementFailure onStatement,
                QueryFailure onQuery, bool alwaysOpen = false) {
    if (!FSDM || !ds) return false;
    TMorvaneDB* db = FSDM->DB;
    // Closing first ends any query left open by the previous call on this dataset before its text
    // and connection are replaced.
    ds->Close();
    SqlWaitCursor wait;
    // A setting that is no number fails here, to the caller.
    int seconds = timeout == Timeout::Setting ? SqlTimeoutSetting() : 0;
    ds->setCommandText(sql);
    ds->setConnection(db);
    if (timeout == Timeout::Setting) ds->CommandTimeout = seconds;
    // A query opens on the dataset's read path; anything else is the caller's statement.
    if (!alwaysOpen && !IsSqlQuery(sql)) {
        try {
            // Logged before it runs, so a failing statement is logged too.
            AppendSqlActionLog(sql);
            // The statement runs on the connection rather than the dataset, so the connection
            // needs the time-out as well.
            if (timeout == Timeout::Setting) db->CommandTimeout = seconds;
            db->Execute(sql);
        } catch (const std::exception& e) {
            switch (onStatement) {
            case StatementFailure::Report:
                if (!reportedAsReadOnly(e, sql)) HandleError(ExceptionMessage(e) + " " + sql);
                break;
            case StatementFailure::StatusLine:
                StatusText(ExceptionMessage(e), 0);
                break;
            case StatementFailure::Raise:
                // Rethrows the original exception; the return below is then not reached.
                throw;
            }
            return false;
        }
        return true;
    }
    try {
        ds->Open();
        return true;
    } catch (const std::exception& e) {
        switch (onQuery) {
        case QueryFailure::Report:
            if (isConnectionFailure(e)) {
                // Only a lost connection closes DB, and its message is the driver's text alone,
                // without the query-failed prefix.
                db->Close();
                HandleError(ExceptionMessage(e));
            } else {
                HandleError(queryFailedText(e));
            }
            break;
        case QueryFailure::Drop:
            break;
        case QueryFailure::Show:
            ShowInfo(queryFailedText(e));
            break;
        }
        return false;
    }
}

enum class ReportFailure { Report, StatusLine };

// True only when the query opened with at least one row, so an empty result and a failure both
// give false. It uses the main connection and leaves the dataset's time-out as it is.
// literalColons, passed only by OpenQRapor, turns ParamCheck off before the command text is set.
bool openReport(TDDSet* ds, const QString& sql, ReportFailure onFailure, bool literalColons = false) {
    if (!FSDM || !ds) return false;
    TMorvaneDB* db = FSDM->DB;
    ds->Close();
    SqlWaitCursor wait;
    try {
        ds->setConnection(db);
        if (literalColons) ds->ParamCheck = false;
        ds->setCommandText(sql);
        ds->Open();
        return !ds->IsEmpty();
    } catch (const std::exception& e) {
        // StatusLine puts every failure there, lost connections included. Otherwise a lost
        // connection closes DB with no message at all, and other failures are reported.
        if (onFailure == ReportFailure::StatusLine) {
            StatusText(ExceptionMessage(e), 0);
        } else if (isConnectionFailure(e)) {
            db->Close();
        } else {
            HandleError(queryFailedText(e));
        }
        return false;
    }
}

} // namespace

bool ExecOrOpenSql(const QString& sql) {
    return execOrOpen(FSDM ? FSDM->q : nullptr, sql, Timeout::Setting, StatementFailure::Report,
                      QueryFailure::Report);
}

bool OpenSqlQuery(const QString& sql) {
    return execOrOpen(FSDM ? FSDM->q : nullptr, sql, Timeout::Setting, StatementFailure::Report,
                      QueryFailure::Report, true);
}

void ExecOrOpenSqlL(const QString& sql) {
    execOrOpen(FSDM ? FSDM->qL : nullptr, sql, Timeout::Keep, StatementFailure::Report, QueryFailure::Report);
}

void ExecOrOpenSqlQuiet(const QString& sql) {
    execOrOpen(FSDM ? FSDM->q : nullptr, sql, Timeout::Keep, StatementFailure::StatusLine,
               QueryFailure::Drop);
}

void ExecOrOpenSqlQ2(const QString& sql) {
    execOrOpen(FSDM ? FSDM->q2 : nullptr, sql, Timeout::Setting, StatementFailure::Raise, QueryFailure::Show);
}

void ExecOrOpenSqlQ3(const QString& sql) {
    execOrOpen(FSDM ? FSDM->q3 : nullptr, sql, Timeout::Setting, StatementFailure::Raise, QueryFailure::Show);
}

bool OpenQRapor(const QString& sql) {
    return openReport(FSDM ? FSDM->qRapor : nullptr, sql, ReportFailure::Report, true);
}

bool OpenQRapor2(const QString& sql) {
    return openReport(FSDM ? FSDM->qRapor2 : nullptr, sql, ReportFailure::Report);
}

bool OpenQRaporTarih(const QString& sql) {
    return openReport(FSDM ? FSDM->qRaporTarih : nullptr, sql, ReportFailure::Report);
}

bool OpenQRaporQuiet(const QString& sql) {
    return openReport(FSDM ? FSDM->qRapor : nullptr, sql, ReportFailure::StatusLine);
}

bool OpenNewDataSet(TDDSet*& dataSet, const QString& sql, TMorvaneDB* connection) {
    dataSet = new TDDSet(nullptr);
    dataSet->eDontExc = true;
    TMorvaneDB* db = connection ? connection : mainDb();
    dataSet->Close();
    SqlWaitCursor wait;
    try {
        dataSet->setConnection(db);
        // Unlike the report routines, the configured time-out is applied here.
        dataSet->CommandTimeout = SqlTimeoutSetting();
        dataSet->setCommandText(sql);
        dataSet->Open();
        return !dataSet->IsEmpty();
    } catch (const std::exception& e) {
        // Any failure closes the connection that was used, whether passed in or DB, not only a
        // lost one.
        if (db) db->Close();
        HandleError(ExceptionMessage(e));
        return false;
    }
}

QString SqlLookup(const QString& sql) {
    if (!FSDM) return {};
    TDDSet* qL = FSDM->qL;
    qL->Close();
    ExecOrOpenSqlL(sql);
    QString result;
    try {
        // Active is false when the text was a statement or the query failed, so both give an empty
        // result.
        if (qL->Active() && !qL->IsEmpty() && qL->FieldCount() > 0) result = qL->Fields(0)->AsString();
    } catch (const std::exception& e) {
        HandleError("SQLLookup: " + sql + " " + ExceptionMessage(e));
    }
    // Closed again so the lookup leaves qL free for the next caller.
    qL->Close();
    return result;
}

bool IsSqlQuery(const QString& sql) {
    // Case-sensitive and only the first occurrence counts. '  SELECT 1' finds it at 2 and is a
    // query; 'UPDATE t SET a=(SELECT 1)' finds it past 2 and is a statement.
    qsizetype at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

int SqlTimeoutSetting() {
    QString text =
        ReadConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300"));
    bool ok = false;
    // Surrounding spaces are allowed, so '  60 ' gives 60. The default 300 applies only when the
    // row is missing, not when it holds a non-number.
    int seconds = text.trimmed().toInt(&ok);
    if (!ok) throw EUserError(QStringLiteral("'%1' geçerli bir tamsayı değil").arg(text));
    return seconds;
}

void AppendSqlActionLog(const QString& sql) {
    if (!SqlActionLog) return;
    // Empty when no application object exists.
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    QString user = FSDM ? FSDM->UserCode : QString();
    AppendActionLog("SQL" + Workstation().dateText(CurrentProgramDate()),
                    " Program : " + program + " Kullanıcı : " + user + " \"" + sql + " \"");
}

void RunSqlScript(const QString& fileName, TMorvaneDB* connection, bool showErrors) {
    // Resolved once; with neither a connection passed nor DB, each batch fails at the check below.
    TMorvaneDB* db = connection ? connection : (FSDM ? FSDM->DB.data() : nullptr);
    bool ok = false;
    // Scripts written on Windows are often in the ANSI code page.
    const QStringList lines = ReadTextLines(fileName, &ok);
    if (!ok) throw EUserError(QStringLiteral("Dosya açılamadı: %1").arg(fileName));
    QStringList batch;
    for (const QString& line : lines) {
        // Case-sensitive and only at the line start: 'GO' or 'GO 5' end a batch, while an indented
        // or lower-case go is sent as text. The GO line itself is never sent.
        if (!line.startsWith(QLatin1String("GO"))) {
            batch << line;
            continue;
        }
        try {
            if (!db) throw EUserError(QStringLiteral("Bağlantı yok."));
            db->Execute(batch.join(u'\n'));
        } catch (const std::exception& e) {
            // A failed batch is only shown, and the script goes on with the next.
            if (showErrors) Ui().showMessage(ExceptionMessage(e));
        }
        // Cleared after success and failure alike, so a failed batch is never sent again with the
        // next.
        batch.clear();
    }
}
