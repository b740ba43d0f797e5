/*
 * Builds spreadsheets in memory from a dataset or from field and value events, then writes them as
 * xlsx or csv. ExportDataset connects a sheet and calls the writers in a fixed order: the header
 * block, then the titles, which also build m_columns, the list every later step uses. After that
 * come the data rows, an optional summary row, number formats and widths. Workbooks are owned by
 * m_books, while m_book and m_sheet point at the current book and sheet until Disconnect. SaveAs
 * writes the current book on demand, while PrintPreview and Disconnect save visible books to the
 * export folder and open them on the desktop.
 */
#include "TscExcelExport.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "DataSetRowSource.h"
#include "DesktopOpen.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExcelExport.h"
#include "FileSave.h"
#include "TField.h"
#include "Translate.h"
#include "Win1254.h"
#include "XlsxAddress.h"
#include "XlsxCellStyle.h"
#include "XlsxNumberFormat.h"
#include "XlsxWorkbook.h"
#include "XlsxWriter.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <cmath>

using namespace scExcelExport;

struct TscExcelExport::Book {
    XlsxWorkbook workbook;
    bool shown = false; // already opened on the desktop (print preview)
};

namespace {

// Fields of any other type get no column at all, and the next exported field takes that column
// instead.
bool exportable(DbFieldType t) {
    switch (t) {
    case DbFieldType::String:
    case DbFieldType::WideString:
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::Boolean:
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::BCD:
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint:
    case DbFieldType::Unknown: // values of their own type: the platform's variant field
        return true;
    default:
        return false;
    }
}

// The kinds a summary formula adds up with ssValues.
bool summable(DbFieldType t) {
    // Largeint, BCD and AutoInc values are not added up by ssValues.
    return t == DbFieldType::Smallint || t == DbFieldType::Integer || t == DbFieldType::Word ||
           t == DbFieldType::Float || t == DbFieldType::Currency;
}

// The bytes a field's value takes in a record buffer, as the platform counts them.
int dataSizeOf(const TField& f) {
    // Feeds the cwFieldDataSize widths. A String of Size 20 counts 21 bytes, which at data font
    // size 9 makes a width of rint(21 * 9 / 10) = 19.
    switch (f.DataType()) {
    case DbFieldType::String:
        return f.Size + 1;
    case DbFieldType::WideString:
        return (f.Size + 1) * 2;
    case DbFieldType::Smallint:
    case DbFieldType::Word:
    case DbFieldType::Boolean:
        return 2;
    case DbFieldType::Integer:
    case DbFieldType::AutoInc:
    case DbFieldType::Date:
    case DbFieldType::Time:
        return 4;
    case DbFieldType::Largeint:
    case DbFieldType::Float:
    case DbFieldType::Currency:
        return 8;
    case DbFieldType::DateTime:
        return 16; // counted as 16 for widths
    case DbFieldType::BCD:
        return 34;
    default:
        return 16;
    }
}

XlsxCellStyle::Border borderKind(TBorderLineStyle style, TBorderWeight weight) {
    using B = XlsxCellStyle::Border;
    // Medium and thick weights pick the medium variants of the dashed styles. Dotted lines become
    // hair lines only at the hairline weight.
    const bool heavy = weight == bwMedium || weight == bwThick;
    switch (style) {
    case blNone:
        return B::None;
    case blDouble:
        return B::Double;
    case blSlantDashDot:
        return B::SlantDashDot;
    case blDash:
        return heavy ? B::MediumDashed : B::Dashed;
    case blDashDot:
        return heavy ? B::MediumDashDot : B::DashDot;
    case blDashDotDot:
        return heavy ? B::MediumDashDotDot : B::DashDotDot;
    case blDot:
        return weight == bwHairline ? B::Hair : B::Dotted;
    case blContinuous:
    case blLine:
        switch (weight) {
        case bwHairline:
            return B::Hair;
        case bwThin:
            return B::Thin;
        case bwMedium:
            return B::Medium;
        case bwThick:
            return B::Thick;
        }
    }
    return B::None;
}

XlsxCellStyle::HAlign alignOf(THAlignment a) {
    switch (a) {
    case haLeft:
        return XlsxCellStyle::HAlign::Left;
    case haRight:
        return XlsxCellStyle::HAlign::Right;
    case haCenter:
        return XlsxCellStyle::HAlign::Center;
    default:
        return XlsxCellStyle::HAlign::General;
    }
}

// A path as the callers name it: relative ones under the program folder.
QString resolvedPath(const QString& fileName) {
    // Backslashes are turned into slashes first so that Windows-style names resolve.
    const QString f = QString(fileName).replace(u'\\', u'/');
    return QFileInfo(f).isAbsolute() ? ResolvePath(f) : AppPath(f);
}

QString withSuffix(const QString& path, const QString& suffix) {
    const QFileInfo fi(path);
    const QString ext = fi.suffix().toLower();
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx") || ext == QLatin1String("csv"))
        return path.left(path.size() - fi.suffix().size()) + suffix;
    if (fi.suffix().isEmpty()) return path + u'.' + suffix;
    return path;
}

QString csvField(const QString& text) {
    // Only fields with a comma, a quote or a line break are quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void writeSheetCsv(const XlsxWorksheet& sheet, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileSave f(path);
    // The file is written through FileSave and committed at the end. A failure to open or to
    // commit throws EUserError with the path.
    if (!f.open()) throw EUserError(FileSave::NothingSavedMessage(path, f.errorString()));
    const int cols = sheet.lastColumn();
    QString text;
    // Every row from 1 to the last row gets the same number of fields, up to the last used column,
    // so blank cells keep the columns aligned.
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        QStringList fields;
        for (int c = 1; c <= cols; ++c)
            fields << csvField(sheet.displayText(r, c));
        text += fields.join(u',') + QLatin1String("\r\n");
    }
    f.write(CsvFileBytes(text));
    if (!f.commit()) throw EUserError(FileSave::NothingSavedMessage(path, f.errorString()));
}

} // namespace

