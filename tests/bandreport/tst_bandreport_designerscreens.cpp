// The band report designer, the preview and the list forms' report chooser as their users see
// them, saved as pictures in <build>/screenshots.
// scripts/screenshot-banddesigner runs this on a real X server.
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportDesigner.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "FsdmGlobals.h"
#include "GlyphInk.h"
#include "MemoryReportData.h"
#include "PreparedReport.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "Screenshots.h"
#include "ScriptedUiServices.h"
#include "TFRaporSec.h"
#include "TPrnComboBox.h"

#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>

#include <QDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A guest list laid out as the converter lays one out: title, headings, a group, rows, sums.
std::unique_ptr<BandReport> guestList() {
    auto r = std::make_unique<BandReport>();
    // The Baslik variable feeds the page footer's "Yetkili: [Baslik]" memo.
    r->setVariable("Baslik", "Konaklayan Misafir Listesi");
    ReportPage* p = r->addPage("Page1");
    ReportBand* title = p->addBand(BandType::ReportTitle, "ReportTitle1", 44);
    ReportMemo* t = title->addMemo("Memo1", QRectF(0, 4, 718, 26), "Konaklayan Misafir Listesi");
    t->hAlign = ReportMemo::HAlign::Center;
    t->font.setPointSizeF(14);
    t->font.setBold(true);
    t->fontColor = ReportColor::Navy;
    ReportMemo* u = title->addMemo("Unvan1", QRectF(0, 30, 400, 14), "Morvane Otel");
    u->font.setPointSizeF(8);
    title->addMemo("DateTime", QRectF(560, 30, 158, 14), "[Date] [Time]")->hAlign = ReportMemo::HAlign::Right;
    // The page header holds one memo with empty text.
    p->addBand(BandType::PageHeader, "PageHeader1", 18)->addMemo("Kosullar", QRectF(0, 1, 718, 16), "");
    ReportBand* header = p->addBand(BandType::Header, "Header1", 20);
    // The column headings are printed again at the top of each new page.
    header->reprintOnNewPage = true;
    // Caption, left and width in report units; the field memos use the same lefts and widths so
    // each value sits under its heading.
    const std::tuple<const char*, int, int> columns[] = {
        {"Oda", 0, 70}, {"Adı Soyadı", 74, 300}, {"Giriş", 378, 110}, {"Tutar", 492, 120}};
    for (const auto& [caption, left, width] : columns) {
        // Naming the headings by their left edge (H0, H74, H378, H492) keeps every memo name
        // unique, which findMemo below depends on.
        ReportMemo* h = header->addMemo(QStringLiteral("H%1").arg(left), QRectF(left, 1, width, 16),
                                        QString::fromUtf8(caption));
        h->fillColor = ReportColor::Maroon;
        h->fontColor = ReportColor::White;
        h->font.setPointSizeF(8);
    }
    ReportBand* group = p->addBand(BandType::GroupHeader, "GroupHeader1", 20);
    // Rows are grouped by KAT; in the preview data KAT is 1, 1, 2, 2, 2, so two groups print.
    group->condition = "frDB.\"KAT\"";
    group->addMemo("GMemo", QRectF(0, 1, 718, 17), "Kat [frDB.\"KAT\"]")->fillColor = ReportColor::Silver;
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 18);
    master->dataSlot = "frDB";
    const std::tuple<const char*, const char*, int, int> fields[] = {{"ODA", "ODA", 0, 70},
                                                                     {"AD", "ADI", 74, 300},
                                                                     {"GIRIS", "GIRIS", 378, 110},
                                                                     {"TUTAR", "TUTAR", 492, 120}};
    for (const auto& [name, field, left, width] : fields) {
        ReportMemo* m = master->addMemo(QString::fromLatin1(name), QRectF(left, 1, width, 15),
                                        QStringLiteral("[frDB.\"%1\"]").arg(QString::fromLatin1(field)));
        m->font.setPointSizeF(8);
        // Odd lines get a light grey fill, so alternate rows stand out.
        m->highlight.condition = "<Line#> mod 2";
        m->highlight.fillColor = 0xF0F0F0;
    }
    // findMemo looks the memo up by its name, so this is the TUTAR field memo made in the loop
    // above, not its heading.
    auto* amount = r->findMemo("TUTAR");
    amount->hAlign = ReportMemo::HAlign::Right;
    amount->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
    r->findMemo("GIRIS")->displayFormat =
        ReportDisplayFormat(ReportDisplayFormat::Kind::DateTime, "dd.mm.yyyy");
    ReportBand* gf = p->addBand(BandType::GroupFooter, "GroupFooter1", 20);
    gf->addLine("GLine", QRectF(0, 1, 718, 0));
    // The group footer sums TUTAR over the MasterData1 rows of the current group, and the report
    // footer over all of them.
    ReportMemo* gsum = gf->addMemo("GSum", QRectF(492, 3, 120, 15), "[SUM(<frDB.\"TUTAR\">,MasterData1)]");
    gsum->hAlign = ReportMemo::HAlign::Right;
    gsum->font.setBold(true);
    ReportBand* footer = p->addBand(BandType::Footer, "Footer1", 22);
    footer->addLine("FLine", QRectF(0, 1, 718, 0));
    ReportMemo* sum =
        footer->addMemo("Sum", QRectF(378, 3, 234, 16), "Genel toplam [SUM(<frDB.\"TUTAR\">,MasterData1)]");
    sum->hAlign = ReportMemo::HAlign::Right;
    sum->font.setBold(true);
    sum->frame.lines = ReportFrame::Bottom;
    ReportBand* pf = p->addBand(BandType::PageFooter, "PageFooter1", 20);
    pf->addLine("PLine", QRectF(0, 1, 718, 0));
    pf->addMemo("Yetkili", QRectF(0, 3, 300, 15), "Yetkili: [Baslik]");
    pf->addMemo("PageNo", QRectF(518, 3, 200, 15), "Sayfa [Page#] / [TotalPages#]")->hAlign =
        ReportMemo::HAlign::Right;
    return r;
}

} // namespace

