/*
 * Runs the band report engine over small designs built in code and checks what it lays out on each
 * page. Each scenario function fills a Scenario with a BandReport and the MemoryReportData bound
 * to its slots. cases() binds every slot, fixes the engine's clock, calls prepare and flattens the
 * result with describe() into one string per page, with the items joined by '|'. The other tests
 * check item positions in report units, the messages for broken expressions and for values a row
 * cannot give, and how often each data set's firstCalls counter rises.
 */
#include "BandReport.h"
#include "BandReportEngine.h"
#include "MemoryReportData.h"
#include "PreparedReport.h"
#include "ReportMemo.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A design and the rows bound to its slots.
struct Scenario {
    BandReport report;
    // Each data set sits behind a unique_ptr, so the pointer bind returns stays valid when a later
    // emplace_back grows the vector; masterDetail keeps the master's pointer across the second
    // bind.
    std::vector<std::pair<QString, std::unique_ptr<MemoryReportData>>> data;
    MemoryReportData* bind(const QString& slot, QStringList fields, QList<QVariantList> rows) {
        data.emplace_back(slot, std::make_unique<MemoryReportData>(std::move(fields), std::move(rows)));
        return data.back().second.get();
    }
};

// Every memo is 100 wide, starts at the band's top and takes the band's full height, so a memo's
// position depends only on its band and on left.
ReportMemo* memo(ReportBand* band, const QString& name, const QString& text, qreal left = 0) {
    return band->addMemo(name, QRectF(left, 0, 100, band->height), text);
}

// Data bands default to 20 high, which is the height the page arithmetic in cases_data counts
// with.
ReportBand* dataBand(ReportPage* p, BandType type, const QString& name, const QString& slot, qreal h = 20) {
    ReportBand* b = p->addBand(type, name, h);
    b->dataSlot = slot;
    return b;
}

const QList<QVariantList> kGroupRows{{"A", "a1", 10}, {"A", "a2", 20}, {"B", "b1", 5}};

// Groups A A B with group, report and summary aggregates; the bands are listed in the order
// given, which must not matter.
void groups(Scenario& s, bool outOfOrder) {
    // Each row is G, N, V, so the groups are A (10 + 20 = 30) and B (5), and the report total is
    // 35.
    s.bind("frDB", {"G", "N", "V"}, kGroupRows);
    ReportPage* p = s.report.addPage();
    std::vector<std::function<void()>> steps{
        [&] { memo(p->addBand(BandType::Header, "Header1"), "H", "Ad"); },
        [&] {
            ReportBand* g = p->addBand(BandType::GroupHeader, "GroupHeader1");
            g->condition = "frDB.\"G\"";
            memo(g, "GMemo", "[frDB.\"G\"]");
        },
        [&] {
            ReportBand* m = dataBand(p, BandType::MasterData, "MasterData1", "frDB");
            memo(m, "N", "[frDB.\"N\"]");
            memo(m, "V", "[frDB.\"V\"]", 100);
        },
        [&] {
            memo(p->addBand(BandType::GroupFooter, "GroupFooter1"), "GF",
                 "[frDB.\"G\"] [SUM(<frDB.\"V\">,MasterData1)]");
        },
        [&] { memo(p->addBand(BandType::Footer, "Footer1"), "F", "[SUM(<frDB.\"V\">,MasterData1)]"); },
        [&] {
            memo(p->addBand(BandType::ReportSummary, "ReportSummary1"), "S",
                 "[COUNT(MasterData1)] satır, en az [MIN(<frDB.\"V\">,MasterData1)] en çok "
                 "[MAX(<frDB.\"V\">,MasterData1)]");
        }};
    // Reversing adds the bands from the summary back to the header, so the same expected page
    // checks that print order comes from band types and not from the order of addBand calls.
    if (outOfOrder) std::reverse(steps.begin(), steps.end());
    for (auto& step : steps)
        step();
}

