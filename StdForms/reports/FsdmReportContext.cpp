#include "FsdmReportContext.h"

#include "Dialogs.h"
#include "FormOpeners.h"
#include "ProgramDate.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QScopedValueRollback>
#include <QVariant>

QString FsdmReportContext::userCode() {
    return FSDM ? FSDM->UserCode : QString();
}

QDate FsdmReportContext::programDate() {
    return ProgramDate();
}

QString FsdmReportContext::reportFilterText() {
    return ReportFilterText;
}

QString FsdmReportContext::reportTitle1() {
    return ReportTitle1;
}

QString FsdmReportContext::reportTitle2() {
    return ReportTitle2;
}

QString FsdmReportContext::companyTitle() {
    const QString db = DatabaseNameOf(FSDM ? FSDM->DB : nullptr);
    return ReadConfig(QStringLiteral("Rapor Baslik"), db, db);
}

QString FsdmReportContext::amountInWords(double amount) {
    return AmountInWordsTL(amount);
}

QString FsdmReportContext::reportConditions() {
    return ReportConditions;
}

void FsdmReportContext::setReportConditions(const QString& text) {
    ReportConditions = text;
}

void FsdmReportContext::setDosLines(const QString& titleLine, const QString& ruleLine) {
    DosTitleLine = titleLine;
    DosRuleLine = ruleLine;
}

bool FsdmReportContext::trialBalanceByDifference() {
    return TrialBalanceByDifference;
}

QString FsdmReportContext::readPCConfig(const QString& section, const QString& key, const QString& def) {
    return ReadPCConfig(section, key, def);
}

QString FsdmReportContext::translate(const QString& text) {
    return Translate(text);
}

bool FsdmReportContext::askYesNoCancel(const QString& text) {
    return AskYesNoCancel(text);
}

void FsdmReportContext::showInfo(const QString& text) {
    ShowInfo(text);
}

QString FsdmReportContext::sqlProgramDate() {
    return SqlProgramDate();
}

QString FsdmReportContext::conditionText() {
    QWidget* dialog = FindOpenForm(QStringLiteral("FFilitre"));
    return dialog ? dialog->property("ConditionText").toString() : QString();
}

TextReportData* FsdmReportContext::runQuery(const QString& sql) {
    if (!FSDM) return nullptr;
    FSDM->q->Close();
    FSDM->q->setCommandText(sql);
    // The report query dialog's conditions, typed text among them, went into the query: it
    // opens as one statement that only reads.
    const QScopedValueRollback readPath(FSDM->q->ReadPath, !conditionText().trimmed().isEmpty());
    ExecOrOpenSql(sql);
    m_query = std::make_unique<DataSetReportData>(FSDM->q);
    return m_query.get();
}
