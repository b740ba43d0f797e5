/*
 * Builds and runs the shared data module. The constructor creates four connections, wires their
 * connect and execute hooks to the module's handlers, and makes scratch datasets, data sources and
 * table components, most of them bound to DB. Only then does it publish itself as FSDM and as the
 * default connection provider. Before connecting, the handlers resolve connection strings; for
 * users above level 5 they echo statements to the main form's mmoSQL memo or the status line, and
 * they time statements so that slow ones are written to LOG. The destructor frees the datasets
 * before disconnecting DB, and it withdraws the globals only if they still point at this instance.
 */
#include "TFSDM.h"

#include "AppHome.h"
#include "Clock.h"
#include "ColumnAdding.h"
#include "DbParameters.h"
#include "ErrorHandling.h"
#include "LogRowWriter.h"
#include "ProgramDate.h"
#include "SqlText.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <utility>

TFSDM* FSDM = nullptr;

namespace {
// A guarded pointer, so a main form that has been destroyed reads as null in MainForm().
QPointer<QWidget> g_mainForm;
} // namespace

QWidget* MainForm() {
    return g_mainForm;
}
void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

TFSDM::TFSDM(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FSDM"));
    // The clerk reads the database's conditions in Turkish; the driver's own words go to the log.
    SetDriverErrorLog([](const QString& text) { LogError(text); });
    DB = new TMorvaneDB(this, QStringLiteral("DB"));
    DB->CommandTimeout = 90;
    DB->ConnectionTimeout = 45;
    DB->BeforeConnect = [this](TMorvaneDB& c) { DBBeforeConnect(c); };
    DB->WillExecute = [this](TMorvaneDB& c, const QString& s) { DBWillExecute(c, s); };
    // Only DB and DBSetup get ExecuteComplete, so slow statements are logged on those two
    // connections only.
    DB->ExecuteComplete = [this](TMorvaneDB& c, const QString& s, qint64 n, const EDatabaseError* e) {
        DBExecuteComplete(c, s, n, e);
    };

    DBExcel = new TMorvaneDB(this, QStringLiteral("DBExcel"));
    DBExcel->ConnectionTimeout = 45;
    // DBExcel shares DBBeforeConnect, which configures DB rather than the connection that fired.
    DBExcel->BeforeConnect = [this](TMorvaneDB& c) { DBBeforeConnect(c); };
    DBExcel->WillExecute = [this](TMorvaneDB& c, const QString& s) { DBWillExecute(c, s); };

    DBSetup = new TMorvaneDB(this, QStringLiteral("DBSetup"));
    DBSetup->ConnectionTimeout = 45;
    DBSetup->BeforeConnect = [this](TMorvaneDB& c) { DBSetupBeforeConnect(c); };
    DBSetup->WillExecute = [this](TMorvaneDB& c, const QString& s) { DBWillExecute(c, s); };
    DBSetup->ExecuteComplete = [this](TMorvaneDB& c, const QString& s, qint64 n, const EDatabaseError* e) {
        DBExecuteComplete(c, s, n, e);
    };

    DBEnt = new TMorvaneDB(this, QStringLiteral("DBEnt"));
    DBEnt->BeforeConnect = [this](TMorvaneDB& c) { DBEntBeforeConnect(c); };
    DBEnt->WillExecute = [this](TMorvaneDB& c, const QString& s) { DBEntWillExecute(c, s); };
    DBEnt->AfterConnect = [this](TMorvaneDB& c) { DBEntAfterConnect(c); };

    // With bound set, the dataset is tied to DB. qL and qRaporTarih are created without a
    // connection.
    auto scratch = [this](const char* name, bool bound) {
        auto* d = new TDDSet(this);
        d->setObjectName(QString::fromLatin1(name));
        if (bound) d->setConnection(DB);
        return d;
    };
    q = scratch("q", true);
    qL = scratch("qL", false);
    q2 = scratch("q2", true);
    q3 = scratch("q3", true);
    qRapor = scratch("qRapor", true);
    qRapor2 = scratch("qRapor2", true);
    qRaporTarih = scratch("qRaporTarih", false);
    dsq = new TDataSource(this);
    dsq->setObjectName(QStringLiteral("dsq"));
    dsq->setDataSet(q);
    // The report query dialog's grid source and the chart's source (pointed at q or a summary).
    dsFSDMq = new TDataSource(this);
    dsFSDMq->setObjectName(QStringLiteral("dsFSDMq"));
    dsFSDMq->setDataSet(q);
    dsGrafik = new TDataSource(this);
    dsGrafik->setObjectName(QStringLiteral("dsGrafik"));

    // Every table component is a DB-bound dataset with its table name set.
    auto table = [&](const char* name, const char* tableName) {
        TDDSet* d = scratch(name, true);
        d->eTableName = QString::fromLatin1(tableName);
        return d;
    };
    tDoviz = table("tDoviz", "DOVIZ");
    tDoviz->AfterOpen = [](TDataSet* ds) { tDovizAfterOpen(*ds); };
    dsDoviz = new TDataSource(this);
    dsDoviz->setObjectName(QStringLiteral("dsDoviz"));
    dsDoviz->setDataSet(tDoviz);
    tDovizD = table("tDovizD", "DOVIZISL");
    // Together with the source at the next line, this gives a master-detail link: tDovizD shows
    // the DOVIZISL rows whose KODU matches tDoviz's current row.
    tDovizD->eFilter = QStringLiteral("KODU=:KODU");
    tDovizD->setDataSource(dsDoviz);
    tDovizD->OnNewRecord = [](TDataSet* ds) { tDovizDNewRecord(*ds); };
    tKurGir = table("tKurGir", "DOVIZISL");
    tKurGir->OnNewRecord = [](TDataSet* ds) { tKurGirNewRecord(*ds); };
    tMesaj = table("tMesaj", "MESAJ");
    tMesaj->OnNewRecord = [](TDataSet* ds) { tMesajNewRecord(*ds); };
    tUser = table("tUser", "USER");
    // USER is bracketed because it is a reserved word in SQL.
    tUser->setCommandText(QStringLiteral("SELECT  * FROM [USER]"));
    BindUserHandlers(*tUser);
    tUserD = table("tUserD", "USERD");
    tLog = table("tLog", "LOG");
    tLog->eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    tSube = table("tSube", "SUBELER");

    // FSDM is set only after every member exists, so code that reaches the module through it never
    // finds half-built members.
    FSDM = this;
    // Datasets without a connection of their own fall back to DB through this provider.
    TDataSet::SetDefaultConnectionProvider([this] { return DB; });
}