// The fonts and borders are parented to the exporter and are destroyed with it.
TscExcelExport::TscExcelExport(QObject* owner)
    : QObject(owner), m_fontHeader(new TxlFont(this)), m_fontTitles(new TxlFont(this)),
      m_fontData(new TxlFont(this)), m_fontSummary(new TxlFont(this)), m_borderHeader(new TCellBorder(this)),
      m_borderTitles(new TCellBorder(this)), m_borderData(new TCellBorder(this)),
      m_borderSummary(new TCellBorder(this)) {}

// Defined here, where Book is a complete type, so the owning pointers in m_books can destroy it.
TscExcelExport::~TscExcelExport() = default;

XlsxWorkbook* TscExcelExport::Workbook() const {
    return m_book ? &m_book->workbook : nullptr;
}

QString TscExcelExport::ColumnLetter(int n) {
    if (n <= 0) return QStringLiteral("A");
    // Column 702 is "ZZ", and larger numbers are clamped to it instead of going to three letters.
    // For example, 28 gives "AB".
    if (n >= 703) return QStringLiteral("ZZ");
    return XlsxAddress::columnName(n);
}

// Setters: the header block, the title row and the data keep their order on the sheet.

void TscExcelExport::setHeaderText(const QStringList& lines) {
    // These setters keep the header rows above the titles row, and the titles row above the first
    // data row. A header starting at row 1 with 3 lines puts the titles at row 4 or later and the
    // data at row 5 or later.
    m_headerText = lines;
    if (lines.isEmpty()) m_beginRowHeader = 1;
    if (m_beginRowTitles < int(lines.size()) + m_beginRowHeader)
        setBeginRowTitles(int(lines.size()) + m_beginRowHeader);
}

void TscExcelExport::setBeginRowHeader(int row) {
    const int lines = int(m_headerText.size());
    m_beginRowHeader = lines == 0 || row <= 0 ? 1 : row;
    // The titles go below the last header line, never onto it.
    if (m_beginRowTitles < lines + m_beginRowHeader) setBeginRowTitles(lines + m_beginRowHeader);
}

