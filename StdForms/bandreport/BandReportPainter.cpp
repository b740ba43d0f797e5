/*
 * Draws prepared pages with QPainter onto any paged device, and builds a print preview that uses
 * the same drawing. Item rectangles are laid out at 96 units per inch. paintPage maps them to the
 * device with a single scale factor and shrinks font point sizes so that the scale does not
 * enlarge the text twice. print sets each page's paper size before painting it, and both writePdf
 * and the preview go through print, so printer, PDF and preview share one drawing path.
 */
#include "BandReportPainter.h"

#include "Errors.h"
#include "PreparedReport.h"
#include "UiServices.h"

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>

namespace {

// Memo text keeps a small gap to its frame.
constexpr qreal kGapX = 2;
constexpr qreal kGapY = 1;

// Zero margins, because items are placed on the whole sheet; print() puts a printer into full-page
// mode to match.
QPageLayout layoutOf(const PreparedReport::Page& p) {
    return QPageLayout(QPageSize(p.paperMm, QPageSize::Millimeter), p.orientation, QMarginsF(0, 0, 0, 0));
}

// Draws only the sides whose bits are set. The pen is centred on the rectangle's edge, so a wide
// frame reaches half its width outside the item.
void drawFrame(QPainter& painter, const QRectF& r, const ReportFrame& frame) {
    if (!frame.lines) return;
    QPen pen(ReportColor::toQColor(frame.color));
    pen.setWidthF(frame.width);
    painter.setPen(pen);
    if (frame.lines & ReportFrame::Left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.lines & ReportFrame::Top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.lines & ReportFrame::Right) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.lines & ReportFrame::Bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The memo's text with the painter's font. The text stays inside its memo, so that it never
// writes over the next row or a neighbour; the gaps to the frame give way first, so a line whose
// letters fit the memo is drawn whole, and a wrapped memo shows the whole lines that fit.
void drawMemoText(QPainter& painter, const PreparedReport::Item& it) {
    // Measured against the painter's device, so that line heights match the resolution the text is
    // drawn at.
    const QFontMetricsF fm(painter.font(), painter.device());
    const QRectF box = it.rect;
    const QRectF inner = box.adjusted(kGapX, kGapY, -kGapX, -kGapY);
    int flags = int(it.alignment);
    if (it.wordWrap) flags |= Qt::TextWordWrap;
    const int vertical = flags & Qt::AlignVertical_Mask;
    // An unlimited height at the memo's inner width measures how tall the text really is once it
    // is wrapped and top-aligned.
    const QRectF open(inner.left(), 0, inner.width(), 1e9);
    const qreal needed =
        fm.boundingRect(open, (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop, it.text).height();
    QRectF area = inner;
    // Fonts differ in how much room their ascent and descent keep above and below the letters
    // (some stand-ins for the designs' faces keep a lot): a line box taller than the memo is
    // placed by its ink, so that letters which fit the memo are drawn whole.
    QRectF ink;
    // The glyph outline is measured only when the line box is taller than the memo. ink then holds
    // the vertical extent of the letters, from the first line's ascent to the last line's descent,
    // relative to the text block's top.
    if (needed > box.height()) {
        QPainterPath outline;
        outline.addText(0, 0, painter.font(), QString(it.text).replace(u'\n', u' '));
        const QRectF glyphs = outline.boundingRect();
        if (!glyphs.isEmpty())
            ink = QRectF(QPointF(0, fm.ascent() + glyphs.top()),
                         QPointF(1, needed - fm.descent() + glyphs.bottom()));
    }
    // Example: a memo 14 high whose text needs 18, with ink from 3 to 15. The ink height of 12
    // fits. Top alignment starts at box.top, which is 0, and clamp(0, 0-3, 14-15) gives -1, so the
    // text moves up 1 and its letters land inside the memo.
    if (ink.isValid() && ink.height() <= box.height()) {
        qreal top = box.top();
        if (vertical & Qt::AlignBottom)
            top = box.bottom() - needed;
        else if (vertical & Qt::AlignVCenter)
            top = box.center().y() - ink.center().y();
        // Within the ink's own slack the line moves as little as the memo needs.
        top = std::clamp(top, box.top() - ink.top(), box.bottom() - ink.bottom());
        area = QRectF(inner.left(), top, inner.width(), needed);
        flags = (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    } else if (needed > inner.height()) {
        const qreal h = std::min(needed, box.height());
        const qreal spare = box.height() - h;
        const qreal gap = std::min(kGapY, spare / 2);
        qreal top = box.top() + gap;
        if (vertical & Qt::AlignBottom)
            top = box.bottom() - gap - h;
        else if (vertical & Qt::AlignVCenter)
            top = box.top() + spare / 2;
        area = QRectF(inner.left(), top, inner.width(), h);
    }
    QRectF clip = box;
    // Top-aligned wrapped text is clipped after the last line that fits whole. Example: room 40,
    // font height 12, spacing 13 gives fit = int(28/13 + 0.01) + 1 = 3, so the clip ends at 2*13 +
    // 12 = 38 below the text's top.
    if (it.wordWrap && !(vertical & (Qt::AlignBottom | Qt::AlignVCenter))) {
        // The first line takes the font's height, each further one its line spacing.
        const qreal spacing = fm.lineSpacing();
        const qreal room = box.bottom() - area.top();
        const int fit = spacing > 0 ? int((room - fm.height()) / spacing + 0.01) + 1 : 0;
        if (room >= fm.height() && fit >= 1)
            clip.setBottom(std::min(clip.bottom(), area.top() + (fit - 1) * spacing + fm.height()));
    }
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    // TextDontClip leaves all the cutting to the painter's clip set above.
    painter.drawText(area, flags | Qt::TextDontClip, it.text);
    painter.restore();
}

} // namespace

// A page index out of range draws nothing. At 300 dpi the scale is 300/96 and fontFactor is
// 96/300, so a 10-point font is set to 3.2 points and the scale brings it back to 10 points on
// paper.
void BandReportPainter::paintPage(QPainter& painter, const PreparedReport& report, int page, qreal scale) {
    if (page < 0 || page >= report.pageCount()) return;
    const PreparedReport::Page& pg = report.pages[page];
    painter.save();
    painter.scale(scale, scale);
    // Fonts are in points: size them for the unscaled device, the scale does the rest.
    const qreal dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    const qreal fontFactor = 96.0 / dpi;
    QFont lastSource, lastScaled;
    bool haveFont = false;
    for (const PreparedReport::Item& it : pg.items) {
        switch (it.kind) {
        case PreparedReport::Item::Kind::Text: {
            if (it.fill.isValid()) painter.fillRect(it.rect, it.fill);
            if (!it.text.isEmpty()) {
                // The scaled font is rebuilt only when an item's font differs from the previous
                // item's font.
                if (!haveFont || !(it.font == lastSource)) {
                    lastSource = it.font;
                    lastScaled = it.font;
                    lastScaled.setPointSizeF(it.font.pointSizeF() * fontFactor);
                    haveFont = true;
                }
                painter.setFont(lastScaled);
                painter.setPen(it.textColor.isValid() ? it.textColor : QColor(Qt::black));
                drawMemoText(painter, it);
            }
            drawFrame(painter, it.rect, it.frame);
            break;
        }
        case PreparedReport::Item::Kind::Picture: {
            if (!it.image.isNull()) {
                QRectF target = it.rect;
                // The image is fitted inside the rectangle keeping its proportions. Without center
                // it stays at the top-left corner.
                if (it.keepAspectRatio) {
                    QSizeF s = it.image.size();
                    s.scale(it.rect.size(), Qt::KeepAspectRatio);
                    target = QRectF(it.rect.topLeft(), s);
                    if (it.center) target.moveCenter(it.rect.center());
                }
                painter.drawImage(target, it.image);
            }
            drawFrame(painter, it.rect, it.frame);
            break;
        }
        case PreparedReport::Item::Kind::Line: {
            QPen pen(it.lineColor.isValid() ? it.lineColor : QColor(Qt::black));
            pen.setWidthF(it.lineWidth);
            painter.setPen(pen);
            // Drawn from the top-left corner to the bottom-right corner, so a rectangle of zero
            // height gives a horizontal line.
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        }
        }
    }
    painter.restore();
}

// Full-page mode lets positions count from the paper's edge. An empty report succeeds without
// opening a painter. Each page's layout is set before newPage, so pages may differ in size and
// orientation.
bool BandReportPainter::print(const PreparedReport& report, QPagedPaintDevice& device) {
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    if (report.pageCount() == 0) return true;
    device.setPageLayout(layoutOf(report.pages[0]));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The horizontal resolution alone sets the scale for both axes.
    const qreal scale = device.logicalDpiX() / 96.0;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (p > 0) {
            device.setPageLayout(layoutOf(report.pages[p]));
            if (!device.newPage()) return false;
        }
        paintPage(painter, report, p, scale);
    }
    return painter.end();
}

// The path is first opened for writing, so a path that cannot be written reports the message
// before any QPdfWriter is made.
bool BandReportPainter::writePdf(const PreparedReport& report, const QString& path, const QString& title,
                                 QString* error) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error) *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
            return false;
        }
    }
    QPdfWriter writer(path);
    // At 300 dpi, print() scales each 96-dpi unit by 3.125.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Ostrel"));
    if (!title.isEmpty()) writer.setTitle(title);
    if (!print(report, writer)) {
        if (error) *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

// The report is copied into a shared pointer held by both lambdas, so the dialog can repaint and
// save a PDF after the caller's report is gone. Errors raised there go through RunGuarded. The PDF
// action goes on the dialog's first toolbar, or on the dialog itself when there is no toolbar.
QPrintPreviewDialog* BandReportPainter::createPreview(const PreparedReport& report, QWidget* parent,
                                                      const QString& title) {
    auto pages = std::make_shared<const PreparedReport>(report);
    auto* dialog = new QPrintPreviewDialog(parent);
    dialog->setObjectName(QStringLiteral("BandReportPreview"));
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Önizleme") : title);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [pages](QPrinter* printer) { RunGuarded([&] { print(*pages, *printer); }); });
    auto* pdf = new QAction(QStringLiteral("PDF"), dialog);
    pdf->setObjectName(QStringLiteral("actPdf"));
    pdf->setToolTip(QStringLiteral("PDF olarak kaydet"));
    QObject::connect(pdf, &QAction::triggered, dialog, [pages, title]() {
        RunGuarded([&] {
            const QString path = Ui().saveFileName(QStringLiteral("PDF olarak kaydet"), QString(),
                                                   QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
            if (path.isEmpty()) return;
            QString error;
            if (!writePdf(*pages, path, title, &error)) throw EUserError(error);
        });
    });
    if (auto* bar = dialog->findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(pdf);
    } else {
        dialog->addAction(pdf);
    }
    return dialog;
}

// The dialog is deleted later through the event loop, after runModal has returned its result.
int BandReportPainter::showPreview(const PreparedReport& report, QWidget* parent, const QString& title) {
    QPrintPreviewDialog* dialog = createPreview(report, parent, title);
    const int result = Ui().runModal(dialog);
    dialog->deleteLater();
    return result;
}
