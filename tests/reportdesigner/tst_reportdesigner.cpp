// The text-report designer: F2's refusals and results, F3's layout against a golden text, the
// table structure, F4 with the user code, the wizard, the field chooser's moves, the RprX
// layout store, the query builder's SQL on both dialects, the action log and the report
// services' designer call.
#include "AppFolders.h"
#include "BandReportDesigner.h"
#include "DesignerFixture.h"
#include "Errors.h"
#include "FormRegistry.h"
#include "IniFile.h"
#include "QueryBuilder.h"
#include "QueryBuilderQuery.h"
#include "ReportServices.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFAlanSec.h"
#include "TFCikti.h"
#include "TFFilitre.h"
#include "TFPrnSetup.h"
#include "TFRaporSec.h"
#include "TFSifreGir.h"
#include "TMorvaneDB.h"
#include "TypeText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>

// Registering these types lets QueryBuilderQuery and widget factories serve as QTest data columns,
// so addColumn and QFETCH can carry them between the _data slots and their tests.
Q_DECLARE_METATYPE(QueryBuilderQuery)
Q_DECLARE_METATYPE(std::function<QWidget*()>)

using namespace designertest;

namespace {

// The exact refusal text the designer raises as an EUserError; refusals() compares the caught
// message with it character for character.
const QString kRefused = QStringLiteral("Bu tablolarla bu islemler yapilamaz");
// The info the designer shows after a statement ran; whether it appears in fx.ui.infos is how the
// tests tell a run that succeeded from one that did not.
const QString kDone = QStringLiteral("İşlem Başarıyla Tamamlandı");

// Calls f and returns the message of an EUserError it throws, or an empty string when it returns
// normally; any other exception is not caught here and reaches the test framework.
QString userError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EUserError& e) {
        return e.message();
    }
    return QString();
}

// Loads the memo with the statement and calls the designer's run handler, the same path the
// refusal, statement and grid tests all drive.
void run(TFRaporTas* f, const QString& sql) {
    f->MM->setPlainText(sql);
    f->N2RaporuYkle1Click();
}

// Collects every row's text in order, so list contents can be compared with a QStringList in one
// QCOMPARE.
QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Returns the indexes of selected rows in ascending order; the chooser tests use it to check where
// the selection lands after a move.
QList<int> selected(const QListWidget* l) {
    QList<int> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out << i;
    return out;
}

} // namespace

// Each private slot is one test; a slot with a matching _data slot runs once per row that slot
// adds, and each test builds its own DesignerFixture.
class tst_ReportDesigner : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void statementSuccessOnlyWhenItRan_data();
    void statementSuccessOnlyWhenItRan();
    void queryFillsGrid();
    void layoutMatchesGolden();
    void layoutNeedsRunAndAsks();
    void tableStructure();
    void tableStructureTakesListedTablesOnly_data();
    void tableStructureTakesListedTablesOnly();
    void showWithUserCode_data();
    void showWithUserCode();
    void wizard_data();
    void wizard();
    void chooserMoves_data();
    void chooserMoves();
    void chooserSql();
    void upperCaseBySelectedLines();
    void layoutStoreRoundTrip();
    void layoutStoreKeepsTitleInFolder_data();
    void layoutStoreKeepsTitleInFolder();
    void builderSql_data();
    void builderSql();
    void builderPageHidesSystemTablesAndCapsAfterDistinct();
    void actionLogRestored_data();
    void actionLogRestored();
    void reportServicesOpenDesigner();
    void opensReportFiles();
    void exportsOpenTheirFiles();
    void editableList_data();
    void editableList();
    void reportFilesInTheCodePage_data();
    void reportFilesInTheCodePage();
    void opensMaximisedWithRoomForTheTitle_data();
    void opensMaximisedWithRoomForTheTitle();
    void captionsAreTurkish_data();
    void captionsAreTurkish();
};

// Every row must be refused. The second row names user only inside a string literal, and the folio
// rows cover both DELETE and UPDATE in mixed case.
void tst_ReportDesigner::refusals_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("user table") << "SELECT * FROM USER";
    QTest::newRow("user lower case") << "delete from res where madi1 = 'user'";
    QTest::newRow("config") << "select * from Config";
    QTest::newRow("folio delete") << "DELETE FROM FOLYOISL";
    QTest::newRow("folio update") << "update folyoisl set x = 1";
}

// A refusal must leave no trace: the error matches kRefused, RES still has its three seeded rows,
// no success info is shown and the query stays closed.
void tst_ReportDesigner::refusals() {
    QFETCH(QString, sql);
    DesignerFixture fx;
    QVERIFY(fx.ok());
    auto f = DesignerFixture::designer();
    QCOMPARE(userError([&] { run(f, sql); }), kRefused);
    // Three is RES's seeded row count; an unchanged count shows that the refused DELETE rows never
    // reached the database.
    QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 3);
    QVERIFY(!fx.ui.infos.contains(kDone));
    QVERIFY(!f->q->Active());
    dispose(f);
}

// Success must be reported only when the statement actually executed: a missing table and a bad
// column both have to end with an error and without kDone.
void tst_ReportDesigner::statementSuccessOnlyWhenItRan_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("update") << "UPDATE RES SET ODA = 9 WHERE KNO = 5001" << true;
    QTest::newRow("update of a missing table") << "UPDATE NOSUCHTABLE SET ODA = 9" << false;
    QTest::newRow("bad statement") << "UPDATE RES SET NOSUCHCOLUMN = 1" << false;
}

void tst_ReportDesigner::statementSuccessOnlyWhenItRan() {
    QFETCH(QString, sql);
    QFETCH(bool, succeeds);
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    run(f, sql);
    // Both the success info and the empty error list follow succeeds, so a run cannot report
    // success and an error together.
    QCOMPARE(fx.ui.infos.contains(kDone), succeeds);
    QCOMPARE(fx.ui.errors().isEmpty(), succeeds);
    // Only the matching row is checked; its ODA must now be 9.
    if (succeeds) QCOMPARE(fx.value("SELECT ODA FROM RES WHERE KNO = 5001").toInt(), 9);
    dispose(f);
}

