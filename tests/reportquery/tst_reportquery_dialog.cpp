// The report query dialog as the user meets it: loading report files (output-kind lines, a
// one-line file, ".SBL" files, the branch row, the stock-count pre-fill), the runs and their
// outputs, the value keys, the menu file, the design page and the guarded designer.
#include "AppFolders.h"
#include "BandReportRuns.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportQueryFixture.h"
#include "ReportServices.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFCikti.h"
#include "TPanel.h"
#include "TypedSqlPayloads.h"
#include "XlsxReadBack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

using namespace reportquerytest;

namespace {

const QString kSql =
    QStringLiteral("SELECT KNO, ODANO, MADI1, MADI1 AS KNOADI, CITARIHI FROM RES WHERE 1=1 ORDER BY KNO");
const QStringList kLayout{"   Rezervasyon Listesi  ", "No   Oda  Ad",
                          "{[KNO:N ][ODANO][MADI1       ][CITARIHI:D]}"};
// A layout the engine renders as it is (no type marks).
const QStringList kPlainLayout{"   Rezervasyon Listesi  ", "No   Oda  Ad", "{[KNO   ][ODANO][MADI1       ]}"};

// The report services with a designer that records what it was asked to open.
class DesignerSpy : public ReportServices {
public:
    QStringList opened;
    bool runTextReport(const QString&, TDataSet*, TDataSet*, const QString&) override { return false; }
    bool createListTemplate(const QList<ListTemplateColumn>&, const QString&, const QString&, bool) override {
        return false;
    }
    int chooseOutputKind() override { return mrCancel; }
    void designReportFile(const QString& path) override { opened << path; }
};

QStringList viewerLines(QDialog* d) {
    auto* v = qobject_cast<TFCikti*>(d);
    return v ? v->Lines() : QStringList();
}

} // namespace

class TestReportQueryDialog : public QObject {
    Q_OBJECT
private slots:
    void outputKindLines_data();
    void outputKindLines();
    void brokenFilesStopTheLoad();
    void showRprReportRunsTheDialog();
    void groupMarkOnTheFieldsSlot_data();
    void groupMarkOnTheFieldsSlot();
    void conditionsReachTheQuery_data();
    void conditionsReachTheQuery();
    void statementOnLine0IsExecuted();
    void extraConditionIsOneCondition_data();
    void extraConditionIsOneCondition();
    void typedTextRunsNoSecondStatement_data();
    void typedTextRunsNoSecondStatement();
    void conditionsSelectWhatTheySay_data();
    void conditionsSelectWhatTheySay();
    void sblReportOncePerRecord();
    void directExcelFile();
    void chartKind();
    void bandReportKinds();
    void dateKeys();
    void lookupKeys();
    void branchRow();
    void stockCountPrefill();
    void menuFile();
    void designPageSavedAndReloaded();
    void designerBehindPassword();
    void bandDesignButton();
    void ftpAndRightsButtons();
};

void TestReportQueryDialog::outputKindLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fr3");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("kindLine");
    QTest::newRow("7 between blanks without a design") << " 7 " << false << 2 << true;
    QTest::newRow("7 with its design") << "7" << true << 7 << true;
    QTest::newRow("3") << " 3" << false << 3 << true;
    QTest::newRow("not a number stays a layout line") << "Liste 1" << false << 5 << false;
}

void TestReportQueryDialog::outputKindLines() {
    QFETCH(QString, line);
    QFETCH(bool, fr3);
    QFETCH(int, kind);
    QFETCH(bool, kindLine);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("K.RPR", QStringList{kSql, line} + kLayout));
    if (fr3) {
        QDir().mkpath(f.path("FR3"));
        QFile design(f.path("FR3/K.FR3"));
        QVERIFY(design.open(QIODevice::WriteOnly));
    }
    OutputType = 5;
    auto d = f.dialog("K.RPR");
    QCOMPARE(OutputType, kind);
    QCOMPARE(d->OutputKindIndex(), kind);
    QCOMPARE(d->BDizayn->isHidden(), kind != 7);
    const QStringList layout = kindLine ? kLayout : QStringList{line} + kLayout;
    QCOMPARE(ReportLayoutText, layout.join(u'\n'));
    // The engine's template: the file less line 0 and the output-kind line.
    QCOMPARE(f.readLines("Tsr/K.RPR"), layout);
    QCOMPARE(f.readLines("Rprs/K.RPR"), (QStringList{kSql, line} + kLayout));
    QCOMPARE(ReportBaseSql, kSql);
    QCOMPARE(d->TableCB[3]->count(), 4);
    QCOMPARE(d->GruplaE->itemText(3), QString("CITARIHI"));
    QCOMPARE(d->Panel1->Caption(), QString("Rezervasyon Listesi"));
}

