/*
 * Prints text one line at a time on a QPrinter, which writes a PDF instead when the choice names a
 * file. The painter starts lazily with the first drawn line. Every font change goes through
 * fittedFont, so m_drawFont is the requested font shrunk to fit the sheet's width and the
 * requested number of lines per sheet. writeLine splits lines on form feeds. newPage only marks
 * the page as ended, and drawText starts the next page when it next draws, so trailing form feeds
 * make no blank page. printDocument prints a whole QTextDocument instead, and finish ends the
 * painter.
 */
#include "QPrinterLineDevice.h"

#include "Errors.h"
#include "UiServices.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <memory>

QPrinterLineDevice::QPrinterLineDevice(const PrinterChoice& choice, bool landscape)
    : m_printer(QPrinter::HighResolution) {
    // A file name takes precedence over a printer name. With neither set, QPrinter uses the
    // default printer.
    if (!choice.outputFileName.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(choice.outputFileName);
    } else if (!choice.printerName.isEmpty()) {
        m_printer.setPrinterName(choice.printerName);
    }
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setDocName(QStringLiteral("Rapor"));
}

QPrinterLineDevice::~QPrinterLineDevice() {
    if (m_painter && m_painter->isActive()) m_painter->end();
}

bool QPrinterLineDevice::begin() {
    // Once started, a repeat call does nothing. A failed start leaves no painter and raises a user
    // error naming the printer.
    if (m_painter) return true;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        throw EUserError(QStringLiteral("Yazıcı açılamadı: %1").arg(m_printer.printerName()));
    }
    // m_y is the top of the next line, in device pixels.
    m_y = 0;
    applyFont();
    return true;
}

namespace {

// What of a line is drawn: control characters are printer codes, never ink.
QString visibleText(const QString& text) {
    QString visible;
    visible.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20) visible += c;
    return visible;
}

// The widest of lines in font.
QString widestOf(const QStringList& lines, const QFont& font) {
    const QFontMetricsF fm(font);
    QString widest;
    qreal most = 0;
    for (const QString& l : lines) {
        const QString v = visibleText(l);
        const qreal w = fm.horizontalAdvance(v);
        if (w > most) {
            most = w;
            widest = v;
        }
    }
    return widest;
}

} // namespace

QFont QPrinterLineDevice::fittedToWidth(QFont f, const QString& widest) {
    // With no line to fit against, the font is returned unchanged.
    if (widest.isEmpty()) return f;
    const qreal width = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).width();
    // The bold width is measured as well, so a line that later switches to bold still fits. Each
    // round scales the size by width/needed, then 0.5% less. For example, needed 1200 on a
    // 1000-wide sheet takes 10pt to about 8.29pt. There are at most 8 rounds, and the size never
    // goes below 1pt.
    for (int round = 0; round < 8; ++round) {
        QFont bold = f;
        bold.setBold(true);
        const qreal needed = std::max(QFontMetricsF(f, &m_printer).horizontalAdvance(widest),
                                      QFontMetricsF(bold, &m_printer).horizontalAdvance(widest));
        if (needed <= width || f.pointSizeF() <= 1) break;
        f.setPointSizeF(std::max<qreal>(1, f.pointSizeF() * width / needed * 0.995));
    }
    return f;
}

QFont QPrinterLineDevice::fittedFont() {
    QFont f = fittedToWidth(m_font, m_widest);
    // With no line count set, only the width is fitted.
    if (m_linesPerSheet <= 0) return f;
    const qreal height = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
    // Metrics do not scale exactly with the size: a few rounds, each a little smaller.
    for (int round = 0; round < 6; ++round) {
        const qreal spacing = QFontMetricsF(f, &m_printer).lineSpacing();
        if (spacing * m_linesPerSheet <= height || f.pointSizeF() <= 1) break;
        // For example, a spacing of 60 with 60 lines on a sheet 3000 high takes 10pt to
        // 10*3000/3600*0.995, about 8.29pt, and the next round checks again.
        f.setPointSizeF(std::max<qreal>(1, f.pointSizeF() * height / (spacing * m_linesPerSheet) * 0.995));
    }
    return f;
}

