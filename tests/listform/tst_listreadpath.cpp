// Every statement a list form shows rows with opens through the read path, whatever text it
// was built from: the tab query and a designed list's table, filter, columns and order stored
// in FORMLAR. A text that would run a further statement is refused; the table a payload aims
// at keeps its rows, and on SQL Server no text holding the payload is sent.
#include "ListFormFixture.h"

#include "RecordingBackend.h"
#include "SqlDialect.h"
#include "TypedSqlCheck.h"
#include "TypedSqlPayloads.h"

#include <QScopeGuard>
#include <QTabBar>

using namespace listformtest;

class tst_ListReadPath : public QObject {
    Q_OBJECT

    static QString intact() { return QString(testsupport::kTypedSqlTargetIntact); }

private slots:
    void tabQueryReadsOnly_data() {
        QTest::addColumn<QString>("tabSql");
        QTest::addColumn<int>("tabs"); // the tabs shown, "&0 HEPSI" included; 0: none
        QTest::newRow("a batch") << "SELECT DISTINCT DURUM FROM RES; DELETE FROM HESAP" << 0;
        QTest::newRow("no ';': SET") << "SELECT DISTINCT DURUM FROM RES SET IMPLICIT_TRANSACTIONS ON" << 0;
        QTest::newRow("one SELECT") << "SELECT DISTINCT DURUM FROM RES WHERE DURUM IS NOT NULL ORDER BY DURUM"
                                    << 3;
    }
    void tabQueryReadsOnly() {
        QFETCH(QString, tabSql);
        QFETCH(int, tabs);
        ListFormFixture fx;
        fx.exec(testsupport::TypedSqlTargetSql());
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,TABALAN,TABSQL) VALUES ('FRes',1,'DURUM'," +
                QuoteSql(tabSql) + ")");
        auto f = fx.make();
        QCOMPARE(fx.scalar(testsupport::TypedSqlTargetState()), intact());
        QCOMPARE(f->TabG->isVisible() ? f->TabG->count() : 0, tabs);
        const QString warning = QString::fromUtf8("Tab SQL i tek bir SELECT olmalıdır : ") + tabSql;
        QCOMPARE(fx.ui.texts().contains(warning), tabs == 0);
    }

    // A designed list opened by name: its FORMLAR texts are the list's statement.
    void designedListReadsOnly_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows"); // -1: refused, no rows
        QTest::newRow("EORDER, a batch") << "EORDER"
                                         << "KNO; DELETE FROM HESAP; SELECT 1" << -1;
        QTest::newRow("EFILTER, a batch") << "EFILTER"
                                          << "1=1)) ; DELETE FROM HESAP; SELECT * FROM RES WHERE ((1=1" << -1;
        QTest::newRow("ECOLUMNS, a batch") << "ECOLUMNS"
                                           << "KNO FROM RES; DELETE FROM HESAP; SELECT *" << -1;
        QTest::newRow("ETABLENAME, a batch") << "ETABLENAME"
                                             << "RES WHERE 1=1; DELETE FROM HESAP; SELECT * FROM RES" << -1;
        for (const auto& [name, text] : testsupport::SortStatementPayloads())
            QTest::addRow("EORDER, no ';': %s", qPrintable(name)) << "EORDER" << text << -1;
        QTest::newRow("EORDER, a sort") << "EORDER"
                                        << "KNO DESC" << 4;
    }
    void designedListReadsOnly() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, rows);
        for (const bool server : {false, true}) {
            ListFormFixture fx;
            fx.exec(testsupport::TypedSqlTargetSql());
            QMap<QString, QString> values{
                {"ETABLENAME", "RES"}, {"EFILTER", ""}, {"ECOLUMNS", ""}, {"EORDER", ""}};
            values[column] = text;
            RecordingEngine engine;
            if (server) {
                // The server answers the form's row and the reservations; it records the rest.
                engine.responder = [&values](const QString&,
                                             const QString& sql) -> std::optional<RecordingEngine::Answer> {
                    RecordingEngine::Answer a;
                    if (sql.contains(QLatin1String("FROM FORMLAR WHERE FORMADI=")) &&
                        sql.contains(QLatin1String("'FLISTE'"))) {
                        a.result = RecordingEngine::rows(
                            {"FORMADI", "WSTATE", "ETABLENAME", "EFILTER", "ECOLUMNS", "EORDER"},
                            {{"FLISTE", 1, values["ETABLENAME"], values["EFILTER"], values["ECOLUMNS"],
                              values["EORDER"]}});
                        return a;
                    }
                    if (!sql.contains(QLatin1String("FROM [RES]"))) return std::nullopt;
                    a.result = RecordingEngine::rows({"KNO"}, {{5001}, {5002}, {5003}, {5009}});
                    return a;
                };
                InstallRecordingEngine(&engine);
                fx.fsdm->DB->setConnectionString(QStringLiteral(
                    "Provider=SQLOLEDB;Initial Catalog=GRAND;Data Source=127.0.0.1;Driver=FreeTDS"));
                IsSqlServer = true;
            } else {
                fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,ETABLENAME,EFILTER,ECOLUMNS,EORDER) VALUES "
                        "('FLISTE',1," +
                        QuoteSql(values["ETABLENAME"]) + "," + QuoteSql(values["EFILTER"]) + "," +
                        QuoteSql(values["ECOLUMNS"]) + "," + QuoteSql(values["EORDER"]) + ")");
            }
            auto uninstall = qScopeGuard([] { InstallRecordingEngine(nullptr); });
            // A refused list fails its open: the opener stops with the refusal.
            QString refusal;
            try {
                OpenFormByName(QStringLiteral("FLISTE"), 0, false);
            } catch (const std::exception& e) {
                refusal = QString::fromUtf8(e.what());
            }
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            if (rows < 0) QVERIFY2(!fx.ui.texts().isEmpty(), "a refusal is told");
            auto* f = qobject_cast<TFStdDev*>(FindOpenForm(QStringLiteral("FLISTE")));
            QCOMPARE(f && f->tDBG->Active() ? f->tDBG->RecordCount() : -1, rows);
            QCOMPARE(fx.scalar(testsupport::TypedSqlTargetState()), intact());
            // What the server was sent is one statement that only reads, and never the payload.
            for (const QString& entry : std::as_const(engine.log)) {
                const QString sql = entry.mid(entry.indexOf(QLatin1String(": ")) + 2);
                if (rows < 0) QVERIFY2(!sql.contains(text), qPrintable(sql));
                if (sql.contains(QLatin1String("[RES]")))
                    QVERIFY2(TypedSqlCheck::ReadStatement(sql, SqlServerDialect()).isEmpty(),
                             qPrintable(sql));
            }
            delete f;
        }
    }
};

QTEST_MAIN(tst_ListReadPath)
#include "tst_listreadpath.moc"
