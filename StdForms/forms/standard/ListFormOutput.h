#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class GridPrintLink;
class TDataSet;
class TFStdDev;

// The output side of the standard list form: the report dialog, the grid printout, the text
// report of the list and its templates, the grid exports, the Excel exports, the record
// history and a few tools. The form's handlers of the same names call these; the reports
// library and the forms of other libraries are reached through ReportServices and the form
// registry, and a missing one is named in a message before anything changes.
class ListFormOutput : public QObject {
    Q_OBJECT
public:
    explicit ListFormOutput(TFStdDev* form);

    // The grid's print link dxStdCPLink1, a child of the form.
    GridPrintLink* printLink() const { return m_printLink; }
    // Connects the form's output actions to its handlers (virtual, so a descendant's own run).
    void bindActions();

    // The text-report templates of the form: the first 8 characters of its name.
    QString ListTemplateName() const;
    QString FormTemplateName() const;
    QString DetailListTemplateName() const;
    QString DetailFormTemplateName() const;
    // The export file of the form's caption in UserFolder with that extension; empty, after
    // a message, when the caption cannot name a file there.
    QString ExportPath(const QString& extension) const;
    // The caption as one file-name component: separators and control characters become "_";
    // empty for a name that cannot be one ("", ".", "..").
    static QString FileNameComponent(const QString& caption);

    void AYazdirExecute();
    void AListeleExecute();
    void ReportClick();
    void ListektsnOtomaikDizaynEt1Click();
    void EditTemplate(const QString& templateName);
    void ARaporlamaExecute();
    // txt, xml, xlsx or html.
    void ExportGrid(const QString& extension);
    void AElExcelExecute();
    void ADexcelExecute();
    void BtnDExcelClick();
    void ShowRecordHistory(TDataSet* dataSet);
    void AShowSQLExecute();
    void elefonRehberi1Click();
    void Manual1Click();
    void LanguageDesign1Click();

    // The text AShowSQL shows.
    QString SqlText() const;
    // The filter of the record history of the current record of dataSet.
    static QString RecordHistoryFilter(TDataSet* dataSet);

private:
    TFStdDev* m_form;
    GridPrintLink* m_printLink = nullptr; // owned by the form
};
