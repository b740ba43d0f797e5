#pragma once
#include "TextLineDevice.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <memory>

struct PrinterChoice;

// The text device on a real printer, or on a PDF file when the choice names one.
class QPrinterLineDevice : public TextLineDevice {
public:
    QPrinterLineDevice(const PrinterChoice& choice, bool landscape);
    ~QPrinterLineDevice() override;

    void setFont(const QString& family, int pointSize, bool bold, bool fixedPitch) override;
    void setBold(bool bold) override;
    void setLinesPerSheet(int lines) override;
    void setLinesToFit(const QStringList& lines) override;
    void writeLine(const QString& line) override;
    void printDocument(QTextDocument* document, const QString& title) override;
    void finish() override;

private:
    bool begin();
    void newPage();
    void drawText(const QString& text);
    // m_font, made smaller where its line spacing would not fit m_linesPerSheet lines or
    // m_widest would not fit the sheet's width.
    QFont fittedFont();
    // font, made smaller where widest (in any weight) would not fit the sheet's width.
    QFont fittedToWidth(QFont font, const QString& widest);
    void applyFont();

    QPrinter m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    QFont m_drawFont; // what is drawn with: m_font fitted to the sheet
    int m_linesPerSheet = 0;
    QString m_widest; // the widest of the lines to come
    qreal m_y = 0;
    bool m_pageUsed = false;
    bool m_pageEnded = false;
};
