#pragma once
#include "TFormML.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class BandReport;
class DataSetReportData;
class PreparedReport;
class ReportDataSlot;
class TDDSet;
struct PrinterChoice;

// The host of the band reports: the report fr with its built-in design, the data slots frDB ..
// frDB6, the detail queries of the design runs, and the converter that turns a text-report
// template into a band report (a title, a column per slot of the detail line, sums in the
// footer and in an optional group footer).
class TFFastReport3 : public TFormML {
    Q_OBJECT
public:
    // A column of the converted report, one per slot of the detail line.
    struct TAlan {
        QString Title;
        QString FieldName;
        QString Alignment; // "Right" or "Left"
        QString DisplayFormat;
        int Width = 0; // characters, brackets included
        bool Sum = false;
        // A computed slot ("&03/04": slot 3 divided by slot 4, slots counted from 1), and the
        // millions markers of a field slot ("/M", "*M").
        bool Computed = false, Running = false;
        int Left = 0, Right = 0;
        QChar Op;
        bool Multiply = false, Divide = false;
    };

    explicit TFFastReport3(QWidget* parent = nullptr);
    ~TFFastReport3() override;

    // Components (made by create()).
    std::unique_ptr<BandReport> fr;
    ReportDataSlot *frDB = nullptr, *frDB2 = nullptr, *frDB3 = nullptr, *frDB4 = nullptr, *frDB5 = nullptr,
                   *frDB6 = nullptr;
    TDDSet *qFRD = nullptr, *QFRD2 = nullptr, *QFRD3 = nullptr;
    // The designer's settings: "DefaultScriptLanguage", "TemplatesExt", "OpenDir", "SaveDir".
    QObject* frxDesigner1 = nullptr;

    // The template ConvertTemplate converts, under <program folder>Tsr.
    QString TemplateName;
    QStringList TemplateLines;
    // The converter's column table, as many entries as the detail line has slots.
    std::vector<TAlan> AlanR;
    QString TitleLine;
    QString GroupField;
    int LastColumn = -1; // index of the detail line's last slot; -1 for none

    // The design of fr as the form comes (also written to Sablon.FR3 when that is missing).
    static std::unique_ptr<BandReport> BuiltInDesign();
    // The slots in order frDB .. frDB6.
    QList<ReportDataSlot*> dataSlots() const;

    // Reads <program folder>Tsr/<TemplateName>; raises EUserError when it cannot be read.
    void LoadTemplate();
    void ScanTemplate();
    void ParseDetailLine(QString detailLine, QString titleLine);
    void BuildReport();
    // What the band layer shows for column (an index into AlanR): the field, a computed
    // column as an expression over the fields of its two slots, a millions marker as the
    // value scaled. Empty when the query cannot give it: the column then stays empty.
    QString valueExpression(int column, const DataSetReportData* data) const;

    // Lays fr out on the slots' datasets. False with *error set on a fault in the design.
    bool PrepareReport(PreparedReport& out, QString* error = nullptr);
    // Prepares fr and shows it in the preview (with its PDF action); a fault in the design is
    // raised as EUserError.
    void ShowReport();
    // Prepares fr and prints it on printerName; an empty name asks for the printer first.
    // False when the printer choice is cancelled; a fault in the design is raised.
    bool PrintReport(const QString& printerName);
    // Where prints go instead of a printer (tests); an empty sink prints again.
    using PrintSink = std::function<bool(const PreparedReport&, const PrinterChoice&)>;
    static void SetPrintSink(PrintSink sink);

    // fr := the design in the file, which the designer then saves to; raises for a file that
    // is missing or not ours.
    void LoadDesign(const QString& path);
    // Saves fr to path (not overwriting a file that is not ours) and loads it from there.
    void SaveDesign(const QString& path);
    QString DesignFile;
    // Runs the designer (frxDesigner1) modally on fr, with the slots' fields and rows and the
    // open and save folders of frxDesigner1.
    int DesignReport();

protected:
    void buildComponents() override;
};

// Converts the form's template into its report: LoadTemplate, ScanTemplate, BuildReport, then
// the report conditions and title are cleared.
void ConvertTemplate(TFFastReport3& form);
