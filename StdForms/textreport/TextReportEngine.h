#pragma once
#include "TextReportTemplate.h"

#include <QString>
#include <QStringList>

#include <vector>

class TextReportContext;
class TextReportData;
struct WorkstationFormat;

// Renders a text-report template into lines: header and footer slots filled once from the
// header data, the detail line repeated per row of the detail data with group, subgroup and
// grand totals. One run per call; the steps below share the run's state, in the order a run
// takes them.
class TextReportEngine {
public:
    // InsertSubgroupTotals modes: "No Baslik" leaves out the caption, "No Toplam" the totals.
    enum class SubgroupMode { Plain, NoCaption, NoTotals };

    explicit TextReportEngine(TextReportContext& context);

    // Loads Tsr/<templateName> and renders it. A template that cannot be loaded raises
    // EUserError naming its path; so do the run's own failures (a field the user does not
    // want to pass over, a bad field position, a bad number in a computed slot).
    QStringList Run(const QString& templateName, TextReportData* headerData, TextReportData* detailData);
    // Renders lines already loaded, under the template name that tells their kind.
    QStringList Render(const QString& templateName, const QStringList& lines, TextReportData* headerData,
                       TextReportData* detailData);

    // The detail data of the last run: a query marker replaces the caller's.
    TextReportData* DetailData() const { return m_detail; }
    int ListedCount() const { return m_listed; }

    // The steps.
    void LoadTextTemplate();
    void DecodePrinterCodes(QString& line);
    void FillHeaderLine(QString& line);
    void ClearTotals();
    void ExpandDetailLine();
    void InsertSubgroupTotals(SubgroupMode mode);
    void InsertGroupTotals(const QString& newGroupValue);

private:
    struct RowSlot {
        qsizetype start = 0;
        qsizetype width = 0;
        DetailSlotCodes codes;
        int field = -1;
        bool missing = false;
        bool numeric = false;
        bool currency = false;
        bool clock = false; // a name holding SAAT or TIME: shown as HH:MM
    };

    void startRun(const QString& templateName, TextReportData* headerData, TextReportData* detailData);
    void runLines();
    void takeQuery();
    QString headerValue(const HeaderSlotCodes& codes);
    QString headerFieldText(const HeaderSlotCodes& codes, int field, bool byName);
    void compileDetailLine();
    void readRowSettings();
    void expandRows();
    void expandRow();
    QString totalsText(const std::vector<double>& totals, bool takeRowOut, bool withBalance) const;
    QString layoutCell(QString value, qsizetype width, bool right, bool centred) const;
    void insertLine(const QString& line);
    // Inserts a row, split at the detail line's "é" column when it has one.
    void insertSplit(const QString& text, qsizetype offset, qsizetype secondLimit);
    double slotValue(const std::vector<double>& a, int slotNo) const;
    void setSlotValue(std::vector<double>& a, int slotNo, double v) const;
    bool nameHolds(QLatin1String marker) const;

    TextReportContext& m_ctx;
    const WorkstationFormat& m_fmt;

    QString m_name;
    QString m_upperName;
    TextReportData* m_header = nullptr;
    TextReportData* m_detail = nullptr;
    QStringList m_lines;
    int m_index = 0;

    // The detail line being expanded: tail after "}" removed, braces blanked.
    QString m_detailLine;
    qsizetype m_braceColumn = 0;
    qsizetype m_splitColumn = -1;
    int m_minimumRows = 0;
    std::vector<RowSlot> m_slots;

    // Indexed by slot number - 1; as many entries as the detail line has slots.
    std::vector<double> m_reportTotals, m_groupTotals, m_subgroupTotals, m_rowValues;
    QString m_prevGroup, m_prevSubgroup, m_curSubgroup;
    bool m_hasGroup = false, m_hasSubgroup = false;
    int m_rowCounter = 0, m_listed = 0, m_groupCount = 0, m_subgroupCount = 0;
    bool m_badFieldAsked = false;

    // Read once per run.
    bool m_rowSettingsRead = false;
    bool m_boldByFont = false;
    QString m_boldOn, m_boldOff;
    int m_fontField = -1;
    bool m_ledgerSums = false;
    int m_koduField = -1;
};