void TestReportQueryDialog::brokenFilesStopTheLoad() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    const QString missing = f.path("RPR/YOK.RPR");
    QCOMPARE(errorOf([&] { f.dialog("YOK.RPR"); }), missing + " Rapor Dosyasi Bulunamadi");

    QVERIFY(f.writeReport("TEK.RPR", {"SELECT KNO FROM RES"}));
    const QString oneLine = f.path("RPR/TEK.RPR") +
                            QString::fromUtf8(" Rapor dosyası tek satır: SQL satırından sonra şablon yok");
    QCOMPARE(errorOf([&] { f.dialog("TEK.RPR"); }), oneLine);
    // Through the runner: the same message and no dialog.
    QCOMPARE(errorOf([] { ShowRprReport("TEK.RPR"); }), oneLine);
    QCOMPARE(f.ui.forms, QStringList{});
    QVERIFY(!SqlActionLog);
    QVERIFY(!FindOpenForm("FFilitre"));

    // A name with a folder part is read from there; "\" separates as "/" does.
    QDir().mkpath(f.path("ELSE"));
    QVERIFY(TextReportTemplate::WriteLines(f.path("ELSE/B.RPR"), QStringList{kSql} + kLayout));
    QString windows = f.path("ELSE/B.RPR");
    windows.replace(u'/', u'\\');
    auto d = f.dialog(windows);
    QCOMPARE(ReportFileName, QString("B.RPR"));
    QCOMPARE(ReportFilePath, f.path("ELSE/B.RPR"));
    QCOMPARE(f.readLines("Tsr/B.RPR"), kLayout);
}

void TestReportQueryDialog::showRprReportRunsTheDialog() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql, "0"} + kPlainLayout));
    QStringList lines;
    QString conditions;
    bool logging = false;
    f.ui.onForm = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<TFFilitre*>(d)) {
            logging = SqlActionLog;
            dialog->TableCB[0]->setEditText("KNO");
            dialog->EDeger[0]->setText("5002");
            dialog->Raporla->click();
            return int(mrCancel);
        }
        // The viewer: the engine reads the dialog's conditions while it is open.
        if (QWidget* open = FindOpenForm("FFilitre")) conditions = open->property("ConditionText").toString();
        lines = viewerLines(d);
        return int(mrCancel);
    };
    ShowRprReport("T.RPR");
    QCOMPARE(f.ui.forms, (QStringList{"FFilitre", "FCikti"}));
    QVERIFY(logging);
    QVERIFY(!SqlActionLog);
    // Without a type mark in the layout the field is text.
    QCOMPARE(conditions, QString("KNO   >= '5002'  "));
    QCOMPARE(ReportSql, QString(kSql).replace("WHERE 1=1", "WHERE (KNO   >= '5002') AND (1=1)"));
    QVERIFY(lines.join("\n").contains("O'Brien"));
    QVERIFY(lines.join("\n").contains("Can Demir"));
    QVERIFY(!lines.join("\n").contains("Ali Veli"));
    QVERIFY(!f.fsdm->q->Active());
}

// "Göre Grupla" marks the slot whose name is the field, never one whose name only starts or
// ends with it, and sorts by the field unless the sort already names it as a whole name.
void TestReportQueryDialog::groupMarkOnTheFieldsSlot_data() {
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("groups"); // as the printout heads them
    const QStringList byState{"I", "R"};
    QTest::newRow("a longer name before it") << "{[DURUMSIRA][DURUM ][KNO:N ]}"
                                             << ""
                                             << "{[DURUMSIRA][^DURUM ][KNO:N ]}"
                                             << "DURUM" << byState;
    QTest::newRow("a name ending with it before it") << "{[ODURUM][DURUM ][KNO:N ]}"
                                                     << ""
                                                     << "{[ODURUM][^DURUM ][KNO:N ]}"
                                                     << "DURUM" << byState;
    QTest::newRow("the mark moves") << "{[^KNO:N ][DURUMSIRA][DURUM ]}"
                                    << "KNO"
                                    << "{[KNO:N ][DURUMSIRA][^DURUM ]}"
                                    << "DURUM,KNO" << byState;
    QTest::newRow("a sort by the longer name") << "{[DURUMSIRA][DURUM ][KNO:N ]}"
                                               << "DURUMSIRA"
                                               << "{[DURUMSIRA][^DURUM ][KNO:N ]}"
                                               << "DURUM,DURUMSIRA" << byState;
    QTest::newRow("a sort that names it") << "{[DURUM ][KNO:N ]}"
                                          << "KNO, DURUM DESC"
                                          << "{[^DURUM ][KNO:N ]}"
                                          << "KNO, DURUM DESC" << QStringList{"R", "I", "R"};
}

void TestReportQueryDialog::groupMarkOnTheFieldsSlot() {
    QFETCH(QString, detail);
    QFETCH(QString, order);
    QFETCH(QString, grouped);
    QFETCH(QString, sort);
    QFETCH(QStringList, groups);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    const QString sql = QStringLiteral(
        "SELECT KNO, DURUM, ODA AS DURUMSIRA, ODANO AS ODURUM FROM RES WHERE 1=1 ORDER BY KNO");
    QVERIFY(f.writeReport("G.RPR", QStringList{sql, "0", "   Durumlar", "Durum No"} + QStringList{detail}));
    QStringList lines;
    f.ui.onForm = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<TFFilitre*>(d)) {
            dialog->GruplaE->setEditText("DURUM");
            dialog->OrderByEdit->setEditText(order);
            dialog->Raporla->click();
            return int(mrCancel);
        }
        lines = viewerLines(d);
        return int(mrCancel);
    };
    ShowRprReport("G.RPR");
    QCOMPARE(f.readLines("Tsr/G.RPR").value(2), grouped);
    QVERIFY2(ReportSql.endsWith(" ORDER BY " + sort), qPrintable(ReportSql));
    QStringList headed;
    for (const QString& line : lines)
        if (line.startsWith(" Grup : ")) headed << line.mid(8).trimmed();
    QCOMPARE(headed, groups);
}

