#pragma once
#include "GridPrintLink.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>

#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

// The preview of a grid printout: the document is laid out once, when the window opens (the
// number of pages is known at once), and a page is painted only when it is shown. The
// toolbar moves between pages, zooms and prints every page through the printer dialog.
class GridPrintPreview : public QDialog {
    Q_OBJECT
public:
    GridPrintPreview(GridPrintLink* link, QWidget* parent = nullptr);
    ~GridPrintPreview() override;

    QPrinter* printer() { return &m_printer; }
    int pageCount() const { return m_pages; }
    // 1-based, as the toolbar shows it.
    int currentPage() const { return m_page + 1; }
    void setCurrentPage(int page);
    // The pages painted since the window opened, 1-based, in the order they were painted.
    const QList<int>& paintedPages() const { return m_painted; }
    // The picture of the page shown.
    QImage pageImage() const { return m_image; }
    // A page (0-based) painted alone into a white picture of that size, the sheet's width
    // filling it.
    static QImage renderPage(const GridPrintLink& link, const GridPrintLink::Layout& layout,
                             const QPrinter& printer, int page, QSize size);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPage();
    void zoomBy(double factor);
    void printAll();

    GridPrintLink* m_link;
    QPrinter m_printer{QPrinter::HighResolution};
    GridPrintLink::LayoutPtr m_layout;
    int m_pages = 0;
    int m_page = 0;
    double m_zoom = 0; // 0: the page's width fits the window
    QList<int> m_painted;
    QImage m_image;
    int m_imagePage = -1;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QAction *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
};
