#include "QPrinterLineDevice.h"

#include "Errors.h"
#include "UiServices.h"

#include <QFontMetricsF>
#include <QTextDocument>

QPrinterLineDevice::QPrinterLineDevice(const PrinterChoice& choice, bool landscape)
    : m_printer(QPrinter::HighResolution) {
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
    if (m_painter) return true;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        throw EUserError(QStringLiteral("Yazıcı açılamadı: %1").arg(m_printer.printerName()));
    }
    m_painter->setFont(m_font);
    m_y = 0;
    return true;
}

void QPrinterLineDevice::setFont(const QString& family, int pointSize, bool bold, bool fixedPitch) {
    m_font = QFont(family, pointSize > 0 ? pointSize : 9);
    m_font.setBold(bold);
    if (fixedPitch) {
        m_font.setFixedPitch(true);
        m_font.setStyleHint(QFont::Monospace);
    }
    if (m_painter) m_painter->setFont(m_font);
}

void QPrinterLineDevice::setBold(bool bold) {
    m_font.setBold(bold);
    if (m_painter) m_painter->setFont(m_font);
}

void QPrinterLineDevice::newPage() {
    // Started when something is drawn on it: a form feed at the end adds no empty page.
    m_pageEnded = true;
}

void QPrinterLineDevice::drawText(const QString& text) {
    begin();
    if (m_pageEnded) {
        m_printer.newPage();
        m_y = 0;
        m_pageUsed = false;
        m_pageEnded = false;
    }
    const QFontMetricsF fm(m_font, &m_printer);
    const qreal height = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
    // A full page goes on to the next one, as a text device does.
    if (m_pageUsed && m_y + fm.lineSpacing() > height) {
        m_printer.newPage();
        m_y = 0;
    }
    QString visible;
    visible.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20) visible += c;
    m_painter->drawText(QPointF(0, m_y + fm.ascent()), visible);
    m_y += fm.lineSpacing();
    m_pageUsed = true;
}

void QPrinterLineDevice::writeLine(const QString& line) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype ff = line.indexOf(QChar(0x0C), from);
        if (ff < 0) break;
        drawText(line.mid(from, ff - from));
        newPage();
        from = ff + 1;
    }
    if (from < line.size() || from == 0) drawText(line.mid(from));
}

void QPrinterLineDevice::printDocument(QTextDocument* document, const QString& title) {
    m_printer.setDocName(title);
    document->print(&m_printer);
}

void QPrinterLineDevice::finish() {
    if (m_painter) m_painter->end();
    m_painter.reset();
}
