#include "BandReportPainter.h"

#include "Errors.h"
#include "PreparedReport.h"
#include "UiServices.h"

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>

namespace {

// Memo text keeps a small gap to its frame.
constexpr qreal kGapX = 2;
constexpr qreal kGapY = 1;

QPageLayout layoutOf(const PreparedReport::Page& p) {
    return QPageLayout(QPageSize(p.paperMm, QPageSize::Millimeter), p.orientation, QMarginsF(0, 0, 0, 0));
}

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

} // namespace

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
                if (!haveFont || !(it.font == lastSource)) {
                    lastSource = it.font;
                    lastScaled = it.font;
                    lastScaled.setPointSizeF(it.font.pointSizeF() * fontFactor);
                    haveFont = true;
                }
                painter.setFont(lastScaled);
                painter.setPen(it.textColor.isValid() ? it.textColor : QColor(Qt::black));
                const QRectF inner = it.rect.adjusted(kGapX, kGapY, -kGapX, -kGapY);
                int flags = int(it.alignment);
                // The text stays inside its memo; a wrapped memo shows the whole lines that fit.
                QRectF clip = it.rect;
                if (it.wordWrap) {
                    flags |= Qt::TextWordWrap;
                    const qreal spacing = QFontMetricsF(lastScaled, painter.device()).lineSpacing();
                    const int fit = spacing > 0 ? int(inner.height() / spacing + 0.01) : 0;
                    if (fit >= 1 && (flags & Qt::AlignTop))
                        clip.setBottom(std::min(clip.bottom(), inner.top() + fit * spacing));
                }
                painter.save();
                painter.setClipRect(clip, Qt::IntersectClip);
                painter.drawText(inner, flags, it.text);
                painter.restore();
            }
            drawFrame(painter, it.rect, it.frame);
            break;
        }
        case PreparedReport::Item::Kind::Picture: {
            if (!it.image.isNull()) {
                QRectF target = it.rect;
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
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        }
        }
    }
    painter.restore();
}

bool BandReportPainter::print(const PreparedReport& report, QPagedPaintDevice& device) {
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    if (report.pageCount() == 0) return true;
    device.setPageLayout(layoutOf(report.pages[0]));
    QPainter painter;
    if (!painter.begin(&device)) return false;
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
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Ostrel"));
    if (!title.isEmpty()) writer.setTitle(title);
    if (!print(report, writer)) {
        if (error) *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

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

int BandReportPainter::showPreview(const PreparedReport& report, QWidget* parent, const QString& title) {
    QPrintPreviewDialog* dialog = createPreview(report, parent, title);
    const int result = Ui().runModal(dialog);
    dialog->deleteLater();
    return result;
}