// What the user picks and types in the dialog selects the rows the printout shows, whatever the
// case of the report's SQL, the slot codes of its layout, or how the extra condition starts.
void TestReportQueryDialog::conditionsReachTheQuery_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("names");
    const QString upper = QStringLiteral("SELECT KNO, ODANO, MADI1, ODA FROM RES WHERE 1=1 ORDER BY KNO");
    const QString plain = QStringLiteral("{[KNO   ][ODANO][MADI1       ]}");
    QTest::newRow("float slot of the designer: the field by its name")
        << upper << "{[KNO   ][ODANO][MADI1       ][$ODA:N ]}"
        << "ODA"
        << "2" << QString() << QStringList{"O'Brien", "Can Demir"};
    QTest::newRow("decimals slot") << upper << "{[KNO   ][ODANO][MADI1       ][|2ODA  ]}"
                                   << "ODA"
                                   << "3" << QString() << QStringList{"Can Demir"};
    QTest::newRow("lower-case where and order by")
        << "select KNO, ODANO, MADI1 from RES where 1=1 order by KNO DESC" << plain << "KNO"
        << "5002" << QString() << QStringList{"Can Demir", "O'Brien"};
    QTest::newRow("WHERE inside quotes is text")
        << "SELECT KNO, ODANO, MADI1 FROM RES WHERE MADI1 <> 'X WHERE Y' ORDER BY KNO" << plain << "KNO"
        << "5003" << QString() << QStringList{"Can Demir"};
    QTest::newRow("extra condition as the example shows it, no row")
        << upper << plain << QString() << QString() << "AND KNO>5002" << QStringList{"Can Demir"};
    QTest::newRow("extra condition with a row") << upper << plain << "KNO"
                                                << "5002"
                                                << "AND KNO<5003" << QStringList{"O'Brien"};
}

void TestReportQueryDialog::conditionsReachTheQuery() {
    QFETCH(QString, sql);
    QFETCH(QString, detail);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, extra);
    QFETCH(QStringList, names);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(
        f.writeReport("C.RPR", QStringList{sql, "0", "   Rezervasyon Listesi  ", "No   Oda  Ad", detail}));
    QStringList lines, offered;
    f.ui.onForm = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<TFFilitre*>(d)) {
            for (int i = 0; i < dialog->TableCB[0]->count(); ++i)
                offered << dialog->TableCB[0]->itemText(i);
            if (!field.isEmpty()) {
                dialog->TableCB[0]->setCurrentIndex(dialog->TableCB[0]->findText(field));
                QTest::keyClicks(dialog->EDeger[0], first);
            }
            QTest::keyClicks(dialog->EkWhere, extra);
            dialog->Raporla->click();
            return int(mrCancel);
        }
        lines = viewerLines(d);
        return int(mrCancel);
    };
    ShowRprReport("C.RPR");
    QVERIFY2(f.ui.infos.isEmpty(), qPrintable(f.ui.infos.join(" | ")));
    if (!field.isEmpty()) QVERIFY2(offered.contains(field), qPrintable(offered.join(", ")));
    QStringList shown;
    for (const QString& name :
         {QStringLiteral("Ali Veli"), QStringLiteral("O'Brien"), QStringLiteral("Can Demir")})
        if (lines.join(u'\n').contains(name)) shown << name;
    std::sort(shown.begin(), shown.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(shown, names);
}

void TestReportQueryDialog::statementOnLine0IsExecuted() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("U.RPR", QStringList{"UPDATE RES SET ODA=9 WHERE KNO=5001"} + kLayout));
    auto d = f.dialog("U.RPR");
    d->RaporlaClick();
    QCOMPARE(f.value("SELECT ODA FROM RES WHERE KNO=5001").toString(), QString("9"));
    QCOMPARE(f.ui.forms, QStringList{});
    QCOMPARE(f.ui.infos, QStringList{});
}

void TestReportQueryDialog::extraConditionIsOneCondition_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("runs");
    QTest::newRow("a second statement") << "1=1; DELETE FROM RES; --" << false;
    QTest::newRow("a line comment") << "AND KNO=5001 -- AND DURUM='R'" << false;
    QTest::newRow("a block comment") << "AND KNO=5001 /* x */" << false;
    QTest::newRow("a stray closing parenthesis") << "AND (KNO=5001)) OR ((1=1" << false;
    QTest::newRow("an unclosed parenthesis") << "AND (KNO=5001" << false;
    QTest::newRow("all of it inside quotes") << "MADI1 <> ';-- DELETE FROM RES (' AND (KNO>0)" << true;
}

// The condition typed under "Ek Koşullar" goes into the report's WHERE as the user wrote it;
// one that could end the statement or leave its parentheses is refused with a message.
void TestReportQueryDialog::extraConditionIsOneCondition() {
    QFETCH(QString, typed);
    QFETCH(bool, runs);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql, "0"} + kPlainLayout));
    auto d = f.dialog("T.RPR");
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QStringList viewer;
    f.ui.onForm = [&](QDialog* dialog) {
        viewer = viewerLines(dialog);
        return int(mrCancel);
    };
    d->EkWhere->setFocus();
    QTest::keyClicks(d->EkWhere, typed);
    QTest::mouseClick(d->Raporla, Qt::LeftButton);

    QCOMPARE(f.value("SELECT COUNT(*) FROM RES").toInt(), 3);
    const QString refused =
        QString::fromUtf8("Ek koşullar tek bir koşul olmalıdır; rapor alınmadı : ") + typed + u'\r';
    QCOMPARE(f.ui.texts().join(u'|').contains(refused), !runs);
    QCOMPARE(f.ui.forms, runs ? QStringList{"FCikti"} : QStringList{});
    if (runs) QVERIFY(viewer.join("\n").contains("Can Demir"));
}

