// 10,000 rows in groups of 50 laid out by the band-report engine and written to a PDF, against a
// plain loop that draws the same texts at the same places with QPdfWriter. Prints pages per
// second of both, the ratio (goal: at most 2) and the peak resident memory of each way, each
// measured in a process of its own.
#include "BandReport.h"
#include "BandReportData.h"
#include "BandReportEngine.h"
#include "BandReportPainter.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "PreparedReport.h"
#include "ReportDisplayFormat.h"
#include "ReportMemo.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using benchtiming::bestSeconds;

// 10,000 rows in groups of 50 make 200 groups, each with a header and a sum footer.
constexpr int kRows = 10000;
constexpr int kGroupSize = 50;
constexpr qreal kRowH = 18, kGroupH = 20, kHeaderH = 30, kFooterH = 20;
// Ten millimetres in the report's units, the margin both renderers use.
const qreal kMargin = 10 * ReportPage::unitsPerMm;

struct Row {
    int group;
    QString name;
    int room;
    double amount;
};
// Shared by both renderers; filled once per process.
std::vector<Row> g_rows;
// Output folder for every PDF written.
QString g_dir;

// A cursor over g_rows; value reads the row at the current position, with fields in the order
// fieldName gives.
class Rows : public BandReportData {
public:
    int fieldCount() const override { return 4; }
    QString fieldName(int f) const override {
        static const char* names[] = {"GRUP", "AD", "ODA", "TUTAR"};
        return QString::fromLatin1(names[f]);
    }
    QVariant value(int f) const override {
        const Row& r = g_rows[m_pos];
        switch (f) {
        case 0:
            return r.group;
        case 1:
            return r.name;
        case 2:
            return r.room;
        default:
            return r.amount;
        }
    }
    void first() override { m_pos = 0; }
    void next() override { ++m_pos; }
    bool eof() const override { return m_pos >= g_rows.size(); }

private:
    size_t m_pos = 0;
};

// Row i goes to group i / 50 with room 100 plus i mod 300; for i = 1000 that is group 20, room
// 200, amount 23 × 12.345 + 0.5 = 284.435.
void makeRows() {
    g_rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        g_rows.push_back(
            {i / kGroupSize, QStringLiteral("Misafir %1").arg(i), 100 + i % 300, (i % 977) * 12.345 + 0.5});
}

QFont bandFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    return f;
}

// One page: a title header, a group header that changes with GRUP, a data row of name, room and
// amount, a group footer with the sum of the amounts, and a page footer with the page number.
BandReport makeReport() {
    BandReport r;
    ReportPage* p = r.addPage();
    // Each memo sits 1 unit below its band's top and is 2 units shorter than the band.
    auto memo = [](ReportBand* b, const QString& n, qreal left, qreal width, const QString& text,
                   bool right = false) {
        ReportMemo* m = b->addMemo(n, QRectF(left, 1, width, b->height - 2), text);
        m->font = bandFont();
        m->wordWrap = false;
        if (right) m->hAlign = ReportMemo::HAlign::Right;
        return m;
    };
    memo(p->addBand(BandType::PageHeader, "PageHeader1", kHeaderH), "PH", 0, 718, "Misafir Listesi");
    ReportBand* gh = p->addBand(BandType::GroupHeader, "GroupHeader1", kGroupH);
    gh->condition = "frDB.\"GRUP\"";
    memo(gh, "GMemo", 0, 718, "Grup [frDB.\"GRUP\"]");
    ReportBand* md = p->addBand(BandType::MasterData, "MasterData1", kRowH);
    md->dataSlot = "frDB";
    memo(md, "AD", 0, 300, "[frDB.\"AD\"]");
    memo(md, "ODA", 310, 100, "[frDB.\"ODA\"]");
    memo(md, "TUTAR", 420, 200, "[frDB.\"TUTAR\"]", true)->displayFormat =
        ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
    ReportBand* gf = p->addBand(BandType::GroupFooter, "GroupFooter1", kGroupH);
    // Sums TUTAR over the MasterData1 rows of the current group.
    memo(gf, "GSum", 420, 200, "[SUM(<frDB.\"TUTAR\">,MasterData1)]", true)->displayFormat =
        ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f");
    memo(p->addBand(BandType::PageFooter, "PageFooter1", kFooterH), "PF", 600, 118, "[Page#]", true);
    return r;
}

// Page count of the prepared report, or 0 when preparing or writing the PDF failed.
int renderWithEngine(const QString& path) {
    const BandReport report = makeReport();
    Rows rows;
    BandReportEngine engine(report);
    engine.setData("frDB", &rows);
    PreparedReport out;
    if (!engine.prepare(out) || !BandReportPainter::writePdf(out, path)) return 0;
    return out.pageCount();
}