void TscExcelExport::setBeginRowTitles(int row) {
    m_beginRowTitles = std::max(row, int(m_headerText.size()) + m_beginRowHeader);
    if (m_beginRowTitles >= m_beginRowData) m_beginRowData = m_beginRowTitles + 1;
}

void TscExcelExport::setBeginRowData(int row) {
    // A data row at or above the titles row is moved to the row just below the titles.
    m_beginRowData = row > m_beginRowTitles ? row : m_beginRowTitles + 1;
}

void TscExcelExport::setSummaryFields(const QStringList& fields) {
    m_summaryFields.clear();
    // Names are stored upper-cased so that WriteSummaryRow matches them without regard to case.
    for (const QString& f : fields)
        m_summaryFields << f.toUpper();
}

// Field information from the dataset or from the events.

int TscExcelExport::fieldCount() const {
    // With dpDataSet the field information comes from the dataset. Otherwise each event fills in
    // the value, and a missing event leaves the default shown here.
    if (DataPipe == dpDataSet) return m_dataset ? m_dataset->FieldCount() : 0;
    int n = 0;
    if (OnGetFieldCount) OnGetFieldCount(const_cast<TscExcelExport*>(this), n);
    return n;
}

QString TscExcelExport::fieldName(int i) const {
    if (DataPipe == dpDataSet) return m_dataset->Fields(i)->FieldName;
    QString name;
    if (OnGetFieldName) OnGetFieldName(const_cast<TscExcelExport*>(this), i, name);
    return name;
}

DbFieldType TscExcelExport::fieldType(int i) const {
    if (DataPipe == dpDataSet) return m_dataset->Fields(i)->DataType();
    DbFieldType t = DbFieldType::String;
    if (OnGetFieldDataType) OnGetFieldDataType(const_cast<TscExcelExport*>(this), i, t);
    return t;
}

bool TscExcelExport::fieldVisible(int i) const {
    if (DataPipe == dpDataSet) return m_dataset->Fields(i)->Visible;
    bool visible = true;
    if (OnGetFieldVisible) OnGetFieldVisible(const_cast<TscExcelExport*>(this), i, visible);
    return visible;
}

int TscExcelExport::fieldDisplayWidth(int i) const {
    if (DataPipe == dpDataSet) return m_dataset->Fields(i)->DisplayWidth();
    int w = 0;
    if (OnGetFieldDisplayWidth) OnGetFieldDisplayWidth(const_cast<TscExcelExport*>(this), i, w);
    return w;
}

int TscExcelExport::fieldDataSize(int i) const {
    if (DataPipe == dpDataSet) return dataSizeOf(*m_dataset->Fields(i));
    int size = 10;
    if (OnGetFieldDataSize) OnGetFieldDataSize(const_cast<TscExcelExport*>(this), i, size);
    // Every DateTime field counts 16 bytes, even when OnGetFieldDataSize gave another size.
    return fieldType(i) == DbFieldType::DateTime ? 16 : size;
}

QString TscExcelExport::fieldDisplayName(int i) const {
    QString name;
    if (DataPipe == dpDataSet)
        name = m_dataset->Fields(i)->DisplayLabel();
    else if (OnGetFieldDisplayName)
        OnGetFieldDisplayName(const_cast<TscExcelExport*>(this), i, name);
    // An empty display label falls back to the field name.
    return name.isEmpty() ? fieldName(i) : name;
}

// The export.

bool TscExcelExport::connectSheet() {
    switch (ConnectTo) {
    case ctOpenWorkbook:
        // Workbooks are written, never read back: adding to an existing file is not possible.
        ShowWarning(QStringLiteral("Var olan bir Excel dosyasına aktarım yapılamaz; "
                                   "yeni bir çalışma kitabı kullanınız."));
        return false;
    case ctNewWorksheet:
        // A new worksheet goes into the current book when there is one; otherwise it falls through
        // to a new book.
        if (m_book) {
            m_sheet = m_book->workbook.addWorksheet();
            return true;
        }
        [[fallthrough]];
    case ctNewExcel:
    case ctNewWorkbook:
        // Each new book is kept in m_books and becomes the current one, so earlier books stay
        // until Disconnect.
        m_books.push_back(std::make_unique<Book>());
        m_book = m_books.back().get();
        m_sheet = m_book->workbook.addWorksheet();
        return true;
    }
    return false;
}

