/*
 * Lays a grid view out on printer pages and paints them. measure turns the printer's resolution,
 * the fonts and the view's visible columns into a Metrics: band heights, column widths fitted to
 * the paper, and the lines to print. Ungrouped grids give their lines by count from the proxy;
 * grouped grids have them walked once. paginate cuts those lines into pages, the first holding
 * fewer when a title shows, and layout keeps both in a Layout so that paintPage can paint any one
 * page alone. Printing, PDF export and the preview each reach applyPageLayout before measuring,
 * because the paint rectangle comes from the printer's page layout.
 */
#include "GridPrintLink.h"

#include "ColumnFit.h"
#include "DataSetModel.h"
#include "Errors.h"
#include "GridExport.h"
#include "GridPrintPreview.h"
#include "GridProxyModel.h"
#include "StdGridView.h"
#include "TField.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The gap between a cell's text and its lines on paper.
int cellPadding(int dpi) {
    // At 300 dpi this gives 10 device pixels; below 60 dpi the floor of 2 holds.
    return std::max(2, dpi / 30);
}
} // namespace

// Measured once per printer, in device pixels throughout, and read by paginate and paintPage.
struct GridPrintLink::Metrics {
    QRect paper;          // the printable area inside the margins, device pixels
    int headerH, footerH; // page header and page number bands
    int titleH;           // the report title, first page only
    int columnsH;         // the column header row, every page
    int lineH;            // one grid line
    QList<StdGridColumn*> columns;
    QList<int> widths;
    // A grid without groups prints its rows in grid order and the footer: its lines are
    // known without walking them. Grouped, they are walked once.
    GridProxyModel* flat = nullptr;
    // With flat set, the number of records plus one when the footer prints; grouped, the size of
    // lines.
    int lineCount = 0;
    bool footer = false;
    std::vector<GridExport::Line> lines;

    // i must lie in [0, lineCount). Flat, an index below the record count is that record in grid
    // order and any later index is the footer line; grouped, the line GridExport::walk gave at
    // that place.
    GridExport::Line lineAt(int i) const {
        if (!flat) return lines[size_t(i)];
        if (i < flat->recordCount()) return {GridExport::DataLine, 0, flat->recordAt(i), QString(), -1};
        return {GridExport::FooterLine, 0, -1, QString(), -1};
    }
};

class GridPrintLink::Layout {
public:
    Metrics m;
    QList<Page> pages;
};

// Defined here, where Layout is complete, so that a LayoutPtr can be destroyed by code that sees
// only the forward declaration.
void GridPrintLink::LayoutDeleter::operator()(Layout* layout) const {
    delete layout;
}

GridPrintLink::GridPrintLink(QObject* parent) : QObject(parent) {
    ReportTitleFont = QFont(QStringLiteral("Arial"), 14);
    PageHeaderFont = QFont(QStringLiteral("Arial"), 12);
    Font = QFont(QStringLiteral("Arial"), 9);
}

QString GridPrintLink::pageNumberText(int page, int pages) {
    return QStringLiteral("%1 / %2").arg(page).arg(pages);
}

void GridPrintLink::applyPageLayout(QPrinter* printer) const {
    // Margins are kept in thousandths of a millimetre: the default 12700 becomes 12.7 mm.
    QMarginsF margins(MarginLeft / 1000.0, MarginTop / 1000.0, MarginRight / 1000.0, MarginBottom / 1000.0);
    printer->setPageLayout(QPageLayout(PageSize, Orientation, margins, QPageLayout::Millimeter));
}

