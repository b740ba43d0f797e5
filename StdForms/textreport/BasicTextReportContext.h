#pragma once
#include "TextReportContext.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

// A context of plain values: what a run reads is set beforehand, what it writes and asks is
// kept. For runs outside the program (tests, benchmarks); the program's own context reads
// the shared data module.
class BasicTextReportContext : public TextReportContext {
public:
    QString UserCode;
    QDate ProgramDate;
    QString ReportFilterText, ReportTitle1, ReportTitle2, CompanyTitle;
    QString ReportConditions;
    QString DosTitleLine, DosRuleLine;
    bool TrialBalanceByDifference = false;
    QString ProgramDateLiteral;
    QString ConditionText;
    bool SqlServer = false;
    // "section/key" -> value; a missing key gives its default.
    QHash<QString, QString> PCConfig;
    // Answers to the questions in turn; Yes when none is left.
    QList<bool> Answers;
    // Runs the template's own query.
    std::function<TextReportData*(const QString& sql)> Query;

    // What the run did.
    QStringList Asked, Infos, Queries, SettingsRead;

    QString userCode() override { return UserCode; }
    QDate programDate() override { return ProgramDate; }
    QString reportFilterText() override { return ReportFilterText; }
    QString reportTitle1() override { return ReportTitle1; }
    QString reportTitle2() override { return ReportTitle2; }
    QString companyTitle() override { return CompanyTitle; }
    QString amountInWords(double amount) override;
    QString reportConditions() override { return ReportConditions; }
    void setReportConditions(const QString& text) override { ReportConditions = text; }
    void setDosLines(const QString& title, const QString& rule) override {
        DosTitleLine = title;
        DosRuleLine = rule;
    }
    bool trialBalanceByDifference() override { return TrialBalanceByDifference; }
    QString readPCConfig(const QString& section, const QString& key, const QString& def) override;
    QString translate(const QString& text) override { return text; }
    bool askYesNoCancel(const QString& text) override;
    void showInfo(const QString& text) override { Infos << text; }
    QString sqlProgramDate() override { return ProgramDateLiteral; }
    QString conditionText() override { return ConditionText; }
    bool sqlServer() override { return SqlServer; }
    TextReportData* runQuery(const QString& sql) override;
};