void TestReportQueryDialog::typedTextRunsNoSecondStatement_data() {
    QTest::addColumn<QString>("box"); // "where" or "sort"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names"); // the names the printout shows, in order; empty: no report
    for (const auto& [name, text] : testsupport::TypedSqlPayloads()) {
        QTest::addRow("Ek Koşullar: %s", qPrintable(name)) << "where" << text << QStringList{};
        QTest::addRow("Göre Sırala: %s", qPrintable(name)) << "sort" << text << QStringList{};
    }
    QTest::newRow("Ek Koşullar: ';' inside a string literal") << "where"
                                                              << "MADI1='a;b'" << QStringList{"a;b"};
    QTest::newRow("Ek Koşullar: ';' inside a double-quoted literal")
        << "where"
        << "AND MADI1=\"a;b\"" << QStringList{"a;b"};
    QTest::newRow("Göre Sırala: ';' inside a string literal, two keys")
        << "sort"
        << "CASE WHEN MADI1='a;b' THEN 0 ELSE 1 END, KNO DESC"
        << QStringList{"a;b", "Can Demir", "O'Brien", "Ali Veli"};
    QTest::newRow("Göre Sırala: a field and DESC")
        << "sort"
        << "KNO DESC" << QStringList{"a;b", "Can Demir", "O'Brien", "Ali Veli"};
}

// Whatever the user types into "Ek Koşullar" or "Göre Sırala", the report reads: nothing else
// runs, the table a second statement aims at keeps its rows, and a refusal makes no report.
void TestReportQueryDialog::typedTextRunsNoSecondStatement() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    f.exec(testsupport::TypedSqlTargetSql());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql, "0"} + kPlainLayout));
    auto d = f.dialog("T.RPR");
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QStringList viewer;
    f.ui.onForm = [&](QDialog* dialog) {
        viewer = viewerLines(dialog);
        return int(mrCancel);
    };
    QWidget* edit =
        box == QLatin1String("where") ? static_cast<QWidget*>(d->EkWhere) : d->OrderByEdit->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(d->Raporla, Qt::LeftButton);

    QCOMPARE(f.value(testsupport::TypedSqlTargetState()).toString(),
             QString(testsupport::kTypedSqlTargetIntact));
    QCOMPARE(f.value("SELECT COUNT(*) FROM RES").toInt(), 4);
    QCOMPARE(f.ui.forms, names.isEmpty() ? QStringList{} : QStringList{"FCikti"});
    if (names.isEmpty()) {
        QVERIFY2(!f.ui.texts().isEmpty(), "a refusal is told");
        return;
    }
    QVERIFY2(f.ui.texts().isEmpty(), qPrintable(f.ui.texts().join(" | ")));
    QStringList shown;
    for (const QString& line : std::as_const(viewer))
        for (const char* name : {"Ali Veli", "O'Brien", "Can Demir", "a;b"})
            if (line.contains(name)) shown << name;
    QCOMPARE(shown, names);
}

void TestReportQueryDialog::conditionsSelectWhatTheySay_data() {
    QTest::addColumn<QString>("where"); // the report's own WHERE condition
    QTest::addColumn<QString>("field"); // the row's field
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("extra"); // "Ek Koşullar"
    QTest::addColumn<QStringList>("knos");
    const QStringList none;
    QTest::newRow("the report's own OR stays inside its condition") << "DURUM='I' OR DURUM='X'"
                                                                    << "KNO"
                                                                    << "5100"
                                                                    << ""
                                                                    << "" << QStringList{"5100", "5101"};
    QTest::newRow("an OR typed in Ek Koşullar stays inside it")
        << "1=1"
        << "KNO"
        << "5100"
        << ""
        << "AND DURUM='I' OR DURUM='X'" << QStringList{"5100", "5101"};
    QTest::newRow("a grouped thousand") << "1=1"
                                        << "TUTAR"
                                        << "1.000"
                                        << ""
                                        << "" << QStringList{"5100", "5101"};
    QTest::newRow("a grouped thousand with decimals") << "1=1"
                                                      << "TUTAR"
                                                      << "1.000,50"
                                                      << ""
                                                      << "" << QStringList{"5101"};
    QTest::newRow("a number of five digits grouped") << "1=1"
                                                     << "KNO"
                                                     << "5.100"
                                                     << ""
                                                     << "" << QStringList{"5100", "5101"};
    QTest::newRow("eight digits grouped") << "1=1"
                                          << "TUTAR"
                                          << ""
                                          << "12.345.678"
                                          << "" << QStringList{"5001", "5002", "5003", "5100", "5101"};
    QTest::newRow("a misplaced group is no number") << "1=1"
                                                    << "TUTAR"
                                                    << "1.00"
                                                    << ""
                                                    << "" << none;
    QTest::newRow("a dot after the decimal comma is no number") << "1=1"
                                                                << "TUTAR"
                                                                << "1,000.5"
                                                                << ""
                                                                << "" << none;
    QTest::newRow("the last day's rows with a time") << "1=1"
                                                     << "CITARIHI"
                                                     << "05.03.2026"
                                                     << "11.03.2026"
                                                     << "" << QStringList{"5100", "5101"};
    QTest::newRow("the first day from its start") << "1=1"
                                                  << "CITARIHI"
                                                  << "11.03.2026"
                                                  << ""
                                                  << "" << QStringList{"5101"};
    QTest::newRow("up to a day: the whole day") << "1=1"
                                                << "CITARIHI"
                                                << ""
                                                << "05.03.2026"
                                                << "" << QStringList{"5001", "5002", "5003", "5100"};
}

