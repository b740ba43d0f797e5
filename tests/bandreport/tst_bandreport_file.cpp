/*
 * Exercises BandReportFile's save, load, isOurs and toXml on disk and in memory. fullDesign builds
 * one report with every property changed, and each test uses it. The tests prove that a save and
 * load keeps everything, that BandReport copies are independent, and that files in another format
 * are neither loaded nor overwritten. They also prove that a file this format wrote can be
 * replaced. toXml is the byte-exact reference for what save writes.
 */
#include "BandReport.h"
#include "BandReportFile.h"
#include "Errors.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"

#include <QtTest>

namespace {

// A design that sets every property away from its default.
BandReport fullDesign() {
    BandReport r;
    // Variable names are later looked up case-insensitively ("sqld").
    r.setVariable("SQLD", "SELECT * FROM REZKISI WHERE KNO = :KNO");
    r.setVariable("MFIELD", "KNO");
    ReportPage* p = r.addPage("Page1");
    p->orientation = QPageLayout::Landscape;
    // A5 together with landscape: roundTrip expects paperMm to stay 148 × 210, so orientation is
    // stored apart from the paper size.
    p->setPaper(QPageSize::A5);
    p->leftMargin = 5;
    p->topMargin = 6;
    p->rightMargin = 7;
    p->bottomMargin = 8;
    p->titleBeforeHeader = false;
    ReportBand* title = p->addBand(BandType::ReportTitle, "ReportTitle1", 40);
    // Text with a leading blank, a newline, a non-ASCII letter and XML-special characters, which
    // the writer must escape and read back exactly.
    ReportMemo* m = title->addMemo("Memo1", QRectF(0, 0, 718, 32.5), " [Page#]\nİkinci satır <&> \"x\"");
    m->font.setFamily("DejaVu Serif");
    m->font.setPointSizeF(14);
    m->font.setBold(true);
    m->font.setItalic(true);
    m->fontColor = ReportColor::Navy;
    m->fillColor = ReportColor::Silver;
    m->hAlign = ReportMemo::HAlign::Center;
    m->vAlign = ReportMemo::VAlign::Bottom;
    m->wordWrap = false;
    // Frame sides combine as flags, here top and bottom only, with width 2.
    m->frame = {ReportFrame::Top | ReportFrame::Bottom, 2, ReportColor::Maroon};
    m->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::DateTime, "HH:MM");
    m->hideZeros = true;
    m->allowExpressions = false;
    m->highlight = {"<Line#> mod 2", ReportColor::White, ReportColor::Gray};
    ReportPicture* pic = title->addPicture("PictureLogo", QRectF(600, 0, 100, 40));
    // A 4 × 3 image filled red; roundTrip checks its size and one pixel colour.
    pic->image = QImage(4, 3, QImage::Format_RGB32);
    pic->image.fill(Qt::red);
    pic->keepAspectRatio = false;
    pic->center = false;
    ReportLine* line = title->addLine("Line1", QRectF(0, 39, 718, 0));
    line->color = ReportColor::Gray;
    line->lineWidth = 0.5;
    line->visible = false;
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 18);
    master->dataSlot = "frDB";
    master->printIfDetailEmpty = false;
    ReportBand* group = p->addBand(BandType::GroupHeader, "GroupHeader1", 16);
    group->condition = "frDB.\"ODANO\"";
    group->reprintOnNewPage = true;
    group->dataBand = "MasterData1";
    group->visible = false;
    // A second page holding only a page footer, so the file carries more than one page.
    r.addPage("Page2")->addBand(BandType::PageFooter, "PageFooter1");
    return r;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Plants raw bytes, valid or not, at the path so the format checks can be tried on them.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestBandReportFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void copiesStandAlone();
    void foreignFilesAreRefusedAndKept_data();
    void foreignFilesAreRefusedAndKept();
    void missingFile();
    void savingReplacesOurOwnFile();
};

void TestBandReportFile::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Sablon.FR3");
    const BandReport original = fullDesign();
    BandReportFile::save(original, path);
    QVERIFY(BandReportFile::isOurs(path));
    const std::unique_ptr<BandReport> loaded = BandReportFile::load(path);
    QVERIFY(loaded);
    // Everything written is read back: writing the loaded design gives the same bytes.
    QCOMPARE(BandReportFile::toXml(*loaded), BandReportFile::toXml(original));

    // Variables and elements are found case-insensitively: "sqld", "MEMO1", "picturelogo" and
    // "groupheader1" all match.
    QCOMPARE(loaded->variable("sqld"), original.variable("SQLD"));
    const ReportPage* p = loaded->page(0);
    QCOMPARE(p->orientation, QPageLayout::Landscape);
    // A5 in millimetres, in upright order, although the page is landscape.
    QCOMPARE(p->paperMm, QSizeF(148, 210));
    QVERIFY(!p->titleBeforeHeader);
    const ReportMemo* m = loaded->findMemo("MEMO1");
    QVERIFY(m);
    QCOMPARE(m->text, QString(" [Page#]\nİkinci satır <&> \"x\""));
    QCOMPARE(m->rect(), QRectF(0, 0, 718, 32.5));
    QCOMPARE(m->font.family(), QString("DejaVu Serif"));
    QCOMPARE(m->font.pointSizeF(), 14.0);
    QVERIFY(m->font.bold() && m->font.italic());
    QCOMPARE(m->fontColor, ReportColor::Navy);
    QCOMPARE(m->fillColor, ReportColor::Silver);
    QCOMPARE(m->hAlign, ReportMemo::HAlign::Center);
    QCOMPARE(m->vAlign, ReportMemo::VAlign::Bottom);
    QVERIFY(!m->wordWrap);
    // Frame and highlight are compared as wholes with == against the original's.
    QVERIFY(m->frame == original.findMemo("Memo1")->frame);
    QVERIFY(m->displayFormat == ReportDisplayFormat(ReportDisplayFormat::Kind::DateTime, "HH:MM"));
    QVERIFY(m->hideZeros);
    QVERIFY(!m->allowExpressions);
    QVERIFY(m->highlight == original.findMemo("Memo1")->highlight);
    const ReportPicture* pic = loaded->findPicture("picturelogo");
    QVERIFY(pic);
    QCOMPARE(pic->image.size(), QSize(4, 3));
    QCOMPARE(pic->image.pixelColor(1, 1), QColor(Qt::red));
    const ReportBand* g = loaded->findBand("groupheader1");
    QVERIFY(g);
    QCOMPARE(g->condition, QString("frDB.\"ODANO\""));
    QCOMPARE(g->dataBand, QString("MasterData1"));
    QVERIFY(g->reprintOnNewPage && !g->visible);
    QVERIFY(!loaded->findBand("MasterData1")->printIfDetailEmpty);
    QCOMPARE(loaded->pages().size(), size_t(2));
}

