/*
 * Prepares reports with BandReportEngine and renders them through BandReportPainter to PDF files,
 * a printer, a print preview and raster images. The PDFs are read back with external command-line
 * tools, and the images are checked by counting dark pixels. GuestList is the shared fixture:
 * constructing it builds the design and prepares it, and each PDF test feeds its PreparedReport to
 * one output and checks the file with checkGuestListPdf. Memo tests pass their design through
 * throughFile first, so they also cover what a saved design keeps. The scripted UI services
 * installed in initTestCase answer the preview's file dialog.
 */
#include "BandReport.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "GlyphInk.h"
#include "MemoryReportData.h"
#include "PreparedReport.h"
#include "ReportMemo.h"
#include "ScriptedUiServices.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the program's standard output, or a "<program failed>" text when it does not finish
// within 60 seconds or exits non-zero. Later contains checks then fail and print that text.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Compatibility form, so that ligatures the fonts draw ("fi") read as their letters.
QString pdfText(const QString& path) {
    return run("pdftotext", {"-layout", path, "-"}).normalized(QString::NormalizationForm_KC);
}
QString pdfInfo(const QString& path) {
    return run("pdfinfo", {path});
}

// A guest list over 60 rows on landscape pages: a title, a reprinted header, group sums.
struct GuestList {
    BandReport report;
    // Starts with no rows; the constructor replaces it with the 60 generated rows.
    MemoryReportData rows{{"ODA", "AD", "TUTAR"}, {}};
    PreparedReport prepared;

    GuestList() {
        QList<QVariantList> data;
        for (int i = 1; i <= 60; ++i)
            data << QVariantList{100 + (i - 1) / 20, QStringLiteral("Misafir %1").arg(i), i * 10.5};
        rows = MemoryReportData({"ODA", "AD", "TUTAR"}, data);
        ReportPage* p = report.addPage();
        p->orientation = QPageLayout::Landscape;
        ReportBand* title = p->addBand(BandType::ReportTitle, "ReportTitle1", 40);
        ReportMemo* t = title->addMemo("Memo1", QRectF(0, 0, 1047, 36), "Konaklayan Misafir Listesi");
        t->hAlign = ReportMemo::HAlign::Center;
        t->font.setPointSizeF(16);
        t->fontColor = ReportColor::Navy;
        ReportBand* header = p->addBand(BandType::Header, "Header1", 20);
        // Reprinted on each page, which checkGuestListPdf counts.
        header->reprintOnNewPage = true;
        for (auto [name, left] : {std::pair{"Oda No", 0}, {"Adı Soyadı", 120}, {"Tutar", 600}}) {
            // Memo names come from the left position: H0, H120, H600.
            ReportMemo* h = header->addMemo(QString("H%1").arg(left), QRectF(left, 1, 200, 16), name);
            h->fillColor = ReportColor::Maroon;
            h->fontColor = ReportColor::White;
            h->font.setPointSizeF(8);
        }
        ReportBand* group = p->addBand(BandType::GroupHeader, "GroupHeader1", 20);
        group->condition = "frDB.\"ODA\"";
        group->addMemo("GMemo", QRectF(0, 0, 1047, 18), "Oda [frDB.\"ODA\"]")->fillColor =
            ReportColor::Silver;
        ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 18);
        master->dataSlot = "frDB";
        master->addMemo("ODA", QRectF(0, 2, 110, 15), "[frDB.\"ODA\"]");
        master->addMemo("AD", QRectF(120, 2, 400, 15), "[frDB.\"AD\"]");
        ReportMemo* amount = master->addMemo("TUTAR", QRectF(600, 2, 200, 15), "[frDB.\"TUTAR\"]");
        amount->hAlign = ReportMemo::HAlign::Right;
        amount->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
        ReportBand* gf = p->addBand(BandType::GroupFooter, "GroupFooter1", 20);
        ReportMemo* gsum =
            gf->addMemo("GSum", QRectF(600, 2, 200, 16), "Ara toplam [SUM(<frDB.\"TUTAR\">,MasterData1)]");
        gsum->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
        ReportBand* footer = p->addBand(BandType::Footer, "Footer1", 20);
        ReportMemo* sum = footer->addMemo("Sum", QRectF(600, 2, 200, 16),
                                          "Genel toplam [SUM(<frDB.\"TUTAR\">,MasterData1)]");
        sum->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
        p->addBand(BandType::PageFooter, "PageFooter1", 20)
            ->addMemo("PF", QRectF(900, 2, 140, 16), "Sayfa [Page#] / [TotalPages#]");
        BandReportEngine engine(report);
        engine.setData("frDB", &rows);
        // Prepared in the constructor, so each test starts from a finished PreparedReport.
        QVERIFY2(engine.prepare(prepared), qPrintable(engine.errorString()));
    }
};

