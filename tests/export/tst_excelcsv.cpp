/*
 * Runs the Excel and CSV export routines end to end. Each test builds an ExportFixture over a
 * fresh SQLite file holding its own tables, opens a dataset, and calls ExcelExport,
 * ExcelExportWithTitle, CsvExport or TscExcelExport. The written file is then checked either byte
 * by byte or through XlsxReadBack's JSON view of the workbook, while the fixture's recording
 * xdg-open shows which file, if any, the export asked the desktop to open. A fixed clock,
 * installed in init and removed in cleanup, makes the heading's date and time predictable. Globals
 * such as ReportTitle1 and config keys steer the layout.
 */
#include "ExportFixture.h"
#include "XlsxReadBack.h"

#include "AppFolders.h"
#include "Clock.h"
#include "ExcelExport.h"
#include "ExcelRpr.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TField.h"
#include "TextFile.h"
#include "TscExcelExport.h"

#include <QApplication>

namespace {

// Customer rows chosen to stress quoting and encoding: Turkish letters, embedded double quotes, a
// semicolon (the CSV separator), a NULL note and fractional balances that sum to 60.75.
constexpr const char* kCustomers =
    "CREATE TABLE MUSTERI (KOD VARCHAR(10), ADI VARCHAR(40), NOTLAR VARCHAR(40),"
    " BAKIYE FLOAT);"
    "INSERT INTO MUSTERI VALUES ('M1', 'Ayşe Işık', 'iyi', 10.5);"
    "INSERT INTO MUSTERI VALUES ('M2', 'Şükrü \"Usta\"', NULL, 20);"
    "INSERT INTO MUSTERI VALUES ('M3', 'Öner; Ğ', 'x', 30.25);";

// The accounting sheets: codes A-D, date E, slip F, text G, three debit/credit/balance groups
// with a currency and a unit column, the level S.
constexpr const char* kLedger =
    "CREATE TABLE MUAVIN (K1 VARCHAR(5), K2 VARCHAR(5), K3 VARCHAR(5), K4 VARCHAR(5), TARIH DATE, FISNO "
    "INTEGER,"
    " ACIKLAMA VARCHAR(30), BORC FLOAT, ALACAK FLOAT, BAKIYE VARCHAR(20), DBORC FLOAT, DALACAK FLOAT,"
    " DBAKIYE VARCHAR(20), DOVIZ VARCHAR(5), MBORC FLOAT, MALACAK FLOAT, MBAKIYE VARCHAR(20), BIRIM "
    "VARCHAR(5),"
    " SEVIYE INTEGER);"
    "INSERT INTO MUAVIN VALUES "
    "('1','a','b','c','2024-01-05',12,'Açılış',100,0,'',10,0,'','USD',5,0,'','KG',1);"
    "INSERT INTO MUAVIN VALUES ('2','a','b','c','2024-01-06',13,'Tahsil',0,40,'',0,4,'','USD',0,2,'','KG',1);"
    "INSERT INTO MUAVIN VALUES "
    "('3','a','b','c','2024-01-07',14,'Ödeme',0,100,'',0,10,'','USD',0,3,'','KG',1);";

// A bare widget carrying a form's object name; the ledger and trial balance tests keep one alive
// so the export lays out the sheet as for that form.
struct FormStandIn {
    QWidget w;
    explicit FormStandIn(const char* name) { w.setObjectName(QString::fromLatin1(name)); }
};

} // namespace

// Each test slot builds its own ExportFixture, so no database, folder or PATH change leaks from
// one test to the next.
class TestExcelCsv : public QObject {
    Q_OBJECT
    FixedClock m_clock{QDateTime(QDate(2024, 5, 17), QTime(9, 8, 7))};

private slots:
    // The heading's date and time cells come from the app clock, so the fixed clock makes their
    // text exact.
    void init() { SetAppClock(&m_clock); }
    void cleanup() { SetAppClock(nullptr); }

