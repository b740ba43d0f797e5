// The report query dialog's SQL as the user runs it, on the SQLite file and on a recording SQL
// Server: a sort typed into "Göre Sırala" starts no further statement, the report's SQL is
// read through the SQL piece reader (comments, an ORDER BY inside brackets), and a report
// statement that writes runs by one rule whether the dialog or the text-report engine runs it.
#include "RecordingBackend.h"
#include "ReportQueryFixture.h"
#include "SqlDialect.h"
#include "TFCikti.h"
#include "TypedSqlCheck.h"
#include "TypedSqlPayloads.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace reportquerytest;

namespace {

const QStringList kPlainLayout{"   Rezervasyon Listesi  ", "No   Oda  Ad", "{[KNO   ][ODANO][MADI1       ]}"};
const QString kServer =
    QStringLiteral("Provider=SQLOLEDB;Initial Catalog=OTEL;Data Source=127.0.0.1;Driver=FreeTDS");

// The report's names in the order the printout shows them.
QStringList namesIn(const QStringList& lines) {
    QStringList shown;
    for (const QString& line : lines)
        for (const char* name : {"Ali Veli", "O'Brien", "Can Demir"})
            if (line.contains(QLatin1String(name))) shown << QLatin1String(name);
    return shown;
}

// What the user sees after typing a condition row, an extra condition and a sort and pressing
// "Raporla" on a loaded dialog: the printout's lines (the viewer form) and the messages.
struct Run {
    QStringList printout;
    QStringList forms;
    QStringList texts;
};

Run runDialog(ReportQueryFixture& f, const QString& report, const QString& field, const QString& first,
              const QString& last, const QString& sort, const QString& extra = {}) {
    auto d = f.dialog(report);
    d->show();
    if (!QTest::qWaitForWindowExposed(d.get())) qWarning("dialog not exposed");
    Run run;
    f.ui.onForm = [&](QDialog* dialog) {
        if (auto* v = qobject_cast<TFCikti*>(dialog)) run.printout = v->Lines();
        return int(mrCancel);
    };
    if (!field.isEmpty()) {
        d->TableCB[0]->setCurrentIndex(d->TableCB[0]->findText(field));
        QTest::keyClicks(d->EDeger[0], first);
        QTest::keyClicks(d->EDegerS[0], last);
    }
    if (!extra.isEmpty()) QTest::keyClicks(d->EkWhere, extra);
    if (!sort.isEmpty()) QTest::keyClicks(d->OrderByEdit->lineEdit(), sort);
    QTest::mouseClick(d->Raporla, Qt::LeftButton);
    run.forms = f.ui.forms;
    run.texts = f.ui.texts();
    return run;
}

// The statements the recording server was sent, less the connection's name.
QStringList sent(const RecordingEngine& engine) {
    QStringList out;
    for (const QString& entry : engine.log)
        out << entry.mid(entry.indexOf(QLatin1String(": ")) + 2);
    return out;
}

} // namespace