TFSDM::~TFSDM() {
    // The datasets go before the connection they are bound to.
    for (TDDSet* d : {tDovizD, tDoviz, tKurGir, tMesaj, tUser, tUserD, tLog, tSube})
        delete d;
    delete dsDoviz;
    delete dsGrafik;
    delete dsFSDMq;
    delete dsq;
    for (TDDSet* d : {q, qL, q2, q3, qRapor, qRapor2, qRaporTarih})
        delete d;
    DataModuleDestroy();
    // Another module may have replaced the globals since this one was created, so they are cleared
    // only when they are still this one's.
    if (FSDM == this) {
        FSDM = nullptr;
        TDataSet::SetDefaultConnectionProvider({});
    }
}

void TFSDM::DataModuleDestroy() {
    // DB is a guarded pointer and may already be null here.
    if (DB) DB->setConnected(false);
}

void TFSDM::DBBeforeConnect(TMorvaneDB&) {
    // Always configures DB, whichever connection fired.
    ResolveDbParameters();
    SetDbConnectionString(*DB);
    RefuseDeadDatabaseFile(*DB);
}

namespace {

// The statement echo for users of the highest levels.
void echoStatement(const QString& line, bool commentMarks) {
    QString now = Workstation().timeText(ClockNow().time());
    QWidget* main = MainForm();
    QPlainTextEdit* memo = nullptr;
    if (main)
        for (QPlainTextEdit* m : main->findChildren<QPlainTextEdit*>())
            if (m->objectName().compare(QLatin1String("mmoSQL"), Qt::CaseInsensitive) == 0) {
                memo = m;
                break;
            }
    if (memo) {
        // Lines as the memo counts them: the empty block after the last line break is none.
        const QTextDocument* doc = memo->document();
        // For example, the text "a\nb\n" has three blocks whose last one is empty, so the count is
        // 2.
        int lines = doc->blockCount() - (doc->lastBlock().text().isEmpty() ? 1 : 0);
        // Past 200 lines the memo is emptied, even while it is hidden.
        if (lines > 200) memo->clear();
        // New statements go on top, so the latest one shows first. A hidden memo receives nothing.
        if (memo->isVisible()) {
            QTextCursor c(memo->document());
            c.movePosition(QTextCursor::Start);
            c.insertText((commentMarks ? "/* " + now + " */ " : now + " : ") + line + u'\n');
        }
    } else {
        StatusText(now + " : " + line, 0);
    }
}

} // namespace

void TFSDM::DBWillExecute(TMorvaneDB&, const QString& sql) {
    // Statement text and start time are recorded only while slow-statement logging is on, because
    // DBExecuteComplete reads them only then.
    if (LongSqlLog) {
        LastSqlText = sql;
        LastSqlStart = ClockNow();
    }
    if (UserLevel > 5) echoStatement(sql, true);
}

