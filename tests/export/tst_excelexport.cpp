/*
 * Exercises TscExcelExport end to end under Qt Test. Most tests build SQLite tables through
 * ExportFixture, open a dataset on them and set options on a fresh exporter. Each then calls
 * ExportDataset and either inspects the exporter or saves the workbook and reads the file back
 * with XlsxReadBack, checking values, styles, formulas with their cached results, widths and sheet
 * settings. A slot ending in _data supplies rows that the slot of the same name takes through
 * QFETCH, so that test runs once per row. ExportDataset comes before SaveAs, Disconnect or
 * PrintPreview, which act on the sheet it built.
 */
#include "ExportFixture.h"
#include "XlsxReadBack.h"

#include "AppFolders.h"
#include "ExcelRpr.h"
#include "TDDSet.h"
#include "TField.h"
#include "TscExcelExport.h"
#include "XlsxWorkbook.h"
#include "XlsxWorksheet.h"

#include <QApplication>

using namespace scExcelExport;

namespace {

// Schema shared by most tests: a text code and name, a float amount, an integer count the tests
// sort by, a date, a blob the export leaves out, and an integer level that the trial-balance
// formula tests against.
constexpr const char* kSales =
    "CREATE TABLE SATIS (KOD VARCHAR(10), ADI VARCHAR(40), TUTAR FLOAT, ADET INTEGER,"
    " TARIH DATE, RESIM BLOB, SEVIYE INTEGER);";

// Inserts rows numbered 1 to rows. Row i gets KOD K<i>, TUTAR i × 1.5, ADET i, a day of (i % 28) +
// 1 padded to two digits, and SEVIYE 1 when i is odd and 2 when even. For i = 2 that is K2, 3, 2,
// day 03, level 2, so ADET sums to n(n+1)/2 and TUTAR to 1.5 times that.
void fillSales(ExportFixture& f, int rows) {
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 1; i <= rows; ++i)
        sql +=
            QStringLiteral("INSERT INTO SATIS VALUES ('K%1', 'Satır %1', %2, %1, '2024-03-%3', x'00', %4);")
                .arg(i)
                .arg(i * 1.5)
                .arg((i % 28) + 1, 2, 10, QLatin1Char('0'))
                .arg(i % 2 ? 1 : 2);
    // All inserts go as one script inside a single transaction, so even many rows are written in
    // one commit.
    f.exec(sql + QStringLiteral("COMMIT;"));
}

// An export of the dataset as far as the sheet, saved where the test can read it.
XlsxReadBack saveAndRead(TscExcelExport& e, const QString& path) {
    // Format 0 writes an .xlsx, the form XlsxReadBack parses.
    e.SaveAs(path, 0);
    return XlsxReadBack::read(path);
}

} // namespace