// A design saved to disk and read back, as a report author leaves it.
std::unique_ptr<BandReport> throughFile(const BandReport& report) {
    // The temporary directory is removed on return; only the loaded design is kept.
    QTemporaryDir dir;
    const QString path = dir.filePath("L.FR3");
    BandReportFile::save(report, path);
    return BandReportFile::load(path);
}

// Dark pixels of the page painted at 1:1 inside rect (shrunk by a pixel against antialiasing).
int inkIn(const PreparedReport& prepared, const QRectF& rect) {
    // Page 0 is painted at scale 1 onto a fixed white canvas, and pixels beyond the canvas are
    // never counted.
    QImage page(1200, 1700, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        BandReportPainter::paintPage(p, prepared, 0, 1.0);
    }
    int ink = 0;
    // The rect is aligned outward and then shrunk by one pixel per side, so antialiased edges from
    // neighbouring drawing are not counted; the loops also clamp to the image.
    const QRect r = rect.toAlignedRect().adjusted(1, 1, -1, -1);
    for (int y = std::max(0, r.top()); y <= std::min(page.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(page.width() - 1, r.right()); ++x)
            if (qGray(page.pixel(x, y)) < 160) ++ink;
    return ink;
}

// Searches only the first page's items and keeps their order, so index 0 is the first row placed.
QList<QRectF> rectsOf(const PreparedReport& prepared, const QString& name) {
    QList<QRectF> out;
    for (const PreparedReport::Item& it : prepared.pages[0].items)
        if (it.name == name) out << it.rect;
    return out;
}

// Checks the page count and the landscape A4 size reported by the info tool, accepting both the
// fractional and the rounded point form, then checks the text the guest list must show.
void checkGuestListPdf(const QString& path, const GuestList& g) {
    const QString info = pdfInfo(path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(g.prepared.pageCount()))),
             qPrintable(info));
    QVERIFY2(info.contains(
                 QRegularExpression("Page size:\\s+841\\.\\d+ x 595\\.\\d+ pts \\(A4\\) \\(landscape\\)")) ||
                 info.contains(QRegularExpression("Page size:\\s+842 x 595 pts")),
             qPrintable(info));
    const QString text = pdfText(path);
    // "Misafir 1 " has a trailing blank so that "Misafir 10" and the like do not satisfy it; 10605
    // is room 102's subtotal, 10.5 × (41 + … + 60) = 10.5 × 1010.
    for (const QString& expected :
         {QStringLiteral("Konaklayan Misafir Listesi"), QStringLiteral("Adı Soyadı"),
          QStringLiteral("Misafir 1 "), QStringLiteral("Misafir 60"), QStringLiteral("Oda 102"),
          QStringLiteral("Ara toplam 2205,00"), QStringLiteral("Ara toplam 10605,00"),
          QStringLiteral("Genel toplam 19215,00"),
          QStringLiteral("Sayfa 1 / %1").arg(g.prepared.pageCount())})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    // The header comes again on every page.
    QCOMPARE(text.count("Adı Soyadı"), g.prepared.pageCount());
}

} // namespace

class TestBandReportPdf : public QObject {
    Q_OBJECT
private slots:
    // Installs the scripted UI services for the whole run; cleanupTestCase removes them.
    void initTestCase() { SetUi(&m_ui); }
    void cleanupTestCase() { SetUi(nullptr); }
    void pdfWriterReadsBack();
    void printerReadsBack();
    void previewSavesPdf();
    void pagesKeepTheirOrientation();
    void unwritablePdfIsReported();
    void memoTextStaysInsideItsMemo();
    void lowMemosShowWholeLetters_data();
    void lowMemosShowWholeLetters();
    void badRowLeavesItsCellEmpty();

private:
    ScriptedUiServices m_ui;
};

