#pragma once
#include <QString>
#include <QStringList>

class QTextDocument;

// A printer taken as a text device: lines written one under the other in one font, a form
// feed ending the page. The viewer's Windows printing writes to it; tests record it.
class TextLineDevice {
public:
    virtual ~TextLineDevice() = default;
    virtual void setFont(const QString& family, int pointSize, bool bold, bool fixedPitch) = 0;
    virtual void setBold(bool bold) = 0;
    // The most lines one page of the layout puts on a sheet: the device keeps them on one
    // sheet, whatever the line spacing of the font it resolves. 0: no such promise.
    virtual void setLinesPerSheet(int lines) { (void)lines; }
    // The lines to come: the device keeps the widest of them on the sheet, whatever the width
    // of the font it resolves. Nothing set: no such promise.
    virtual void setLinesToFit(const QStringList& lines) { (void)lines; }
    // A form feed in the line ends the page after the text before it.
    virtual void writeLine(const QString& line) = 0;
    // The document printed with its screen font and lines, under a job title; the font made
    // smaller where the widest line would not fit the sheet.
    virtual void printDocument(QTextDocument* document, const QString& title) = 0;
    virtual void finish() = 0;
};
