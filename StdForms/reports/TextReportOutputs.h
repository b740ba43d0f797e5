#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;

// What an output of a text report works on: the run's template, its data and rendered lines.
struct TextReportRun {
    QString templateName;
    TDataSet* headerData = nullptr;
    TDataSet* detailData = nullptr;
    QStringList lines;
    QString printerName; // DOS printing only
    // The viewer's copy of its lines (F5): the printer is always asked for and the lines go
    // out as plain DOS text, whatever the template.
    bool viewerCopy = false;
};

// The outputs that other libraries provide: the band-report previews, Excel, the DOS printer
// and its settings dialog. A library registers its outputs at start-up; until one is there,
// its kind shows a message naming it and outputs nothing.
class TextReportOutputs {
public:
    enum Kind {
        FastReportPreview, // kind 1: a band-report preview made from the template
        Excel,             // kind 2: the detail data to a spreadsheet
        DosPrinter,        // kind 9 and the viewer's F5: raw printing
        ListFastReport,    // kind 5 of lists: the list's band-report design
        PrinterSettings,   // the viewer's F8: the output settings dialog
        KindCount
    };
    using Output = std::function<void(TextReportRun&)>;

    // nullptr takes the output away again.
    static void Register(Kind kind, Output output);
    static bool IsRegistered(Kind kind);
    static QString Name(Kind kind);
    static void Run(Kind kind, TextReportRun& run);
};