void nestedGroups(Scenario& s) {
    // Rows give outer groups K=1 (A: 1+2, B: 4, sum 7) and K=2 (B: 8); because G stays B across
    // the K change, the inner group must also close when the outer one does.
    s.bind("frDB", {"K", "G", "V"}, {{1, "A", 1}, {1, "A", 2}, {1, "B", 4}, {2, "B", 8}});
    ReportPage* p = s.report.addPage();
    for (const char* f : {"K", "G"}) {
        ReportBand* g = p->addBand(BandType::GroupHeader, QStringLiteral("GH%1").arg(f));
        g->condition = QStringLiteral("frDB.\"%1\"").arg(f);
        // The '<' and '>' in the texts are plain characters; they show in the expected string
        // where each group opens and closes.
        memo(g, "GM", QStringLiteral("<[frDB.\"%1\"]").arg(f));
    }
    memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB"), "V", "[frDB.\"V\"]");
    for (const char* f : {"K", "G"}) // the first footer closes the first (outer) group
        memo(p->addBand(BandType::GroupFooter, QStringLiteral("GF%1").arg(f)), "GF",
             QStringLiteral("[frDB.\"%1\"]=[SUM(<frDB.\"V\">,MasterData1)]>").arg(f));
}

void pageBreak(Scenario& s) {
    QList<QVariantList> rows;
    // 25 rows of 100 each, with a 30 high page header, a 30 high header and a 30 high page footer,
    // fit 9 to a page: 37.8 + 60 + 900 = 997.8, and a tenth row would run past the footer's top at
    // 1084.7 - 30 = 1054.7.
    for (int i = 1; i <= 25; ++i)
        rows << QVariantList{i};
    s.bind("frDB", {"N"}, rows);
    ReportPage* p = s.report.addPage(); // A4 portrait, 10 mm margins
    memo(p->addBand(BandType::PageHeader, "PageHeader1", 30), "PH", "Liste");
    ReportBand* h = p->addBand(BandType::Header, "Header1", 30);
    h->reprintOnNewPage = true;
    memo(h, "H", "Ad");
    memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB", 100), "N", "[frDB.\"N\"]");
    ReportBand* pf = p->addBand(BandType::PageFooter, "PageFooter1", 30);
    memo(pf, "PF", "[Page#] / [TotalPages#]");
    // The page footer's SUM covers only the rows on its own page, giving 45, 126 and 154 in
    // cases_data.
    memo(pf, "PS", "[SUM(<frDB.\"N\">,MasterData1)]", 100);
}

void groupAcrossPages(Scenario& s) {
    QList<QVariantList> rows;
    // Twelve rows of one group, 100 high: 37.8 + 20 + 10 x 100 = 1057.8, so ten rows fit on page
    // one and the reprinted group header opens page two.
    for (int i = 1; i <= 12; ++i)
        rows << QVariantList{"A", i};
    s.bind("frDB", {"G", "N"}, rows);
    ReportPage* p = s.report.addPage();
    ReportBand* g = p->addBand(BandType::GroupHeader, "GroupHeader1");
    g->condition = "<frDB.\"G\">";
    g->reprintOnNewPage = true;
    memo(g, "GM", "[frDB.\"G\"]");
    memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB", 100), "N", "[frDB.\"N\"]");
    // COUNT here gives 12, the whole group, not the two rows on the last page.
    memo(p->addBand(BandType::GroupFooter, "GroupFooter1"), "GF", "son [COUNT(MasterData1)]");
}

// Headers that end up at the foot of a page: a title fills the page down to where a header
// (or the group headers of a level, or two nested levels) still fits but no row after it.
// outerRows: rows of group A before it, each 100 high; levels: group headers; header: the
// data band's header.
void headersAtPageFoot(Scenario& s, qreal titleHeight, int outerRows, int levels, bool header) {
    QList<QVariantList> rows;
    for (int i = 1; i <= outerRows; ++i)
        rows << QVariantList{"A", "a", i};
    // Group B always has two rows, so the second page always shows B's header or headers followed
    // by both of its rows.
    rows << QVariantList{"B", "b", outerRows + 1} << QVariantList{"B", "b", outerRows + 2};
    s.bind("frDB", {"G", "H", "N"}, rows);
    ReportPage* p = s.report.addPage(); // A4: the rows may reach 1084.7 from the top
    if (titleHeight > 0) memo(p->addBand(BandType::ReportTitle, "ReportTitle1", titleHeight), "T", "Başlık");
    if (header) memo(p->addBand(BandType::Header, "Header1"), "H", "Ad");
    for (int level = 0; level < levels; ++level) {
        const char* f = level == 0 ? "G" : "H";
        ReportBand* g = p->addBand(BandType::GroupHeader, QStringLiteral("GH%1").arg(f));
        g->condition = QStringLiteral("frDB.\"%1\"").arg(f);
        memo(g, "GM", QStringLiteral("[frDB.\"%1\"]").arg(f));
    }
    memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB", 100), "N", "[frDB.\"N\"]");
}

