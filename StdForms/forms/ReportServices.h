#pragma once
#include "ListTemplate.h"

#include <QString>
#include <QStringList>

class StdGridView;
class TDataSet;

// What a list form hands its report chooser: the folder of its designs, its grids and the
// datasets the host form binds (frDB list, frDB2 record, frDB3 detail, frDB4 balance; nullptr
// for none).
struct ListReportRequest {
    QString reportFolder;
    StdGridView* listView = nullptr;
    StdGridView* recordView = nullptr;
    TDataSet* listData = nullptr;
    TDataSet* recordData = nullptr;
    TDataSet* detailData = nullptr;
    TDataSet* balanceData = nullptr;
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
    // The list forms' report chooser: makes the host form with the request's datasets (an
    // open one is freed first) and the chooser on the report folder (made when missing), shows
    // it modally and frees both. Its modal result; 0 when not available.
    virtual int showListReportChooser(const ListReportRequest& request);
};

// Installs the services (not owned); nullptr takes them away.
void SetReportServices(ReportServices* services);
ReportServices* CurrentReportServices();

// A grid's columns as a default list template takes them: the columns that show, left to
// right, each with its field, caption, pixel width and the kind of that field in the grid's
// data (Unknown when the data has no such field).
QList<ListTemplateColumn> ListTemplateColumnsOf(const StdGridView* grid);