void tst_ReportDesigner::queryFillsGrid() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    run(f, "SELECT KNO, MADI1 FROM RES WHERE BUGUN = BUGUN ORDER BY KNO");
    QVERIFY(f->q->Active());
    // The BUGUN placeholder is rewritten before the query runs; the command text holds
    // SqlProgramDate() in its place, so BUGUN = BUGUN compares the date with itself.
    QVERIFY(!f->q->CommandText().contains("BUGUN"));
    QVERIFY(f->q->CommandText().contains(SqlProgramDate()));
    QCOMPARE(f->DBG->columnCount(), 2);
    QCOMPARE(f->DBG->dataSet(), f->q);
    // With all three RES rows listed, the count label reads " Listelenen  : 3", spacing included.
    QCOMPARE(f->RCLABEL->text(), QStringLiteral(" Listelenen  : 3"));
    // An empty title is filled from the FROM table: "RES" followed by " Listesi".
    QCOMPARE(f->EBaslik->text(), QStringLiteral("RES Listesi"));
    // A title the user typed stays.
    f->EBaslik->setText("Benim");
    // This query keeps two of the three rows. The count label follows it, while the title typed
    // above is not overwritten.
    run(f, "SELECT KNO FROM RES WHERE KNO > 5001");
    QCOMPARE(f->RCLABEL->text(), QStringLiteral(" Listelenen  : 2"));
    QCOMPARE(f->EBaslik->text(), QStringLiteral("Benim"));
    // Query errors reach the user.
    QVERIFY(!userError([&] { run(f, "SELECT NOSUCH FROM RES"); }).isEmpty());
    dispose(f);
}

void tst_ReportDesigner::layoutMatchesGolden() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    const QString sql =
        "SELECT ID, ADI, ADET, FIYAT, TUTAR, TARIH, GIZLI, COKUZUNALANADI, DAR, BUYUK, EVET FROM KINDS";
    run(f, sql);
    // Pixel widths per field. The golden header and dash runs follow from them, e.g. ADI at 200
    // gets twenty dashes and ID at 80 gets ten, while COKUZUNALANADI at 40 still gets a bracket
    // wide enough for its long name.
    const QList<QPair<QString, int>> widths{
        {"ID", 80},    {"ADI", 200},           {"ADET", 64}, {"FIYAT", 96}, {"TUTAR", 80}, {"TARIH", 120},
        {"GIZLI", 80}, {"COKUZUNALANADI", 40}, {"DAR", 8},   {"BUYUK", 88}, {"EVET", 72}};
    for (const auto& [name, w] : widths)
        f->DBG->columnByFieldName(name)->setWidth(w);
    // GIZLI is hidden, so it must be missing from all three layout rows of the golden text.
    f->DBG->columnByFieldName("GIZLI")->setVisible(false);
    // Only the SQL in the memo: the layout goes below it without a question.
    f->TasarmHazrla1Click();
    // No question is asked because the memo holds only the SQL line, with no earlier layout to
    // protect.
    QVERIFY(fx.ui.infos.isEmpty());
    // 78 spaces push the date, time and taken-on fields to the right edge of the header block.
    const QString b78(78, u' ');
    const QStringList golden{
        sql,
        "",
        "Morvane",
        b78 + "Tarih       : [BUGUN   ]",
        b78 + "Saat        :   [BUSAAT]",
        b78 + "Alındığı T. : [GTARIH  ]",
        "",
        QString(25, u' ') + "............      LİSTESİ  ",
        "",
        "",
        "  ID         ADI                  ADET      FIYAT        TUTAR      TARIH           COKUZUNALANADI  "
        " DAR  "
        "    BUYUK       EVET     ",
        "  ---------- -------------------- --------- ------------ ---------- --------------- "
        "---------------- "
        "-------- ----------- ---------",
        "{ [>ID:N   ] [ADI               ] [>ADET:N] [$FIYAT:N  ] [$TUTAR:N] [TARIH:D      ] "
        "[COKUZUNALANADI] "
        "[>DAR:N] [>BUYUK:N ] [>EVET:N]}",
    };
    // Lines() returns the memo split into lines; the layout is appended after the SQL line, which
    // stays first.
    QCOMPARE(f->Lines(), golden);
    dispose(f);

    // The grid keeps columns at 8 pixels or more; narrower ones (a layout's) are left out, as
    // hidden ones are. Captions, not field names, head the columns.
    using C = TFRaporTas::LayoutColumn;
    // LayoutLines builds the three layout rows straight from column descriptions. A (width 7,
    // under 8) and C (not visible) are dropped, B as a Date becomes [B:D], and D as Currency gets
    // the $ prefix and :N.
    const QStringList narrow = TFRaporTas::LayoutLines(
        {C{"A", "Bir", 7, true, DbFieldType::String}, C{"B", "İki", 8, true, DbFieldType::Date},
         C{"C", "Üç", 160, false, DbFieldType::Integer}, C{"D", "Dört", 167, true, DbFieldType::Currency}});
    QCOMPARE(narrow, (QStringList{"  İki   Dört                ", "  ----- --------------------",
                                  "{ [B:D] [$D:N              ]}"}));
}

// The layout needs an open query, and asks before appending when the memo holds more than the SQL
// line.
void tst_ReportDesigner::layoutNeedsRunAndAsks() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->MM->setPlainText("SELECT KNO FROM RES");
    QCOMPARE(userError([&] { f->TasarmHazrla1Click(); }),
             QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
    // Running the query first is what lets the next layout call pass the "run first" check.
    f->N2RaporuYkle1Click();
    f->MM->setPlainText("SELECT KNO FROM RES\nbir\niki\nüç");
    // The queued false answers the overwrite question, so nothing is written and the memo keeps
    // its 4 lines.
    fx.ui.answers << false;
    f->TasarmHazrla1Click();
    QCOMPARE(fx.ui.infos, QStringList{"Önceki Tasarım Silinmemiş ; Emin misiniz ?  "});
    QCOMPARE(f->Lines().size(), 4);
    f->TasarmHazrla1Click(); // yes: appended below, nothing deleted
    // With the queue empty the question gets the fixture's default answer, and the counts show it
    // is yes: the 12 layout lines (blank, company, three date lines, blank, title, two blanks,
    // header, dashes, body) follow the 4 kept lines.
    QCOMPARE(f->Lines().size(), 4 + 12);
    QCOMPARE(f->Lines().at(3), QStringLiteral("üç"));
    dispose(f);
}

// Table structure: the table name, two blank lines, a two-column header and one line per field
// with its type. The names are padded to 16 characters before ":  ", e.g. "ID" plus 14 spaces.
void tst_ReportDesigner::tableStructure() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->tableCB->setCurrentText("KINDS");
    f->BitBtn1Click();
    const QStringList expected{"KINDS",
                               "",
                               "",
                               "Field Name          Field Type ",
                               "---------------     ------------",
                               "ID              :  AutoNumber",
                               "ADI             :  String(30)",
                               "ADET            :  SmallInt",
                               "FIYAT           :  Float",
                               "TUTAR           :  UnKnown",
                               "TARIH           :  Date",
                               "NOTLAR          :  Memo",
                               "GIZLI           :  String(5)",
                               "COKUZUNALANADI  :  String(5)",
                               "DAR             :  Integer",
                               "BUYUK           :  LargeInt",
                               "EVET            :  Boolean"};
    QCOMPARE(f->Lines(), expected);
    dispose(f);
}