class TestReportQuerySql : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { InstallRecordingEngine(nullptr); }

    // A sort that starts a further statement (T-SQL needs no ';') is no sort: refused before
    // anything runs, on either engine, and no text the server gets holds it.
    void sortStartsNoStatement_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("server");
        for (const auto& [name, text] : testsupport::SortStatementPayloads()) {
            QTest::addRow("file: %s", qPrintable(name)) << text << false;
            QTest::addRow("server: %s", qPrintable(name)) << text << true;
        }
    }
    void sortStartsNoStatement() {
        QFETCH(QString, sort);
        QFETCH(bool, server);
        ReportQueryFixture f;
        QVERIFY(f.ok());
        f.exec(testsupport::TypedSqlTargetSql());
        RecordingEngine engine;
        if (server) {
            InstallRecordingEngine(&engine);
            f.fsdm->DB->setConnectionString(kServer);
            IsSqlServer = true;
        }
        QVERIFY(f.writeReport("T.RPR", QStringList{"SELECT KNO, ODANO, MADI1 FROM RES WHERE 1=1", "0"} +
                                           kPlainLayout));
        const Run run = runDialog(f, "T.RPR", {}, {}, {}, sort);
        QCOMPARE(run.forms, QStringList{});
        QVERIFY2(!run.texts.isEmpty(), "a refusal is told");
        QVERIFY2(run.texts.join(u'|').contains(QString::fromUtf8("Göre Sırala bir sıralama olmalıdır")),
                 qPrintable(run.texts.join(u'|')));
        QCOMPARE(f.value(testsupport::TypedSqlTargetState()).toString(),
                 QString(testsupport::kTypedSqlTargetIntact));
        for (const QString& sql : sent(engine))
            QVERIFY2(!sql.contains(sort, Qt::CaseInsensitive), qPrintable(sql));
    }

    // WHERE, ORDER BY and the end of a condition are found outside quotes, brackets and
    // comments; the dialog's sort replaces the statement's own ORDER BY only. The SQL Server
    // text is one read statement with the row's condition spliced in.
    void reportSqlReadByThePieceReader_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("names");
        const QStringList two{"O'Brien", "Can Demir"};
        const QStringList twoDown{"Can Demir", "O'Brien"};
        QTest::newRow("an apostrophe in a block comment")
            << "SELECT KNO, ODANO, MADI1 FROM RES /* misafir'in listesi */ WHERE ODA>0 ORDER BY KNO"
            << QString() << two;
        QTest::newRow("a line comment after the WHERE")
            << "SELECT KNO, ODANO, MADI1 FROM RES WHERE ODA>0 -- misafir'in listesi" << QString() << two;
        QTest::newRow("a line comment at the end, sorted")
            << "SELECT KNO, ODANO, MADI1 FROM RES WHERE ODA>0 -- misafir'in listesi"
            << "KNO DESC" << twoDown;
        QTest::newRow("ORDER BY inside OVER, sorted") << "SELECT KNO, ODANO, MADI1, ROW_NUMBER() OVER (ORDER "
                                                         "BY KNO) AS SIRA FROM RES WHERE 1=1 ORDER BY KNO"
                                                      << "KNO DESC" << twoDown;
        QTest::newRow("a sub-select's own ORDER BY, sorted")
            << "SELECT KNO, ODANO, MADI1 FROM RES WHERE KNO IN (SELECT KNO FROM RES ORDER BY KNO LIMIT 9) "
               "ORDER BY KNO"
            << "KNO DESC" << twoDown;
        QTest::newRow("ORDER BY in a comment, sorted")
            << "SELECT KNO, ODANO, MADI1 FROM RES /* ORDER BY ODA */ WHERE 1=1"
            << "KNO DESC" << twoDown;
    }
    void reportSqlReadByThePieceReader() {
        QFETCH(QString, sql);
        QFETCH(QString, sort);
        QFETCH(QStringList, names);
        {
            ReportQueryFixture f;
            QVERIFY(f.ok());
            QVERIFY(f.writeReport("T.RPR", QStringList{sql, "0"} + kPlainLayout));
            const Run run = runDialog(f, "T.RPR", "KNO", "5002", "5003", sort);
            QVERIFY2(run.texts.isEmpty(), qPrintable(run.texts.join(" | ")));
            QCOMPARE(namesIn(run.printout), names);
        }
        ReportQueryFixture f;
        QVERIFY(f.ok());
        RecordingEngine engine;
        InstallRecordingEngine(&engine);
        f.fsdm->DB->setConnectionString(kServer);
        IsSqlServer = true;
        QVERIFY(f.writeReport("T.RPR", QStringList{sql, "0"} + kPlainLayout));
        runDialog(f, "T.RPR", "KNO", "5002", "5003", sort);
        QStringList reports;
        for (const QString& s : sent(engine))
            if (s.startsWith(QLatin1String("SELECT KNO, ODANO"))) reports << s;
        QCOMPARE(reports.size(), 1);
        const QString& report = reports.first();
        QVERIFY2(report.contains(QLatin1String("WHERE (KNO   BETWEEN N'5002' AND N'5003') AND (")),
                 qPrintable(report));
        QVERIFY2(TypedSqlCheck::ReadStatement(report, SqlServerDialect()).isEmpty(), qPrintable(report));
        if (!sort.isEmpty()) QVERIFY2(report.endsWith(" ORDER BY " + sort), qPrintable(report));
    }

    // The value keys look the next value up in the report's SQL less its own ORDER BY: one
    // inside OVER (...) stays.
    void lookupKeysKeepAnInnerOrderBy() {
        ReportQueryFixture f;
        QVERIFY(f.ok());
        QVERIFY(f.writeReport(
            "T.RPR",
            QStringList{
                "SELECT KNO, ODANO, MADI1, ROW_NUMBER() OVER (ORDER BY KNO) AS SIRA FROM RES WHERE 1=1 "
                "ORDER BY KNO",
                "0"} +
                kPlainLayout));
        auto d = f.dialog("T.RPR");
        d->show();
        d->TableCB[1]->setEditText("KNO");
        QLineEdit* edit = d->EDegerS[1];
        edit->setText("5001");
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QString("5002"));
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QString("5001"));
    }

    // A report statement that writes runs with the dialog's conditions in it, by the one rule
    // the dialog's line 0 and the engine's query lines share; a typed condition that would
    // start another statement is refused and nothing runs.
    void writingStatementRunsByOneRule_data() {
        QTest::addColumn<bool>("engine"); // the statement is a query line of the layout
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("oda"); // ODA of 5001..5003 afterwards
        QTest::newRow("line 0") << false << QString() << "1,9,3";
        QTest::newRow("the engine's query line") << true << QString() << "1,9,3";
        QTest::newRow("line 0, a typed condition") << false << "AND ODA<3"
                                                   << "1,9,3";
        QTest::newRow("the engine's query line, a typed condition") << true << "AND ODA<3"
                                                                    << "1,9,3";
        QTest::newRow("line 0, a typed SET") << false << "AND KNO>0 SET ROWCOUNT 1"
                                             << "1,2,3";
        QTest::newRow("the engine's query line, a typed SET") << true << "AND KNO>0 SET ROWCOUNT 1"
                                                              << "1,2,3";
    }
    void writingStatementRunsByOneRule() {
        QFETCH(bool, engine);
        QFETCH(QString, extra);
        QFETCH(QString, oda);
        ReportQueryFixture f;
        QVERIFY(f.ok());
        const QString update = QStringLiteral("UPDATE RES SET ODA=9 WHERE KNO>0");
        QStringList lines;
        if (engine)
            lines = QStringList{"SELECT KNO, ODANO, MADI1 FROM RES WHERE 1=1",
                                "0",
                                "   Rezervasyon Listesi  ",
                                ">>>>>>>>>>>>>>>",
                                update,
                                "{[KNO   ][ODANO][MADI1       ]}"};
        else
            lines = QStringList{update, "0"} + kPlainLayout;
        QVERIFY(f.writeReport("T.RPR", lines));
        const Run run = runDialog(f, "T.RPR", "KNO", "5002", "5002", {}, extra);
        QStringList got;
        for (const char* kno : {"5001", "5002", "5003"})
            got << f.value(QStringLiteral("SELECT ODA FROM RES WHERE KNO=") + QLatin1String(kno)).toString();
        QCOMPARE(got.join(u','), oda);
        if (extra.contains(QLatin1String("SET")))
            QVERIFY2(run.texts.join(u'|').contains(QString::fromUtf8("Ek koşullar tek bir koşul olmalıdır")),
                     qPrintable(run.texts.join(u'|')));
        else
            QVERIFY2(run.texts.isEmpty(), qPrintable(run.texts.join(" | ")));
    }
};

QTEST_MAIN(TestReportQuerySql)
#include "tst_reportquery_sql.moc"
