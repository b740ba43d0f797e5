/*
 * Declares the export component together with everything it shows to Qt's property system, so
 * forms and scripts can set it by name. Settings are plain public fields or setters. The setters
 * clamp rows and columns to at least 1, and they copy fonts with Assign, so the pointers returned
 * by the font getters stay the same objects. The events let a caller fill in field count, names,
 * types, widths, visibility, values and end of data through reference arguments. The private
 * members keep the state of one export between ExportDataset and Disconnect: the books, the
 * current sheet, the exported columns and the row count.
 */
#pragma once
#include "DbTypes.h"
#include "ExcelExportTypes.h"
#include "TCellBorder.h"
#include "TDataSet.h"
#include "TxlFont.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TField;
class XlsxWorkbook;
class XlsxWorksheet;
struct XlsxCellStyle;

// Writes the rows of a dataset, or of any source that answers the OnGetField... events, into
// a worksheet: header lines, a title row, the data, a summary row of formulas, styles per
// area, number formats and column widths. The sheet lives in an in-memory workbook until
// Disconnect: a visible export is then saved to the export folder and opened on the
// desktop, a hidden one is dropped (SaveAs keeps it first).
class TscExcelExport : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ExcelVisible MEMBER ExcelVisible)
    Q_PROPERTY(scExcelExport::TConnectTo ConnectTo MEMBER ConnectTo)
    Q_PROPERTY(scExcelExport::TDataPipe DataPipe MEMBER DataPipe)
    Q_PROPERTY(QString WorksheetName MEMBER WorksheetName)
    Q_PROPERTY(TDataSet* Dataset READ Dataset WRITE setDataset)
    Q_PROPERTY(scExcelExport::TStyleColumnWidth StyleColumnWidth MEMBER StyleColumnWidth)
    Q_PROPERTY(int ColumnWidth MEMBER ColumnWidth)
    Q_PROPERTY(bool VisibleFieldsOnly MEMBER VisibleFieldsOnly)
    Q_PROPERTY(TxlFont* FontHeader READ FontHeader)
    Q_PROPERTY(QStringList HeaderText READ HeaderText WRITE setHeaderText)
    Q_PROPERTY(TCellBorder* BorderHeader READ BorderHeader)
    Q_PROPERTY(bool ShowTitles MEMBER ShowTitles)
    Q_PROPERTY(TxlFont* FontTitles READ FontTitles)
    Q_PROPERTY(TCellBorder* BorderTitles READ BorderTitles)
    Q_PROPERTY(TxlFont* FontData READ FontData)
    Q_PROPERTY(TCellBorder* BorderData READ BorderData)
    Q_PROPERTY(TxlFont* FontSummary READ FontSummary)
    Q_PROPERTY(TCellBorder* BorderSummary READ BorderSummary)
    Q_PROPERTY(scExcelExport::TSummarySelection SummarySelection MEMBER SummarySelection)
    Q_PROPERTY(QStringList SummaryFields READ SummaryFields WRITE setSummaryFields)
    Q_PROPERTY(scExcelExport::TSummaryCalculation SummaryCalculation MEMBER SummaryCalculation)
    Q_PROPERTY(int BlockOfRecords READ BlockOfRecords WRITE setBlockOfRecords)
    Q_PROPERTY(int BeginRowHeader READ BeginRowHeader WRITE setBeginRowHeader)
    Q_PROPERTY(int BeginRowTitles READ BeginRowTitles WRITE setBeginRowTitles)
    Q_PROPERTY(int BeginRowData READ BeginRowData WRITE setBeginRowData)
    Q_PROPERTY(int BeginColumnHeader READ BeginColumnHeader WRITE setBeginColumnHeader)
    Q_PROPERTY(int BeginColumnData READ BeginColumnData WRITE setBeginColumnData)
