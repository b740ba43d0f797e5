/*
 * Keeps a workbook's sheets in order with the active one, and checks sheet names against
 * spreadsheet rules and against each other, ignoring case.
 */
#include "XlsxWorkbook.h"

#include "Errors.h"

XlsxWorksheet* XlsxWorkbook::addWorksheet(const QString& name) {
    QString n = name;
    // Runs only for an empty name, starting at the sheet count plus one: with two sheets it tries
    // "Sheet3", then "Sheet4" if that is taken.
    for (int i = int(m_sheets.size()) + 1; n.isEmpty(); ++i) {
        const QString candidate = QStringLiteral("Sheet%1").arg(i);
        if (!sheetByName(candidate)) n = candidate;
    }
    checkSheetName(n);
    m_sheets.push_back(std::make_unique<XlsxWorksheet>(this, n));
    m_active = m_sheets.back().get();
    return m_active;
}

XlsxWorksheet* XlsxWorkbook::sheetByName(const QString& name) const {
    for (const auto& s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

void XlsxWorkbook::checkSheetName(const QString& name, const XlsxWorksheet* except) const {
    static const QString kBad = QStringLiteral(":\\/?*[]");
    bool bad = name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (QChar ch : name)
        bad = bad || kBad.contains(ch) || ch.unicode() < 0x20;
    if (bad) throw EUserError(QStringLiteral("Geçersiz sayfa adı: \"%1\"").arg(name));
    const XlsxWorksheet* other = sheetByName(name);
    // except lets a sheet keep its own name, for instance when a rename changes only its case.
    if (other && other != except)
        throw EUserError(QStringLiteral("Bu adda bir sayfa zaten var: \"%1\"").arg(name));
}