// Copying a BandReport duplicates its pages, bands, memos and variables, so changes to the copy
// leave the original as built.
void TestBandReportFile::copiesStandAlone() {
    const BandReport original = fullDesign();
    BandReport copy(original);
    QCOMPARE(BandReportFile::toXml(copy), BandReportFile::toXml(original));
    copy.findMemo("Memo1")->text = "başka";
    copy.findBand("MasterData1")->height = 99;
    copy.setVariable("MFIELD", "ODANO");
    QCOMPARE(original.findMemo("Memo1")->text, QString(" [Page#]\nİkinci satır <&> \"x\""));
    QCOMPARE(original.findBand("MasterData1")->height, 18.0);
    QCOMPARE(original.variable("MFIELD"), QString("KNO"));
}

// Each row is content this format must reject: empty, whitespace only, another root element,
// non-text bytes, truncated XML, an unknown band type or element, a non-numeric or infinite
// height, a newer or missing version, and anything after the root element.
void TestBandReportFile::foreignFilesAreRefusedAndKept_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("  \r\n");
    QTest::newRow("another program's design") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report Version=\"4\"><Page Name=\"Page1\"/></Report>");
    QTest::newRow("binary") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    QTest::newRow("broken") << QByteArray(
        "<?xml version=\"1.0\"?><OstrelBandReport version=\"1\"><Page name=\"P\"><Band");
    QTest::newRow("unknown band type") << QByteArray(
        "<OstrelBandReport version=\"1\"><Page><Band type=\"Overlay\"/></Page></OstrelBandReport>");
    QTest::newRow("unknown element") << QByteArray(
        "<OstrelBandReport version=\"1\"><Script>x</Script></OstrelBandReport>");
    QTest::newRow("bad number") << QByteArray("<OstrelBandReport version=\"1\"><Page><Band type=\"Header\" "
                                              "height=\"x\"/></Page></OstrelBandReport>");
    QTest::newRow("endless number") << QByteArray(
        "<OstrelBandReport version=\"1\"><Page><Band type=\"Header\" "
        "height=\"inf\"/></Page></OstrelBandReport>");
    QTest::newRow("newer version") << QByteArray("<OstrelBandReport version=\"2\"/>");
    QTest::newRow("no version") << QByteArray("<OstrelBandReport/>");
    QTest::newRow("trailing element") << QByteArray("<OstrelBandReport version=\"1\"/><Other/>");
}

// For every row, isOurs is false, and both load and save throw EUserError with the same message
// naming the path. Afterwards the file keeps its bytes.
void TestBandReportFile::foreignFilesAreRefusedAndKept() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("LISTE.FR3");
    writeBytes(path, bytes);
    QVERIFY(!BandReportFile::isOurs(path));
    const QString message = "Rapor dizaynı bu programın biçiminde değil: " + path;
    try {
        BandReportFile::load(path);
        QFAIL("a foreign file loaded");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), message);
    }
    try {
        BandReportFile::save(fullDesign(), path);
        QFAIL("a foreign file was overwritten");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(readBytes(path), bytes);
    // Only the planted file remains, so the refused save left no other file in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"LISTE.FR3"});
}

// A missing file is not ours either, but load reports it with a different message; save is then
// allowed and creates it.
void TestBandReportFile::missingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("YOK.FR3");
    QVERIFY(!BandReportFile::isOurs(path));
    try {
        BandReportFile::load(path);
        QFAIL("a missing file loaded");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), "Rapor dizaynı bulunamadı: " + path);
    }
    // Saving creates it.
    BandReportFile::save(fullDesign(), path);
    QVERIFY(BandReportFile::isOurs(path));
}

// Saving over a file this format wrote replaces it whole: the bytes on disk equal toXml of the new
// design.
void TestBandReportFile::savingReplacesOurOwnFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("A.FR3");
    BandReportFile::save(fullDesign(), path);
    BandReport changed = fullDesign();
    changed.findMemo("Memo1")->text = "Yeni";
    BandReportFile::save(changed, path);
    QCOMPARE(BandReportFile::load(path)->findMemo("Memo1")->text, QString("Yeni"));
    QCOMPARE(readBytes(path), BandReportFile::toXml(changed));
}

QTEST_GUILESS_MAIN(TestBandReportFile)
#include "tst_bandreport_file.moc"