public:
    // The owner becomes the QObject parent, so the component is destroyed with it.
    explicit TscExcelExport(QObject* owner = nullptr);
    ~TscExcelExport() override;

    // Read at Disconnect: when true the workbook is saved to the export folder and opened on the
    // desktop, when false it is dropped.
    bool ExcelVisible = true;
    scExcelExport::TConnectTo ConnectTo = scExcelExport::ctNewExcel;
    scExcelExport::TDataPipe DataPipe = scExcelExport::dpDataSet;
    QString WorksheetName;
    scExcelExport::TStyleColumnWidth StyleColumnWidth = scExcelExport::cwDefault;
    int ColumnWidth = 0;
    bool VisibleFieldsOnly = true;
    bool ShowTitles = true;
    scExcelExport::TSummarySelection SummarySelection = scExcelExport::ssNone;
    scExcelExport::TSummaryCalculation SummaryCalculation = scExcelExport::scSUM;
    // The workbook ctOpenWorkbook would open; that kind of connection is refused.
    QString WorkbookFileName;

    // Events, in the order the component publishes them.
    std::function<void(TscExcelExport*, int recordCount)> OnExportRecords;
    // Each handler fills the reference argument it is given; only the first handler shown takes a
    // TField, all the others take an int that selects the field.
    std::function<void(TscExcelExport*, TField*, scExcelExport::TColor&)> OnGetCellBackgroundColorEvent;
    // The handler writes the number of fields into its int reference.
    std::function<void(TscExcelExport*, int&)> OnGetFieldCount;
    std::function<void(TscExcelExport*, int, QString&)> OnGetFieldName;
    std::function<void(TscExcelExport*, int, QString&)> OnGetFieldDisplayName;
    std::function<void(TscExcelExport*, int, int&)> OnGetFieldDisplayWidth;
    std::function<void(TscExcelExport*, int, int&)> OnGetFieldDataSize;
    std::function<void(TscExcelExport*, int, DbFieldType&)> OnGetFieldDataType;
    std::function<void(TscExcelExport*, int, bool&)> OnGetFieldVisible;
    // The handler sets its bool to report whether the source has run out of rows.
    std::function<void(TscExcelExport*, bool&)> OnGetEOF;
    std::function<void(TscExcelExport*, int, QVariant&)> OnGetFieldValue;

    virtual void Disconnect();
    virtual void ExportDataset();
    // 0 and 3: an .xlsx workbook (a name ending in .XLS gets .xlsx); 2: CSV of the sheet;
    // any other format saves nothing. Raises EUserError when the file cannot be written.
    virtual void SaveAs(const QString& fileName, int format);
    virtual void PrintPreview(bool gridLines);

    TDataSet* Dataset() const { return m_dataset; }
    void setDataset(TDataSet* ds) { m_dataset = ds; }
    TxlFont* FontHeader() const { return m_fontHeader; }
    TxlFont* FontTitles() const { return m_fontTitles; }
    TxlFont* FontData() const { return m_fontData; }
    TxlFont* FontSummary() const { return m_fontSummary; }
    TCellBorder* BorderHeader() const { return m_borderHeader; }
    TCellBorder* BorderTitles() const { return m_borderTitles; }
    TCellBorder* BorderData() const { return m_borderData; }
    TCellBorder* BorderSummary() const { return m_borderSummary; }
    // These setters copy the values into the font object that already exists instead of replacing
    // it, so a pointer taken earlier from FontHeader and the others stays valid and sees the new
    // values.
    void setFontHeader(const TxlFont& f) { m_fontHeader->Assign(f); }
    void setFontTitles(const TxlFont& f) { m_fontTitles->Assign(f); }
    void setFontData(const TxlFont& f) { m_fontData->Assign(f); }
    void setFontSummary(const TxlFont& f) { m_fontSummary->Assign(f); }

    // The list is returned by value, so editing the result changes nothing here; pass the edited
    // list to setHeaderText.
    QStringList HeaderText() const { return m_headerText; }
    void setHeaderText(const QStringList& lines);
    QStringList SummaryFields() const { return m_summaryFields; }
    void setSummaryFields(const QStringList& fields);
    int BlockOfRecords() const { return m_blockOfRecords; }
    // Zero or a negative count becomes 1, for example setBlockOfRecords(-5) stores 1.
    void setBlockOfRecords(int n) { m_blockOfRecords = n > 0 ? n : 1; }
    int BeginRowHeader() const { return m_beginRowHeader; }
    void setBeginRowHeader(int row);
    int BeginRowTitles() const { return m_beginRowTitles; }
    void setBeginRowTitles(int row);
    int BeginRowData() const { return m_beginRowData; }
    void setBeginRowData(int row);
    int BeginColumnHeader() const { return m_beginColumnHeader; }
    // Columns count from 1, and 0 or a negative column is raised to 1, for example
    // setBeginColumnHeader(0) stores 1; setBeginColumnData below follows the same rule.
    void setBeginColumnHeader(int col) { m_beginColumnHeader = col > 0 ? col : 1; }
    int BeginColumnData() const { return m_beginColumnData; }
    void setBeginColumnData(int col) { m_beginColumnData = col > 0 ? col : 1; }

    // The sheet of the last export and its workbook; nullptr when disconnected.
    XlsxWorksheet* Worksheet() const { return m_sheet; }
    XlsxWorkbook* Workbook() const;
    // What the last export wrote.
    int ExportedRecordCount() const { return m_rowCount; }
    // Counts the entries of m_columns, one for each column the last export wrote.
    int ExportedColumnCount() const { return int(m_columns.size()); }

    // n <= 0 -> "A", 1..26 the letter, up to 702 two letters, 703 and more -> "ZZ".
    static QString ColumnLetter(int n);

