#pragma once
#include <QString>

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
    // A form feed in the line ends the page after the text before it.
    virtual void writeLine(const QString& line) = 0;
    // The document printed as it is laid out on screen, under a job title.
    virtual void printDocument(QTextDocument* document, const QString& title) = 0;
    virtual void finish() = 0;
};