void TscExcelExport::ExportDataset() {
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // The wait cursor is only set in a GUI application. The guard restores it on every return,
    // including the early ones below.
    if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto cursor = qScopeGuard([gui] {
        if (gui) QGuiApplication::restoreOverrideCursor();
    });
    // Any pipe other than dpCustom needs an open dataset. Without one, nothing is connected or
    // written.
    if (DataPipe != dpCustom && !(m_dataset && m_dataset->Active())) return;
    if (!connectSheet()) return;
    // m_columns and m_rowCount are per export. The writers after WriteHeader read them, so the
    // calls must stay in this order.
    m_columns.clear();
    m_rowCount = 0;

    if (!WorksheetName.isEmpty())
        m_sheet->setName(WorksheetName);
    else if (DataPipe == dpDataSet && !m_dataset->objectName().isEmpty())
        m_sheet->setName(m_dataset->objectName());

    WriteHeader();
    WriteTitles();
    WriteDataRows();
    if (SummarySelection != ssNone) WriteSummaryRow();
    WriteColumnFormats();
    WriteColumnWidths();
}

void TscExcelExport::ApplyRangeStyle(const TxlFont& font, const TCellBorder& border, int firstRow,
                                     int firstCol, int lastRow, int lastCol, bool dataArea) {
    XlsxCellStyle s;
    s.fontName = font.Name;
    s.fontSize = double(font.Size());
    // A negative colour value leaves the attribute unset.
    const qint64 rgb = ColorToRgb(font.Color);
    if (rgb >= 0) s.fontColor = quint32(rgb);
    s.bold = font.Bold;
    s.italic = font.Italic;
    s.underline = font.Underline;
    // A white background is not filled. In the data area, no range fill is set at all while
    // OnGetCellBackgroundColorEvent is assigned.
    if (border.BackColor != clWhite && !(dataArea && OnGetCellBackgroundColorEvent)) {
        const qint64 back = ColorToRgb(border.BackColor);
        if (back >= 0) s.fill = quint32(back);
    }
    if (border.LineStyle != blNone) {
        s.border = borderKind(border.LineStyle, border.Weight);
        const qint64 line = ColorToRgb(border.BorderColor);
        if (line >= 0) s.borderColor = quint32(line);
    }
    // Rotation is clamped to -90..90 degrees.
    s.rotation = std::clamp(font.Orientation, -90, 90);
    s.wrap = font.WrapText;
    s.align = alignOf(font.Alignment);
    m_sheet->applyStyle(XlsxRange(firstRow, firstCol, lastRow, lastCol), s);
}

void TscExcelExport::WriteHeader() {
    const int n = int(m_headerText.size());
    if (!n) return;
    // All header lines go into one column, one line per row.
    for (int i = 0; i < n; ++i)
        m_sheet->setText(m_beginRowHeader + i, m_beginColumnHeader, m_headerText[i]);
    ApplyRangeStyle(*m_fontHeader, *m_borderHeader, m_beginRowHeader, m_beginColumnHeader,
                    m_beginRowHeader + n - 1, m_beginColumnHeader, false);
}