void TestBandReportPdf::pdfWriterReadsBack() {
    GuestList g;
    // At least two pages, so the reprinted header and the page count are actually exercised.
    QVERIFY(g.prepared.pageCount() >= 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.pdf");
    QString error;
    // The third argument becomes the PDF title, which the info output is checked for afterwards.
    QVERIFY2(BandReportPainter::writePdf(g.prepared, path, "Misafirler", &error), qPrintable(error));
    checkGuestListPdf(path, g);
    QVERIFY(pdfInfo(path).contains(QRegularExpression("Title:\\s+Misafirler")));
}

void TestBandReportPdf::printerReadsBack() {
    GuestList g;
    QTemporaryDir dir;
    // The same checks again, through QPrinter in PDF output mode.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printer.pdf"));
    QVERIFY(BandReportPainter::print(g.prepared, printer));
    checkGuestListPdf(dir.filePath("printer.pdf"), g);
}

void TestBandReportPdf::previewSavesPdf() {
    GuestList g;
    QTemporaryDir dir;
    const QString path = dir.filePath("onizleme.pdf");
    QPrintPreviewDialog* preview = BandReportPainter::createPreview(g.prepared, nullptr, "Misafirler");
    // The preview draws every page.
    auto* view = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(view);
    // Forces the preview to render, so pageCount reflects the painted pages.
    view->updatePreview();
    QCOMPARE(view->pageCount(), g.prepared.pageCount());
    auto* pdf = preview->findChild<QAction*>("actPdf");
    QVERIFY(pdf);
    // clear drops earlier recorded calls; answerFile scripts the path the save dialog will return.
    m_ui.clear();
    m_ui.answerFile(path);
    pdf->trigger();
    // Exactly one dialog call, a save-file-name request.
    QCOMPARE(m_ui.calls().size(), 1);
    QCOMPARE(m_ui.calls()[0].kind, QString("saveFileName"));
    checkGuestListPdf(path, g);
    // Cancelling the file choice writes nothing.
    QFile::remove(path);
    pdf->trigger();
    QVERIFY(!QFile::exists(path));
    delete preview;
}

void TestBandReportPdf::pagesKeepTheirOrientation() {
    BandReport r;
    for (auto o : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        ReportPage* p = r.addPage();
        p->orientation = o;
        p->addBand(BandType::ReportTitle, "T")
            ->addMemo("M", QRectF(0, 0, 300, 20), o == QPageLayout::Portrait ? "dikey" : "yatay");
    }
    PreparedReport out;
    BandReportEngine engine(r);
    QVERIFY(engine.prepare(out));
    QCOMPARE(out.pageCount(), 2);
    QTemporaryDir dir;
    QVERIFY(BandReportPainter::writePdf(out, dir.filePath("o.pdf")));
    // -f 1 -l 2 makes the info tool print each page's size on its own line.
    const QString first = run("pdfinfo", {"-f", "1", "-l", "2", dir.filePath("o.pdf")});
    // Portrait A4 is 595 × 842 points and landscape the reverse; both the fractional and the
    // rounded forms are accepted.
    QVERIFY2(first.contains(QRegularExpression("Page\\s+1 size:\\s+595\\.\\d+ x 841\\.\\d+")) ||
                 first.contains(QRegularExpression("Page\\s+1 size:\\s+595 x 842")),
             qPrintable(first));
    QVERIFY2(first.contains(QRegularExpression("Page\\s+2 size:\\s+841\\.\\d+ x 595\\.\\d+")) ||
                 first.contains(QRegularExpression("Page\\s+2 size:\\s+842 x 595")),
             qPrintable(first));
    const QString text = pdfText(dir.filePath("o.pdf"));
    // Page order is kept: the portrait page's text comes first.
    QVERIFY(text.indexOf("dikey") >= 0 && text.indexOf("yatay") > text.indexOf("dikey"));
}

void TestBandReportPdf::unwritablePdfIsReported() {
    GuestList g;
    QString error;
    // The folder does not exist, so writing must fail and report the path.
    QVERIFY(!BandReportPainter::writePdf(g.prepared, "/nonexistent-folder/x.pdf", {}, &error));
    QCOMPARE(error, QString("PDF dosyası yazılamadı: /nonexistent-folder/x.pdf"));
}

// A remark of three lines in a one-line memo and a name wider than its memo: each stays in its
// own box, so the next row and the neighbouring memo are not written over.
void TestBandReportPdf::memoTextStaysInsideItsMemo() {
    BandReport design;
    ReportPage* p = design.addPage();
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 20);
    master->dataSlot = "frDB";
    // 120 units wide and wrapped; the long remark needs more lines than the 18-unit height holds.
    ReportMemo* note = master->addMemo("NOT", QRectF(0, 0, 120, 18), "[frDB.\"NOT\"]");
    note->wordWrap = true;
    // AD ends at 260 and YAN starts at 262. YAN's text is empty on both rows, so any ink in its
    // box can only come from AD's unwrapped long name.
    ReportMemo* name = master->addMemo("AD", QRectF(200, 0, 60, 18), "[frDB.\"AD\"]");
    name->wordWrap = false;
    master->addMemo("YAN", QRectF(262, 0, 200, 18), "[frDB.\"YAN\"]");
    // Passing through the file means the wordWrap flags must survive save and load to matter.
    const auto report = throughFile(design);
    QVERIFY(report);
    MemoryReportData rows({"NOT", "AD", "YAN"},
                          {{"Bir iki üç dört beş altı yedi sekiz dokuz on on bir on iki on üç",
                            "Mehmet Ali Uzunismailoğlu Büyükçekmece", ""},
                           {"", "", ""}});
    BandReportEngine engine(*report);
    engine.setData("frDB", &rows);
    PreparedReport prepared;
    QVERIFY2(engine.prepare(prepared), qPrintable(engine.errorString()));
    const QList<QRectF> notes = rectsOf(prepared, "NOT"), sides = rectsOf(prepared, "YAN");
    QCOMPARE(notes.size(), 2);
    QVERIFY(inkIn(prepared, notes[0]) > 0);
    QCOMPARE(inkIn(prepared, notes[1]), 0); // the second row is empty
    QCOMPARE(inkIn(prepared, sides[0]), 0); // the long name ends at its memo
}