void QPrinterLineDevice::applyFont() {
    m_drawFont = fittedFont();
    // Before begin there is no painter yet; begin calls applyFont itself.
    if (m_painter) m_painter->setFont(m_drawFont);
}

void QPrinterLineDevice::setLinesPerSheet(int lines) {
    // A negative count becomes 0, which turns off the height fit.
    m_linesPerSheet = std::max(0, lines);
    applyFont();
}

void QPrinterLineDevice::setLinesToFit(const QStringList& lines) {
    // The widest line is measured in m_font. The fitting that follows then shrinks the font until
    // that same string fits.
    m_widest = widestOf(lines, m_font);
    applyFont();
}

void QPrinterLineDevice::setFont(const QString& family, int pointSize, bool bold, bool fixedPitch) {
    // A size of 0 or less falls back to 9 points.
    m_font = QFont(family, pointSize > 0 ? pointSize : 9);
    m_font.setBold(bold);
    if (fixedPitch) {
        m_font.setFixedPitch(true);
        m_font.setStyleHint(QFont::Monospace);
    }
    applyFont();
}

void QPrinterLineDevice::setBold(bool bold) {
    m_font.setBold(bold);
    applyFont();
}

void QPrinterLineDevice::newPage() {
    // Started when something is drawn on it: a form feed at the end adds no empty page.
    m_pageEnded = true;
}

void QPrinterLineDevice::drawText(const QString& text) {
    begin();
    if (m_pageEnded) {
        // The page that newPage marked as ended is started here, and this line goes at its top.
        m_printer.newPage();
        m_y = 0;
        m_pageUsed = false;
        m_pageEnded = false;
    }
    const QFontMetricsF fm(m_drawFont, &m_printer);
    const qreal height = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
    // A full page goes on to the next one, as a text device does.
    if (m_pageUsed && m_y + fm.lineSpacing() > height) {
        m_printer.newPage();
        m_y = 0;
    }
    // The baseline is placed at m_y plus the ascent, so m_y is the line's top.
    m_painter->drawText(QPointF(0, m_y + fm.ascent()), visibleText(text));
    m_y += fm.lineSpacing();
    m_pageUsed = true;
}

void QPrinterLineDevice::writeLine(const QString& line) {
    qsizetype from = 0;
    for (;;) {
        // Text before each form feed is drawn, then the page is ended. For example, "a\fb" draws
        // a, ends the page, and draws b on the next page.
        const qsizetype ff = line.indexOf(QChar(0x0C), from);
        if (ff < 0) break;
        drawText(line.mid(from, ff - from));
        newPage();
        from = ff + 1;
    }
    // The text after the last form feed is drawn if it is not empty. A line with no form feed is
    // drawn even when empty, so blank lines still advance. A line that ends in a form feed draws
    // nothing further.
    if (from < line.size() || from == 0) drawText(line.mid(from));
}

void QPrinterLineDevice::printDocument(QTextDocument* document, const QString& title) {
    m_printer.setDocName(title);
    // A copy laid out on the sheet's printable area, in the screen's font made small enough for
    // the widest line; should a line still not fit, it wraps rather than leave the paper.
    std::unique_ptr<QTextDocument> copy(document->clone());
    QStringList lines;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // The copy is laid out in printer pixels, so its measurements match the page.
    copy->documentLayout()->setPaintDevice(&m_printer);
    copy->setDefaultFont(fittedToWidth(document->defaultFont(), widestOf(lines, document->defaultFont())));
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(option);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(0);
    copy->rootFrame()->setFrameFormat(frame);
    // The page size is the printable area and the frame margin is 0, so the document adds no
    // margin of its own to the printer's margins.
    copy->setPageSize(m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
    copy->print(&m_printer);
}

void QPrinterLineDevice::finish() {
    // There may be no painter if nothing was ever drawn.
    if (m_painter) m_painter->end();
    m_painter.reset();
}
