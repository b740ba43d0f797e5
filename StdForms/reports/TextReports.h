#pragma once
#include "ListTemplate.h"
#include "TextReportOutputs.h"

#include <QString>

class StdGridView;
class TDataSet;

// Renders a text-report template (Tsr/<templateName>) with header and detail data and sends
// the lines to the output the program's output kind and the template's kind choose. Some
// kinds end before rendering (a report file to Excel or to the band-report preview; kind 4
// opens a list or form template for editing, then the result is false). A missing template,
// a field the user does not want to pass over and the engine's other failures raise
// EUserError; no output is made then.
bool RunTextReport(const QString& templateName, TDataSet* headerData, TDataSet* detailData,
                   const QString& printerName = QString());

// The default list template of a grid, under the program's language: Turkish labels only for
// the language code "TR", "|" before numeric slots with a foreign language.
bool CreateListTemplateFromGrid(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                const QString& caption);
// The record forms' default list template: Turkish while no foreign language is on.
bool CreateRecordFormListTemplate(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                  const QString& caption);
// The same of a grid: the columns that show, with their fields, captions and pixel widths.
bool CreateListTemplateFromGrid(const StdGridView* grid, const QString& templateName, const QString& caption);
bool CreateRecordFormListTemplate(const StdGridView* grid, const QString& templateName,
                                  const QString& caption);

// The outputs of a run.
void ShowTextOutput(TextReportRun& run);
void SaveTextOutput(TextReportRun& run);
// The detail data as a rowset XML file in the program folder.
void SaveDataSetAsXml(TextReportRun& run);
QString XmlOutputPath();