// The name must be one of the listed tables. Text appended after a valid name, an unknown table
// and SQLite's internal table are all refused.
void tst_ReportDesigner::tableStructureTakesListedTablesOnly_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("statement after the name") << "KINDS; DELETE FROM RES";
    QTest::newRow("missing table") << "NOSUCHTABLE";
    QTest::newRow("system table") << "sqlite_sequence";
}

void tst_ReportDesigner::tableStructureTakesListedTablesOnly() {
    QFETCH(QString, table);
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->MM->setPlainText("kept");
    f->tableCB->setCurrentText(table);
    // The refusal starts with "Tablo bulunamadı". The memo keeps "kept" and RES keeps its three
    // rows, so the appended DELETE never ran.
    QVERIFY(userError([&] { f->BitBtn1Click(); }).startsWith("Tablo bulunamadı"));
    QCOMPARE(f->Lines(), QStringList{"kept"});
    QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 3);
    dispose(f);
}

// The report file name comes from the user code: empty gives "Rapor", a long code is cut to its
// first eight characters, "/" becomes "_" and ".." falls back to "Rapor". The user code itself is
// never changed.
void tst_ReportDesigner::showWithUserCode_data() {
    QTest::addColumn<QString>("userCode");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("userCodeAfter");
    QTest::newRow("empty") << ""
                           << "Rapor"
                           << "Rapor";
    QTest::newRow("first eight") << "KULLANICI1"
                                 << "KULLANIC"
                                 << "KULLANICI1";
    QTest::newRow("path") << "../dx"
                          << ".._dx"
                          << "../dx";
    QTest::newRow("dots") << ".."
                          << "Rapor"
                          << "..";
}

void tst_ReportDesigner::showWithUserCode() {
    QFETCH(QString, userCode);
    QFETCH(QString, fileName);
    QFETCH(QString, userCodeAfter);
    DesignerFixture fx;
    // The report query dialog opens on the file written under the user code.
    QString given;
    // Dialogs opened by the designer are handed to this stub instead of being shown. It records
    // the ReportName property and closes with result 1.
    fx.ui.onForm = [&](QDialog* d) {
        given = d->property("ReportName").toString();
        return 1;
    };
    fx.fsdm->UserCode = userCode;
    auto f = DesignerFixture::designer();
    f->MM->setPlainText("SELECT KNO FROM RES\n{[>KNO:N]}");
    f->N3RaporuGster1Click();
    QCOMPARE(given, fileName);
    QCOMPARE(fx.fsdm->UserCode, userCodeAfter);
    QFile file(fx.path("RPR/" + fileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The memo is written with CRLF line ends, including after the last line.
    QCOMPARE(file.readAll(), QByteArray("SELECT KNO FROM RES\r\n{[>KNO:N]}\r\n"));
    // The "../dx" code must not have created a file outside the report folder.
    QVERIFY(!QFile::exists(fx.path("dx")));
    dispose(f);
}

// answers feeds the yes/no questions in the order they are asked: run the query, make the layout,
// preview. A table not in the list stops the wizard before the field chooser appears.
void tst_ReportDesigner::wizard_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("chooserShown");
    QTest::addColumn<bool>("ran");
    QTest::addColumn<bool>("layout");
    QTest::addColumn<bool>("finished");
    QTest::newRow("all the way, no preview")
        << "RES" << QList<bool>{true, true, false} << true << true << true << true;
    QTest::newRow("no run") << "RES" << QList<bool>{false} << true << false << false << false;
    QTest::newRow("no layout") << "RES" << QList<bool>{true, false} << true << true << false << false;
    QTest::newRow("not a listed table") << "NOSUCH" << QList<bool>{} << false << false << false << false;
}

void tst_ReportDesigner::wizard() {
    QFETCH(QString, table);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, chooserShown);
    QFETCH(bool, ran);
    QFETCH(bool, layout);
    QFETCH(bool, finished);
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    // The drop-down handler fills the combo with the database's tables, which is why RES must be
    // found before the wizard starts.
    f->TableCBDropDown();
    QVERIFY(f->tableCB->findText("RES") >= 0);
    f->tableCB->setCurrentText(table);
    bool shown = false;
    // The stub picks KNO and MADI1, includes them and confirms. It returns 2 for any other dialog,
    // or when the fields are missing, so a wrong dialog cannot pass for the chooser.
    fx.ui.onForm = [&](QDialog* d) {
        auto* chooser = qobject_cast<TFAlanSec*>(d);
        if (!chooser) return 2;
        shown = true;
        const QStringList src = items(chooser->SrcList);
        if (!src.contains("KNO") || !src.contains("MADI1")) return 2;
        for (const char* name : {"KNO", "MADI1"})
            chooser->SrcList->findItems(name, Qt::MatchExactly).first()->setSelected(true);
        chooser->IncludeBtn->click();
        chooser->OkBtn->click();
        return chooser->ModalResult();
    };
    fx.ui.answers = answers;
    f->SQLOlutur2Click();
    QCOMPARE(shown, chooserShown);
    // The chooser's SQL text is compared exactly, including the two spaces before FROM and the
    // trailing space after 1=1.
    if (chooserShown) QCOMPARE(f->SqlLine(), QStringLiteral("SELECT KNO,MADI1  FROM RES WHERE 1=1 "));
    QCOMPARE(f->q->Active(), ran);
    if (ran) QCOMPARE(f->q->RecordCount(), 3);
    // A layout means more lines than the single SQL line; its body row starts with the
    // right-aligned numeric KNO field.
    QCOMPARE(f->Lines().size() > 1, layout);
    if (layout) QVERIFY(f->Lines().last().startsWith("{ [>KNO:N"));
    QCOMPARE(fx.ui.infos.contains("Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"),
             finished);
    dispose(f);
}

