#pragma once
#include "DataSetReportData.h"
#include "TextReportContext.h"

#include <memory>

// The text-report context of the program: the shared data module's globals and settings, the
// user interface services, and the template's own query on the module's q.
class FsdmReportContext : public TextReportContext {
public:
    QString userCode() override;
    QDate programDate() override;
    QString reportFilterText() override;
    QString reportTitle1() override;
    QString reportTitle2() override;
    QString companyTitle() override;
    QString amountInWords(double amount) override;
    QString reportConditions() override;
    void setReportConditions(const QString& text) override;
    void setDosLines(const QString& titleLine, const QString& ruleLine) override;
    bool trialBalanceByDifference() override;
    QString readPCConfig(const QString& section, const QString& key, const QString& def) override;
    QString translate(const QString& text) override;
    bool askYesNoCancel(const QString& text) override;
    void showInfo(const QString& text) override;
    QString sqlProgramDate() override;
    // The conditions of the report query dialog "FFilitre" while it is open.
    QString conditionText() override;
    bool sqlServer() override;
    TextReportData* runQuery(const QString& sql) override;

private:
    std::unique_ptr<DataSetReportData> m_query;
};
