#pragma once
#include <QString>

#include <memory>

class PreparedReport;
class QPagedPaintDevice;
class QPainter;
class QPrintPreviewDialog;
class QWidget;

// Draws prepared pages: on a printer, into a PDF file, or in a print preview that can also
// save the report as PDF. Each page gets its own paper and orientation.
class BandReportPainter {
public:
    // Draws one page with the painter's origin at the paper's top left; scale is device pixels
    // per 1/96 inch.
    static void paintPage(QPainter& painter, const PreparedReport& report, int page, qreal scale);

    // Every page on a printer (QPrinter) or a PDF writer (QPdfWriter). False when the device
    // cannot be painted on.
    static bool print(const PreparedReport& report, QPagedPaintDevice& device);

    // False with *error set when the file cannot be written.
    static bool writePdf(const PreparedReport& report, const QString& path, const QString& title = {},
                         QString* error = nullptr);

    // A preview of the report with an action "PDF" (objectName "actPdf") that asks for a file
    // name and saves the report there. The dialog keeps its own copy of the pages.
    static QPrintPreviewDialog* createPreview(const PreparedReport& report, QWidget* parent = nullptr,
                                              const QString& title = {});
    // Runs the preview modally through the user-interface services.
    static int showPreview(const PreparedReport& report, QWidget* parent = nullptr,
                           const QString& title = {});
};