// Each row sets both lists and their selections, clicks one button and checks contents and
// selection afterwards. Moved items are appended to the other list, e.g. moving B and C out of
// A,B,C,D leaves A,D with index 1 (D) selected. Up and down swap with the neighbour, and do
// nothing at the edge while keeping the selection.
void tst_ReportDesigner::chooserMoves_data() {
    QTest::addColumn<QStringList>("src");
    QTest::addColumn<QList<int>>("srcSelected");
    QTest::addColumn<QStringList>("dst");
    QTest::addColumn<QList<int>>("dstSelected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("srcAfter");
    QTest::addColumn<QStringList>("dstAfter");
    QTest::addColumn<QList<int>>("srcSelectedAfter");
    QTest::addColumn<QList<int>>("dstSelectedAfter");
    const QStringList abcd{"A", "B", "C", "D"};
    QTest::newRow(">") << abcd << QList<int>{1, 2} << QStringList{} << QList<int>{} << "IncludeBtn"
                       << QStringList{"A", "D"} << QStringList{"B", "C"} << QList<int>{1} << QList<int>{};
    QTest::newRow("> the last") << QStringList{"A", "B"} << QList<int>{1} << QStringList{"C"} << QList<int>{}
                                << "IncludeBtn" << QStringList{"A"} << QStringList{"C", "B"} << QList<int>{0}
                                << QList<int>{};
    QTest::newRow("<") << QStringList{"A"} << QList<int>{} << QStringList{"B", "C"} << QList<int>{0}
                       << "ExcludeBtn" << QStringList{"A", "B"} << QStringList{"C"} << QList<int>{}
                       << QList<int>{0};
    QTest::newRow(">>") << QStringList{"A", "B"} << QList<int>{} << QStringList{"C"} << QList<int>{}
                        << "IncAllBtn" << QStringList{} << QStringList{"C", "A", "B"} << QList<int>{}
                        << QList<int>{};
    QTest::newRow("<<") << QStringList{"C"} << QList<int>{} << QStringList{"A", "B"} << QList<int>{}
                        << "ExAllBtn" << QStringList{"C", "A", "B"} << QStringList{} << QList<int>{}
                        << QList<int>{};
    QTest::newRow("^") << QStringList{} << QList<int>{} << QStringList{"A", "B", "C"} << QList<int>{2}
                       << "UpBtn" << QStringList{} << QStringList{"A", "C", "B"} << QList<int>{}
                       << QList<int>{1};
    QTest::newRow("^ on the first") << QStringList{} << QList<int>{} << QStringList{"A", "B", "C"}
                                    << QList<int>{0} << "UpBtn" << QStringList{} << QStringList{"A", "B", "C"}
                                    << QList<int>{} << QList<int>{0};
    QTest::newRow("v") << QStringList{} << QList<int>{} << QStringList{"A", "B", "C"} << QList<int>{0}
                       << "DownBtn" << QStringList{} << QStringList{"B", "A", "C"} << QList<int>{}
                       << QList<int>{1};
    QTest::newRow("v on the last") << QStringList{} << QList<int>{} << QStringList{"A", "B", "C"}
                                   << QList<int>{2} << "DownBtn" << QStringList{}
                                   << QStringList{"A", "B", "C"} << QList<int>{} << QList<int>{2};
}

void tst_ReportDesigner::chooserMoves() {
    QFETCH(QStringList, src);
    QFETCH(QList<int>, srcSelected);
    QFETCH(QStringList, dst);
    QFETCH(QList<int>, dstSelected);
    QFETCH(QString, button);
    QFETCH(QStringList, srcAfter);
    QFETCH(QStringList, dstAfter);
    QFETCH(QList<int>, srcSelectedAfter);
    QFETCH(QList<int>, dstSelectedAfter);
    TFAlanSec chooser;
    chooser.create();
    chooser.SrcList->addItems(src);
    chooser.DstList->addItems(dst);
    for (int i : srcSelected)
        chooser.SrcList->item(i)->setSelected(true);
    for (int i : dstSelected)
        chooser.DstList->item(i)->setSelected(true);
    // Selection is set in code here, so button states are refreshed by hand before checking that
    // the button to click is enabled.
    chooser.UpdateButtons();
    auto* b = chooser.findChild<QPushButton*>(button);
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    b->click();
    QCOMPARE(items(chooser.SrcList), srcAfter);
    QCOMPARE(items(chooser.DstList), dstAfter);
    QCOMPARE(selected(chooser.SrcList), srcSelectedAfter);
    QCOMPARE(selected(chooser.DstList), dstSelectedAfter);
    // Include is enabled exactly when the source list still has items, and Exclude exactly when
    // the destination list has items.
    QCOMPARE(chooser.IncludeBtn->isEnabled(), !srcAfter.isEmpty());
    QCOMPARE(chooser.ExcludeBtn->isEnabled(), !dstAfter.isEmpty());
}

// The field chooser rewrites only the memo's first line. Each case starts from the previous case's
// SQL and must leave "layout" as the second line.
void tst_ReportDesigner::chooserSql() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->tableCB->setCurrentText("RES");
    f->MM->setPlainText("old\nlayout");
    struct Case {
        std::function<void(TFAlanSec*)> choose;
        QString sql;
    };
    // Cases: with nothing chosen the field list is empty ("SELECT  FROM"); Hepsi gives "*"; a
    // chosen sort field appends " ORDER BY KNO".
    const QList<Case> cases{
        {[](TFAlanSec*) {}, "SELECT  FROM RES WHERE 1=1 "},
        {[](TFAlanSec* c) { c->Hepsi->setChecked(true); }, "SELECT * FROM RES WHERE 1=1 "},
        {[](TFAlanSec* c) {
             c->SrcList->findItems("ODANO", Qt::MatchExactly).first()->setSelected(true);
             c->IncludeBtn->click();
             c->cbSiralama->setCurrentText("KNO");
         },
         "SELECT ODANO  FROM RES WHERE 1=1  ORDER BY KNO"},
    };
    for (const Case& c : cases) {
        bool sortLabelled = false;
        // The stub is replaced for every case and checks the Sıra label while the dialog is open,
        // before the case makes its choices.
        fx.ui.onForm = [&](QDialog* d) {
            auto* chooser = qobject_cast<TFAlanSec*>(d);
            if (!chooser) return 2;
            // The sort box is labelled "Sıra" beside it.
            auto* sira = chooser->findChild<QLabel*>("lblSira");
            sortLabelled = sira && sira->isVisible() && sira->text() == QStringLiteral("Sıra") &&
                           sira->buddy() == chooser->cbSiralama;
            c.choose(chooser);
            chooser->OkBtn->click();
            return chooser->ModalResult();
        };
        f->BtnAlanSecClick();
        QCOMPARE(f->Lines(), (QStringList{c.sql, "layout"}));
        QVERIFY(sortLabelled);
    }
    // "&Vazgeç" writes nothing.
    fx.ui.onForm = [&](QDialog* d) {
        auto* chooser = qobject_cast<TFAlanSec*>(d);
        chooser->Hepsi->setChecked(true);
        chooser->BtnVazgec->click();
        return chooser->ModalResult();
    };
    f->MM->setPlainText("kept");
    f->BtnAlanSecClick();
    QCOMPARE(f->Lines(), QStringList{"kept"});
    // The chooser left the designer's query closed.
    QVERIFY(!f->q->Active());
    dispose(f);
}

// "Seçili Satirlari Büyük Harfe Çevir" from the memo's pop-up: the Turkish capitals.
void tst_ReportDesigner::upperCaseBySelectedLines() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->MM->setPlainText(QStringLiteral("liste ışık iğde\nkalan satır"));
    // Only the first line is selected, from its start to its end, so the second line must come
    // back unchanged.
    QTextCursor c = f->MM->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    f->MM->setTextCursor(c);
    // The action is found by its object name, the same way the memo's pop-up reaches it.
    auto* upper = f->findChild<QAction*>("SeiliSatrlarBykHarfeevir1");
    QVERIFY(upper);
    upper->trigger();
    // Turkish casing: i becomes İ and ı becomes I, so "ışık" turns into "IŞIK" and "liste" into
    // "LİSTE".
    QCOMPARE(f->Lines(), (QStringList{QStringLiteral("LİSTE IŞIK İĞDE"), QStringLiteral("kalan satır")}));
    dispose(f);
}

