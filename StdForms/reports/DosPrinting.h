#pragma once
#include <QString>
#include <QStringList>

class TTranPrn;
struct TextReportRun;

// DOS printing: report lines in the printer's own code page (857), with page breaks and the
// page header repeated, spooled to a file and sent raw to the chosen printer.

// The data module's raw printer, shared by both spooling routines: no messages of its own,
// no handlers.
TTranPrn* TranPrn1();

// The printer chosen in the open printer choice ("FDosCikti", its list "PCB"); the default
// printer when that dialog is not open.
QString DosPrinterName();

// Prints the lines on the chosen printer. The lines are changed in place: page headers are
// inserted, line 0 may get the condensed-print byte and a form feed line may be added.
// A header not given is taken from the text: the line above the first "-- --" rule after line 2.
void PrintDosText(QStringList& lines, QString titleLine, QString ruleLine);
void PrintDosText(QStringList& lines, QString titleLine, QString ruleLine, const QString& printer);
// The long-bill variant: breaks by bill items, the paper command after each break, and,
// with "Adisyon"/"Uzun Adisyonlari 2 sayfada bas", one print per page.
void PrintDosBill(QStringList& lines, QString titleLine, QString ruleLine);
void PrintDosBill(QStringList& lines, QString titleLine, QString ruleLine, const QString& printer);

// The DOS printer output of a text report: the printer named by the run when the list has
// it (that name, else the last one containing it), else the one the user chooses; nothing when
// the choice is cancelled. Long bills of the restaurant module print as bills.
void PrintDosOutput(TextReportRun& run);

// ESC "c" "0" EOT: the paper command of the bill printers.
QString BillPaperCommand();
