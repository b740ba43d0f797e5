#pragma once
#include "XlsxAddress.h"
#include "XlsxCellStyle.h"
#include "XlsxRowSource.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class XlsxWorkbook;

// One cell. Dates are kept as spreadsheet serial numbers; a formula keeps its text and is
// evaluated when its result is asked for, so later edits of the cells it reads count.
struct XlsxCell {
    // Empty: nothing written here (a row block shows through); Cleared: emptied on purpose.
    enum Kind : quint8 { Empty, Number, Text, Boolean, Date, Formula, Cleared };
    enum DateKind : quint8 { DateOnly, DateAndTime, TimeOnly };
    Kind kind = Empty;
    DateKind dateKind = DateOnly;
    double number = 0;
    QString text; // the text, or the formula with its leading '='

    bool hasValue() const { return kind != Empty && kind != Cleared; }
    // A cell holding the value (null gives Cleared).
    static XlsxCell fromValue(const QVariant& value);
};

// The in-memory sheet: values and formulas, styles laid over ranges, merges, column widths
// and hidden columns. XlsxWriter writes it once, row by row.
class XlsxWorksheet {
public:
    struct StyleLayer {
        XlsxRange range;
        XlsxCellStyle style;
    };
    struct ColumnInfo {
        double width = -1; // -1: the default width
        bool hidden = false;
    };

    explicit XlsxWorksheet(XlsxWorkbook* workbook, QString name);

    XlsxWorkbook* workbook() const { return m_workbook; }
    const QString& name() const { return m_name; }
    // Raises EUserError for a name a spreadsheet refuses or another sheet of the book has.
    void setName(const QString& name);

    // Values. A QString, number, bool, date, time or date-time; a null value empties the cell.
    void setValue(int row, int col, const QVariant& value);
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    void setFormula(int row, int col, const QString& formula);
    // Makes room for rows up to lastRow (a bulk fill ahead).
    void reserveRows(int lastRow);

    // Rows of another holder shown from (firstRow, firstCol) on; cells written over the block
    // take its place. One block per sheet; a later one replaces it.
    void setRowBlock(int firstRow, int firstCol, std::shared_ptr<const XlsxRowSource> source);
    const XlsxRowSource* rowBlock() const { return m_block.get(); }
    XlsxRange rowBlockRange() const;

    // False for a cell without a value; otherwise the cell, written or from the row block.
    bool cellAt(int row, int col, XlsxCell* out) const;
    // The value as a reader sees it: a formula's result, a date as QDateTime.
    QVariant value(int row, int col) const;
    // A number for numbers, dates, booleans and formulas; 0 otherwise.
    double numericValue(int row, int col) const;
    // The text as the cell would show it (its number format applied).
    QString displayText(int row, int col) const;
    // A formula's result (0 when it cannot be worked out).
    double formulaValue(const XlsxCell& c) const { return formulaResult(c, 0); }
    int lastRow() const;
    int lastColumn() const;
    // The cells written on one row (the row block not included); index 0 is column 1.
    const std::vector<XlsxCell>& writtenRow(int row) const;

    void applyStyle(const XlsxRange& range, const XlsxCellStyle& style);
    const std::vector<StyleLayer>& styleLayers() const { return m_layers; }
    // The style one cell ends up with (every range laid over it, then its own fill).
    XlsxResolvedStyle resolvedStyle(int row, int col) const;
    // A background of one cell, over every range style.
    void setCellFill(int row, int col, quint32 rgb);
    bool cellFill(int row, int col, quint32* rgb) const;
    bool hasCellFills() const { return !m_cellFill.empty(); }

    void merge(const XlsxRange& range);
    const std::vector<XlsxRange>& merges() const { return m_merges; }

    void setColumnWidth(int col, double width);
    void setColumnHidden(int col, bool hidden);
    const std::map<int, ColumnInfo>& columns() const { return m_columns; }
    double columnWidth(int col) const;
    // Widths from the widest shown text of each column (merged cells left out), as a
    // spreadsheet's auto-fit does; columns without content keep theirs.
    void autoFitColumns(int firstCol, int lastCol);

    // Page setup.
    bool printGridLines = false;
    QString centerHeader;

    // Spreadsheet serial number of a date-time (days since 30.12.1899).
    static double serialFromDateTime(const QDateTime& dt);
    static double serialFromDate(const QDate& date, const QTime& time);
    static QDateTime dateTimeFromSerial(double serial);

private:
    friend class XlsxFormulaEvaluator;
    XlsxCell& at(int row, int col);
    static void checkPosition(int row, int col);
    double formulaResult(const XlsxCell& c, int depth) const;
    QString textOf(const XlsxCell& c, const QString& numberFormat) const;

    XlsxWorkbook* m_workbook;
    QString m_name;
    std::vector<std::vector<XlsxCell>> m_rows;
    std::shared_ptr<const XlsxRowSource> m_block;
    int m_blockRow = 0, m_blockCol = 0;
    std::vector<StyleLayer> m_layers;
    std::map<quint64, quint32> m_cellFill;
    std::vector<XlsxRange> m_merges;
    std::map<int, ColumnInfo> m_columns;
};