// Saving writes an INI file named after the title under RprX, holding the SQL under "Rapor
// Tasarim" and the grid columns under DBG. A new designer loads it back with the query open and
// the title, hidden column and width restored.
void tst_ReportDesigner::layoutStoreRoundTrip() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    run(f, "SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
    f->DBG->columnByFieldName("ODANO")->setVisible(false);
    f->DBG->columnByFieldName("MADI1")->setWidth(233);
    f->EBaslik->setText("Oda Listesi");
    f->AKaydetExecute();
    QCOMPARE(fx.ui.infos, QStringList{"Oda Listesi Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?"});
    const QString file = fx.path("RprX/Oda Listesi");
    QVERIFY(QFile::exists(file));
    IniFile ini(file);
    QCOMPARE(ini.value("Rapor Tasarim", "SQL"),
             QStringLiteral("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO"));
    QVERIFY(ini.containsSection("DBG"));
    // Saving again asks about the old one; no keeps it.
    fx.ui.infos.clear();
    // The first answer confirms the save and the second refuses the overwrite, so the file from
    // the first save stays.
    fx.ui.answers = {true, false};
    f->AKaydetExecute();
    QCOMPARE(fx.ui.infos.last(),
             QStringLiteral("Oda Listesi Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"));
    dispose(f);

    // A fresh designer, so every restored setting has to come from the file chosen next.
    auto g = DesignerFixture::designer();
    fx.ui.answerFile(file);
    g->AYukleExecute();
    QCOMPARE(g->SqlLine(), QStringLiteral("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO"));
    QVERIFY(g->q->Active());
    QCOMPARE(g->EBaslik->text(), QStringLiteral("Oda Listesi"));
    QVERIFY(!g->DBG->columnByFieldName("ODANO")->Visible());
    QCOMPARE(g->DBG->columnByFieldName("MADI1")->Width(), 233);
    // No title: the user is asked for one.
    fx.ui.infos.clear();
    // An empty title stops the save with a request for a name instead of writing a file.
    g->EBaslik->clear();
    g->AKaydetExecute();
    QCOMPARE(fx.ui.infos, QStringList{"Lütfen Rapor Adını/Başlığını Giriniz"});
    dispose(g);
}

// Each title would place the file outside RprX, or in a folder below it. All of them must be
// refused.
void tst_ReportDesigner::layoutStoreKeepsTitleInFolder_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("parent") << "../designer-escape";
    QTest::newRow("deeper") << "../../designer-escape";
    QTest::newRow("sub folder") << "a/designer-escape";
    QTest::newRow("back slash") << "..\\designer-escape";
    QTest::newRow("dots") << "..";
}