    void excelColumnName_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        // Rows expect 1-based letters (27 is AA, 52 AZ, 53 BA), with 0 giving A as well and every
        // index past 702 staying at ZZ.
        for (auto [n, s] : std::initializer_list<std::pair<int, const char*>>{{0, "A"},
                                                                              {26, "Z"},
                                                                              {27, "AA"},
                                                                              {52, "AZ"},
                                                                              {53, "BA"},
                                                                              {702, "ZZ"},
                                                                              {703, "ZZ"},
                                                                              {9999, "ZZ"}})
            QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromLatin1(s);
    }
    void excelColumnName() {
        QFETCH(int, n);
        QFETCH(QString, name);
        QCOMPARE(ExcelColumnName(n), name);
        // Both the free function and the component's helper must agree on every row.
        QCOMPARE(TscExcelExport::ColumnLetter(n), name);
    }

    // The heading: the word, the report title, date and time at the right, the title merged
    // across; the columns it spans are the exported ones (ExcelExport) or all the dataset's.
    void headingBlock_data() {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("sheet");
        // Without a title the sheet and file take the title with its punctuation dropped (":",
        // "/", "(" and ")" removed, blanks kept); the heading spans A to C because NOTLAR is
        // hidden.
        QTest::newRow("ExcelExport: exported columns") << false << "C"
                                                       << "Satış OcakŞubat 2014";
        // With a title the sheet and file are named Morvane and the heading spans all four fields,
        // so it ends at D.
        QTest::newRow("ExcelExportWithTitle: all fields") << true << "D"
                                                          << "Morvane";
    }
    void headingBlock() {
        QFETCH(bool, withTitle);
        QFETCH(QString, last);
        QFETCH(QString, sheet);
        ExportFixture f(kCustomers);
        ReportTitle1 = "Otel Adı";
        auto ds = f.open("SELECT KOD, ADI, NOTLAR, BAKIYE FROM MUSTERI ORDER BY KOD");
        // Hiding NOTLAR leaves KOD, ADI and BAKIYE as the exported columns A, B and C.
        ds->FieldByName("NOTLAR")->Visible = false;
        // The sheet keeps the name's blanks; the merged title is trimmed.
        const QString title = withTitle ? "  Satış: Ocak/Şubat (2014) " : "Satış: Ocak/Şubat (2014)";
        if (withTitle)
            ExcelExportWithTitle(ds.get(), title);
        else
            ExcelExport(ds.get(), title);
        const QString path = ExportFolder() + sheet + ".xlsx";
        // The desktop opener must receive exactly the saved workbook's path.
        QCOMPARE(f.opened(1), QStringList{path});
        const auto x = XlsxReadBack::read(path);
        QCOMPARE(x.sheet().value("name").toString(), sheet);
        QCOMPARE(x.value("A1").toString(), QString("Morvane"));
        QCOMPARE(x.value("A2").toString(), QString("Otel Adı"));
        QCOMPARE(x.value(last + "1").toString(), QString("17.05.2024"));
        QCOMPARE(x.value(last + "2").toString(), QString("09:08:07"));
        QCOMPARE(x.cell(last + "1").value("align").toString(), QString("right"));
        QCOMPARE(x.font("A1").value("size").toDouble(), 8.0);
        QCOMPARE(x.value("A3").toString(), QString("Satış: Ocak/Şubat (2014)"));
        // Only the first merge is checked; it is the title row across the heading's columns.
        QCOMPARE(x.sheet().value("merged").toArray().first().toString(), "A3:" + last + "3");
        QCOMPARE(x.cell("A3").value("align").toString(), QString("center"));
        QCOMPARE(x.font("A3").value("size").toDouble(), 14.0);
        QCOMPARE(x.font("A3").value("color").toString(), QString("000080"));
        // ExcelRpr's layout under it: titles in row 5, data from 6, sums after.
        QCOMPARE(x.value("C5").toString(), QString("BAKIYE"));
        // Row 7 is the second data row, M2, whose quotes must survive unchanged.
        QCOMPARE(x.value("B7").toString(), QString("Şükrü \"Usta\""));
        // The sum covers rows 6 to 8; its cached value is 10.5 + 20 + 30.25 = 60.75.
        QCOMPARE(x.value("C9").toString(), QString("=SUM(C6:C8)"));
        QCOMPARE(x.cached("C9").toDouble(), 60.75);
    }

    void sheetNameCutTo30() {
        ExportFixture f(kCustomers);
        auto ds = f.open("SELECT KOD FROM MUSTERI");
        ExcelExport(ds.get(), "Bu ad otuz karakterden çok daha uzun bir ad");
        // The name is cut after its thirtieth character: "Bu ad otuz karakterden çok dah" is 30
        // characters long.
        QCOMPARE(f.opened(1), QStringList{ExportFolder() + "Bu ad otuz karakterden çok dah.xlsx"});
    }

    void excelExportWithTitleClosesQ() {
        ExportFixture f(kCustomers);
        // The export runs on the module's own q rather than a fixture dataset, to show
        // ExcelExportWithTitle leaves it closed.
        f.fsdm->q->setConnection(f.fsdm->DB);
        f.fsdm->q->setCommandText("SELECT KOD FROM MUSTERI");
        f.fsdm->q->Open();
        ExcelExportWithTitle(f.fsdm->q, "Liste");
        QVERIFY(!f.fsdm->q->Active());
    }

    // Hidden runs keep the workbook at the fixed place and open nothing, whichever routine.
    void hiddenExportIsSaved_data() {
        QTest::addColumn<bool>("withTitle");
        QTest::newRow("ExcelExport") << false;
        QTest::newRow("ExcelExportWithTitle") << true;
    }
    void hiddenExportIsSaved() {
        QFETCH(bool, withTitle);
        ExportFixture f(kCustomers);
        auto ds = f.open("SELECT KOD, ADI FROM MUSTERI ORDER BY KOD");
        if (withTitle) {
            // The two routines read the hidden-save switch from different places: a shared config
            // key here, a PC config key with other spelling below.
            WriteConfig("Excel", "Exceli Açmadan Kaydet", "1");
            ExcelExportWithTitle(ds.get(), "Gizli");
        } else {
            WritePCConfig("Excel", "Exceli acmadan kaydet", "1");
            ExcelExport(ds.get(), "Gizli");
        }
        // The path is fixed whatever the title, so the test can read the workbook without knowing
        // the export folder.
        QCOMPARE(HiddenExportPath(), f.home() + "QUENBYSETUP/EXPORT/TEST.xlsx");
        const auto x = XlsxReadBack::read(HiddenExportPath());
        QVERIFY(x.ok());
        QCOMPARE(x.value("A3").toString(), QString("Gizli"));
        // Row 8 is the third data row; the semicolon in the name must not split the cell.
        QCOMPARE(x.value("B8").toString(), QString("Öner; Ğ"));
        // The wait gives a detached opener time to write before the empty log is checked;
        // opened(0) returns after its first read.
        QTest::qWait(200);
        QVERIFY(f.opened(0).isEmpty());
        // A hidden run must leave nothing in the normal export folder.
        QVERIFY(QDir(ExportFolder()).entryList(QDir::Files).isEmpty());
    }

    // CSV: the file name part upper case in ASCII, fields quoted with quotes doubled, the
    // ANSI code page, every row whatever the current one, the position kept.
    void csvExport() {
        ExportFixture f(kCustomers);
        auto ds = f.open("SELECT KOD, ADI, NOTLAR, BAKIYE FROM MUSTERI ORDER BY KOD");
        // Hidden NOTLAR is still written to the CSV, unlike the Excel grid.
        ds->FieldByName("NOTLAR")->Visible = false;
        // Starting on record 2 checks that the export walks every row yet puts the cursor back and
        // re-enables controls.
        ds->setRecNo(2);
        CsvExport(ExportFolder() + "musteri.rpr", ds.get());
        QCOMPARE(ds->RecNo(), 2);
        QVERIFY(!ds->ControlsDisabled());
        // The extension is replaced and the base name upper-cased: musteri.rpr becomes
        // MUSTERI.csv.
        QCOMPARE(QDir(ExportFolder()).entryList(QDir::Files), QStringList{"MUSTERI.csv"});
        QFile csv(ExportFolder() + "MUSTERI.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Each line ends with a separator before CRLF, the NULL note becomes an empty quoted
        // field, decimals use a comma and inner quotes are doubled.
        QCOMPARE(csv.readAll(), QByteArray("\"KOD\";\"ADI\";\"NOTLAR\";\"BAKIYE\";\r\n"
                                           "\"M1\";\"Ay\xfe"
                                           "e I\xfe\xfdk\";\"iyi\";\"10,5\";\r\n"
                                           "\"M2\";\"\xde\xfckr\xfc \"\"Usta\"\"\";\"\";\"20\";\r\n"
                                           "\"M3\";\"\xd6ner; \xd0\";\"x\";\"30,25\";\r\n"));
        QTest::qWait(100);
        // CSV export alone opens nothing.
        QVERIFY(f.opened(0).isEmpty());
    }

    // Both CSV writers, the list's and the export component's: a name the Turkish code page
    // cannot hold makes the file UTF-8 with its mark, every letter kept; Turkish alone stays
    // in the code page.
    void csvKeepsEveryLetter_data() {
        QTest::addColumn<bool>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("list, Russian") << false << QString("Иван Петров") << true;
        QTest::newRow("list, Greek and Turkish") << false << QString("Ελένη Şahin") << true;
        QTest::newRow("list, Turkish") << false << QString("Ayşe Işık") << false;
        QTest::newRow("component, Russian") << true << QString("Иван Петров") << true;
        QTest::newRow("component, Turkish") << true << QString("Ayşe Işık") << false;
    }
    void csvKeepsEveryLetter() {
        QFETCH(bool, component);
        QFETCH(QString, name);
        QFETCH(bool, utf8);
        ExportFixture f(kCustomers);
        f.exec("INSERT INTO MUSTERI VALUES ('M4', '" + name + "', NULL, 1)");
        auto ds = f.open("SELECT KOD, ADI FROM MUSTERI WHERE KOD = 'M4'");
        QString path;
        if (component) {
            TscExcelExport e;
            e.setDataset(ds.get());
            e.ExcelVisible = false;
            e.ExportDataset();
            // The component writes its CSV beside the requested name with a .csv extension, so the
            // test reads MISAFIR.csv.
            e.SaveAs(f.home() + "EXPORT/MISAFIR.XLS", 2);
            path = f.home() + "EXPORT/MISAFIR.csv";
        } else {
            CsvExport(ExportFolder() + "misafir", ds.get());
            path = ExportFolder() + "MISAFIR.csv";
        }
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
        TextFile::Encoding encoding;
        const QString text = TextFile::decode(bytes, &encoding);
        // TextFile::decode reports which encoding it found, so this checks the choice and the BOM
        // check above agrees with it.
        QCOMPARE(encoding, utf8 ? TextFile::Encoding::Utf8 : TextFile::Encoding::Win1254);
        QVERIFY2(text.contains(name), qPrintable(text));
        // A lossy code page conversion would leave question marks for letters it cannot hold.
        QVERIFY(!text.contains(u'?'));
    }

    void csvFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("report") << "musteri.rpr"
                                << "MUSTERI.csv";
        QTest::newRow("workbook") << "liste.xls"
                                  << "LISTE.csv";
        // Only ASCII letters are upper-cased: ş stays small and i becomes plain I, giving şUBE
        // LISTESI.csv.
        QTest::newRow("Turkish letters keep their case") << "şube listesi"
                                                         << "şUBE LISTESI.csv";
    }
    void csvFileNames() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        ExportFixture f(kCustomers);
        QDir().mkpath(f.home() + "dusuk");
        auto ds = f.open("SELECT KOD FROM MUSTERI");
        CsvExport(f.home() + "dusuk/" + name, ds.get());
        QCOMPARE(QDir(f.home() + "dusuk").entryList(QDir::Files), QStringList{file});
    }

    void csvOfNoRows() {
        ExportFixture f(kCustomers);
        auto ds = f.open("SELECT KOD, ADI FROM MUSTERI WHERE 1 = 0");
        CsvExport(ExportFolder() + "bos", ds.get());
        QFile csv(ExportFolder() + "BOS.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // With no rows the file holds just the header line.
        QCOMPARE(csv.readAll(), QByteArray("\"KOD\";\"ADI\";\r\n"));
    }

    // ExcelExport writes CSV instead when told to, and opens it when told to.
    void excelExportAsCsv() {
        ExportFixture f(kCustomers);
        WritePCConfig("Excel", "CSV formatinda kaydet", "1");
        WritePCConfig("Excel", "CSV formatini Open Office ile ac", "1");
        auto ds = f.open("SELECT KOD FROM MUSTERI");
        ExcelExport(ds.get(), "Müşteri: liste");
        // The colon is dropped and ASCII letters upper-cased, while ü and ş keep their case.
        const QString path = ExportFolder() + "MüşTERI LISTE.csv";
        QVERIFY(QFile::exists(path));
        QCOMPARE(f.opened(1), QStringList{path});
        // No worksheet exists after the CSV path, so no workbook was built alongside it.
        QVERIFY(!ExcelRpr()->Worksheet());
    }

    // The sub-ledger, laid out while its form is open.
    void ledgerLayout() {
        ExportFixture f(kLedger);
        ReportTitle1 = "Muhasebe";
        ReportConditions = "Hesap: 120";
        // A value of 0 keeps the currency groups visible, so K and M appear in the checks below.
        WritePCConfig("Excele Aktarım", "Muavin Defterde Dövizli Kolonları gizle", "0");
        FormStandIn form("FMuavin");
        auto ds = f.open("SELECT * FROM MUAVIN ORDER BY K1");
        ExcelExport(ds.get(), "Muavin");
        const auto x = XlsxReadBack::read(ExportFolder() + "Muavin.xlsx");
        QVERIFY(x.ok());
        // The balances are running totals of BORC minus ALACAK: 100, then 100 - 40 = 60, then 60 -
        // 100 = -40.
        QCOMPARE(x.value("J6").toString(), BalanceText(2, 100));
        QCOMPARE(x.value("J7").toString(), BalanceText(2, 60));
        QCOMPARE(x.value("J8").toString(), BalanceText(2, -40));
        // The currency balance runs 10 - 4 - 10 = -4, and the unit balance below runs 5 - 2 - 3 =
        // 0.
        QCOMPARE(x.value("M8").toString(), BalanceText(2, -4));
        QCOMPARE(x.value("Q8").toString(), BalanceText(2, 0));
        // The row after the data repeats the last running balance rather than a sum.
        QCOMPARE(x.value("J9").toString(), BalanceText(2, -40));
        QCOMPARE(x.cell("J7").value("align").toString(), QString("right"));
        QCOMPARE(x.cell("A7").value("align").toString(), QString("left"));
        // With A to D hidden, the heading starts at E, the first shown column.
        QCOMPARE(x.value("E1").toString(), QString("Morvane"));
        QCOMPARE(x.value("E2").toString(), QString("Muhasebe"));
        QCOMPARE(x.value("E4").toString(), QString("Hesap: 120"));
        QCOMPARE(x.cell("E6").value("fmt").toString(), QString("dd.mm.yyyy"));
        QCOMPARE(x.cell("H6").value("fmt").toString(), QString("#,##0.00"));
        QCOMPARE(x.cell("F6").value("fmt").toString(), QString("0000000"));
        const QJsonArray hidden = x.sheet().value("hidden").toArray();
        QStringList h;
        for (const auto& v : hidden)
            h << v.toString();
        // Codes, the plain debit/credit/balance group and the unit group are hidden; E to G, K to
        // N and S are not listed.
        QCOMPARE(h, (QStringList{"A", "B", "C", "D", "H", "I", "J", "O", "P", "Q", "R"}));
        // Shown widths subtract the stored padding, so a stored width of about 15.71 reads as
        // 15.0.
        QCOMPARE(x.shownWidth("M"), 15.0);
        QCOMPARE(x.shownWidth("K"), 14.0);
        // The level column S stays in the sheet but is collapsed to under one unit wide.
        QVERIFY(x.width("S") < 1);
    }

    // Without its form the ledger is laid out as any list.
    void noLedgerWithoutItsForm() {
        ExportFixture f(kLedger);
        auto ds = f.open("SELECT * FROM MUAVIN ORDER BY K1");
        ExcelExport(ds.get(), "Muavin");
        const auto x = XlsxReadBack::read(ExportFolder() + "Muavin.xlsx");
        // Without the form no balance is filled in, so J6 stays blank and nothing is hidden.
        QVERIFY(x.blank("J6"));
        QVERIFY(x.sheet().value("hidden").toArray().isEmpty());
    }

    // The trial balance: main accounts bold, the totals of the module's q5 under the data,
    // the K totals over the plain ones.
    void trialBalanceLayout() {
        ExportFixture f("CREATE TABLE MIZAN (HESAP VARCHAR(10), ADI VARCHAR(20), X VARCHAR(5), BORC FLOAT,"
                        " ALACAK FLOAT, BBORC FLOAT, BALACAK FLOAT);"
                        "INSERT INTO MIZAN VALUES ('100', 'Kasa', '', 10, 5, 5, 0);"
                        "INSERT INTO MIZAN VALUES ('100.01', 'TL Kasa', '', 10, 5, 5, 0);"
                        "INSERT INTO MIZAN VALUES ('12', 'Alıcılar', '', 7, 0, 7, 0);"
                        "CREATE TABLE TOPLAM (TBORC FLOAT, TALACAK FLOAT, TBORCB FLOAT, KTALACAK FLOAT);"
                        "INSERT INTO TOPLAM VALUES (17, 5, 12, 99);");
        FormStandIn form("FMizanKum");
        // Giving the data module as parent and the name q5 makes this dataset the module's q5 that
        // supplies the totals row.
        TDataSet q5(f.fsdm.get());
        q5.setObjectName("q5");
        q5.setConnection(f.fsdm->DB);
        q5.setCommandText("SELECT * FROM TOPLAM");
        q5.Open();
        auto ds = f.open("SELECT * FROM MIZAN ORDER BY HESAP");
        ExcelExport(ds.get(), "Mizan");
        const auto x = XlsxReadBack::read(ExportFolder() + "Mizan.xlsx");
        // Rows sort as 100, 100.01, 12, so rows 6 to 8 hold the two main accounts around one
        // sub-account.
        QCOMPARE(x.value("A6").toString(), QString("100"));
        QVERIFY(x.font("A6").value("bold").toBool());
        // The bold font covers the whole main-account row, out to G.
        QVERIFY(x.font("G6").value("bold").toBool());
        QVERIFY(!x.font("A7").value("bold").toBool());
        QVERIFY(x.font("D8").value("bold").toBool());
        QCOMPARE(x.value("D9").toDouble(), 17.0);
        // ALACAK's total is 99 from KTALACAK, taking precedence over TALACAK's 5.
        QCOMPARE(x.value("E9").toDouble(), 99.0);
        QCOMPARE(x.value("F9").toDouble(), 12.0);
        // No total for G: the summary formula stays.
        QCOMPARE(x.value("G9").toString(), QString("=SUM(G6:G8)"));
        QCOMPARE(x.cell("D7").value("align").toString(), QString("right"));
        QCOMPARE(x.cell("D7").value("fmt").toString(), QString("#,##0.00"));
        QCOMPARE(x.cell("B7").value("align").toString(), QString("left"));
    }
};

int main(int argc, char** argv) {
    // QApplication rather than a core application, since tests create QWidget objects.
    QApplication app(argc, argv);
    TestExcelCsv t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_excelcsv.moc"