// What the rows and the extra condition say is what the printout holds: the report's own
// condition keeps its meaning, numbers read as the workstation writes them, a date is a day.
void TestReportQueryDialog::conditionsSelectWhatTheySay() {
    QFETCH(QString, where);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, extra);
    QFETCH(QStringList, knos);
    ReportQueryFixture f;
    QVERIFY(f.ok());
    f.exec("ALTER TABLE RES ADD COLUMN TUTAR FLOAT;"
           "UPDATE RES SET TUTAR=KNO-5000, DURUM=CASE KNO WHEN 5001 THEN 'X' ELSE 'I' END;"
           "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,TUTAR) VALUES"
           " (5100,'110','Ece Kaya','X',10,'2026-03-05',1000),"
           " (5101,'111','Efe Kaya','X',11,'2026-03-11 14:30:00',1000.5);");
    const QString sql = "SELECT KNO, MADI1, CITARIHI, TUTAR FROM RES WHERE " + where + " ORDER BY KNO";
    QVERIFY(f.writeReport("W.RPR", {sql, "0", "   Liste", "{[KNO:N ][MADI1     ][CITARIHI:D][TUTAR:N ]}"}));
    auto d = f.dialog("W.RPR");
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QStringList viewer;
    f.ui.onForm = [&](QDialog* dialog) {
        viewer = viewerLines(dialog);
        return int(mrCancel);
    };
    d->TableCB[0]->setCurrentIndex(d->TableCB[0]->findText(field));
    // A date edit fills in today at the first key: the user selects it and types over it.
    auto type = [](QLineEdit* edit, const QString& text) {
        if (text.isEmpty()) return;
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    };
    type(d->EDeger[0], first);
    type(d->EDegerS[0], last);
    QTest::keyClicks(d->EkWhere, extra);
    QTest::mouseClick(d->Raporla, Qt::LeftButton);
    if (knos.isEmpty()) {
        QCOMPARE(f.ui.forms, QStringList{});
        QVERIFY2(f.ui.texts().join(u'|').contains(QString::fromUtf8("Sayısal değer bekleniyor: TUTAR")),
                 qPrintable(f.ui.texts().join(u'|')));
        return;
    }
    QVERIFY2(f.ui.texts().isEmpty(), qPrintable(f.ui.texts().join(" | ")));
    const QMap<QString, QString> names{{"Ali Veli", "5001"},
                                       {"O'Brien", "5002"},
                                       {"Can Demir", "5003"},
                                       {"Ece Kaya", "5100"},
                                       {"Efe Kaya", "5101"}};
    QStringList shown;
    for (const QString& line : std::as_const(viewer))
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            if (line.contains(it.key())) shown << it.value();
    QCOMPARE(shown, knos);
}

void TestReportQueryDialog::sblReportOncePerRecord() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    // Every line of a ".SBL" file names fields, not only a detail line.
    QVERIFY(f.writeReport("FIS.SBL", {"SELECT KNO, MADI1 FROM RES WHERE 1=1 ORDER BY KNO", "0",
                                      "Fis No : [KNO   ]", "Ad     : [MADI1        ]"}));
    auto d = f.dialog("FIS.SBL");
    QCOMPARE(d->TableCB[0]->count(), 2);
    QCOMPARE(d->TableCB[0]->itemText(1), QString("MADI1"));
    QStringList shown;
    f.ui.onForm = [&](QDialog* dialog) {
        shown << viewerLines(dialog).join(u'|');
        return int(mrCancel);
    };
    d->TableCB[0]->setEditText("KNO");
    d->EDeger[0]->setText("5002");
    d->RaporlaClick();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].contains("5002") && shown[0].contains("O'Brien"));
    QVERIFY(shown[1].contains("5003") && shown[1].contains("Can Demir"));
}

void TestReportQueryDialog::directExcelFile() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    // No desktop opener: the file is announced instead.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", f.path("nobin").toLocal8Bit());
    struct Restore {
        QByteArray p;
        ~Restore() { qputenv("PATH", p); }
    } restore{savedPath};
    WritePCConfig("Excel", "Excel Ciktisini Once Kaydedip Sonra Goster", "1");
    QVERIFY(f.writeReport("LISTE.RPR",
                          QStringList{"SELECT KNO, MADI1 FROM RES WHERE 1=1 ORDER BY KNO", "2"} + kLayout));
    auto d = f.dialog("LISTE.RPR");
    d->TableCB[0]->setEditText("KNO");
    d->EDeger[0]->setText("5002");
    d->RaporlaClick();
    const QString file = UserFolder + "LISTE.xlsx";
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(UserFolder + "LISTE.xls"));
    QCOMPARE(f.ui.infos, QStringList{"Dosya kaydedildi: " + file});
    const XlsxReadBack book = XlsxReadBack::read(file);
    QVERIFY(book.ok());
    QCOMPARE(book.value("A1").toString(), QString("KNO"));
    QCOMPARE(book.value("B2").toString(), QString("O'Brien"));
    QCOMPARE(book.value("B3").toString(), QString("Can Demir"));
    QVERIFY(book.value("A4").isUndefined() || book.value("A4").isNull());
    QCOMPARE(ReportTitle, QString("Rezervasyon Listesi"));
    QCOMPARE(d->DBG->DataSource(), nullptr);
}