void TscExcelExport::WriteTitles() {
    // A custom pipe without OnGetFieldCount gets no columns, so every later step writes nothing.
    if (DataPipe == dpCustom && !OnGetFieldCount) return;
    const int count = fieldCount();
    int col = m_beginColumnData;
    const double dataSize = m_fontData->Size();
    const double titleSize = m_fontTitles->Size();
    for (int i = 0; i < count; ++i) {
        const DbFieldType type = fieldType(i);
        if (!exportable(type) || (VisibleFieldsOnly && !fieldVisible(i))) continue;
        m_columns.push_back({fieldName(i), i, type, col});
        if (ShowTitles) {
            const QString title = fieldDisplayName(i);
            m_sheet->setText(m_beginRowTitles, col, title);
            switch (StyleColumnWidth) {
            case cwFieldDisplayWidth:
                // For example, display width 10 at data font size 9 gives rint(9.0) = 9.
                m_sheet->setColumnWidth(col, std::rint(fieldDisplayWidth(i) * dataSize / 10));
                break;
            case cwFieldDataSize:
                m_sheet->setColumnWidth(col, std::rint(fieldDataSize(i) * dataSize / 10));
                break;
            // cwEnhAutoFit takes the wider of the data and the title. A title of 8 characters at
            // size 10 needs (8 + 1) * 10 / 10 = 9, so display width 5 at size 9 (4.5) gives 9 + 1
            // = 10.
            case cwEnhAutoFit: {
                const double w = fieldDisplayWidth(i) * dataSize / 10;
                const double t = (title.size() + 1) * titleSize / 10;
                m_sheet->setColumnWidth(col, w >= t ? std::rint(w) : std::rint(t) + 1);
                break;
            }
            default:
                break;
            }
        }
        ++col;
    }
    // Widths are only set here when ShowTitles is on. cwOwnerWidth and cwAutoFit are handled in
    // WriteColumnWidths.
    if (ShowTitles && !m_columns.empty())
        ApplyRangeStyle(*m_fontTitles, *m_borderTitles, m_beginRowTitles, m_columns.front().col,
                        m_beginRowTitles, m_columns.back().col, false);
}

void TscExcelExport::WriteDataRows() {
    if (m_columns.empty()) return;
    const bool fromDataSet = DataPipe == dpDataSet;
    const bool colours = fromDataSet && bool(OnGetCellBackgroundColorEvent);
    const TColor back = m_borderData->BackColor;
    const int cols = int(m_columns.size());
    std::vector<TField*> fields;
    // On the dataset side, controls are turned off, the bookmark is kept and the fields are
    // resolved once. The guard puts the bookmark and controls back if an exception ends the loop
    // early.
    TBookmark mark = -1;
    if (fromDataSet) {
        m_dataset->DisableControls();
        mark = m_dataset->GetBookmark();
        for (const ExportColumn& c : m_columns)
            fields.push_back(m_dataset->Fields(c.fieldIndex));
    }
    auto restore = qScopeGuard([&] {
        if (!fromDataSet || !m_dataset) return;
        try {
            if (mark >= 0) m_dataset->GotoBookmark(mark);
        } catch (const std::exception&) {
        }
        m_dataset->EnableControls();
    });
    if (fromDataSet) m_dataset->First();

    // On the custom pipe OnGetEOF starts from true, so without that event no rows are read.
    auto atEnd = [&] {
        if (fromDataSet) return m_dataset->Eof();
        bool eof = true;
        if (OnGetEOF) OnGetEOF(this, eof);
        return eof;
    };
    // The colours of one block of rows, painted when the block is full.
    std::vector<TColor> blockColours;
    int blockRows = 0;
    auto paintBlock = [&] {
        // For example, data from row 5 with 100 rows so far and 50 in the block gives a first row
        // of 55.
        const int firstRow = m_beginRowData + m_rowCount - blockRows;
        for (int r = 0; r < blockRows; ++r)
            for (int c = 0; c < cols; ++c) {
                const TColor colour = blockColours[size_t(r * cols + c)];
                // A cell stays unfilled only when both the data background and the cell's colour
                // are white.
                if (back == clWhite && colour == clWhite) continue;
                const qint64 rgb = ColorToRgb(colour);
                if (rgb >= 0) m_sheet->setCellFill(firstRow + r, m_columns[size_t(c)].col, quint32(rgb));
            }
        blockRows = 0;
        blockColours.clear();
    };
    quint64 checkSum = 0;
    while (!atEnd()) {
        const int row = m_beginRowData + m_rowCount;
        for (int c = 0; c < cols; ++c) {
            // The dataset's values stay where they are: the sheet reads them as a row block
            // and checks them against this sum when it is written.
            if (fromDataSet) {
                checkSum += DataSetRowSource::cellSum(m_rowCount, c, fields[size_t(c)]->Value());
            } else {
                QVariant v;
                // A missing OnGetFieldValue writes an empty variant.
                if (OnGetFieldValue) OnGetFieldValue(this, m_columns[size_t(c)].fieldIndex, v);
                m_sheet->setValue(row, m_columns[size_t(c)].col, v);
            }
            if (colours) {
                // Each cell's colour starts at the data background, and the event may change it.
                // The event gets the dataset's field, looked up by column name.
                TColor colour = back;
                OnGetCellBackgroundColorEvent(this, m_dataset->FieldByName(m_columns[size_t(c)].name),
                                              colour);
                blockColours.push_back(colour);
            }
        }
        ++m_rowCount;
        ++blockRows;
        if (OnExportRecords) OnExportRecords(this, m_rowCount);
        if (fromDataSet) m_dataset->Next();
        // Blocks are painted every m_blockOfRecords rows, and the remainder is painted after the
        // loop.
        if (blockRows == m_blockOfRecords) {
            if (colours) paintBlock();
            blockRows = 0;
        }
    }
    if (colours && blockRows) paintBlock();
    if (fromDataSet) {
        // On normal completion the guard is dismissed and the same restore is done here. That
        // happens before the row block is attached to the sheet with the row count and the sum.
        restore.dismiss();
        try {
            if (mark >= 0) m_dataset->GotoBookmark(mark);
        } catch (const std::exception&) {
        }
        m_dataset->EnableControls();
        m_sheet->setRowBlock(m_beginRowData, m_columns.front().col,
                             std::make_shared<DataSetRowSource>(m_dataset, fields, m_rowCount, checkSum));
    }
    // An empty export styles no data rows.
    if (m_rowCount)
        ApplyRangeStyle(*m_fontData, *m_borderData, m_beginRowData, m_columns.front().col,
                        m_beginRowData + m_rowCount - 1, m_columns.back().col, true);
}

