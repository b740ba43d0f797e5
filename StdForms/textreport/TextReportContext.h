#pragma once
#include <QDate>
#include <QString>

class TextReportData;

// Everything a text report reads besides its rows: the user, the program date, titles,
// settings, translation, questions, the shared values it writes, and the query a template
// may carry. The reports library implements it over the shared data module; tests and
// benchmarks use BasicTextReportContext.
class TextReportContext {
public:
    virtual ~TextReportContext() = default;

    // Header placeholders.
    virtual QString userCode() = 0;
    virtual QDate programDate() = 0;
    virtual QString reportFilterText() = 0;
    virtual QString reportTitle1() = 0;
    virtual QString reportTitle2() = 0;
    // The company line of MORVANE: "Rapor Baslik" keyed by the main database's name.
    virtual QString companyTitle() = 0;
    // Lira and kuruş in words, as printed documents write amounts.
    virtual QString amountInWords(double amount) = 0;

    // Shared values a run reads and writes.
    virtual QString reportConditions() = 0;
    virtual void setReportConditions(const QString& text) = 0;
    // The two lines above the detail line: the page header of DOS printing.
    virtual void setDosLines(const QString& titleLine, const QString& ruleLine) = 0;
    virtual bool trialBalanceByDifference() = 0;

    virtual QString readPCConfig(const QString& section, const QString& key, const QString& def) = 0;
    virtual QString translate(const QString& text) = 0;
    // True only for Yes.
    virtual bool askYesNoCancel(const QString& text) = 0;
    virtual void showInfo(const QString& text) = 0;

    // The query a template carries: the program date as an SQL literal, the conditions of an
    // open report query dialog (empty when none), and the run of the finished text, whose rows
    // become the detail data (nullptr when it gave none). The data stays owned by the context.
    virtual QString sqlProgramDate() = 0;
    virtual QString conditionText() = 0;
    // The query goes to SQL Server (its quoting and comments), not the file database.
    virtual bool sqlServer() = 0;
    virtual TextReportData* runQuery(const QString& sql) = 0;
};