void TestReportQueryDialog::chartKind() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("G.RPR", QStringList{kSql, "4"} + kLayout));
    auto d = f.dialog("G.RPR");
    UnregisterFormClass("TFGrafik");
    d->RaporlaClick();
    QCOMPARE(f.ui.infos, QStringList{QString::fromUtf8("Grafik penceresi bu programda henüz yok.")});

    int rows = -1;
    RegisterFormClass(TFormClass{"TFGrafik", [] {
                                     auto* w = new QDialog();
                                     w->setObjectName("FGrafik");
                                     return static_cast<QWidget*>(w);
                                 }});
    f.ui.onForm = [&](QDialog*) {
        TDataSet* ds = f.fsdm->dsGrafik->DataSet();
        rows = ds == f.fsdm->q && ds->Active() ? ds->RecordCount() : -1;
        return int(mrCancel);
    };
    d->RaporlaClick();
    UnregisterFormClass("TFGrafik");
    QCOMPARE(f.ui.forms, QStringList{"FGrafik"});
    QCOMPARE(rows, 3);
    QCOMPARE(OutputType, 4);
}

void TestReportQueryDialog::bandReportKinds() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("B.RPR", QStringList{kSql, "6"} + kLayout));
    auto d = f.dialog("B.RPR");
    f.ui.yesNo << false;
    d->RaporlaClick();
    // The band-report runner was reached with the companion's name; it offers to make it.
    QVERIFY(f.ui.infos.join("\n").contains(QString::fromUtf8("FR3 dizaynı bulunmadı")));
    QVERIFY(!QFile::exists(f.path("FR3/B.FR3")));
    QCOMPARE(OutputType, 6);
}

void TestReportQueryDialog::dateKeys() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql} + kLayout));
    auto d = f.dialog("T.RPR");
    d->show();
    d->TableCB[2]->setEditText("CITARIHI");
    QLineEdit* first = d->EDeger[2];
    QLabel* label = d->findChild<QLabel*>("EDeger2adi");
    QVERIFY(label);
    // An empty edit starts from today, 14.05.2009.
    QTest::keyClick(first, Qt::Key_Up);
    QCOMPARE(first->text(), QString("13.05.2009"));
    QCOMPARE(label->text(), QString::fromUtf8("13.05.2009 Çarşamba"));
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(first->text(), QString("16.05.2009"));
    QCOMPARE(label->text(), QString("16.05.2009 Cumartesi"));
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(label->text(), QString("17.05.2009 Pazar"));
    QTest::keyClick(first, Qt::Key_Left);
    QCOMPARE(label->text(), QString("17.05.2009 Pazar"));
    QTest::keyClick(first, Qt::Key_End);
    QCOMPARE(label->text(), QString());

    QLineEdit* last = d->EDegerS[2];
    QLabel* lastLabel = d->findChild<QLabel*>("Edeger2sadi");
    QVERIFY(lastLabel);
    last->setText("01.03.2009");
    QTest::keyClick(last, Qt::Key_Up);
    QCOMPARE(last->text(), QString("28.02.2009"));
    QCOMPARE(lastLabel->text(), QString("28.02.2009 Cumartesi"));

    // ">" copies the first value of its row.
    d->BtnCopy[2]->click();
    QCOMPARE(last->text(), QString("17.05.2009"));
}

void TestReportQueryDialog::lookupKeys() {
    {
        ReportQueryFixture f;
        QVERIFY(f.ok());
        QVERIFY(f.writeReport("T.RPR", QStringList{kSql} + kLayout));
        auto d = f.dialog("T.RPR");
        d->show();
        d->TableCB[1]->setEditText("KNO");
        QLineEdit* edit = d->EDegerS[1];
        QLabel* label = d->findChild<QLabel*>("Edeger1sadi");
        QVERIFY(label);
        edit->setText("5001");
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QString("5002"));
        // The name comes from the row's <field>ADI column.
        QCOMPARE(label->text(), QString("O'Brien"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QString("5003"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QString("5003"));
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QString("5001"));
        QCOMPARE(label->text(), QString("Ali Veli"));
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(label->text(), QString());

        // A text value with a quote is a literal of the lookup, and a field that is not the
        // report's never reaches the SQL.
        d->TableCB[0]->setEditText("MADI1");
        d->EDeger[0]->setText("Ali Veli' OR '1'='1");
        QTest::keyClick(d->EDeger[0], Qt::Key_Down);
        QCOMPARE(d->EDeger[0]->text(), QString("Can Demir"));
        d->TableCB[3]->setEditText("KNO FROM RES --");
        d->EDeger[3]->setText("1");
        QTest::keyClick(d->EDeger[3], Qt::Key_Down);
        QCOMPARE(d->EDeger[3]->text(), QString("1"));
    }
}

