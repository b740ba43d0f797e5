#pragma once
#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QPointer>

#include <memory>

class QPainter;
class QPrinter;
class StdGridView;

// Prints a grid view: the report title on the first page, the page-header text and the
// column headers on every page, the rows as the grid shows them (groups expanded, footers
// while they show), page numbers at the foot. A4 by default; margins in thousandths of a
// millimetre, as the platform's print links keep them. Preview, printer and PDF.
class GridPrintLink : public QObject {
    Q_OBJECT
public:
    explicit GridPrintLink(QObject* parent = nullptr);

    void setComponent(StdGridView* view) { m_view = view; }
    StdGridView* component() const { return m_view; }

    QString ReportTitle;
    QFont ReportTitleFont;
    QString PageHeaderText;
    QFont PageHeaderFont;
    QFont Font;
    QPageSize PageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    int MarginLeft = 12700, MarginTop = 6000, MarginRight = 6000, MarginBottom = 12700;
    int HeaderHeight = 6350, FooterHeight = 6350;
    bool PageNumbers = true;

    // The lines on each page (indexes into the grid's lines in order).
    struct Page {
        int first;
        int count;
    };
    QList<Page> paginate(QPrinter* printer);
    int pageCount(QPrinter* printer) { return int(paginate(printer).size()); }
    // The printed text of a page number.
    static QString pageNumberText(int page, int pages);

    void print(QPrinter* printer);
    // The document laid out once for a printer, its pages painted one at a time (the preview
    // paints only the pages it shows). The painter's device has the printer's resolution.
    class Layout;
    struct LayoutDeleter {
        void operator()(Layout* layout) const;
    };
    using LayoutPtr = std::unique_ptr<Layout, LayoutDeleter>;
    LayoutPtr layout(QPrinter* printer) const;
    int pageCount(const Layout& layout) const;
    void paintPage(QPainter* painter, const Layout& layout, int page) const;
    // Writes the document as PDF, whole or not at all; EUserError names the file on failure.
    void exportPdf(const QString& path);
    // The preview window (GridPrintPreview), shown modally; it prints from its own toolbar.
    int preview();
    // The printer dialog, then the print; false when it was cancelled.
    bool printWithDialog();
    void applyPageLayout(QPrinter* printer) const;

private:
    struct Metrics;
    Metrics measure(QPrinter* printer) const;
    QList<Page> paginate(const Metrics& m) const;
    QPointer<StdGridView> m_view;
};