GridPrintLink::Metrics GridPrintLink::measure(QPrinter* printer) const {
    Metrics m;
    const int dpi = printer->resolution();
    // Thousandths of a millimetre to device pixels, rounded: 6350 at 600 dpi is 6.35 mm, a quarter
    // inch, 150 pixels.
    auto mm = [dpi](int thousandths) { return int(thousandths / 1000.0 / 25.4 * dpi + 0.5); };
    m.paper = printer->pageLayout().paintRectPixels(dpi);
    // paintPage draws from (0,0), so only the size of the paint rectangle is kept.
    m.paper.moveTo(0, 0);
    QFontMetrics title(ReportTitleFont, printer), header(PageHeaderFont, printer), body(Font, printer);
    // Each band is 0 when it has nothing to show, and paintPage then skips it; the header and
    // footer are never lower than their font.
    m.headerH = PageHeaderText.isEmpty() ? 0 : std::max(mm(HeaderHeight), header.height());
    m.footerH = PageNumbers ? std::max(mm(FooterHeight), body.height()) : 0;
    m.titleH = ReportTitle.isEmpty() ? 0 : title.height() * 2;
    // A line is 35% taller than the body font: a font height of 40 pixels gives 54.
    m.lineH = int(body.height() * 1.35);
    m.columnsH = m.lineH;
    // Without a view there are no columns and lineCount stays 0; paginate still gives one empty
    // page.
    if (!m_view) return m;
    m.columns = m_view->visibleColumns();
    // The grid's widths; where they do not fit the paper, shared out as the screen grid shares
    // its width: titles and first values whole where they fit.
    const double screen = m_view->logicalDpiX() > 0 ? m_view->logicalDpiX() : 96;
    QList<ColumnFit::Column> asked;
    qint64 total = 0;
    QFont bold = Font;
    bold.setBold(true);
    const QFontMetrics titles(bold, printer);
    const int pad = cellPadding(dpi);
    // A value's measured width counts only up to 320 screen pixels, scaled to the printer.
    const int widest = int(40 * 8 * dpi / screen);
    for (StdGridColumn* c : m.columns) {
        const int width = int(c->Width() * dpi / screen);
        total += width;
        // The bold caption, padding on both sides and 2 pixels for the cell's lines.
        const int titleNeeds = titles.horizontalAdvance(c->Caption()) + 2 * pad + 2;
        int values = 0;
        // Only the first 100 records are measured, so a long grid is not walked to size its
        // columns.
        for (int r = 0, rows = std::min(m_view->proxy()->recordCount(), 100); r < rows; ++r)
            values = std::max(values, body.horizontalAdvance(m_view->cellTextAt(r, c)));
        // Passed as the grid width, the title's need, and the wider of the title and the widest
        // sampled value.
        asked << ColumnFit::Column{width, titleNeeds,
                                   std::max(titleNeeds, std::min(values, widest) + 2 * pad + 2)};
    }
    // Only a grid wider than the paper is shared out; otherwise each column keeps its scaled grid
    // width and any paper left over stays blank.
    if (total > m.paper.width()) {
        m.widths = ColumnFit::Share(asked, m.paper.width(), 2 * pad + 4);
    } else {
        for (const ColumnFit::Column& c : asked)
            m.widths << c.width;
    }
    GridProxyModel* proxy = m_view->proxy();
    if (proxy->groupLevels().isEmpty()) {
        m.flat = proxy;
        // The footer line is counted only while the grid shows its footer.
        m.footer = m_view->FooterVisible();
        m.lineCount = proxy->recordCount() + (m.footer ? 1 : 0);
    } else {
        GridExport::walk(m_view, [&](const GridExport::Line& l) { m.lines.push_back(l); });
        m.lineCount = int(m.lines.size());
    }
    return m;
}

QList<GridPrintLink::Page> GridPrintLink::paginate(QPrinter* printer) {
    // The page layout comes first because measure reads the paint rectangle from the printer.
    applyPageLayout(printer);
    return paginate(measure(printer));
}

QList<GridPrintLink::Page> GridPrintLink::paginate(const Metrics& m) const {
    QList<Page> pages;
    // Height left for lines once the header, footer and column-header bands are taken; the title
    // is taken from the first page only.
    const int bodyH = m.paper.height() - m.headerH - m.footerH - m.columnsH;
    // At least one line per page, so pagination always advances. With bodyH 2700 and lineH 54 a
    // page holds 50 lines; with a title of 200 the first holds (2700 - 200) / 54 = 46.
    const int perPage = std::max(1, bodyH / std::max(m.lineH, 1));
    const int firstPage = std::max(1, (bodyH - m.titleH) / std::max(m.lineH, 1));
    int at = 0;
    const int n = m.lineCount;
    // A do-while, so a document with no lines still has one page to print and to preview.
    do {
        int count = std::min(pages.isEmpty() ? firstPage : perPage, n - at);
        pages << Page{at, count};
        at += count;
    } while (at < n);
    return pages;
}

// Measured and paginated once; the preview keeps the result and paints pages from it as they are
// shown.
GridPrintLink::LayoutPtr GridPrintLink::layout(QPrinter* printer) const {
    applyPageLayout(printer);
    LayoutPtr l(new Layout);
    l->m = measure(printer);
    l->pages = paginate(l->m);
    return l;
}

int GridPrintLink::pageCount(const Layout& layout) const {
    return int(layout.pages.size());
}

void GridPrintLink::print(QPrinter* printer) {
    LayoutPtr l = layout(printer);
    QPainter p;
    if (!p.begin(printer)) throw EUserError(QStringLiteral("Yazıcı açılamadı"));
    // One painter for every page; newPage only between pages, since begin already opened the
    // first.
    for (int pi = 0; pi < l->pages.size(); ++pi) {
        if (pi > 0) printer->newPage();
        paintPage(&p, *l, pi);
    }
    p.end();
}