void tst_ReportDesigner::layoutStoreKeepsTitleInFolder() {
    QFETCH(QString, title);
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    run(f, "SELECT KNO FROM RES");
    f->EBaslik->setText(title);
    // After the refusal nothing exists above or inside the home folder, and RprX itself is still
    // empty.
    QVERIFY(userError([&] { f->AKaydetExecute(); }).startsWith("Rapor adı bir dosya adı olmalıdır"));
    QVERIFY(!QFile::exists(fx.path("designer-escape")));
    QVERIFY(!QFile::exists(fx.home.path() + "/../designer-escape"));
    QVERIFY(!QFile::exists(fx.path("RprX/a/designer-escape")));
    QVERIFY(QDir(fx.path("RprX")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    dispose(f);
}

// Column entries read: table alias, field, caption, shown, sort, aggregate, criteria. A column
// with shown false and a criteria only filters. top caps the rows and 0 means no cap; rows is the
// row count the SQLite text returns on the fixture data.
void tst_ReportDesigner::builderSql_data() {
    using Q = QueryBuilderQuery;
    QTest::addColumn<QueryBuilderQuery>("query");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<int>("rows");

    Q one;
    // Each table entry is a table name and its alias.
    one.tables = {{"RES", "T1"}};
    one.columns = {{"T1", "KNO", "", true, Q::Sort::Ascending, "", ""},
                   {"T1", "MADI1", "Ad Soyad", true, Q::Sort::None, "", ""},
                   {"T1", "DURUM", "", false, Q::Sort::None, "", "R"}};
    // On SQL Server the cap becomes TOP 100 after SELECT and captions are quoted with brackets; on
    // SQLite it becomes LIMIT 100 at the end and captions use double quotes. The hidden DURUM's
    // criteria "R" turns into WHERE T1.DURUM = 'R'.
    QTest::newRow("one table")
        << one << 100
        << "SELECT TOP 100 T1.KNO, T1.MADI1 AS [Ad Soyad] FROM RES T1 WHERE T1.DURUM = 'R' "
           "ORDER BY T1.KNO"
        << "SELECT T1.KNO, T1.MADI1 AS \"Ad Soyad\" FROM RES T1 WHERE T1.DURUM = 'R' ORDER BY "
           "T1.KNO LIMIT 100"
        << 2;
    Q distinct;
    distinct.distinct = true;
    distinct.tables = {{"RES", "T1"}};
    distinct.columns = {{"T1", "DURUM", "", true, Q::Sort::Descending, "", ""}};
    // With DISTINCT the SQL Server cap follows the keyword: DISTINCT TOP 100.
    QTest::newRow("distinct with a cap")
        << distinct << 100 << "SELECT DISTINCT TOP 100 T1.DURUM FROM RES T1 ORDER BY T1.DURUM DESC"
        << "SELECT DISTINCT T1.DURUM FROM RES T1 ORDER BY T1.DURUM DESC LIMIT 100" << 2;
    Q join;
    join.tables = {{"RES", "R"}, {"KINDS", "K"}};
    // A join entry is left alias, field, right alias, field, and a flag: true gives LEFT JOIN,
    // false INNER JOIN.
    join.joins = {{"R", "ODA", "K", "ID", true}};
    join.columns = {{"R", "KNO", "", true, Q::Sort::None, "", ""},
                    {"K", "ADI", "", true, Q::Sort::None, "", ""}};
    QTest::newRow("left join") << join << 0
                               << "SELECT R.KNO, K.ADI FROM RES R LEFT JOIN KINDS K ON R.ODA = K.ID"
                               << "SELECT R.KNO, K.ADI FROM RES R LEFT JOIN KINDS K ON R.ODA = K.ID" << 3;
    Q inner = join;
    // The ON clause keeps the sides in the order given, so K.ID = R.ODA comes out reversed from
    // the left-join row.
    inner.joins = {{"K", "ID", "R", "ODA", false}};
    QTest::newRow("inner join, either side first")
        << inner << 0 << "SELECT R.KNO, K.ADI FROM RES R INNER JOIN KINDS K ON K.ID = R.ODA"
        << "SELECT R.KNO, K.ADI FROM RES R INNER JOIN KINDS K ON K.ID = R.ODA" << 1;
    Q sums;
    // An empty alias leaves the table unaliased, and its columns are qualified by the table name.
    sums.tables = {{"RES", ""}};
    // Shown columns without an aggregate go to GROUP BY, and criteria on the COUNT column go to
    // HAVING, repeating the aggregate rather than using its caption.
    sums.columns = {{"RES", "DURUM", "", true, Q::Sort::None, "", ""},
                    {"RES", "KNO", "ADET", true, Q::Sort::None, "COUNT", ">1"}};
    QTest::newRow("aggregate")
        << sums << 0
        << "SELECT RES.DURUM, COUNT(RES.KNO) AS ADET FROM RES GROUP BY RES.DURUM HAVING COUNT(RES.KNO) > 1"
        << "SELECT RES.DURUM, COUNT(RES.KNO) AS ADET FROM RES GROUP BY RES.DURUM HAVING COUNT(RES.KNO) > 1"
        << 1;
    // Builds a query whose only filter is the given value on the hidden MADI1 column.
    auto criteria = [&](const QString& value) {
        Q c;
        c.tables = {{"RES", "T1"}};
        c.columns = {{"T1", "KNO", "", true, Q::Sort::None, "", ""},
                     {"T1", "MADI1", "", false, Q::Sort::None, "", value}};
        return c;
    };
    // A quote inside the value is doubled, so O'Brien stays one literal.
    QTest::newRow("quote in a value")
        << criteria("O'Brien") << 0 << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 = 'O''Brien'"
        << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 = 'O''Brien'" << 0;
    // The whole value stays inside one literal; the doubled quote keeps OR 1=1 and the comment
    // marker from becoming SQL.
    QTest::newRow("injection") << criteria("x' OR 1=1 --") << 0
                               << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 = 'x'' OR 1=1 --'"
                               << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 = 'x'' OR 1=1 --'" << 0;
    // A value starting with LIKE switches the operator, and one starting with <> and a quoted
    // literal keeps both. A plain number such as 5001 is compared with = and not quoted.
    QTest::newRow("like") << criteria("LIKE A%") << 0 << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 LIKE 'A%'"
                          << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 LIKE 'A%'" << 2;
    QTest::newRow("quoted value") << criteria("<> 'Ali Veli'") << 0
                                  << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 <> 'Ali Veli'"
                                  << "SELECT T1.KNO FROM RES T1 WHERE T1.MADI1 <> 'Ali Veli'" << 2;
    Q odd;
    odd.tables = {{"RES", "a b"}};
    odd.columns = {{"a b", "KNO", "x]y", true, Q::Sort::None, "", "5001"}};
    // Names that need quoting are wrapped on both dialects. On SQL Server a ] inside the name is
    // doubled (x]]y), while the double-quoted SQLite form keeps it as is.
    QTest::newRow("names in brackets")
        << odd << 0 << "SELECT [a b].KNO AS [x]]y] FROM RES [a b] WHERE [a b].KNO = 5001"
        << "SELECT \"a b\".KNO AS \"x]y\" FROM RES \"a b\" WHERE \"a b\".KNO = 5001" << 1;
    Q all;
    all.tables = {{"RES", ""}, {"KINDS", ""}};
    // No columns gives "*", and tables without a join are joined with CROSS JOIN.
    QTest::newRow("no columns, no join") << all << 0 << "SELECT * FROM RES CROSS JOIN KINDS"
                                         << "SELECT * FROM RES CROSS JOIN KINDS" << 3;
}

void tst_ReportDesigner::builderSql() {
    QFETCH(QueryBuilderQuery, query);
    QFETCH(int, top);
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    QFETCH(int, rows);
    // The same query object yields both dialects' texts, so neither rendering may change its
    // state.
    QCOMPARE(query.sql(SqlServerDialect(), top), sqlServer);
    QCOMPARE(query.sql(SqliteDialect(), top), sqlite);
    DesignerFixture fx;
    // Only the SQLite text is run against the fixture database; the unchanged RES count afterwards
    // shows the injection rows changed nothing.
    const DbResult r = fx.fsdm->DB->Query(sqlite);
    QCOMPARE(int(r.rowCount()), rows);
    QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 3);
}

void tst_ReportDesigner::builderPageHidesSystemTablesAndCapsAfterDistinct() {
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    QueryBuilder* qb = f->QB;
    // The builder's table list must include the user tables and hide every sqlite_ internal table,
    // whatever its case.
    const QStringList tables = items(qb->lbTables);
    QVERIFY(tables.contains("RES"));
    QVERIFY(tables.contains("KINDS"));
    for (const QString& t : tables)
        QVERIFY2(!t.startsWith("sqlite_", Qt::CaseInsensitive), qPrintable(t));
    // A double click adds the table with an alias; its fields add columns.
    emit qb->lbTables->itemDoubleClicked(qb->lbTables->findItems("RES", Qt::MatchExactly).first());
    // The table added by double-click gets a generated alias, T1, in the grid's second column.
    QCOMPARE(qb->gTables->rowCount(), 1);
    QCOMPARE(qb->gTables->item(0, 1)->text(), QStringLiteral("T1"));
    QVERIFY(items(qb->lbFields).contains("DURUM"));
    emit qb->lbFields->itemDoubleClicked(qb->lbFields->findItems("DURUM", Qt::MatchExactly).first());
    qb->cbDistinct->setChecked(true);
    // The builder page writes its SQL capped at 100 rows, and the DISTINCT checkbox is placed
    // before the cap.
    f->Button1Click();
    QCOMPARE(f->SqlMemo->toPlainText(), QStringLiteral("SELECT DISTINCT T1.DURUM FROM RES T1 LIMIT 100"));
    f->MM->setPlainText("old\nlayout");
    f->PC->setCurrentIndex(1);
    // Sending to the design page replaces the memo's first line, keeps the layout line and
    // switches back to the first tab.
    f->BtnTasGonderClick();
    QCOMPARE(f->PC->currentIndex(), 0);
    QCOMPARE(f->Lines(), (QStringList{"SELECT DISTINCT T1.DURUM FROM RES T1 LIMIT 100", "layout"}));
    f->N2RaporuYkle1Click();
    // RES holds two distinct DURUM values.
    QCOMPARE(f->q->RecordCount(), 2);
    // Criteria typed into the grid are values, never SQL.
    qb->gColumns->item(0, QueryBuilder::ccCriteria)->setText("R' OR 1=1 --");
    f->Button1Click();
    f->BtnTasGonderClick();
    f->N2RaporuYkle1Click();
    QCOMPARE(f->q->RecordCount(), 0);
    dispose(f);
}

void tst_ReportDesigner::actionLogRestored_data() {
    QTest::addColumn<bool>("before");
    QTest::newRow("on, as the report query dialog leaves it") << true;
    QTest::newRow("off") << false;
}

// Showing the designer turns SqlActionLog on whatever it was before, and closing it puts back the
// earlier value.
void tst_ReportDesigner::actionLogRestored() {
    QFETCH(bool, before);
    DesignerFixture fx;
    SqlActionLog = before;
    auto f = DesignerFixture::designer();
    f->show();
    QVERIFY(SqlActionLog);
    f->close();
    QCOMPARE(SqlActionLog, before);
    dispose(f);
}

void tst_ReportDesigner::reportServicesOpenDesigner() {
    DesignerFixture fx;
    // The report services object is global. The designer call must be listed among the outputs it
    // provides before it is used.
    ReportServices* s = CurrentReportServices();
    QVERIFY(s);
    QVERIFY(s->provides(ReportServices::OutputCall::ReportDesigner));
    QString line;
    bool logging = false;
    // The stub stands in for the modal designer: it records the SQL line it was given and the log
    // state while open, then runs the query.
    fx.ui.onForm = [&](QDialog* d) {
        if (auto* f = qobject_cast<TFRaporTas*>(d)) {
            line = f->SqlLine();
            logging = SqlActionLog;
            f->N2RaporuYkle1Click();
            return f->q->RecordCount();
        }
        return 2;
    };
    s->designTextReport("SELECT KNO FROM RES");
    QCOMPARE(line, QStringLiteral("SELECT KNO FROM RES"));
    QVERIFY(logging);
    // The log is off again once the designer has closed.
    QVERIFY(!SqlActionLog);
}

void tst_ReportDesigner::opensReportFiles() {
    DesignerFixture fx;
    const QStringList report{"SELECT KNO FROM RES", "{[>KNO:N]}"};
    // RprFolder() + "LISTE" is the same file as fx.path("RPR/LISTE") used below, since both reads
    // expect this content.
    QVERIFY(WriteTextLines(RprFolder() + "LISTE", report));
    // The report query dialog's way: the name of a file in the report folder.
    auto f = DesignerFixture::designer();
    // A ReportName property set before show makes the designer load that file from the report
    // folder.
    f->setProperty("ReportName", "LISTE");
    f->show();
    QCOMPARE(f->Lines(), report);
    f->close();
    dispose(f);
    // F1: a chosen file replaces the text; the editor takes its font in every case.
    auto g = DesignerFixture::designer();
    g->MM->setPlainText("old");
    fx.ui.answerFile(fx.path("RPR/LISTE"));
    g->RaporuYkle1Click();
    QCOMPARE(g->Lines(), report);
    // The editor font is set whether a file was chosen or not.
    QCOMPARE(g->MM->font().family(), QStringLiteral("Lucida Console"));
    // No file is queued this time, so the open dialog is cancelled and the text stays.
    g->RaporuYkle1Click(); // cancelled
    QCOMPARE(g->Lines(), report);
    dispose(g);
}

void tst_ReportDesigner::exportsOpenTheirFiles() {
    DesignerFixture fx;
    QStringList opened;
    // The opener replaces whatever the designer would launch for an exported file, so the paths
    // are recorded instead. The scope guard clears it again when the test ends.
    TFRaporTas::SetFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    auto reset = qScopeGuard([] { TFRaporTas::SetFileOpener(nullptr); });
    auto f = DesignerFixture::designer();
    run(f, "SELECT KNO, MADI1 FROM RES ORDER BY KNO");
    f->DBG->columnByFieldName("KNO")->setVisible(false);
    f->HTMLGonderExecute();
    f->AExceleGonderExecute();
    // The exports may finish later, so the test waits up to 20 seconds for both paths to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 20000);
    QCOMPARE(opened, (QStringList{fx.path("Rapor Tasarim.html"), fx.path("Rapor Tasarim.xlsx")}));
    QFile html(opened[0]);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    QVERIFY(text.contains("Ayşe Kaya"));
    // KNO is hidden, so its values must be missing from the HTML output.
    QVERIFY(!text.contains("5002")); // the hidden column stays out
    QVERIFY(QFileInfo(opened[1]).size() > 0);
    // The XML export writes Rapor.XML in the home folder and does not go through the opener.
    f->XMLOlarakKaydet1Click();
    QFile xml(fx.path("Rapor.XML"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QVERIFY(xml.readAll().contains("Can Demir"));
    dispose(f);
}

// Editing needs level 7 and the password: level 6 is refused before the password is asked, and at
// 7 a cancelled password dialog is refused too.
void tst_ReportDesigner::editableList_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("knowsPassword");
    QTest::addColumn<QString>("error");
    QTest::newRow("level 6") << 6 << true << "Yetki Seviyeni Yetersiz !";
    QTest::newRow("no password") << 7 << false << "Şifreyi Bilmiyorsunuz !";
    QTest::newRow("allowed") << 7 << true << "";
}

void tst_ReportDesigner::editableList() {
    QFETCH(int, level);
    QFETCH(bool, knowsPassword);
    QFETCH(QString, error);
    DesignerFixture fx;
    UserLevel = level;
    fx.ui.onForm = [&](QDialog* d) {
        auto* entry = qobject_cast<TFSifreGir*>(d);
        // The password dialog is cancelled unless the row knows the password; otherwise posting it
        // supplies the dialog's modal result.
        if (!entry || !knowsPassword) return int(mrCancel);
        entry->BtnPostClick();
        return entry->ModalResult();
    };
    auto f = DesignerFixture::designer();
    run(f, "SELECT KNO FROM RES");
    QCOMPARE(userError([&] { f->ListeyiEditEt1Click(); }), error);
    // The menu item's check and the grid's editing state both follow success; a second click turns
    // editing off again.
    QCOMPARE(f->ListeyiEditEt1->isChecked(), error.isEmpty());
    QCOMPARE(f->DBG->Editing(), error.isEmpty());
    if (error.isEmpty()) {
        f->ListeyiEditEt1Click(); // and back
        QVERIFY(!f->DBG->Editing());
    }
    dispose(f);
}

// F5 and F4 write the report file in Windows-1254 as the report query dialog and the other
// workstations read it; only a line needing a letter outside the code page makes it UTF-8.
void tst_ReportDesigner::reportFilesInTheCodePage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("titleBytes");
    // The bytes the title must have in the file when written in the code page.
    const QByteArray cp1254("SATI\xDE L\xDDSTES\xDD");
    QTest::newRow("F5 Tasarımı Kaydet") << int(Qt::Key_F5) << QString::fromUtf8("SATIŞ LİSTESİ") << cp1254;
    QTest::newRow("F4 Raporu Göster") << int(Qt::Key_F4) << QString::fromUtf8("SATIŞ LİSTESİ") << cp1254;
    // Ω cannot be written in the code page, so this line is expected as UTF-8, while the ASCII SQL
    // line is the same either way.
    QTest::newRow("F5, a letter the code page lacks")
        << int(Qt::Key_F5) << QString::fromUtf8("SATIŞ Ω") << QString::fromUtf8("SATIŞ Ω").toUtf8();
}

// Real key presses go through the memo so the F4 and F5 shortcuts fire as a user would trigger
// them. F5 saves to the file answered for it, and F4 writes the file named after the user code
// AYLA.
void tst_ReportDesigner::reportFilesInTheCodePage() {
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QByteArray, titleBytes);
    DesignerFixture fx;
    fx.fsdm->UserCode = QStringLiteral("AYLA");
    fx.ui.onForm = [](QDialog*) { return 1; };
    auto f = DesignerFixture::designer();
    f->show();
    f->activateWindow();
    // Key clicks only reach the window's shortcuts once it is active.
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->MM->clear();
    f->MM->setFocus();
    testsupport::typeText(f->MM, QStringLiteral("SELECT KNO FROM RES"));
    QTest::keyClick(f->MM, Qt::Key_Return);
    testsupport::typeText(f->MM, " " + title);
    // The title is typed after a leading space, which is why the expected line starts with " ".
    const QString saved = key == Qt::Key_F5 ? fx.path("RPR/SATIS") : fx.path("RPR/AYLA");
    if (key == Qt::Key_F5) fx.ui.answerFile(saved);
    QTest::keyClick(f->MM, Qt::Key(key));
    QFile file(saved);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
    QCOMPARE(file.readAll(), "SELECT KNO FROM RES\r\n " + titleBytes + "\r\n");
    dispose(f);
}