void hideZeros(Scenario& s) {
    // Int 0 and double 0.0 are both zeros; the null value prints empty even in the memo without
    // hideZeros.
    s.bind("frDB", {"V"}, {{0}, {5}, {0.0}, {QVariant()}});
    ReportPage* p = s.report.addPage();
    ReportBand* m = dataBand(p, BandType::MasterData, "MasterData1", "frDB");
    for (bool hide : {true, false}) {
        ReportMemo* v =
            memo(m, hide ? "Hidden" : "Shown", hide ? "<[frDB.\"V\"]>" : "[frDB.\"V\"]", hide ? 0 : 100);
        v->hideZeros = hide;
        // Numeric format "%2.2f" prints 5 as "5,00", with a comma as the decimal separator.
        v->displayFormat = ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
    }
}

void highlight(Scenario& s) {
    s.bind("frDB", {"N"}, {{1}, {2}, {3}, {4}});
    ReportPage* p = s.report.addPage();
    ReportMemo* m = memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB"), "Memo4", "[Line#]");
    m->highlight.condition = "<Line#> mod 2";
    m->highlight.fillColor = ReportColor::Silver;
}

void masterDetail(Scenario& s, bool printIfDetailEmpty) {
    MemoryReportData* master = s.bind("frDB", {"K", "AD"}, {{1, "Ali"}, {2, "Veli"}, {3, "Can"}});
    // The detail rows are not in key order; linked on K, Ali gets x then y, Veli gets none and Can
    // gets z.
    MemoryReportData* detail = s.bind("frDB2", {"K", "D"}, {{1, "x"}, {3, "z"}, {1, "y"}});
    detail->linkMaster(master, "K", "K");
    ReportPage* p = s.report.addPage();
    ReportBand* m = dataBand(p, BandType::MasterData, "MasterData1", "frDB");
    m->printIfDetailEmpty = printIfDetailEmpty;
    memo(m, "AD", "[frDB.\"AD\"]");
    ReportBand* d = dataBand(p, BandType::DetailData, "DetailData1", "frDB2");
    memo(d, "D", "[frDB2.\"D\"]");
    ReportBand* f = p->addBand(BandType::Footer, "Footer2");
    // This footer belongs to DetailData1, so it prints after each non-empty run of detail rows and
    // counts only that run.
    f->dataBand = "DetailData1";
    memo(f, "DF", "n=[COUNT(DetailData1)]");
}

void noRows(Scenario& s) {
    // With no rows the data band, its header and its footer print nothing, while the title and
    // summary still print, and SUM over no rows gives 0.
    s.bind("frDB", {"N", "V"}, {});
    ReportPage* p = s.report.addPage();
    memo(p->addBand(BandType::ReportTitle, "ReportTitle1"), "T", "Başlık");
    memo(p->addBand(BandType::Header, "Header1"), "H", "Ad");
    memo(dataBand(p, BandType::MasterData, "MasterData1", "frDB"), "N", "[frDB.\"N\"]");
    memo(p->addBand(BandType::Footer, "Footer1"), "F", "Son");
    memo(p->addBand(BandType::ReportSummary, "ReportSummary1"), "S",
         "Toplam [SUM(<frDB.\"V\">,MasterData1)]");
}

void tallBand(Scenario& s) {
    s.bind("frDB", {"N"}, {{1}, {2}});
    ReportPage* p = s.report.addPage();
    memo(p->addBand(BandType::PageHeader, "PageHeader1"), "PH", "P");
    // A 2000 high band cannot fit on any page: each row gets its own page and its memo is cut,
    // which describe marks with '~'.
    ReportBand* m = dataBand(p, BandType::MasterData, "MasterData1", "frDB", 2000);
    memo(m, "N", "[frDB.\"N\"]");
    m->addMemo("Below", QRectF(0, 1500, 100, 20), "alt"); // starts below the page: not placed
    memo(p->addBand(BandType::PageFooter, "PageFooter1"), "PF", "[Page#]");
}

void variablesAndTime(Scenario& s) {
    // The variable's value contains brackets, and the expected text shows them kept as they are.
    s.report.setVariable("SQLD", "select [x] from t");
    ReportPage* p = s.report.addPage();
    ReportBand* t = p->addBand(BandType::ReportTitle, "ReportTitle1");
    // Written in lower case as sqld, yet the expected text shows SQLD's value, so variable names
    // match regardless of case here.
    memo(t, "T", "[sqld] [Date] [Time]\n[1 + 2] kez");
    // With expressions off the brackets print literally, even [Page#].
    memo(t, "Plain", "Tutar [TL] [Page#]")->allowExpressions = false;
}

// Text items of each page: "*" marks a fill, "~" a cut item.
QStringList describe(const PreparedReport& r) {
    QStringList pages;
    for (const PreparedReport::Page& pg : r.pages) {
        QStringList items;
        for (const PreparedReport::Item& it : pg.items) {
            if (it.kind != PreparedReport::Item::Kind::Text) continue;
            // Only text items are described; lines and other kinds are skipped, so line bands
            // leave no trace in the expected strings.
            items << it.text + (it.fill.isValid() ? "*" : "") + (it.clipped ? "~" : "");
        }
        pages << items.join(u'|');
    }
    return pages;
}

using Builder = std::function<void(Scenario&)>;

} // namespace