void GridPrintLink::paintPage(QPainter* painter, const Layout& layout, int pi) const {
    QPainter& p = *painter;
    const Metrics& m = layout.m;
    const QList<Page>& pages = layout.pages;
    if (pi < 0 || pi >= pages.size()) return;
    // Padding from the painter's device resolution: the preview image is given the printer's
    // resolution, so it pads as paper does.
    const int pad = cellPadding(p.device()->logicalDpiX());
    // y is the top of the next band, moving down through header, title, column headers and lines.
    int y = 0;
    if (m.headerH) {
        p.setFont(PageHeaderFont);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, m.paper.width(), m.headerH), Qt::AlignHCenter | Qt::AlignVCenter,
                   PageHeaderText);
        y += m.headerH;
    }
    if (pi == 0 && m.titleH) {
        p.setFont(ReportTitleFont);
        p.drawText(QRect(0, y, m.paper.width(), m.titleH), Qt::AlignHCenter | Qt::AlignVCenter, ReportTitle);
        y += m.titleH;
    }
    // Column headers on every page.
    p.setFont(Font);
    QFont bold = Font;
    bold.setBold(true);
    p.setFont(bold);
    int x = 0;
    for (int i = 0; i < m.columns.size(); ++i) {
        QRect cell(x, y, m.widths[i], m.columnsH);
        p.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
        p.setPen(Qt::gray);
        p.drawRect(cell);
        p.setPen(Qt::black);
        p.drawText(
            cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(m.columns[i]->Caption(), Qt::ElideRight, cell.width() - 2 * pad));
        x += m.widths[i];
    }
    y += m.columnsH;
    p.setFont(Font);
    // Only this page's lines, from first to first + count.
    for (int li = pages[pi].first; li < pages[pi].first + pages[pi].count; ++li) {
        const GridExport::Line l = m.lineAt(li);
        if (l.kind == GridExport::GroupLine) {
            // A group line spans every column (x is their total width after the header loop) and
            // is indented one line height per level.
            QRect row(0, y, x, m.lineH);
            p.fillRect(row, QColor(0xF0, 0xF0, 0xF0));
            p.setFont(bold);
            p.drawText(row.adjusted(pad + l.level * m.lineH, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       l.text);
            p.setFont(Font);
            y += m.lineH;
            continue;
        }
        int cx = 0;
        for (int i = 0; i < m.columns.size(); ++i) {
            StdGridColumn* c = m.columns[i];
            QString t;
            if (l.kind == GridExport::DataLine) {
                t = m_view->cellTextAt(l.row, c);
            } else {
                // Any line that is neither data nor group is a footer kind; its text comes from
                // GridExport::footerText and it gets a light background.
                t = GridExport::footerText(m_view, l, c);
            }
            // Line breaks become spaces so each cell stays on one printed line.
            t.replace(u'\r', u' ').replace(u'\n', u' ');
            QRect cell(cx, y, m.widths[i], m.lineH);
            TField* f = c->Field();
            // The column's own alignment, else right for numeric fields and left otherwise; only
            // its horizontal part is kept, since vertical centring is added.
            Qt::Alignment a =
                (c->Alignment ? c->Alignment : (f && f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft)) &
                Qt::AlignHorizontal_Mask;
            if (l.kind != GridExport::DataLine) p.fillRect(cell, QColor(0xF6, 0xF6, 0xF6));
            p.drawText(cell.adjusted(pad, 0, -pad, 0), a | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(t, Qt::ElideRight, cell.width() - 2 * pad));
            cx += m.widths[i];
        }
        p.setPen(QColor(0xD0, 0xD0, 0xD0));
        p.drawLine(0, y + m.lineH, cx, y + m.lineH);
        p.setPen(Qt::black);
        y += m.lineH;
    }
    // Page numbers sit at the bottom of the paper, whatever height the lines used.
    if (m.footerH)
        p.drawText(QRect(0, m.paper.height() - m.footerH, m.paper.width(), m.footerH),
                   Qt::AlignHCenter | Qt::AlignVCenter, pageNumberText(pi + 1, int(pages.size())));
}

void GridPrintLink::exportPdf(const QString& path) {
    QFileInfo target(path);
    // A hidden temporary file in the target's folder, so the finished PDF can be renamed over the
    // target in one step and a failure leaves any file at path as it was.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) GridExport::fail(path, temp.errorString());
    temp.close();
    {
        // In its own scope, so the printer has released the file before its size is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temp.fileName());
        printer.setDocName(ReportTitle);
        print(&printer);
    }
    // An empty file means nothing was written; reported as a failure for path.
    if (QFileInfo(temp.fileName()).size() == 0) GridExport::fail(path);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        GridExport::fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Auto-removal is turned off only after the rename: on any earlier throw the temporary file
    // goes with temp.
    temp.setAutoRemove(false);
}

int GridPrintLink::preview() {
    auto* dialog = new GridPrintPreview(this, m_view ? m_view->window() : nullptr);
    dialog->setWindowTitle(ReportTitle.isEmpty() ? QStringLiteral("Baskı Önizleme") : ReportTitle);
    // The dialog can be destroyed while it runs; the guard keeps deleteLater from reaching a
    // deleted object.
    QPointer<GridPrintPreview> guard = dialog;
    int result = Ui().runModal(dialog);
    if (guard) guard->deleteLater();
    return result;
}

bool GridPrintLink::printWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    applyPageLayout(&printer);
    auto* dialog = new QPrintDialog(&printer, m_view ? m_view->window() : nullptr);
    QPointer<QPrintDialog> guard = dialog;
    int result = Ui().runModal(dialog);
    if (guard) guard->deleteLater();
    // Either the dialog's own Accepted or mrOk from runModal counts as printing; anything else is
    // a cancel.
    if (result != QDialog::Accepted && result != mrOk) return false;
    print(&printer);
    return true;
}