void TestReportQueryDialog::branchRow() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    IsSqlServer = true;
    f.fsdm->DB->eSUBEID = "3";
    QVERIFY(f.writeReport("S.RPR", QStringList{"SELECT KNO FROM FATURA WHERE SUBEID>0"} + kLayout));
    auto d = f.dialog("S.RPR");
    QCOMPARE(d->TableCB[0]->currentText(), QString("SUBEID"));
    QCOMPARE(d->EDeger[0]->text(), QString("3"));
    QCOMPARE(d->EDegerS[0]->text(), QString("3"));
    QVERIFY(!d->TableCB[0]->isEnabled() && !d->EDeger[0]->isEnabled() && !d->EDegerS[0]->isEnabled());
    d->TableCB[1]->setEditText("KNO");
    d->EDeger[1]->setText("7");
    d->BuildReportWhere();
    QCOMPARE(ReportSql,
             QString("SELECT KNO FROM FATURA WHERE (SUBEID   BETWEEN '3' AND '3'    AND  KNO   >= 7) AND "
                     "(SUBEID>0)"));
    // Loading again keeps the one branch row.
    d->ParseRprFile();
    QCOMPARE(d->TableCB[1]->currentText(), QString("KNO"));
    for (int i = 1; i < TFFilitre::RowCount; ++i)
        QVERIFY(d->TableCB[i]->isEnabled());
    // Without the case-sensitive SUBEID there is no branch row.
    QVERIFY(f.writeReport("S2.RPR", QStringList{"SELECT KNO FROM RES WHERE subeid>0"} + kLayout));
    auto plain = f.dialog("S2.RPR");
    QVERIFY(plain->TableCB[0]->isEnabled());
    QCOMPARE(plain->TableCB[0]->currentText(), QString());
}

void TestReportQueryDialog::stockCountPrefill() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    f.exec("CREATE TABLE SAYIM2 (SAYIMID INTEGER PRIMARY KEY, SUBEID INTEGER, TARIH DATETIME);"
           "INSERT INTO SAYIM2 (SUBEID,TARIH) VALUES (1,'2009-05-08');"
           "INSERT INTO SAYIM2 (SUBEID,TARIH) VALUES (1,'2009-05-10');"
           "INSERT INTO SAYIM2 (SUBEID,TARIH) VALUES (2,'2009-05-20');");
    QVERIFY(f.writeReport("SAY.RPR", {"SELECT STOKKODU, TARIH FROM QQOR_SAYIM2 WHERE 1=1", "Sayim Listesi",
                                      "{[STOKKODU   ][TARIH:D   ]}"}));
    const QStringList branches{"1", "1 OR 1=1"};
    const QStringList expected{"10.05.2009", ""};
    for (int i = 0; i < branches.size(); ++i) {
        BranchId = branches[i];
        auto d = f.dialog("SAY.RPR");
        QCOMPARE(d->TableCB[1]->currentText(), QString("TARIH"));
        // The branch is a value of the query, never part of its text.
        QCOMPARE(d->EDeger[1]->text(), expected[i]);
        QCOMPARE(d->EDegerS[1]->text(), expected[i]);
    }
}