// Registers Builder with the meta-type system so it can be a QTest data column read back by
// QFETCH.
Q_DECLARE_METATYPE(Builder)

class TestBandReportEngine : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void itemsSitOnThePage();
    void faultsAreReported_data();
    void faultsAreReported();
    void runTimeFaultLeavesItsCellEmpty();
    void detailFollowsEveryMasterRow();
};

void TestBandReportEngine::cases_data() {
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QStringList>("pages");

    const QString groupsPage = "Ad|A|a1|10|a2|20|A 30|B|b1|5|B 5|35|3 satır, en az 5 en çok 20";
    QTest::newRow("groups A A B") << Builder([](Scenario& s) { groups(s, false); })
                                  << QStringList{groupsPage};
    QTest::newRow("bands in any order")
        << Builder([](Scenario& s) { groups(s, true); }) << QStringList{groupsPage};
    QTest::newRow("nested groups") << Builder(nestedGroups)
                                   << QStringList{"<1|<A|1|2|A=3>|<B|4|B=4>|1=7>|<2|<B|8|B=8>|2=8>"};

    QStringList pages;
    for (int page = 0; page < 3; ++page) {
        QStringList items{"Liste", "Ad"};
        for (int n = page * 9 + 1; n <= qMin(25, page * 9 + 9); ++n)
            items << QString::number(n);
        items << QStringLiteral("%1 / 3").arg(page + 1);
        // The page footer sums: 1..9 = 45, 10..18 = 126, 19..25 = 154.
        items << QString::number(QList<int>{45, 126, 154}[page]); // the page's own rows
        pages << items.join(u'|');
    }
    QTest::newRow("page break reprints the header") << Builder(pageBreak) << pages;
    QTest::newRow("group header reprinted")
        << Builder(groupAcrossPages) << QStringList{"A|1|2|3|4|5|6|7|8|9|10", "A|11|12|son 12"};
    // Rows reach 1084.7: 37.8 + 20 + 10 x 100 + 20 = 1077.8, the header of B fits below the
    // rows of A, its row does not.
    QTest::newRow("group header moves on with its first row")
        << Builder([](Scenario& s) { headersAtPageFoot(s, 0, 10, 1, false); })
        << QStringList{"A|1|2|3|4|5|6|7|8|9|10", "B|11|12"};
    // With 9 rows of A: 37.8 + 40 + 900 = 977.8; the two B headers reach 1017.8, and row 10 would
    // end at 1117.8, past 1084.7, so both headers move with it.
    QTest::newRow("nested group headers move on together")
        << Builder([](Scenario& s) { headersAtPageFoot(s, 0, 9, 2, false); })
        << QStringList{"A|a|1|2|3|4|5|6|7|8|9", "B|b|10|11"};
    // 37.8 + 960 = 997.8; the 20 high header would end at 1017.8, and its first row would end at
    // 1117.8, too low, so the header moves to page two.
    QTest::newRow("data header moves on with the first row")
        << Builder([](Scenario& s) { headersAtPageFoot(s, 960, 0, 0, true); })
        << QStringList{"Başlık", "Ad|1|2"};
    // 37.8 + 940 = 977.8 plus two 20 high headers is 1017.8, with no room for a 100 high row, so
    // both headers move.
    QTest::newRow("data and group headers move on with the first row")
        << Builder([](Scenario& s) { headersAtPageFoot(s, 940, 0, 1, true); })
        << QStringList{"Başlık", "Ad|B|1|2"};
    // 37.8 + 20 + 900 + 20 = 977.8, and row 10 ends at 1077.8, within 1084.7, so B's header stays
    // and only row 11 moves.
    QTest::newRow("a header that fits with its row stays")
        << Builder([](Scenario& s) { headersAtPageFoot(s, 0, 9, 1, false); })
        << QStringList{"A|1|2|3|4|5|6|7|8|9|B|10", "11"};
    // Each row gives the hidden memo's text and then the shown memo's text.
    QTest::newRow("hide zeros") << Builder(hideZeros) << QStringList{"<>|0,00|<5,00>|5,00|<>|0,00|<>|"};
    QTest::newRow("odd lines highlighted") << Builder(highlight) << QStringList{"1*|2|3*|4"};
    QTest::newRow("master-detail") << Builder([](Scenario& s) { masterDetail(s, true); })
                                   << QStringList{"Ali|x|y|n=2|Veli|Can|z|n=1"};
    QTest::newRow("master-detail without empty masters")
        << Builder([](Scenario& s) { masterDetail(s, false); }) << QStringList{"Ali|x|y|n=2|Can|z|n=1"};
    QTest::newRow("no rows") << Builder(noRows) << QStringList{"Başlık|Toplam 0"};
    QTest::newRow("band taller than the page") << Builder(tallBand) << QStringList{"P|1~|1", "P|2~|2"};
    QTest::newRow("variables, date and time")
        << Builder(variablesAndTime)
        << QStringList{"select [x] from t 16.12.2026 14:35:09\n3 kez|Tutar [TL] [Page#]"};
}