void TscExcelExport::WriteSummaryRow() {
    // With no rows there is nothing to add up: a formula over no rows would read itself.
    if (m_columns.empty() || !m_rowCount) return;
    static const char* const kFunctions[] = {"SUM", "MIN", "MAX"};
    // SummaryCalculation picks SUM, MIN or MAX by index.
    const QString fn = QLatin1String(kFunctions[SummaryCalculation]);
    const int row = m_beginRowData + m_rowCount;
    const int first = m_beginRowData;
    const int last = m_beginRowData + m_rowCount - 1;
    const QString sheet = m_sheet->name();
    // The trial-balance sheets, when their last column is SEVIYE, sum only the rows whose level is
    // 1.
    const bool trialBalance =
        (sheet == QLatin1String("FMizan0.lst") || sheet == QLatin1String("FMizan1.lst") ||
         sheet == QLatin1String("FMizan2.lst")) &&
        m_columns.back().name == QLatin1String("SEVIYE");
    const QString levelCol = XlsxAddress::columnName(m_columns.back().col);
    for (const ExportColumn& c : m_columns) {
        // ssValues picks columns by type; any other selection picks the named summary fields.
        const bool chosen =
            SummarySelection == ssValues ? summable(c.type) : m_summaryFields.contains(c.name.toUpper());
        if (!chosen) continue;
        const QString x = XlsxAddress::columnName(c.col);
        const QString a = x + QString::number(first), b = x + QString::number(last);
        // For example, data in rows 5 to 14 of column C with the level in H gives
        // "=SUMIF(H5:H14,1,C5:C14)"; otherwise it gives "=SUM(C5:C14)".
        const QString formula =
            trialBalance ? QStringLiteral("=SUMIF(%1:%2,1,%3:%4)")
                               .arg(levelCol + QString::number(first), levelCol + QString::number(last), a, b)
                         : QStringLiteral("=%1(%2:%3)").arg(fn, a, b);
        m_sheet->setFormula(row, c.col, formula);
    }
    ApplyRangeStyle(*m_fontSummary, *m_borderSummary, row, m_columns.front().col, row, m_columns.back().col,
                    false);
}