// The designer opens maximised; at any size the title box shows a title of a report.
void tst_ReportDesigner::opensMaximisedWithRoomForTheTitle_data() {
    QTest::addColumn<QSize>("size");
    // An invalid size leaves the window maximised; the other rows restore it and resize it first.
    QTest::newRow("maximised") << QSize();
    QTest::newRow("1000 x 700") << QSize(1000, 700);
    QTest::newRow("800 x 600") << QSize(800, 600);
}

void tst_ReportDesigner::opensMaximisedWithRoomForTheTitle() {
    QFETCH(QSize, size);
    DesignerFixture fx;
    auto f = DesignerFixture::designer();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    if (size.isValid()) {
        f->showNormal();
        f->resize(size);
    }
    // The short wait lets the layout settle after the resize before the title box is measured.
    QTest::qWait(50);
    auto* title = f->findChild<QLineEdit*>("EBaslik");
    QVERIFY(title);
    title->setText(QStringLiteral("SATIS Listesi"));
    QStyleOptionFrame opt;
    opt.initFrom(title);
    // room is the title box's text area and need is the width of "SATIS Listesi Raporu" in its
    // font; the box must hold the whole phrase even at 800 x 600.
    const int room = title->style()->subElementRect(QStyle::SE_LineEditContents, &opt, title).width();
    const int need = title->fontMetrics().horizontalAdvance(QStringLiteral("SATIS Listesi Raporu"));
    QVERIFY2(
        room >= need,
        qPrintable(
            QStringLiteral("%1 px for %2 at %3 x %4").arg(room).arg(need).arg(f->width()).arg(f->height())));
    // The window may not end up wider than both the requested width and the screen's available
    // width.
    QVERIFY2(f->width() <= qMax(size.width(), f->screen()->availableGeometry().width()),
             "the window grew past its size");
    dispose(f);
}