void TestBandReportEngine::cases() {
    QFETCH(Builder, build);
    QFETCH(QStringList, pages);
    Scenario s;
    build(s);
    BandReportEngine engine(s.report);
    for (auto& [slot, rows] : s.data)
        QVERIFY(engine.setData(slot, rows.get()));
    // A fixed time makes [Date] and [Time] give the same text on every run.
    engine.setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 35, 9)));
    PreparedReport out;
    QVERIFY2(engine.prepare(out), qPrintable(engine.errorString()));
    QCOMPARE(describe(out), pages);
}

void TestBandReportEngine::itemsSitOnThePage() {
    // Items are placed from the paper's top left: margins, then the bands above them.
    Scenario s;
    pageBreak(s);
    ReportPage* p = s.report.page(0);
    p->orientation = QPageLayout::Landscape;
    // Landscape content width 1047 and portrait 718 both come from the paper side less two 10 mm
    // margins.
    QCOMPARE(qRound(p->contentWidth()), 1047);
    QCOMPARE(qRound(ReportPage().contentWidth()), 718);
    BandReportEngine engine(s.report);
    // Here the slot is named in capitals while the band uses frDB; the checks below need the N
    // items, so the engine has to find the slot anyway.
    engine.setData("FRDB", s.data[0].second.get());
    PreparedReport out;
    QVERIFY2(engine.prepare(out), qPrintable(engine.errorString()));
    const qreal margin = 10 * ReportPage::unitsPerMm;
    const auto first = out.itemsNamed("N", 0);
    QVERIFY(!first.empty());
    // The first row starts below the 30 high page header and the 30 high header: margin + 60.
    QCOMPARE(first[0]->rect, QRectF(margin, margin + 60, 100, 100));
    QCOMPARE(out.pages[0].orientation, QPageLayout::Landscape);
    QCOMPARE(out.pages[0].size.toSize(), QSize(1123, 794));
    // A landscape row 1060 wide reaches into the right margin but stays on the paper, whole.
    ReportBand* wide = p->addBand(BandType::ReportSummary, "ReportSummary1");
    wide->addMemo("Wide", QRectF(0, 0, 1060, 16), "geniş");
    // prepare runs again on the same output object after the summary band is added.
    QVERIFY2(engine.prepare(out), qPrintable(engine.errorString()));
    const auto w = out.itemsNamed("Wide");
    QCOMPARE(w.size(), size_t(1));
    QCOMPARE(w[0]->rect.width(), 1060.0);
    // The page footer's bottom sits one margin above the paper's bottom edge, on every page.
    QVERIFY(w[0]->rect.right() < out.pages.back().size.width());
    // The page footer sits at the bottom of every page.
    for (const PreparedReport::Item* pf : out.itemsNamed("PF"))
        QCOMPARE(pf->rect.bottom(), out.pages[0].size.height() - margin);
}