// A division by zero on one row: that cell is empty, the other rows print, the sum takes the
// good rows, and the run says once which expression failed on how many rows.
void TestBandReportPdf::badRowLeavesItsCellEmpty() {
    BandReport design;
    ReportPage* p = design.addPage();
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 18);
    master->dataSlot = "frDB";
    master->addMemo("AD", QRectF(0, 0, 200, 16), "[frDB.\"AD\"]");
    // Row 2 divides by zero and row 3 divides a text, so ORAN is checked only on rows 1 and 4: 100
    // / 4 = 25 and 30 / 3 = 10.
    master->addMemo("ORAN", QRectF(220, 0, 120, 16), "[frDB.\"TUTAR\" / frDB.\"ADET\"]");
    ReportBand* footer = p->addBand(BandType::Footer, "Footer1", 20);
    footer->addMemo("Sum", QRectF(220, 0, 300, 16), "Toplam [SUM(<frDB.\"TUTAR\">,MasterData1)]");
    const auto report = throughFile(design);
    QVERIFY(report);
    MemoryReportData rows({"AD", "TUTAR", "ADET"},
                          {{"Ali", 100, 4}, {"Veli", 50, 0}, {"Can", "yok", 2}, {"Ece", 30, 3}});
    BandReportEngine engine(*report);
    engine.setData("frDB", &rows);
    PreparedReport prepared;
    QVERIFY2(engine.prepare(prepared), qPrintable(engine.errorString()));
    QStringList ratios, sums;
    for (const PreparedReport::Item& it : prepared.pages[0].items) {
        if (it.name == "ORAN") ratios << it.text;
        if (it.name == "Sum") sums << it.text;
    }
    QCOMPARE(ratios.size(), 4);
    QCOMPARE(ratios[0], QStringLiteral("25"));
    QCOMPARE(ratios[1], QString());
    QCOMPARE(ratios[3], QStringLiteral("10"));
    // The footer sum is 100 + 50 + 30 = 180: the zero-divisor row still adds its amount, while the
    // text amount is left out.
    QCOMPARE(sums, QStringList{QStringLiteral("Toplam 180")});
    const QString faults = engine.rowFaultString();
    // The fault summary must name the ORAN memo and contain the one-row count, plus one of the
    // band names.
    QVERIFY2(faults.contains("ORAN") && faults.contains("1 satırda"), qPrintable(faults));
    QVERIFY2(faults.contains("Footer1") || faults.contains("MasterData1"), qPrintable(faults));
}

// Lets VAlign serve as a QTest data column.
Q_DECLARE_METATYPE(ReportMemo::VAlign)