void TestReportQueryDialog::menuFile() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    ReportMenuFile = f.path("MNU/PC1.MNU");
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql} + kLayout));
    auto d = f.dialog("T.RPR");
    f.ui.yesNo << false;
    d->BitBtn1Click();
    QVERIFY(!QFile::exists(ReportMenuFile));
    d->BitBtn1Click();
    QCOMPARE(ReadTextLines(ReportMenuFile), QStringList{"Rezervasyon Listesi=T.RPR"});
    QCOMPARE(f.ui.infos.last(), QString::fromUtf8("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
    // Without a title line the file name stands for it.
    QVERIFY(f.writeReport("N.RPR", {kSql, "{[KNO ]}"}));
    auto plain = f.dialog("N.RPR");
    plain->BitBtn1Click();
    QCOMPARE(ReadTextLines(ReportMenuFile), (QStringList{"Rezervasyon Listesi=T.RPR", "N.RPR=N.RPR"}));
}

void TestReportQueryDialog::designPageSavedAndReloaded() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql, "1"} + kLayout));
    auto d = f.dialog("T.RPR");
    QCOMPARE(d->MMTasarim->toPlainText(), (QStringList{kSql, "1"} + kLayout).join(u'\n'));
    QCOMPARE(d->NRaporAdi->text(), f.path("RPR/T.RPR"));
    d->PC->setCurrentIndex(1);
    QCOMPARE(d->Raporla->text(), QString("Kayde&t"));
    QCOMPARE(d->windowTitle(), QString("T.RPR"));
    QVERIFY(!d->cb1->isHidden());
    d->cb1->click();
    QCOMPARE(d->MMTasarim->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    const QStringList edited{"SELECT KNO, MADI1 FROM RES WHERE KNO>5001", "0", "Yeni Rapor",
                             "{[KNO:N ][MADI1   ]}"};
    d->MMTasarim->setPlainText(edited.join(u'\n'));
    f.ui.yesNo << false;
    d->RaporlaClick();
    QCOMPARE(f.readLines("RPR/T.RPR"), (QStringList{kSql, "1"} + kLayout));

    d->RaporlaClick();
    QCOMPARE(f.readLines("RPR/T.RPR"), edited);
    QCOMPARE(f.ui.infos.last(), QString::fromUtf8("Yaptığınız Değişiklikler Kaydedildi."));
    // Loaded again: back on page 0 with the new SQL, kind and fields.
    QCOMPARE(d->PC->currentIndex(), 0);
    QCOMPARE(d->Raporla->text(), QString("&Raporla"));
    QVERIFY(d->cb1->isHidden());
    QVERIFY(!d->cb1->isChecked());
    QCOMPARE(d->MMTasarim->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(ReportBaseSql, edited[0]);
    QCOMPARE(OutputType, 0);
    QCOMPARE(d->TableCB[0]->count(), 2);
    QCOMPARE(f.readLines("Tsr/T.RPR"), edited.mid(2));
}

void TestReportQueryDialog::designerBehindPassword() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql} + kLayout));
    auto d = f.dialog("T.RPR");
    d->show();
    // The library's designer opens on the report's file.
    QString designed;
    f.ui.onForm = [&](QDialog* dlg) {
        if (auto* m = dlg->findChild<QPlainTextEdit*>("MM")) designed = m->toPlainText();
        return 0;
    };
    d->GroupBox7Click();
    QCOMPARE(f.ui.forms, QStringList{"FRaporTas"});
    QVERIFY2(designed.startsWith(kSql), qPrintable(designed));
    f.ui.forms.clear();
    f.ui.onForm = {};

    DesignerSpy spy;
    ReportServices* saved = CurrentReportServices();
    SetReportServices(&spy);
    struct Restore {
        ReportServices* s;
        ~Restore() { SetReportServices(s); }
    } restore{saved};
    WriteConfig(QStringLiteral("Sistem"), QString::fromUtf8("Rapor Tasarıma Giriş Şifresi"), "k1");
    // The password dialog is cancelled: no designer.
    QTest::mouseClick(d->GroupBox7, Qt::LeftButton);
    QCOMPARE(f.ui.forms, QStringList{"FSifreGir"});
    QCOMPARE(spy.opened, QStringList{});
    WriteConfig(QStringLiteral("Sistem"), QString::fromUtf8("Rapor Tasarıma Giriş Şifresi"), "");
    d->GroupBox7Click();
    QCOMPARE(spy.opened, QStringList{f.path("RPR/T.RPR")});
}

void TestReportQueryDialog::bandDesignButton() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql, "7"} + kLayout));
    auto d = f.dialog("T.RPR");
    // No companion design: kind 7 becomes 2 and the design button stays hidden, but a
    // privileged user gets it with item 7.
    QVERIFY(d->BDizayn->isHidden());
    UserLevel = 6;
    d->setOutputKindIndex(7);
    d->RGCiktiTuruClick();
    QVERIFY(!d->BDizayn->isHidden());
    d->setOutputKindIndex(2);
    d->RGCiktiTuruClick();
    QVERIFY(d->BDizayn->isHidden());

    ReportConditions = "x";
    // The designer comes up with the query's fields listed.
    QStringList fields;
    QString handedOver;
    bool openForTheDesigner = false;
    f.ui.onForm = [&](QDialog* dialog) {
        handedOver = f.fsdm->q->CommandText();
        openForTheDesigner = f.fsdm->q->Active();
        if (auto* tree = dialog->findChild<QTreeWidget*>("tvFields"))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                    fields << tree->topLevelItem(i)->child(k)->text(0);
        return int(mrCancel);
    };
    d->BDizaynClick();
    QVERIFY2(fields.contains("KNO") && fields.contains("MADI1"), qPrintable(fields.join(", ")));
    QVERIFY(QFile::exists(f.path("FR3/T.FR3")));
    QVERIFY(f.ui.infos.contains(
        QString::fromUtf8("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")));
    QCOMPARE(handedOver, kSql);
    QVERIFY(openForTheDesigner);
    QVERIFY(!f.fsdm->q->Active()); // closed again once the designer is done
    QCOMPARE(ReportConditions, QString());

    // With the list rights on, the design needs its right.
    WriteConfig("Raporlar", "Menudeki Raporlar Liste Yetkisi Ile Sinirli", "1");
    QCOMPARE(errorOf([&] { d->BDizaynClick(); }), QString("T.FR3 raporunu almaya yetkili degilsiniz."));
}

void TestReportQueryDialog::ftpAndRightsButtons() {
    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{kSql} + kLayout));
    auto d = f.dialog("T.RPR");
    // Without an upload code nothing goes out.
    d->btnUploadClick();
    QCOMPARE(f.ui.infos, QStringList{QString::fromUtf8(
                             "Rapor yükleme kodu bu kurulumda tanımlanmamış; yükleme yapılamaz.")});
    // The refresh asks first; No leaves everything as it was.
    f.ui.infos.clear();
    f.ui.yesNo << false;
    d->MMTasarim->setPlainText("changed");
    d->btnDownloadClick();
    QCOMPARE(f.ui.infos.size(), 1);
    QCOMPARE(d->MMTasarim->toPlainText(), QString("changed"));
    // The rights need the system password first.
    RightsFormCaption = "before";
    d->SpeedButton1Click();
    QCOMPARE(f.ui.forms, QStringList{"FSifreGir"});
    QCOMPARE(RightsFormCaption, QString("before"));
}

QTEST_MAIN(TestReportQueryDialog)
#include "tst_reportquery_dialog.moc"
