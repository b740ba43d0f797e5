#pragma once
#include "XlsxWorksheet.h"

#include <QString>

#include <memory>
#include <vector>

// A workbook held in memory until it is written: its sheets in order and the active one.
class XlsxWorkbook {
public:
    XlsxWorkbook() = default;
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // A new sheet, made active; an empty name gives the next free "SheetN".
    XlsxWorksheet* addWorksheet(const QString& name = QString());
    int sheetCount() const { return int(m_sheets.size()); }
    XlsxWorksheet* sheet(int index) const { return m_sheets.at(size_t(index)).get(); }
    XlsxWorksheet* sheetByName(const QString& name) const;
    XlsxWorksheet* activeSheet() const { return m_active; }
    void setActiveSheet(XlsxWorksheet* sheet) { m_active = sheet; }

    // Raises EUserError for a name a spreadsheet refuses (empty, over 31 characters, one of
    // : \ / ? * [ ], an apostrophe at either end) or one another sheet has, whatever its case.
    void checkSheetName(const QString& name, const XlsxWorksheet* except = nullptr) const;

private:
    std::vector<std::unique_ptr<XlsxWorksheet>> m_sheets;
    XlsxWorksheet* m_active = nullptr;
};
