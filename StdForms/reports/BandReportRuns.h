#pragma once
#include <QList>
#include <QString>

class BandReport;
class ReportDataSlot;
class TDataSet;
class TDDSet;
class TFFastReport3;

// Runs of band-report designs (*.FR3 under the FR3 folder) and of report files (*.RPR through
// the report query dialog), each fetched from the update server first when it is missing or
// its version changed.

// A report name given by a script or typed in must stay one file name in its folder: raises
// EUserError "Geçersiz rapor adı: <name>" for an empty name, "." or "..", or one with a folder
// part or a drive.
void RequireReportFileName(const QString& name);

// With CONFIG "Raporlar"/"Menudeki Raporlar Liste Yetkisi Ile Sinirli" on, raises
// "<name> raporunu almaya yetkili degilsiniz." for a user without the list right of that name.
void CheckReportListRight(const QString& reportName);

// Shows the design on one dataset (frDB), with the detail queries the design's variables
// SQLD and SQLD2 describe (master and detail fields in MFIELD and DFIELD). A missing design
// is offered to be made. False when nothing was shown.
bool RunFr3Report(const QString& reportName, TDataSet* dataSet);
// The detail query a design's variable (SQLD, SQLD2) holds, on query: master and detail
// fields from MFIELD and DFIELD, master FSDM's dsq; bound to slot.
void BindDetailQuery(TFFastReport3& form, const QString& variable, TDDSet* query, ReportDataSlot* slot);
// Shows or prints the design with up to six datasets (nullptr keeps a slot's own). An open
// FFastReport3 is used and kept; otherwise one is made for the run and freed after it.
bool PrintFr3Report(const QString& reportName, const QList<TDataSet*>& dataSets, bool printDirect);

// Fetches <folderName>\<fileName> when it is missing locally or its stored version differs
// from version; true when a download was tried. CONFIG "ftp"/"Raporlari Otomatik ftp
// sitesinden guncelle" "0" stops it.
bool RefreshReportFile(const QString& fileName, const QString& folderName, const QString& version);
// Fetches the report file and its design when missing or outdated, then ShowRprReport.
void UpdateRprAndShow(const QString& reportName, const QString& version);
void RunRprReport(const QString& reportName, const QString& version);
// Runs a report file through the report query dialog (TFFilitre).
void ShowRprReport(const QString& reportName);

// fileName with its last extension replaced by newExtension (which brings its own "."), both
// in upper case; a name without "." comes back unchanged (in upper case).
void ReplaceFileExt(const QString& fileName, const QString& newExtension, QString& result);

// Output kind 1 of text reports: the template converted into a band report on the header
// data, saved as <template name>.FR3 in the FR3 folder when that is missing, and previewed.
struct TextReportRun;
void ShowAsFastReport(TextReportRun& run);

// Fills the standard objects of a design: the logo pictures, Unvan1, Unvan2, Kosullar, Baslik
// and, for runs, the authorised person and the personnel module's period. The chooser fills
// only LOGO and the title memos of the first page.
enum class StandardObjects { Run, Chooser };
void FillStandardObjects(BandReport& report, StandardObjects scope);