// The same layout by hand: the same texts in the same rectangles, drawn straight away.
int renderDirect(const QString& path) {
    // A4 portrait at 300 dpi with no page margins; kMargin is added by hand.
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    // Drawing then runs in 1/96-inch units; the font size is scaled down by the same factor so
    // text keeps its printed size.
    const qreal scale = writer.logicalDpiX() / 96.0;
    p.scale(scale, scale);
    QFont font = bandFont();
    font.setPointSizeF(font.pointSizeF() * 96.0 / writer.logicalDpiY());
    p.setFont(font);
    // A4 height in 1/96 inch: 842 points × 96 / 72 ≈ 1122.7.
    const qreal pageH = QPageSize(QPageSize::A4).sizePoints().height() * 96.0 / 72.0;
    // A band may not reach past limit, which keeps room for the page footer above the bottom
    // margin.
    const qreal bottom = pageH - kMargin, limit = bottom - kFooterH;
    const QString fmt = QStringLiteral("%2.2f");
    auto text = [&](qreal x, qreal y, qreal w, qreal h, int flags, const QString& s) {
        // Each text is inset 2 units on the left and top and 4 in width and height inside its
        // rectangle.
        p.drawText(QRectF(x + kMargin + 2, y + 1 + 1, w - 4, h - 2 - 2), flags | Qt::TextDontClip, s);
    };
    const int left = Qt::AlignLeft | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop;
    int page = 1;
    qreal y = kMargin;
    auto pageHeader = [&] {
        text(0, y, 718, kHeaderH, left, QStringLiteral("Misafir Listesi"));
        y += kHeaderH;
    };
    // A band that would cross limit first ends the page with its number, then starts a new one
    // with the title header.
    auto band = [&](qreal h) {
        if (y + h > limit) {
            text(600, bottom - kFooterH, 118, kFooterH, right, QString::number(page));
            writer.newPage();
            ++page;
            y = kMargin;
            pageHeader();
        }
    };
    pageHeader();
    double sum = 0;
    int group = -1;
    for (const Row& r : g_rows) {
        // A new group first closes the previous one with its sum footer, except before the first
        // group.
        if (r.group != group) {
            if (group >= 0) {
                band(kGroupH);
                text(420, y, 200, kGroupH, right, ReportDisplayFormat::formatNumber(sum, fmt));
                y += kGroupH;
            }
            sum = 0;
            group = r.group;
            band(kGroupH);
            text(0, y, 718, kGroupH, left, QStringLiteral("Grup ") + QString::number(r.group));
            y += kGroupH;
        }
        sum += r.amount;
        band(kRowH);
        text(0, y, 300, kRowH, left, r.name);
        text(310, y, 100, kRowH, left, QString::number(r.room));
        text(420, y, 200, kRowH, right, ReportDisplayFormat::formatNumber(r.amount, fmt));
        y += kRowH;
    }
    // After the rows: the last group's footer and the number of the last page.
    band(kGroupH);
    text(420, y, 200, kGroupH, right, ReportDisplayFormat::formatNumber(sum, fmt));
    text(600, bottom - kFooterH, 118, kFooterH, right, QString::number(page));
    p.end();
    return page;
}

// Pages per second is the page count over each iteration's time.
void BM_EngineToPdf(benchmark::State& s) {
    int pages = 0;
    for (auto _ : s)
        pages = renderWithEngine(g_dir + "/engine.pdf");
    s.counters["pages"] = pages;
    s.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_QPdfWriterDirect(benchmark::State& s) {
    int pages = 0;
    for (auto _ : s)
        pages = renderDirect(g_dir + "/direct.pdf");
    s.counters["pages"] = pages;
    s.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPdfWriterDirect)->Unit(benchmark::kMillisecond);

// The high-water mark of this process's memory.
long peakRssKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs this program again with --rss, so each way's peak is measured in a process of its own;
// waits without limit, and output that is not a number gives 0.
long childRss(const QString& way) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"--rss", way, g_dir + "/rss-" + way + ".pdf"});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char** argv) {
    // An explicitly set platform is kept; only an unset one becomes offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Made before the mode check, so a child process has the rows too.
    makeRows();
    const QStringList args = app.arguments();
    // Child mode: renders one way to the given file and prints only its peak memory.
    if (args.size() == 4 && args[1] == QLatin1String("--rss")) {
        if (args[2] == QLatin1String("engine"))
            renderWithEngine(args[3]);
        else
            renderDirect(args[3]);
        std::printf("%ld\n", peakRssKb());
        return 0;
    }
    QTemporaryDir tmp;
    // BANDREPORT_BENCH_DIR keeps the PDFs outside the temporary folder, which is removed at exit.
    g_dir = qEnvironmentVariableIsSet("BANDREPORT_BENCH_DIR") ? qEnvironmentVariable("BANDREPORT_BENCH_DIR")
                                                              : tmp.path();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    int enginePages = 0, directPages = 0;
    // Best of three runs each; the page counts come from the last run.
    const double engine = bestSeconds([&] { enginePages = renderWithEngine(g_dir + "/engine.pdf"); }, 3);
    const double direct = bestSeconds([&] { directPages = renderDirect(g_dir + "/direct.pdf"); }, 3);
    std::printf("engine: %d pages in %.0f ms, %.1f pages/s\n", enginePages, engine * 1000,
                enginePages / engine);
    std::printf("QPdfWriter direct: %d pages in %.0f ms, %.1f pages/s\n", directPages, direct * 1000,
                directPages / direct);
    std::printf("pages equal: %s\n", enginePages == directPages && enginePages > 0 ? "yes" : "NO");
    benchratio::Print("band report to PDF, engine / QPdfWriter direct", engine / direct, 2);
    const long ours = childRss("engine"), plain = childRss("direct");
    std::printf("peak RSS: engine %ld kB, direct %ld kB\n", ours, plain);
    // Fails when the two ways laid out a different number of pages.
    return enginePages == directPages ? 0 : 1;
}
