#pragma once
#include <QDateTime>
#include <QString>

#include <array>

class BandReport;
class BandReportData;
class PreparedReport;

// Lays a band report out into pages of placed items.
//
// Per design page: the report title, the page header on every page, each master band with its
// headers, groups (a group header starts when its condition's value changes; footers close
// with the values of the group's last row), detail bands once per master row, footers; then
// the report summary and the page footer at every page's bottom. A band that does not fit
// moves to a new page, where headers marked for it are printed again; a band taller than a
// whole page is cut at the page's bottom. Aggregates add up the rows of their data band until
// the band that shows them is printed (a group footer per group, a footer per run, the page
// footer per page, the summary for the whole report). TotalPages# makes a second pass.
class BandReportEngine {
public:
    explicit BandReportEngine(const BandReport& report);
    ~BandReportEngine();

    // Binds the rows of a data slot ("frDB" .. "frDB6", any case); not owned; null unbinds.
    // False for a name that is no slot. A band on an unbound slot prints no rows.
    bool setData(const QString& slot, BandReportData* data);
    BandReportData* data(const QString& slot) const;
    // The moment Date and Time show; the clock's time when not set.
    void setNow(const QDateTime& now) { m_now = now; }

    // False with errorString() set on a fault in an expression (compiled first, all of them)
    // or while running; out is then empty.
    bool prepare(PreparedReport& out);
    QString errorString() const { return m_error; }
    // After a prepared run: the expressions some rows could not give, one line each with the
    // number of rows; those cells came out empty and counted as nothing. Empty when none.
    QString rowFaultString() const { return m_rowFaults; }

private:
    struct Run;
    const BandReport& m_report;
    std::array<BandReportData*, 6> m_data{};
    QDateTime m_now;
    QString m_error;
    QString m_rowFaults;
};