class TestBandDesignerScreens : public QObject {
    Q_OBJECT
    ScriptedUiServices m_ui;
    QString dir;

private slots:
    void initTestCase() {
        // Dialogs in these tests go through the scripted UI services; cleanupTestCase sets them
        // back to nullptr.
        SetUi(&m_ui);
        dir = testsupport::ScreenshotFolder();
    }
    void cleanupTestCase() { SetUi(nullptr); }

    void designer() {
        auto design = guestList();
        BandReportDesigner d;
        d.setReport(design.get());
        d.setFileName("RPRTSR/TFRezList/Misafirler.FR3");
        // The fields listed for each data slot; frDB2 has no band in this design.
        d.setSlotFields("frDB", {"ODA", "KAT", "ADI", "SOYADI", "GIRIS", "CIKIS", "TUTAR", "DOVIZ"});
        d.setSlotFields("frDB2", {"KNO", "ADI", "UYRUK"});
        d.resize(1260, 760);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* tree = d.findChild<QTreeWidget*>("tvDesign");
        // Every item whose first column starts with TUTAR becomes current in turn, so the last
        // match wins.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0).startsWith("TUTAR")) tree->setCurrentItem(*it);
        // Page 0, band 4 (title, page header, header and group header come first) and memo 3 (ODA,
        // AD, GIRIS, then TUTAR).
        QCOMPARE(d.selection(), (BandDesignPath{0, 4, 3}));
        // The short waits let the window finish painting before it is grabbed.
        QTest::qWait(200);
        const QImage shot = d.grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/banddesigner.png"));
    }

    void preview() {
        auto design = guestList();
        MemoryReportData rows(
            {"ODA", "KAT", "ADI", "GIRIS", "TUTAR"},
            {{"101", 1, "Özge Ümit", QDateTime(QDate(2026, 3, 1), QTime(14, 0)), 1234.5},
             {"102", 1, "İpek Şahin", QDateTime(QDate(2026, 3, 2), QTime(9, 5)), 980.0},
             {"201", 2, "Çağ gyp", QDateTime(QDate(2026, 3, 3), QTime(22, 15)), 2210.75},
             {"202", 2, testsupport::InkSample(), QDateTime(QDate(2026, 3, 4), QTime(11, 30)), 640.0},
             {"203", 2, "Ece Tan", QDateTime(QDate(2026, 3, 4), QTime(18, 45)), 1575.25}});
        // The preview rows have no SOYADI, CIKIS or DOVIZ, since the design's memos use only ODA,
        // KAT, ADI, GIRIS and TUTAR.
        BandReportEngine engine(*design);
        engine.setData("frDB", &rows);
        PreparedReport prepared;
        QVERIFY2(engine.prepare(prepared), qPrintable(engine.errorString()));
        std::unique_ptr<QPrintPreviewDialog> d(
            BandReportPainter::createPreview(prepared, nullptr, "Konaklayan Misafir Listesi"));
        d->resize(1000, 800);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTest::qWait(300);
        QVERIFY(d->grab().toImage().save(dir + "/bandpreview.png"));
        // The top of the first page at twice the screen's size, as the eye reads it on paper.
        QImage page((prepared.pages[0].size * 2).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The painter lives only inside this block, so painting has ended before the image is
            // cut and saved.
            QPainter painter(&page);
            BandReportPainter::paintPage(painter, prepared, 0, 2.0);
        }
        // Only the top 700 pixels of the doubled page are kept.
        QVERIFY(page.copy(0, 0, page.width(), 700).save(dir + "/bandreport-page.png"));
    }

    void chooser() {
        QTemporaryDir home;
        // Pointing the app home at a temporary directory keeps the saved reports out of any real
        // home.
        AppHome::set(home.path());
        const QString folder = home.path() + "/RPRTSR/FRezList/";
        QDir().mkpath(folder);
        // Four copies of the same design under different names, so the chooser has a list to show.
        for (const char* name : {"Misafirler.FR3", "Oda Durumu.FR3", "Giriş Kartı.FR3", "Fatura.FR3"})
            BandReportFile::save(*guestList(), folder + QString::fromUtf8(name));
        // UserLevel is a global; ResetGlobals at the end resets it.
        UserLevel = 5;
        TFRaporSec c;
        c.create();
        c.setFolder(folder);
        c.CBPrinter->addItem("Resepsiyon");
        c.CBPrinter->setCurrentText("Resepsiyon");
        // The callback runs while the dialog is modal: it selects the third report, grabs the
        // dialog and returns 2 only if the picture was saved.
        m_ui.onModal([&](QDialog*) {
            c.RFLB->setCurrentRow(2);
            QTest::qWait(300);
            const QImage shot = c.grab().toImage();
            return shot.save(dir + "/bandchooser.png") ? 2 : 0;
        });
        // runModal gives back the callback's value, so a failed save fails this comparison.
        QCOMPARE(m_ui.runModal(&c), 2);
        ResetGlobals();
    }
};

QTEST_MAIN(TestBandDesignerScreens)
#include "tst_bandreport_designerscreens.moc"