// Every caption of the report windows a user reads is Turkish.
void tst_ReportDesigner::captionsAreTurkish_data() {
    // Each row builds one report window. The forms need create() before their children exist,
    // while the band designer is ready after construction.
    QTest::addColumn<std::function<QWidget*()>>("make");
    QTest::newRow("text-report designer") << std::function<QWidget*()>([] {
        auto* f = new TFRaporTas();
        f->create();
        return static_cast<QWidget*>(f);
    });
    QTest::newRow("report query dialog") << std::function<QWidget*()>([] {
        auto* f = new TFFilitre();
        f->create();
        return static_cast<QWidget*>(f);
    });
    QTest::newRow("report chooser") << std::function<QWidget*()>([] {
        auto* f = new TFRaporSec();
        f->create();
        return static_cast<QWidget*>(f);
    });
    QTest::newRow("text viewer") << std::function<QWidget*()>([] {
        auto* f = new TFCikti();
        f->create();
        return static_cast<QWidget*>(f);
    });
    QTest::newRow("printer settings") << std::function<QWidget*()>([] {
        auto* f = new TFPrnSetup();
        f->create();
        return static_cast<QWidget*>(f);
    });
    QTest::newRow("band designer") << std::function<QWidget*()>(
        [] { return static_cast<QWidget*>(new BandReportDesigner()); });
}

void tst_ReportDesigner::captionsAreTurkish() {
    QFETCH(std::function<QWidget*()>, make);
    DesignerFixture fx;
    // QPointer lets the guard skip FreeForm if the window is already gone; the posted
    // DeferredDelete events are then run so deleteLater takes effect before the next row.
    QPointer<QWidget> w = make();
    auto free = qScopeGuard([&] {
        if (w) FreeForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QStringList captions{w->windowTitle()};
    for (auto* b : w->findChildren<QAbstractButton*>())
        captions << b->text();
    for (auto* l : w->findChildren<QLabel*>())
        captions << l->text();
    for (auto* g : w->findChildren<QGroupBox*>())
        captions << g->title();
    for (auto* a : w->findChildren<QAction*>())
        captions << a->text();
    for (auto* m : w->findChildren<QMenu*>())
        captions << m->title();
    for (auto* t : w->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            captions << t->tabText(i);
    static const QStringList english{
        "word",  "wrap",    "refresh", "column",  "columns",  "upload", "download", "data", "save", "open",
        "print", "cancel",  "close",   "preview", "delete",   "insert", "remove",   "edit", "new",  "page",
        "field", "fields",  "table",   "query",   "settings", "help",   "undo",     "show", "hide", "select",
        "title", "picture", "width",   "height",  "add",      "run",    "design"};
    QStringList found;
    static const QRegularExpression words(QStringLiteral("[A-Za-z]+"));
    // Mnemonic & signs are removed first, then each run of ASCII letters is lower-cased and looked
    // up. Letters outside A-Z split words, so "&Kaydet" gives "kaydet" and passes, while "Save"
    // gives "save" and is flagged.
    for (const QString& c : captions) {
        QString plain = c;
        plain.remove(u'&');
        for (auto m = words.globalMatch(plain); m.hasNext();) {
            const QString word = m.next().captured().toLower();
            if (english.contains(word)) found << c;
        }
    }
    // A caption holding several listed words is reported once.
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(" | ")));
}

// QTEST_MAIN supplies main() and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(tst_ReportDesigner)
#include "tst_reportdesigner.moc"