void TscExcelExport::WriteColumnFormats() {
    // Only dataset exports with rows get formats. Strings are formatted as text and numeric types
    // with thousands grouping and no decimals, while other types are left alone.
    if (DataPipe != dpDataSet || !m_rowCount) return;
    const int first = m_beginRowData, last = m_beginRowData + m_rowCount - 1;
    for (const ExportColumn& c : m_columns) {
        XlsxCellStyle s;
        if (c.type == DbFieldType::String) s.numberFormat = QStringLiteral("@");
        // Files keep format codes in the neutral syntax; readers show their own separators.
        else if (IsNumericFieldType(c.type))
            s.numberFormat = QStringLiteral("###,###");
        else
            continue;
        m_sheet->applyStyle(XlsxRange(first, c.col, last, c.col), s);
    }
}

void TscExcelExport::WriteColumnWidths() {
    if (m_columns.empty()) return;
    const int first = m_columns.front().col, last = m_columns.back().col;
    // The other width modes were applied per column in WriteTitles.
    if (StyleColumnWidth == cwOwnerWidth)
        for (const ExportColumn& c : m_columns)
            m_sheet->setColumnWidth(c.col, ColumnWidth);
    else if (StyleColumnWidth == cwAutoFit)
        m_sheet->autoFitColumns(first, last);
}

void TscExcelExport::SaveAs(const QString& fileName, int format) {
    if (!m_book || !m_sheet) return;
    // Formats 0 and 3 write the whole book as xlsx, format 2 writes only the current sheet as csv,
    // and any other format writes nothing. A failed write throws EUserError.
    if (format == 0 || format == 3) {
        const QString path = withSuffix(resolvedPath(fileName), QStringLiteral("xlsx"));
        QString error;
        if (!XlsxWriter::write(m_book->workbook, path, &error)) throw EUserError(error);
    } else if (format == 2) {
        writeSheetCsv(*m_sheet, withSuffix(resolvedPath(fileName), QStringLiteral("csv")));
    }
}

void TscExcelExport::saveVisibleBook(Book& book, bool open) {
    XlsxWorksheet* sheet = book.workbook.activeSheet();
    if (!sheet) return;
    // The file is named after the active sheet and placed in the export folder. An error is shown
    // instead of thrown, and when the desktop cannot open the file, the saved path is shown.
    const QString path = ExportFolder() + sheet->name() + QStringLiteral(".xlsx");
    QString error;
    if (!XlsxWriter::write(book.workbook, path, &error)) {
        ShowError(error);
        return;
    }
    if (open && !OpenWithDesktop(path))
        ShowInfo(TranslatedText(Translate(QStringLiteral("Excel dosyası kaydedildi: ")) + path));
}

void TscExcelExport::PrintPreview(bool gridLines) {
    if (!m_book || !m_sheet) return;
    m_sheet->printGridLines = gridLines;
    m_sheet->centerHeader = m_sheet->name();
    // ExcelVisible makes Disconnect save the books again, and shown keeps Disconnect from opening
    // this book a second time.
    ExcelVisible = true;
    // The desktop's spreadsheet program shows the preview.
    saveVisibleBook(*m_book, true);
    m_book->shown = true;
}

void TscExcelExport::Disconnect() {
    // The books are moved out and the current pointers cleared first, so the exporter holds no
    // sheet while they are saved. Without ExcelVisible they are dropped unsaved, and in either
    // case they are freed when this returns.
    auto books = std::move(m_books);
    m_books.clear();
    m_book = nullptr;
    m_sheet = nullptr;
    if (!ExcelVisible) return;
    for (auto& b : books)
        saveVisibleBook(*b, !b->shown);
}
