/*
 * A modal preview for a GridPrintLink. The constructor builds the toolbar and scroll area, then
 * lays the document out once on the dialog's own high-resolution printer, so the page count is
 * known before any page is painted. showPage renders only the current page into a QImage at the
 * current zoom, caches it, and shows it in a label. Page changes reach setCurrentPage from the
 * actions and the spin box; zoom changes come through zoomBy or the fit-width action, and window
 * resizes repaint only in fit-width mode.
 */
#include "GridPrintPreview.h"

#include "Errors.h"
#include "StdGridView.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

GridPrintPreview::GridPrintPreview(GridPrintLink* link, QWidget* parent) : QDialog(parent), m_link(link) {
    setObjectName(QStringLiteral("GridPrintPreview"));
    resize(820, 900);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    box->addWidget(bar);
    // Slots take the dialog as a parameter, so each lambda passed in captures nothing; every
    // triggered action runs its slot inside RunGuarded.
    auto action = [&](const char* name, const char* text, QKeySequence key, auto slot) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { RunGuarded([this, slot] { slot(this); }); });
        return a;
    };
    m_first = action("aFirstPage", "İlk Sayfa", QKeySequence(Qt::CTRL | Qt::Key_Home),
                     [](GridPrintPreview* p) { p->setCurrentPage(1); });
    m_previous = action("aPriorPage", "Önceki Sayfa", QKeySequence(Qt::Key_PageUp),
                        [](GridPrintPreview* p) { p->setCurrentPage(p->currentPage() - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("sePage"));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lPageCount"));
    bar->addWidget(m_pageCount);
    m_next = action("aNextPage", "Sonraki Sayfa", QKeySequence(Qt::Key_PageDown),
                    [](GridPrintPreview* p) { p->setCurrentPage(p->currentPage() + 1); });
    m_last = action("aLastPage", "Son Sayfa", QKeySequence(Qt::CTRL | Qt::Key_End),
                    [](GridPrintPreview* p) { p->setCurrentPage(p->pageCount()); });
    bar->addSeparator();
    // 1.25 and 0.8 undo each other, so zooming in then out returns to the same scale.
    action("aZoomIn", "Büyüt", QKeySequence(Qt::CTRL | Qt::Key_Plus),
           [](GridPrintPreview* p) { p->zoomBy(1.25); });
    action("aZoomOut", "Küçült", QKeySequence(Qt::CTRL | Qt::Key_Minus),
           [](GridPrintPreview* p) { p->zoomBy(0.8); });
    action("aFitWidth", "Sayfa Genişliği", QKeySequence(), [](GridPrintPreview* p) {
        // m_zoom 0 is fit-width mode: showPage takes the scale from the viewport each time.
        p->m_zoom = 0;
        p->showPage();
    });
    bar->addSeparator();
    action("aPrint", "Yazdır", QKeySequence(QKeySequence::Print), [](GridPrintPreview* p) { p->printAll(); });
    action("aClose", "Kapat", QKeySequence(), [](GridPrintPreview* p) { p->reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saPage"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("lPage"));
    m_scroll->setWidget(m_view);
    box->addWidget(m_scroll, 1);

    // Only the layout: the lines are counted (walked when grouped), no page is painted yet.
    m_layout = m_link->layout(&m_printer);
    m_pages = m_link->pageCount(*m_layout);
    // At least 1..1, matching the clamp in setCurrentPage when there are no pages.
    m_pageBox->setRange(1, std::max(1, m_pages));
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_pages));
    // showPage blocks this signal when it writes the page back, so the two do not call each other.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page); });
    showPage();
}

GridPrintPreview::~GridPrintPreview() = default;

void GridPrintPreview::setCurrentPage(int page) {
    // Clamped to 1..m_pages; an unchanged page is neither rendered nor shown again.
    page = std::clamp(page, 1, std::max(1, m_pages));
    if (page - 1 == m_page) return;
    m_page = page - 1;
    showPage();
}

void GridPrintPreview::zoomBy(double factor) {
    // The zoom starts from the picture shown: a 1240-pixel picture of a 4960-pixel sheet is 0.25,
    // which zooming in makes 0.3125. It stays between 2% and 100% of printer pixels.
    const double full = m_printer.pageLayout().fullRectPixels(m_printer.resolution()).width();
    const double shown = m_image.isNull() ? 1.0 : m_image.width() / full;
    m_zoom = std::clamp(shown * factor, 0.02, 1.0);
    showPage();
}

void GridPrintPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Only fit-width mode depends on the window's size.
    if (m_zoom == 0 && !m_image.isNull()) showPage();
}

void GridPrintPreview::showPage() {
    const int dpi = m_printer.resolution();
    const QRect full = m_printer.pageLayout().fullRectPixels(dpi);
    // Fit-width room is the viewport less 24 pixels, never below 200: a viewport of 824 on a
    // 4960-pixel sheet gives a scale of 800 / 4960, about 0.16.
    const int room = std::max(200, m_scroll->viewport()->width() - 24);
    const double scale = m_zoom > 0 ? m_zoom : double(room) / full.width();
    const QSize size(std::max(1, int(full.width() * scale)), std::max(1, int(full.height() * scale)));
    // Rendered only when the size or the page changed; each render is recorded in m_painted, so
    // paintedPages shows which pages were painted.
    if (m_image.size() != size || m_imagePage != m_page) {
        m_image = renderPage(*m_link, *m_layout, m_printer, m_page, size);
        m_imagePage = m_page;
        m_painted << m_page + 1;
    }
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_view->resize(m_image.size());
    {
        QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    // First and previous turn off on page 1, next and last on the final page.
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < m_pages);
    m_last->setEnabled(m_page + 1 < m_pages);
}

QImage GridPrintPreview::renderPage(const GridPrintLink& link, const GridPrintLink::Layout& layout,
                                    const QPrinter& printer, int page, QSize size) {
    const int dpi = printer.resolution();
    const QPageLayout pageLayout = printer.pageLayout();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The printer's resolution, so that fonts and lines measure as on paper.
    const int perMetre = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaled so that the full sheet fills the picture's width, then moved to the margin corner,
    // because paintPage draws from the paint rectangle's origin at (0,0).
    const double scale = double(size.width()) / pageLayout.fullRectPixels(dpi).width();
    p.scale(scale, scale);
    p.translate(pageLayout.paintRectPixels(dpi).topLeft());
    link.paintPage(&p, layout, page);
    return image;
}

void GridPrintPreview::printAll() {
    // Prints through the printer dialog on a printer of its own; the preview's printer serves only
    // the layout.
    m_link->printWithDialog();
}
