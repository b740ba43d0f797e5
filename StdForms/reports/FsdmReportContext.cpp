/*
 * Answers the text-report engine's questions from the program's globals and services. Most methods
 * pass straight through to a global or to a program routine, and they read FSDM's fields only when
 * FSDM is set. runQuery runs the report's SQL on the module's shared q and keeps a
 * DataSetReportData that wraps q. Each call replaces the previous wrapper, so a returned pointer
 * stays valid only until the next runQuery or until the context is destroyed.
 */
#include "FsdmReportContext.h"

#include "Dialogs.h"
#include "FormOpeners.h"
#include "ProgramDate.h"
#include "ReportQuery.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QVariant>

// With no data module, the user code is empty.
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
    // The database name serves as both the key and the default, so with no "Rapor Baslik" entry
    // the company title is the database name itself.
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
    // Gives an empty text when the dialog is not open.
    return dialog ? dialog->property("ConditionText").toString() : QString();
}

bool FsdmReportContext::sqlServer() {
    return IsSqlServer;
}

TextReportData* FsdmReportContext::runQuery(const QString& sql) {
    // With no data module this returns null and keeps the previous result.
    if (!FSDM) return nullptr;
    // q is closed before its command text is changed. The wrapper is built only after the
    // statement has run.
    FSDM->q->Close();
    FSDM->q->setCommandText(sql);
    // The report query dialog's rule: a query reads, the report's own statement runs.
    ReportQuery::RunReportStatement(sql, [&] { return OpenSqlQuery(sql); });
    // Assigning m_query destroys the previous wrapper, so a pointer returned by an earlier call
    // must not be used afterwards.
    m_query = std::make_unique<DataSetReportData>(FSDM->q);
    return m_query.get();
}
