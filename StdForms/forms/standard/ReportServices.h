#pragma once
#include "ListTemplate.h"

#include <QString>
#include <QStringList>

class StdGridView;
class TDataSet;

// What the list form's report dialog hands the report chooser: the folder of the form's
// reports, the data sets the band reports read (nullptr for an empty slot) and the views whose
// columns a report may take.
struct ReportChoiceRequest {
    QString reportFolder;
    TDataSet* listData = nullptr;    // the list
    TDataSet* recordData = nullptr;  // the record page's grid
    TDataSet* detailData = nullptr;  // the detail page
    TDataSet* balanceData = nullptr; // the form's "QBAKIYE"
    TDataSet* branchData = nullptr;  // the branch table, while it is open
    StdGridView* listView = nullptr;
    StdGridView* recordView = nullptr; // only with record data
};

// What the standard forms ask of the reports library: printing a text report, writing a
// default list template and choosing the output kind. The reports library implements it and
// registers it at start-up; without it the forms tell the user that reports are not there.
class ReportServices {
public:
    virtual ~ReportServices() = default;
    virtual bool runTextReport(const QString& templateName, TDataSet* headerData, TDataSet* detailData,
                               const QString& printerName = QString()) = 0;
    // The default list template of a grid's columns, under the lists' language rule or,
    // with recordFormRules, the record forms' one.
    virtual bool createListTemplate(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                    const QString& caption, bool recordFormRules) = 0;
    // The output-kind chooser; its modal result (2 when cancelled).
    virtual int chooseOutputKind() = 0;
    // Band reports; the name carries its extension (".FR3"). Up to six data sets, nullptr for
    // an empty slot. False when nothing was shown or printed. Until the reports library
    // provides them they say band reports are not available.
    virtual bool runFr3Report(const QString& reportName, TDataSet* dataSet);
    virtual bool printFr3Report(const QString& reportName, const QList<TDataSet*>& dataSets,
                                bool printDirect);
    // The record forms' template picker over keys (the first selected); listFile is the file
    // that lists them. False when cancelled or not available; else chosenKey is set.
    virtual bool chooseFormTemplate(const QStringList& keys, const QString& listFile, QString& chosenKey);

    // The list form's output calls. Each says it is not available until an implementation
    // provides it; provides() tells the form beforehand, so that a missing call leaves the form
    // as it was (an implementation overrides it for the calls it makes).
    enum class OutputCall { ExcelExport, ReportChooser, ReportDesigner };
    virtual bool provides(OutputCall call) const;
    // The visible fields to a worksheet named after name; with the title, the heading spans
    // every field.
    virtual void excelExport(TDataSet* dataSet, const QString& name);
    virtual void excelExportWithTitle(TDataSet* dataSet, const QString& title);
    // The report chooser over the request's folder and data (the host form of its runs made
    // afresh), shown modally; its modal result, 0 when not available.
    virtual int chooseReport(const ReportChoiceRequest& request);
    // The text-report designer with a data set's command text, shown modally.
    virtual void designTextReport(const QString& commandText);
    // The text-report designer with its editor loaded from a report file, shown modally.
    virtual void designReportFile(const QString& reportFilePath);
};

// Installs the services (not owned); nullptr takes them away.
void SetReportServices(ReportServices* services);
ReportServices* CurrentReportServices();

// A grid's columns as a default list template takes them: the columns that show, left to
// right, each with its field, caption, pixel width and the kind of that field in the grid's
// data (Unknown when the data has no such field).
QList<ListTemplateColumn> ListTemplateColumnsOf(const StdGridView* grid);
