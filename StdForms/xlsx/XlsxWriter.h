#pragma once
#include <QString>

class XlsxWorkbook;

// Writes an XlsxWorkbook to an .xlsx file. Rows go out one after the other in the library's
// constant-memory mode, so the cells exist once, in the workbook; formats are made once per
// distinct style. Every spreadsheet export of the system writes through this.
class XlsxWriter {
public:
    // The file is written beside its final name and then renamed over it, so a failure
    // leaves any earlier file as it was. False with a message on failure.
    static bool write(const XlsxWorkbook& book, const QString& path, QString* error = nullptr);
};