private:
    // One entry of m_columns for each exported column.
    struct ExportColumn {
        QString name;
        int fieldIndex = 0;
        DbFieldType type = DbFieldType::Unknown;
        int col = 0;
    };
    struct Book;

    bool connectSheet();
    void WriteHeader();
    void WriteTitles();
    void WriteDataRows();
    void WriteSummaryRow();
    void WriteColumnFormats();
    void WriteColumnWidths();
    // Styles the rectangle from firstRow/firstCol to lastRow/lastCol with the given font and
    // border; dataArea tells the call that styles the data block apart from the header, title and
    // summary areas.
    void ApplyRangeStyle(const TxlFont& font, const TCellBorder& border, int firstRow, int firstCol,
                         int lastRow, int lastCol, bool dataArea);
    void saveVisibleBook(Book& book, bool open);

    int fieldCount() const;
    QString fieldName(int index) const;
    DbFieldType fieldType(int index) const;
    bool fieldVisible(int index) const;
    int fieldDisplayWidth(int index) const;
    int fieldDataSize(int index) const;
    QString fieldDisplayName(int index) const;

    // QPointer becomes null by itself when the dataset object is destroyed, so Dataset() then
    // returns nullptr and never a dangling pointer.
    QPointer<TDataSet> m_dataset;
    // The getters return these raw pointers, and setFont... copies into the objects they point to
    // instead of replacing them.
    TxlFont *m_fontHeader, *m_fontTitles, *m_fontData, *m_fontSummary;
    TCellBorder *m_borderHeader, *m_borderTitles, *m_borderData, *m_borderSummary;
    QStringList m_headerText;
    QStringList m_summaryFields;
    // The default is 20; setBlockOfRecords never stores less than 1.
    int m_blockOfRecords = 20;
    // By default the header and the titles both begin on row 1 and the data on row 2.
    int m_beginRowHeader = 1;
    int m_beginRowTitles = 1;
    int m_beginRowData = 2;
    int m_beginColumnHeader = 1;
    int m_beginColumnData = 1;

    // Owns the workbooks, while m_book and m_sheet point into them; Worksheet() returns nullptr
    // whenever m_sheet is null.
    std::vector<std::unique_ptr<Book>> m_books;
    Book* m_book = nullptr;
    XlsxWorksheet* m_sheet = nullptr;
    std::vector<ExportColumn> m_columns;
    // The number of data rows the last export wrote, as ExportedRecordCount reports it.
    int m_rowCount = 0;
};
