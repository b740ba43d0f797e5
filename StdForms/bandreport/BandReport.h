#pragma once
#include "ReportPage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class ReportMemo;
class ReportPicture;

// A band report design: variables, the data slots its data bands read from, and its pages.
// Every name (variables, slots, pages, bands, objects) matches in any case.
class BandReport {
public:
    BandReport();
    BandReport(const BandReport& other);
    BandReport& operator=(const BandReport& other);
    ~BandReport();

    // The slots a caller binds rows to: "frDB", "frDB2" .. "frDB6".
    static const QStringList& dataSlots();
    // -1 when the name is no slot.
    static int dataSlotIndex(const QString& name);

    // Variables hold text; an expression reads the text as it is (it is never evaluated).
    const std::vector<std::pair<QString, QString>>& variables() const { return m_variables; }
    bool hasVariable(const QString& name) const;
    QString variable(const QString& name) const;
    // Adds it at the end, or replaces the value keeping the stored name and place.
    void setVariable(const QString& name, const QString& value);
    bool removeVariable(const QString& name);
    int variableIndex(const QString& name) const;

    const std::vector<std::unique_ptr<ReportPage>>& pages() const { return m_pages; }
    ReportPage* addPage(const QString& name = QStringLiteral("Page1"));
    ReportPage* page(int index) const;
    ReportPage* findPage(const QString& name) const;
    bool removePage(const ReportPage* page);
    // Page order is print order; false when either index is out of range.
    bool movePage(int from, int to);

    // Searches every page.
    ReportBand* findBand(const QString& name) const;
    ReportObject* findObject(const QString& name) const;
    ReportMemo* findMemo(const QString& name) const;
    ReportPicture* findPicture(const QString& name) const;
    // The band that holds the object, or null.
    ReportBand* bandOf(const ReportObject* object) const;

    // No pages and no variables.
    void clear();

private:
    std::vector<std::pair<QString, QString>> m_variables;
    std::vector<std::unique_ptr<ReportPage>> m_pages;
};