// Memos as low as the converter's rows (15 units at 8 pt) and a little lower or larger: a line
// whose letters fit the memo shows them whole, on screen and at 300 dpi; a line that does not fit
// is cut at the memo and never drawn over its neighbours. Run with each family that can stand in
// for the designs' faces on a workstation, as far as it is installed here.
void TestBandReportPdf::lowMemosShowWholeLetters_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<ReportMemo::VAlign>("vAlign");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("fits");
    QStringList families;
    // QFontInfo gives the family the system actually resolves for each named face, which may be a
    // substitute.
    for (const char* named : {"Arial", "Times New Roman", "Courier New"})
        families << QFontInfo(QFont(QLatin1String(named))).family();
    const QStringList standIns = {"DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono",
                                  "Liberation Sans", "Liberation Serif", "Liberation Mono",
                                  "Nimbus Sans",     "Nimbus Roman",     "Nimbus Mono PS"};
    for (const QString& installed : QFontDatabase::families()) {
        // A family found with two foundries is listed as "Name [Foundry]".
        const QString name = installed.section(QStringLiteral(" ["), 0, 0);
        if (standIns.contains(name)) families << installed;
    }
    families.removeDuplicates();
    using V = ReportMemo::VAlign;
    for (const QString& family : families) {
        // Prefixes the row name with the family and makes the family the first column.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(family + ": " + name)) << family;
        };
        row("8 pt in 15, the converter's rows") << 8.0 << 15.0 << V::Top << false << true;
        row("8 pt in 14") << 8.0 << 14.0 << V::Top << false << true;
        row("8 pt in 16, wrapped") << 8.0 << 16.0 << V::Top << true << true;
        row("8 pt in 15, centred") << 8.0 << 15.0 << V::Center << false << true;
        row("8 pt in 15, at the bottom") << 8.0 << 15.0 << V::Bottom << true << true;
        row("10 pt in 16") << 10.0 << 16.0 << V::Top << false << true;
        row("10 pt in 16, wrapped and centred") << 10.0 << 16.0 << V::Center << true << true;
        row("9 pt in 18") << 9.0 << 18.0 << V::Top << true << true;
        // A 10 pt line cannot fit in 9 units, so these rows expect the comparison to report a cut.
        row("10 pt in 9: cut") << 10.0 << 9.0 << V::Top << true << false;
        row("10 pt in 9, centred: cut") << 10.0 << 9.0 << V::Center << false << false;
    }
}

void TestBandReportPdf::lowMemosShowWholeLetters() {
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(qreal, height);
    QFETCH(ReportMemo::VAlign, vAlign);
    QFETCH(bool, wrap);
    QFETCH(bool, fits);
    BandReport design;
    ReportPage* p = design.addPage();
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 40);
    master->dataSlot = "frDB";
    // A memo 400 wide at y = 2 inside a 40-high band, with the row's height.
    ReportMemo* m = master->addMemo("AD", QRectF(0, 2, 400, height), "[frDB.\"AD\"]");
    m->font.setFamily(family);
    m->font.setPointSizeF(points);
    m->vAlign = vAlign;
    m->wordWrap = wrap;
    const auto report = throughFile(design);
    QVERIFY(report);
    // One data row whose text is the sample that the unclipped reference is drawn from.
    MemoryReportData rows({"AD"}, {{testsupport::InkSample()}});
    BandReportEngine engine(*report);
    engine.setData("frDB", &rows);
    PreparedReport prepared;
    QVERIFY2(engine.prepare(prepared), qPrintable(engine.errorString()));
    const QList<QRectF> memos = rectsOf(prepared, "AD");
    QCOMPARE(memos.size(), 1);
    // Checked at 1 pixel a unit and at 300 / 96 = 3.125 pixels a unit, the 300 dpi case.
    for (const qreal scale : {1.0, 300.0 / 96}) {
        const QSizeF paper = prepared.pages[0].size * scale;
        QImage page(paper.toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            BandReportPainter::paintPage(painter, prepared, 0, scale);
        }
        const QRectF box(memos[0].topLeft() * scale, memos[0].size() * scale);
        const testsupport::GlyphInk seen =
            testsupport::InkIn(page, box.toAlignedRect().adjusted(-8, -8, 8, 8));
        const QString at = QStringLiteral(" at %1 px a unit").arg(scale);
        QVERIFY2(!seen.box.isNull(), qPrintable("no text" + at));
        // Never over the neighbours: the ink stays in the memo's box.
        QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(QRectF(seen.box)),
                 qPrintable("ink outside the memo" + at));
        QFont font = m->font;
        // Compares the painted ink with the same text drawn unclipped in the same font at the same
        // scale; an empty result means no letter was cut.
        const QString cut = testsupport::CompareInk(
            seen, testsupport::UnclippedInk(testsupport::InkSample(), font, page.logicalDpiY(), scale));
        if (fits)
            QVERIFY2(cut.isEmpty(), qPrintable(cut + at));
        else
            QVERIFY2(!cut.isEmpty(), qPrintable("a memo lower than its line shows it whole" + at));
    }
}

// Full application main rather than the GUI-less one, because the preview dialog and its QAction
// are widgets.
QTEST_MAIN(TestBandReportPdf)
#include "tst_bandreport_pdf.moc"