void TFSDM::DBExecuteComplete(TMorvaneDB& connection, const QString& sql, qint64, const EDatabaseError*) {
    // Statements containing INSERT INTO LOG are skipped, so writing log rows is not itself timed
    // and logged.
    if (!LongSqlLog || sql.contains(QLatin1String("INSERT INTO LOG"))) return;
    QDateTime end = ClockNow();
    // Milliseconds are turned into seconds; for example, 4500 ms gives 4.5, which exceeds a limit
    // of 3 and is logged, while exactly 3.0 is not.
    double elapsed = double(LastSqlStart.msecsTo(end)) / 1000.0;
    // If another statement started in between, LastSqlText no longer matches and the timing
    // belongs to that statement, so nothing is logged.
    if (!(elapsed > LongSqlLimit) || sql != LastSqlText) return;
    QString text = sql;
    text.replace(u'\'', u'"');
    const LogRow row{connection.eUserCode.left(15),
                     QStringLiteral("SQLTEST"),
                     QStringLiteral("UZUNZAMAN"),
                     QStringLiteral("0"),
                     "Sure (sn): " + Workstation().floatText(elapsed),
                     text};
    const QString insert = LogRowSql(row, end, Dialect());
    // A failed log write is shown to the user together with the statement, instead of being passed
    // on to the caller.
    try {
        connection.Execute(insert);
    } catch (const std::exception& e) {
        Ui().showMessage(Translate(QStringLiteral("SQL Loga Kaydedilemedi")) + "; " + insert + "\r" +
                         ExceptionMessage(e));
    }
}

void TFSDM::DBSetupBeforeConnect(TMorvaneDB&) {
    // The setup database exists only on SQL Server.
    if (IsSqlServer) BuildConnectionString(*DBSetup, QStringLiteral("DEZIREDEVO"));
}

void TFSDM::DBEntBeforeConnect(TMorvaneDB& connection) {
    // An empty or non-numeric branch id (such as "12a") throws EUserError, so the Ent connection
    // is never opened without a branch.
    if (BranchId.isEmpty())
        throw EUserError(Translate(QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz.")));
    bool numeric = false;
    qlonglong id = BranchId.toLongLong(&numeric);
    if (!numeric)
        throw EUserError(Translate(QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz.")));
    QString column = QStringLiteral("HOTELCONNSTR");
    if (qApp && qApp->findChild<QObject*>(QStringLiteral("FPersonelEnt")))
        column = QStringLiteral("PERSONELCONNSTR");
    // This check comes last, so when both forms exist the QORCONNSTR column wins.
    if (qApp && qApp->findChild<QObject*>(QStringLiteral("FMuhFisAktarim")))
        column = QStringLiteral("QORCONNSTR");
    DbResult r = DB->Query("SELECT " + column + " FROM SUBELER WHERE SUBEID=?", {id});
    // With no matching branch row, the connection string becomes empty.
    connection.setConnectionString(r.rowCount() ? r.value(0, 0).toString() : QString());
}

void TFSDM::DBEntWillExecute(TMorvaneDB&, const QString& sql) {
    if (UserLevel > 5) echoStatement(sql, false);
}

void TFSDM::DBEntAfterConnect(TMorvaneDB& connection) {
    // Each column is added in its own try, so a missing table does not stop the remaining ones.
    for (const auto& [table, column] : {std::pair{"DEPGGMUH", "FHESAPID"}, std::pair{"FATISL", "MASMERID"},
                                        std::pair{"PANDEPTGG", "FHESAPID"}}) {
        try {
            AddColumnIfMissing(connection, QString::fromLatin1(table), QString::fromLatin1(column),
                               QStringLiteral("INT"));
        } catch (const std::exception&) {
            // The other program's database lacks the table.
        }
    }
}

QDate ParseDdMmYyyy(const QString& text) {
    auto digits = [&](int from, int len, bool& ok) {
        QString part = text.mid(from, len);
        // A short part fails here. A one-digit day, for example, shifts the later fields so that
        // they no longer line up with positions 3 and 6.
        ok = part.size() == len;
        for (QChar c : part)
            ok = ok && c.isDigit();
        return part.toInt();
    };
    bool a, b, c;
    // Only the first ten characters are read; anything after them is ignored.
    int d = digits(0, 2, a), m = digits(3, 2, b), y = digits(6, 4, c);
    QDate date(y, m, d);
    // The fields can all be digits and still fail: day 31 with month 04 gives an invalid QDate,
    // and the text is rejected.
    if (!a || !b || !c || !date.isValid())
        throw EUserError(QStringLiteral("'%1' geçerli bir tarih değil").arg(text));
    return date;
}