// Each private slot is one test. Qt Test runs them in declaration order and pairs name_data with
// name.
class TestExcelExport : public QObject {
    Q_OBJECT
private slots:
    // Numbering is one-based and values below 1 give A. 27 rolls over to AA and 53 to BA, and
    // anything past 702 (ZZ, 26 × 27) stays ZZ, so the result never exceeds two letters.
    void columnLetter_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("letters");
        QTest::newRow("0") << 0 << "A";
        QTest::newRow("negative") << -3 << "A";
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "ZZ";
        QTest::newRow("5000") << 5000 << "ZZ";
    }
    void columnLetter() {
        QFETCH(int, n);
        QFETCH(QString, letters);
        QCOMPARE(TscExcelExport::ColumnLetter(n), letters);
    }

    // Rows in blocks of 20 from row 2: all of them land, the data style covers exactly them
    // and the sums sit right under them.
    void blocksOfRows_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("45 rows, a part block") << 45;
        QTest::newRow("40 rows, whole blocks") << 40;
        QTest::newRow("one row") << 1;
    }
    void blocksOfRows() {
        QFETCH(int, rows);
        ExportFixture f(kSales);
        fillSales(f, rows);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADI, TUTAR, ADET FROM SATIS ORDER BY ADET"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.SummarySelection = ssValues;
        e.BorderData()->BackColor = RgbToColor(0x123456);
        e.ExportDataset();
        QCOMPARE(e.ExportedRecordCount(), rows);
        const auto x = saveAndRead(e, f.home() + "out.xlsx");
        QVERIFY(x.ok());
        // Titles sit on row 1, so data ends on row rows + 1 with the summary directly below it.
        // For example, 45 rows end on row 46 with the sums on row 47.
        const int last = rows + 1, sum = rows + 2;
        QCOMPARE(x.value("A1").toString(), QString("KOD"));
        QCOMPARE(x.value("A2").toString(), QString("K1"));
        QCOMPARE(x.value(QString("A%1").arg(last)).toString(), QString("K%1").arg(rows));
        QCOMPARE(x.value(QString("D%1").arg(last)).toInt(), rows);
        // RgbToColor(0x123456) reads back as fill 123456 on the first and last data cells, so the
        // background spans the whole data range; the text cell of the summary row carries none.
        QCOMPARE(x.fill("A2"), QString("123456"));
        QCOMPARE(x.fill(QString("D%1").arg(last)), QString("123456"));
        QVERIFY(x.fill(QString("A%1").arg(sum)).isEmpty());
        QCOMPARE(x.value(QString("C%1").arg(sum)).toString(), QString("=SUM(C2:C%1)").arg(last));
        QCOMPARE(x.value(QString("D%1").arg(sum)).toString(), QString("=SUM(D2:D%1)").arg(last));
        // The file keeps each formula's result too. For 45 rows, ADET sums to 45 × 46 / 2 = 1035
        // and TUTAR to 1.5 × 1035 = 1552.5.
        QCOMPARE(x.cached(QString("D%1").arg(sum)).toDouble(), rows * (rows + 1) / 2.0);
        QCOMPARE(x.cached(QString("C%1").arg(sum)).toDouble(), 1.5 * rows * (rows + 1) / 2.0);
        // Text columns are not summed; nothing lies below the summary row.
        QVERIFY(x.blank(QString("A%1").arg(sum)));
        // maxRow equals the summary row, so no styled empty rows are left after a partial last
        // block.
        QCOMPARE(x.sheet().value("maxRow").toInt(), sum);
    }

    // Five rows put data on rows 2 to 6 and the summary on row 7. ADET holds 1 to 5, giving MIN 1,
    // MAX 5 and SUM 15.
    void summaryFunctionsAndGivenFields_data() {
        QTest::addColumn<int>("calc");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("result");
        QTest::newRow("MIN") << int(scMIN) << "=MIN(B2:B6)" << 1.0;
        QTest::newRow("MAX") << int(scMAX) << "=MAX(B2:B6)" << 5.0;
        QTest::newRow("SUM") << int(scSUM) << "=SUM(B2:B6)" << 15.0;
    }
    void summaryFunctionsAndGivenFields() {
        QFETCH(int, calc);
        QFETCH(QString, formula);
        QFETCH(double, result);
        ExportFixture f(kSales);
        fillSales(f, 5);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADET, TUTAR FROM SATIS ORDER BY ADET"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.SummarySelection = ssGiven;
        // Given as adet, the name is reported back as ADET. Only that column gets a formula, and
        // TUTAR in column C stays blank on the summary row.
        e.setSummaryFields({"adet"});
        QCOMPARE(e.SummaryFields(), QStringList{"ADET"});
        e.SummaryCalculation = TSummaryCalculation(calc);
        e.ExportDataset();
        const auto x = saveAndRead(e, f.home() + "s.xlsx");
        QCOMPARE(x.value("B7").toString(), formula);
        QCOMPARE(x.cached("B7").toDouble(), result);
        QVERIFY(x.blank("C7"));
    }

    // The trial-balance sheets add up level-1 accounts only.
    void trialBalanceSumsLevelOne_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("formula");
        QTest::newRow("FMizan1.lst") << "FMizan1.lst"
                                     << "=SUMIF(F6:F15,1,C6:C15)";
        // Only the exact name FMizan1.lst gets SUMIF; a change of case alone falls back to plain
        // SUM.
        QTest::newRow("other case") << "fmizan1.lst"
                                    << "=SUM(C6:C15)";
        QTest::newRow("other sheet") << "Mizan"
                                     << "=SUM(C6:C15)";
    }
    void trialBalanceSumsLevelOne() {
        QFETCH(QString, sheet);
        QFETCH(QString, formula);
        ExportFixture f(kSales);
        fillSales(f, 10);
        auto ds = f.open(QStringLiteral(
            "SELECT KOD, ADI, TUTAR, TARIH, RESIM, KOD AS K2, ADET, SEVIYE FROM SATIS ORDER BY ADET"));
        // RESIM is a blob and K2 is hidden, so both drop out and SEVIYE lands in column F, the
        // column the SUMIF condition tests.
        ds->FieldByName("K2")->Visible = false;
        TscExcelExport e;
        e.setDataset(ds.get());
        e.WorksheetName = sheet;
        e.SummarySelection = ssValues;
        // Titles on row 5 and ten data rows on rows 6 to 15 put the summary on row 16.
        e.setBeginRowTitles(5);
        e.setBeginRowData(6);
        e.ExportDataset();
        const auto x = saveAndRead(e, f.home() + "m.xlsx");
        QCOMPARE(x.sheet().value("name").toString(), sheet);
        QCOMPARE(x.value("F5").toString(), QString("SEVIYE"));
        // A plain SUM covers all ten rows: 1.5 × 55 = 82.5.
        QCOMPARE(x.value("C16").toString(), formula);
        // Odd rows are level 1: 1.5 * (1 + 3 + 5 + 7 + 9).
        QCOMPARE(x.cached("C16").toDouble(), formula.startsWith("=SUMIF") ? 37.5 : 82.5);
    }

    void hiddenAndBlobFields_data() {
        QTest::addColumn<bool>("visibleOnly");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("visible only") << true << QStringList{"KOD", "TUTAR"};
        QTest::newRow("all") << false << QStringList{"KOD", "ADI", "TUTAR"};
    }
    // ADI is hidden and RESIM is a blob. The blob never becomes a column, and ADI appears only
    // when VisibleFieldsOnly is off.
    void hiddenAndBlobFields() {
        QFETCH(bool, visibleOnly);
        QFETCH(QStringList, titles);
        ExportFixture f(kSales);
        fillSales(f, 3);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADI, RESIM, TUTAR FROM SATIS ORDER BY ADET"));
        ds->FieldByName("ADI")->Visible = false;
        TscExcelExport e;
        e.setDataset(ds.get());
        e.VisibleFieldsOnly = visibleOnly;
        e.ExportDataset();
        QCOMPARE(e.ExportedColumnCount(), int(titles.size()));
        const auto x = saveAndRead(e, f.home() + "h.xlsx");
        QStringList got;
        // Only the string cells of title row 1 are collected, so an empty cell after the last
        // column adds nothing to the list.
        for (int c = 1; c <= 4; ++c) {
            const QJsonValue v = x.value(XlsxAddress::cellName(1, c));
            if (v.isString()) got << v.toString();
        }
        QCOMPARE(got, titles);
    }

    // Display labels head the columns; dates stay dates; the position is kept.
    void titlesDatesAndPosition() {
        ExportFixture f(kSales);
        fillSales(f, 4);
        auto ds = f.open(QStringLiteral("SELECT KOD, TARIH, TUTAR FROM SATIS ORDER BY ADET"));
        ds->FieldByName("TARIH")->setDisplayLabel("Tarih");
        // Record 3 is current before the export. The checks after ExportDataset show the exporter
        // returns to it and leaves the dataset's controls enabled.
        ds->setRecNo(3);
        TscExcelExport e;
        e.setDataset(ds.get());
        e.ExportDataset();
        QCOMPARE(ds->RecNo(), 3);
        QVERIFY(!ds->ControlsDisabled());
        const auto x = saveAndRead(e, f.home() + "d.xlsx");
        QCOMPARE(x.value("B1").toString(), QString("Tarih"));
        // Row 2 holds record 1, whose day is (1 % 28) + 1 = 2. The date keeps a date value with a
        // date format, while text gets the text format @ and the float a thousands pattern.
        QCOMPARE(x.value("B2").toString(), QString("2024-03-02T00:00:00"));
        QCOMPARE(x.cell("B2").value("fmt").toString(), QString("dd.mm.yyyy"));
        QCOMPARE(x.cell("A2").value("fmt").toString(), QString("@"));
        QCOMPARE(x.cell("C2").value("fmt").toString(), QString("###,###"));
        // With no WorksheetName set, the sheet is expected to be named qTest.
        QCOMPARE(x.sheet().value("name").toString(), QString("qTest"));
    }

    // The sheet reads the dataset's rows when it is written: a dataset changed since the export
    // is refused, not written with other rows.
    void changedDatasetIsNotWritten_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("unchanged") << 0;
        QTest::newRow("a value edited") << 1;
        QTest::newRow("sorted") << 2;
        QTest::newRow("closed") << 3;
        QTest::newRow("a row deleted") << 4;
        QTest::newRow("moved and edited back") << 5;
    }
    void changedDatasetIsNotWritten() {
        QFETCH(int, change);
        ExportFixture f(kSales);
        fillSales(f, 5);
        auto ds = std::make_unique<TDataSet>();
        ds->setConnection(f.fsdm->DB);
        ds->setCommandText(QStringLiteral("SELECT KOD, ADI, ADET FROM SATIS ORDER BY ADET"));
        ds->setLockType(ltBatchOptimistic); // edits stay in memory
        ds->Open();
        TscExcelExport e;
        e.setDataset(ds.get());
        // A visible export is saved and handed to the desktop at Disconnect, so the refused cases
        // can check that nothing is opened.
        e.ExcelVisible = true;
        e.ExportDataset();
        auto edit = [&](const QString& text) {
            ds->Edit();
            ds->FieldByName("ADI")->setValue(text);
            ds->Post();
        };
        // Change 1 edits a value in memory, 2 reorders the rows, 3 closes the dataset and 4
        // deletes the current record. Change 5 edits the last record and then restores its exact
        // former text.
        switch (change) {
        case 1:
            edit("Başka");
            break;
        case 2:
            ds->setSort("ADET DESC");
            break;
        case 3:
            ds->Close();
            break;
        case 4:
            ds->Delete();
            break;
        case 5:
            ds->Last();
            edit("Başka");
            edit("Satır 5");
            break;
        }
        const QString path = f.home() + "changed.xlsx";
        // Unchanged rows, and rows edited back to their old values, save normally. B6 is the fifth
        // record's ADI, because data starts on row 2.
        if (change == 0 || change == 5) {
            e.SaveAs(path, 0);
            QCOMPARE(XlsxReadBack::read(path).value("B6").toString(), QString("Satır 5"));
        } else {
            // Every other change makes SaveAs throw EUserError before any file exists at the path.
            QVERIFY_THROWS_EXCEPTION(EUserError, e.SaveAs(path, 0));
            QVERIFY(!QFile::exists(path));
            // At Disconnect the user is told; nothing is opened.
            e.Disconnect();
            QCOMPARE(f.ui.calls().size(), 1);
            QVERIFY(f.ui.calls().first().text.contains("yeniden"));
            // The pause gives a deferred desktop open time to happen before the check that none
            // did.
            QTest::qWait(200);
            QVERIFY(f.opened(0).isEmpty());
        }
        // In the refused cases, no .xlsx and no hidden .xlsx- work file may be left in the home
        // folder. The two saving cases skip this check.
        QVERIFY(QDir(f.home()).entryList({"*.xlsx", ".xlsx-*"}, QDir::Files | QDir::Hidden).isEmpty() ||
                change == 0 || change == 5);
    }

    void noRows() {
        ExportFixture f(kSales);
        auto ds = f.open(QStringLiteral("SELECT KOD, TUTAR FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.SummarySelection = ssValues;
        e.BorderData()->BackColor = RgbToColor(0x123456);
        e.ExportDataset();
        const auto x = saveAndRead(e, f.home() + "n.xlsx");
        QCOMPARE(x.value("B1").toString(), QString("TUTAR"));
        // With no records and summaries on, only the title row exists: there is no summary row, no
        // styled empty row and no B2 cell at all.
        QCOMPARE(x.sheet().value("maxRow").toInt(), 1);
        QVERIFY(!x.cells().contains("B2"));
    }

    void closedDatasetExportsNothing() {
        ExportFixture f(kSales);
        auto ds = f.open(QStringLiteral("SELECT KOD FROM SATIS"));
        ds->Close();
        TscExcelExport e;
        e.setDataset(ds.get());
        e.ExportDataset();
        // A closed dataset yields no worksheet.
        QVERIFY(!e.Worksheet());
        // Destroying the dataset clears the exporter's link to it, so Dataset() returns null
        // afterwards.
        ds.reset();
        QVERIFY(!e.Dataset());
    }

    // Formats 0 and 3 both write .xlsx whatever extension or case is given, 2 writes .csv, and 1
    // and 7 write nothing.
    void saveAsFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("0, .XLS") << "EXPORT/TEST.XLS" << 0 << "EXPORT/TEST.xlsx";
        QTest::newRow("3") << "EXPORT/T97.xls" << 3 << "EXPORT/T97.xlsx";
        QTest::newRow("2, CSV") << "EXPORT/LISTE.XLS" << 2 << "EXPORT/LISTE.csv";
        QTest::newRow("1 saves nothing") << "EXPORT/X.xls" << 1 << "";
        QTest::newRow("7 saves nothing") << "EXPORT/Y.xls" << 7 << "";
    }
    void saveAsFormats() {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(QString, written);
        ExportFixture f(kSales);
        fillSales(f, 2);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADI FROM SATIS ORDER BY ADET"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.ExcelVisible = false;
        e.ExportDataset();
        // The relative name is written under the fixture's home folder, where the EXPORT listing
        // below looks.
        e.SaveAs(name, format);
        const QStringList files = QDir(f.home() + "EXPORT").entryList(QDir::Files);
        if (written.isEmpty()) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(',')));
            return;
        }
        QCOMPARE(files, QStringList{QFileInfo(written).fileName()});
        if (format == 2) {
            QFile csv(f.home() + written);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            // The CSV has comma separators, CRLF line ends and the titles first, and it stores the
            // non-ASCII letter as a single byte rather than UTF-8.
            QCOMPARE(csv.readAll(), QByteArray("KOD,ADI\r\nK1,Sat\xfdr 1\r\nK2,Sat\xfdr 2\r\n"));
        } else {
            QCOMPARE(XlsxReadBack::read(f.home() + written).value("B3").toString(), QString("Satır 2"));
        }
    }

    // Spreadsheets are written, not opened: the export says so and makes no sheet.
    void openWorkbookIsRefused() {
        ExportFixture f(kSales);
        auto ds = f.open(QStringLiteral("SELECT KOD FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        // ctOpenWorkbook is refused with one message that names Excel, and no worksheet is made.
        e.ConnectTo = ctOpenWorkbook;
        e.ExportDataset();
        QVERIFY(!e.Worksheet());
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(f.ui.calls().first().text.contains("Excel"));
    }

    void newWorksheetJoinsTheOpenWorkbook() {
        ExportFixture f(kSales);
        fillSales(f, 2);
        auto ds = f.open(QStringLiteral("SELECT KOD FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        // With ctNewWorksheet, each further ExportDataset adds a sheet to the same workbook
        // instead of replacing it. The last sheet made becomes active, at index 1.
        e.ConnectTo = ctNewWorksheet;
        e.WorksheetName = "Bir";
        e.ExportDataset();
        e.WorksheetName = "Iki";
        e.ExportDataset();
        QCOMPARE(e.Workbook()->sheetCount(), 2);
        const auto x = saveAndRead(e, f.home() + "w.xlsx");
        QCOMPARE(x.sheets().size(), 2);
        QCOMPARE(x.sheet(1).value("name").toString(), QString("Iki"));
        QCOMPARE(x.book.value("active").toInt(), 1);
        // Sheet names a spreadsheet refuses are refused.
        e.WorksheetName = "a/b";
        QVERIFY_THROWS_EXCEPTION(EUserError, e.ExportDataset());
    }

    // A visible export is kept in the export folder and handed to the desktop; a hidden one
    // leaves nothing behind.
    void disconnectSavesVisibleOnly_data() {
        QTest::addColumn<bool>("visible");
        QTest::newRow("visible") << true;
        QTest::newRow("hidden") << false;
    }
    void disconnectSavesVisibleOnly() {
        QFETCH(bool, visible);
        ExportFixture f(kSales);
        fillSales(f, 3);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADI FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.WorksheetName = "Liste 1";
        e.ExcelVisible = visible;
        e.ExportDataset();
        e.Disconnect();
        QVERIFY(!e.Worksheet());
        // The saved file is named after WorksheetName inside ExportFolder(), so Liste 1 becomes
        // Liste 1.xlsx.
        const QString path = ExportFolder() + "Liste 1.xlsx";
        QCOMPARE(QFile::exists(path), visible);
        if (visible) {
            QCOMPARE(f.opened(1), QStringList{path});
            // A4 holds the third record, because data starts below the titles on row 1.
            QCOMPARE(XlsxReadBack::read(path).value("A4").toString(), QString("K3"));
        } else {
            QTest::qWait(200);
            QVERIFY(f.opened(0).isEmpty());
            QVERIFY(QDir(f.home() + "EXPORT").entryList(QDir::Files).isEmpty());
        }
        // Neither case shows the user a message.
        QVERIFY(f.ui.calls().isEmpty());
    }

    void printPreviewSetsPageAndShowsOnce() {
        ExportFixture f(kSales);
        fillSales(f, 1);
        auto ds = f.open(QStringLiteral("SELECT KOD FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.ExcelVisible = false;
        e.WorksheetName = "Onizleme";
        e.ExportDataset();
        // PrintPreview turns ExcelVisible on, so the following Disconnect saves the file into the
        // export folder and opens it once.
        e.PrintPreview(true);
        QVERIFY(e.ExcelVisible);
        e.Disconnect();
        const QString path = ExportFolder() + "Onizleme.xlsx";
        const auto x = XlsxReadBack::read(path);
        // The preview's page setup shows gridlines and uses the sheet name as the page header.
        QVERIFY(x.sheet().value("gridLines").toBool());
        QCOMPARE(x.sheet().value("header").toString(), QString("Onizleme"));
        QTest::qWait(200);
        QCOMPARE(f.opened(1), QStringList{path});
    }

    // Widths by rule, from the data font's size (rounded half to even).
    void columnWidthRules_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("widthA");
        QTest::addColumn<double>("widthB");
        // KOD: VARCHAR(10) -> display width 10, data size 11; ADI: 40 and 41. Data font 8.
        QTest::newRow("display width") << int(cwFieldDisplayWidth) << 8.0 << 32.0;
        // The expected widths equal those sizes scaled by the data font over 10 and rounded. For
        // example, 10 × 0.8 = 8 and 41 × 0.8 = 32.8, which gives 33.
        QTest::newRow("data size") << int(cwFieldDataSize) << 9.0 << 33.0;
        // The title "Uzun bir başlık metni" (21) at 12 points: (21 + 1) * 1.2 = 26.4 -> 26 + 1.
        QTest::newRow("enhanced") << int(cwEnhAutoFit) << 27.0 << 32.0;
        // cwOwnerWidth gives every column ColumnWidth, 17. The enhanced rule widens A for its long
        // title but leaves B at its display width of 32.
        QTest::newRow("owner") << int(cwOwnerWidth) << 17.0 << 17.0;
    }
    void columnWidthRules() {
        QFETCH(int, rule);
        QFETCH(double, widthA);
        QFETCH(double, widthB);
        ExportFixture f(kSales);
        fillSales(f, 2);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADI FROM SATIS"));
        ds->FieldByName("KOD")->setDisplayLabel("Uzun bir başlık metni");
        TscExcelExport e;
        e.setDataset(ds.get());
        e.StyleColumnWidth = TStyleColumnWidth(rule);
        e.ColumnWidth = 17;
        e.FontTitles()->setSize(12);
        e.ExportDataset();
        const auto x = saveAndRead(e, f.home() + "cw.xlsx");
        QCOMPARE(x.shownWidth("A"), widthA);
        QCOMPARE(x.shownWidth("B"), widthB);
    }

    // Auto-fit measures what the cells show: the long column ends wider than the short one,
    // and the bigger font widens a column with the same text.
    void autoFitFollowsContent() {
        ExportFixture f("CREATE TABLE T (K VARCHAR(50), U VARCHAR(50), N INTEGER);"
                        "INSERT INTO T VALUES ('ab', 'a rather longer piece of text', 1234567);");
        auto ds = f.open(QStringLiteral("SELECT K, U, N FROM T"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.StyleColumnWidth = cwAutoFit;
        e.FontData()->setSize(10);
        e.ExportDataset();
        XlsxWorksheet* sheet = e.Worksheet();
        // Widths are read from the in-memory worksheet before saving. The bounds allow for font
        // metrics instead of fixing exact numbers.
        const double k = sheet->columnWidth(1), u = sheet->columnWidth(2), n = sheet->columnWidth(3);
        QVERIFY2(k > 0 && k < 5, qPrintable(QString::number(k)));
        QVERIFY2(u > 25 && u < 35, qPrintable(QString::number(u)));
        // "1,234,567" under "###,###".
        QVERIFY2(n > 8 && n < 11, qPrintable(QString::number(n)));
        // Exporting again with the data font doubled must widen the same text more than 1.8 times,
        // so the measure follows the font size.
        e.FontData()->setSize(20);
        e.ExportDataset();
        QVERIFY(e.Worksheet()->columnWidth(2) > 1.8 * u);
        const auto x = saveAndRead(e, f.home() + "af.xlsx");
        // The file stores the width rounded to one decimal.
        QCOMPARE(x.shownWidth("B"), std::round(e.Worksheet()->columnWidth(2) * 10) / 10);
    }

    // Header lines above the titles; the rows keep their order whatever is set first.
    void headerRowsKeepTheirOrder_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<int>("titleRow");
        QTest::addColumn<int>("expectTitles");
        QTest::addColumn<int>("expectData");
        // With no lines the header takes no rows, so titles stay on row 1. Two lines on rows 1 and
        // 2 push titles from 1 to 3, and lines moved onto rows 3 and 4 push titles set to 4 on to
        // 5. Titles on row 8 already lie below and stay. Data always starts one row under the
        // titles.
        QTest::newRow("no lines") << 0 << 4 << 1 << 1 << 2;
        QTest::newRow("two lines at 1") << 2 << 1 << 1 << 3 << 4;
        QTest::newRow("two lines moved to 3, titles on 4") << 2 << 3 << 4 << 5 << 6;
        QTest::newRow("two lines at 3, titles 8") << 2 << 3 << 8 << 8 << 9;
    }
    void headerRowsKeepTheirOrder() {
        QFETCH(int, lines);
        QFETCH(int, headerRow);
        QFETCH(int, titleRow);
        QFETCH(int, expectTitles);
        QFETCH(int, expectData);
        // No dataset is needed; the row setters alone keep the titles below the header block.
        TscExcelExport e;
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QString("Satır %1").arg(i + 1);
        // The header text is set first, so the line count is known when the row positions are set.
        e.setHeaderText(text);
        e.setBeginRowTitles(titleRow);
        e.setBeginRowHeader(headerRow);
        QCOMPARE(e.BeginRowTitles(), expectTitles);
        QCOMPARE(e.BeginRowData(), expectData);
        QVERIFY(e.BeginRowTitles() >= e.BeginRowHeader() + lines);
    }

    void headerLinesAreWrittenAndStyled() {
        ExportFixture f(kSales);
        fillSales(f, 1);
        auto ds = f.open(QStringLiteral("SELECT KOD FROM SATIS"));
        TscExcelExport e;
        e.setDataset(ds.get());
        e.setHeaderText({"Birinci", "İkinci"});
        // The header lines start in column B, while titles and data still start in column A, below
        // the two header rows.
        e.setBeginColumnHeader(2);
        e.FontHeader()->Bold = true;
        e.FontHeader()->Alignment = haCenter;
        e.ExportDataset();
        const auto x = saveAndRead(e, f.home() + "hd.xlsx");
        QCOMPARE(x.value("B1").toString(), QString("Birinci"));
        QCOMPARE(x.value("B2").toString(), QString("İkinci"));
        QVERIFY(x.font("B2").value("bold").toBool());
        QCOMPARE(x.cell("B2").value("align").toString(), QString("center"));
        QCOMPARE(x.value("A3").toString(), QString("KOD"));
        QCOMPARE(x.value("A4").toString(), QString("K1"));
    }

    // Colours per cell from the event; white ones are skipped over a white background.
    void cellColoursFromTheEvent() {
        ExportFixture f(kSales);
        fillSales(f, 25);
        auto ds = f.open(QStringLiteral("SELECT KOD, ADET FROM SATIS ORDER BY ADET"));
        TscExcelExport e;
        e.setDataset(ds.get());
        // Blocks of 10 over 25 rows leave a partial last block. The event still fires once per
        // data cell, 25 × 2 = 50 times.
        e.setBlockOfRecords(10);
        int calls = 0;
        e.OnGetCellBackgroundColorEvent = [&](TscExcelExport*, TField* field, TColor& colour) {
            ++calls;
            // Each call starts from white, and the dataset stands on the record being written, so
            // its ADET can be read here.
            QCOMPARE(colour, clWhite);
            if (field->FieldName == "ADET" && ds->FieldByName("ADET")->AsInteger() % 2 == 0)
                colour = RgbToColor(0xFF0000);
        };
        e.ExportDataset();
        QCOMPARE(calls, 50);
        const auto x = saveAndRead(e, f.home() + "c.xlsx");
        // ADET 2 is on row 3 and ADET 24 on row 25. B2 holds ADET 1 and is left white, and column
        // A is never coloured.
        QCOMPARE(x.fill("B3"), QString("FF0000"));
        QCOMPARE(x.fill("B25"), QString("FF0000"));
        QVERIFY(x.fill("B2").isEmpty());
        QVERIFY(x.fill("A3").isEmpty());
    }

    // Rows from the events: names, types, visibility, values and the end.
    void customPipe() {
        // No dataset is set; with dpCustom, the exporter takes the field layout, the rows and the
        // end from the events.
        ExportFixture f;
        TscExcelExport e;
        e.DataPipe = dpCustom;
        e.WorksheetName = "Ozel";
        const QStringList names{"AD", "GIZLI", "SAYI"};
        int row = 0;
        int exported = 0;
        e.OnGetFieldCount = [](TscExcelExport*, int& n) { n = 3; };
        e.OnGetFieldName = [&](TscExcelExport*, int i, QString& n) { n = names[i]; };
        e.OnGetFieldDisplayName = [](TscExcelExport*, int i, QString& n) {
            // Only SAYI gets a display name, so AD keeps its field name as title.
            if (i == 2) n = "Sayı";
        };
        // GIZLI is hidden, so SAYI lands in column B.
        e.OnGetFieldVisible = [](TscExcelExport*, int i, bool& v) { v = i != 1; };
        e.OnGetFieldDataType = [](TscExcelExport*, int i, DbFieldType& t) {
            // SAYI is typed Integer, the column the summary row then sums.
            if (i == 2) t = DbFieldType::Integer;
        };
        e.OnGetEOF = [&](TscExcelExport*, bool& eof) { eof = row >= 3; };
        // row advances when field 2 is read, so the test relies on each record's fields being
        // asked in index order with SAYI last. The three records carry 0, 10 and 20.
        e.OnGetFieldValue = [&](TscExcelExport*, int i, QVariant& v) {
            v = i == 0 ? QVariant(QString("ad%1").arg(row)) : QVariant(row * 10);
            if (i == 2) ++row;
        };
        // The exporter reports its record count, 3, through OnExportRecords.
        e.OnExportRecords = [&](TscExcelExport*, int n) { exported = n; };
        e.SummarySelection = ssValues;
        e.ExportDataset();
        QCOMPARE(exported, 3);
        const auto x = saveAndRead(e, f.home() + "p.xlsx");
        QCOMPARE(x.value("A1").toString(), QString("AD"));
        QCOMPARE(x.value("B1").toString(), QString("Sayı"));
        // Row 4 holds the third record, read while row was 2: ad2 and 20. The summary on row 5
        // caches 0 + 10 + 20 = 30.
        QCOMPARE(x.value("A4").toString(), QString("ad2"));
        QCOMPARE(x.value("B4").toInt(), 20);
        QCOMPARE(x.cached("B5").toDouble(), 30.0);
    }

    // The module's instance: stored settings, the module's colours in RGB, pixel heights in
    // points at 96 dpi.
    void excelRprStyles() {
        ExportFixture f(kSales);
        fillSales(f, 3);
        // ExcelRpr() returns the module's instance with its stored settings, already bound to the
        // data module's q dataset.
        TscExcelExport* e = ExcelRpr();
        QCOMPARE(e->objectName(), QString("ExcelRpr"));
        QCOMPARE(e->Dataset(), static_cast<TDataSet*>(f.fsdm->q));
        QCOMPARE(int(e->ConnectTo), int(ctNewWorksheet));
        QCOMPARE(e->BeginRowTitles(), 5);
        QCOMPARE(e->BeginRowData(), 6);
        QCOMPARE(e->FontTitles()->Size(), 10);
        QCOMPARE(e->FontData()->Size(), 8);
        QCOMPARE(e->FontSummary()->Size(), 11);
        QCOMPARE(e->BorderTitles()->BackColor, TColor(0x804000));
        QCOMPARE(e->BorderData()->BackColor, TColor(0xCCFFFF));
        QCOMPARE(e->BorderSummary()->BackColor, TColor(0x400080));

        // Rebinding to a fresh query keeps the stored layout: titles on row 5, three data rows on
        // rows 6 to 8 and the summary on row 9.
        auto ds = f.open(QStringLiteral("SELECT KOD, TUTAR FROM SATIS ORDER BY ADET"));
        e->setDataset(ds.get());
        e->ExportDataset();
        const auto x = saveAndRead(*e, f.home() + "rpr.xlsx");
        QCOMPARE(x.value("A5").toString(), QString("KOD"));
        // The sheet shows each TColor with its bytes reversed, so 0x804000 comes back as fill
        // 004080.
        QCOMPARE(x.fill("A5"), QString("004080"));
        QCOMPARE(x.font("A5").value("color").toString(), QString("FFFFFF"));
        QCOMPARE(x.font("A5").value("name").toString(), QString("Arial"));
        QCOMPARE(x.font("A5").value("size").toDouble(), 10.0);
        QVERIFY(x.font("A5").value("bold").toBool());
        QCOMPARE(x.cell("A5").value("border").toString(), QString("medium"));
        QCOMPARE(x.fill("B8"), QString("FFFFCC"));
        QCOMPARE(x.font("B8").value("size").toDouble(), 8.0);
        QCOMPARE(x.cell("B8").value("border").toString(), QString("thin"));
        QCOMPARE(x.value("B9").toString(), QString("=SUM(B6:B8)"));
        // TUTAR sums 1.5 + 3 + 4.5 = 9.
        QCOMPARE(x.cached("B9").toDouble(), 9.0);
        QCOMPARE(x.fill("B9"), QString("800040"));
        QCOMPARE(x.cell("B9").value("border").toString(), QString("double"));
        QVERIFY(x.cell("B9").value("wrap").toBool());
        QCOMPARE(x.font("B9").value("size").toDouble(), 11.0);
        e->Disconnect();
    }
};

// Builds a QApplication before the tests and passes the command line to qExec, so Qt Test options
// can select slots.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestExcelExport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_excelexport.moc"
