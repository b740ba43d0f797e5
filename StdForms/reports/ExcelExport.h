#pragma once
#include <QString>

class TDataSet;

// The data module's spreadsheet routines: a dataset to a worksheet through ExcelRpr with the
// heading block (and, in ExcelExport, the accounting layouts), or to a CSV file.

// n <= 0 -> "A", 1..26 one letter, up to 702 two letters, 703 and more -> "ZZ".
QString ExcelColumnName(int n);
// The visible fields under the heading "Morvane", the report title, date, time and title;
// the heading spans as many columns as the dataset has fields. Closes FSDM.q at the end.
void ExcelExportWithTitle(TDataSet* dataSet, const QString& title);
// The visible fields under the heading, named after the report; the ledger and trial-balance
// layouts when their forms are open; a CSV file instead with "CSV formatinda kaydet".
void ExcelExport(TDataSet* dataSet, const QString& name);
// Every row, from the first, as a ';' separated file in the ANSI code page. The file name
// part is upper-cased, ".XLS" and ".RPR" are taken out and ".csv" is added.
void CsvExport(const QString& fileName, TDataSet* dataSet);
// The bytes of a whole CSV text by the rule of the program's text files: Windows-1254, or
// UTF-8 when a character does not fit the code page, then with the byte-order mark spreadsheet
// programs read it by.
QByteArray CsvFileBytes(const QString& text);
// Where a hidden export is kept: <program folder>QUENBYSETUP/EXPORT/TEST.xlsx.
QString HiddenExportPath();