void TestBandReportEngine::faultsAreReported_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("open bracket") << "Toplam [1 +"
                                  << "Memo1: Kapanmayan '['";
    QTest::newRow("parse error") << "[1 +]"
                                 << "Memo1: İfade eksik";
    QTest::newRow("unknown field") << "[frDB.\"YOK\"]"
                                   << "Memo1: Bilinmeyen alan frDB.\"YOK\"";
    QTest::newRow("aggregate of no data band") << "[SUM(1, Memo1)]"
                                               << "Memo1: 'Memo1' bir veri bandı değil";
    QTest::newRow("too deep") << "[" + QString(500, u'(') + "1" + QString(500, u')') + "]"
                              << "Memo1: İfade çok derin";
}

void TestBandReportEngine::faultsAreReported() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    BandReport r;
    ReportBand* m = dataBand(r.addPage(), BandType::MasterData, "MasterData1", "frDB");
    memo(m, "Memo1", text);
    MemoryReportData rows({"N"}, {{2}, {1}});
    BandReportEngine engine(r);
    engine.setData("frDB", &rows);
    PreparedReport out;
    // A page is put in out beforehand, so the final check shows that a failed prepare leaves out
    // with no pages.
    out.pages.resize(1);
    // Each row's text is a design fault that stops prepare; the message begins with the memo's
    // name.
    QVERIFY(!engine.prepare(out));
    QVERIFY2(engine.errorString().startsWith(message), qPrintable(engine.errorString()));
    QCOMPARE(out.pageCount(), 0);
}

// A value one row cannot give is no fault of the design: that cell is empty, the other rows
// print, and the run tells the expression and its rows.
void TestBandReportEngine::runTimeFaultLeavesItsCellEmpty() {
    BandReport r;
    ReportBand* m = dataBand(r.addPage(), BandType::MasterData, "MasterData1", "frDB");
    // N = 2, 1, 3 gives 10 / 1 = 10, a division by zero, then 10 / 2 = 5.
    memo(m, "Memo1", "[10 / (frDB.\"N\" - 1)]");
    MemoryReportData rows({"N"}, {{2}, {1}, {3}});
    BandReportEngine engine(r);
    engine.setData("frDB", &rows);
    PreparedReport out;
    QVERIFY2(engine.prepare(out), qPrintable(engine.errorString()));
    QStringList texts;
    for (const auto* it : out.itemsNamed("Memo1"))
        texts << it->text;
    QCOMPARE(texts, (QStringList{"10", "", "5"}));
    QVERIFY2(engine.rowFaultString().startsWith("Memo1: Sıfıra bölme"), qPrintable(engine.rowFaultString()));
    // The fault text names the memo and the number of rows it hit, here one.
    QVERIFY2(engine.rowFaultString().contains("1 satırda"), qPrintable(engine.rowFaultString()));
}

void TestBandReportEngine::detailFollowsEveryMasterRow() {
    Scenario s;
    masterDetail(s, true);
    BandReportEngine engine(s.report);
    for (auto& [slot, rows] : s.data)
        engine.setData(slot, rows.get());
    PreparedReport out;
    QVERIFY2(engine.prepare(out), qPrintable(engine.errorString()));
    // The master data set is started once, and the detail once for each of the three master rows,
    // Veli included, although Veli has no detail rows.
    QCOMPARE(s.data[0].second->firstCalls, 1);
    QCOMPARE(s.data[1].second->firstCalls, 3);
}

QTEST_GUILESS_MAIN(TestBandReportEngine)
#include "tst_bandreport_engine.moc"
