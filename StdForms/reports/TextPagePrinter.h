#pragma once
#include <QString>
#include <QStringList>

class TextLineDevice;

// How the viewer lays report lines out on Windows pages.
struct TextPageSettings {
    int pageLength = 75; // lines of the first page; the next ones lose 3 to the repeated header
    int fontSize = 9;
    QString fontName = QStringLiteral("Courier New");
    bool fixedPitch = true;
    // Account codes of three digits at the start of a line in bold (the ledger module).
    bool boldAccountLines = false;
};

// Writes the lines in pages: once a column rule ("-" and blanks) has been seen, every page
// ends in a page number and the next one repeats the rule and the line above it. A page
// length of 3 or less prints the lines unbroken.
void PrintTextPages(const QStringList& lines, TextLineDevice& device, const TextPageSettings& settings);
