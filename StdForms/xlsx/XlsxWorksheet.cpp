/*
 * Holds one sheet's cells in a row-major vector of vectors that grows on demand, with an optional
 * row block behind any written cell. Reads go through cellAt, which prefers a written cell and
 * falls back to the block. value, numericValue and displayText build on cellAt and evaluate
 * formulas on each call. Styles are range layers plus single-cell fills, and autoFitColumns walks
 * them row by row with XlsxStyleSweep. Positions count from 1 and are checked against the sheet's
 * limits before storage grows.
 */
#include "XlsxWorksheet.h"

#include "Errors.h"
#include "XlsxFormulaEvaluator.h"
#include "XlsxNumberFormat.h"
#include "XlsxStyleSweep.h"
#include "XlsxWorkbook.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest row and column numbers a sheet accepts; checkPosition refuses anything beyond them.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

quint64 cellKey(int row, int col) {
    // The row in the high 32 bits and the column in the low ones give one key per cell, and the
    // map orders them row by row.
    return (quint64(quint32(row)) << 32) | quint32(col);
}
} // namespace

XlsxWorksheet::XlsxWorksheet(XlsxWorkbook* workbook, QString name)
    : m_workbook(workbook), m_name(std::move(name)) {}

void XlsxWorksheet::setName(const QString& name) {
    if (name == m_name) return;
    if (m_workbook) m_workbook->checkSheetName(name, this);
    m_name = name;
}

void XlsxWorksheet::checkPosition(int row, int col) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw EUserError(QStringLiteral("Hücre sayfanın dışında: satır %1, sütun %2").arg(row).arg(col));
}

XlsxCell& XlsxWorksheet::at(int row, int col) {
    checkPosition(row, col);
    // Storage grows to reach the cell: rows in between become empty vectors, and this row is
    // widened with Empty cells up to col.
    if (size_t(row) > m_rows.size()) m_rows.resize(size_t(row));
    auto& r = m_rows[size_t(row - 1)];
    if (size_t(col) > r.size()) r.resize(size_t(col));
    return r[size_t(col - 1)];
}

void XlsxWorksheet::reserveRows(int lastRow) {
    // Clamped to 0..kMaxRows; only capacity changes, and no row is created.
    m_rows.reserve(size_t(std::clamp(lastRow, 0, kMaxRows)));
}

// Serial numbers from the calendar day and the time of day alone: no time zone is looked up
// (each local date-time conversion reads the zone again, a cost per cell).
double XlsxWorksheet::serialFromDate(const QDate& d, const QTime& t) {
    // With 30.12.1899 as day 0, 31.12.1899 is 1 and 1.1.1900 is 2; a valid time adds its fraction
    // of a day, so 12:00 adds 0.5.
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    const double day = double(d.toJulianDay() - epoch);
    return t.isValid() ? day + double(t.msecsSinceStartOfDay()) / 86400000.0 : day;
}

double XlsxWorksheet::serialFromDateTime(const QDateTime& dt) {
    return serialFromDate(dt.date(), dt.time());
}

QDateTime XlsxWorksheet::dateTimeFromSerial(double serial) {
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    // Rounding to whole milliseconds first keeps a serial such as 0.5 at exactly 12:00:00.000.
    qint64 ms = qint64(std::llround(serial * 86400000.0));
    qint64 days = ms / 86400000;
    ms %= 86400000;
    // Division truncates toward zero, so a negative remainder moves into the previous day: -0.25
    // gives days 0 and ms -21600000, adjusted to day -1 at 18:00, that is 29.12.1899 18:00.
    if (ms < 0) {
        ms += 86400000;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(epoch + days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

void XlsxRowSource::passCell(int row, int col, XlsxCell& out) const {
    // Built from passValue, so a source that overrides only passValue still hands the writer its
    // pass values.
    out = XlsxCell::fromValue(passValue(row, col));
}

XlsxCell XlsxCell::fromValue(const QVariant& value) {
    XlsxCell c;
    // Both a null and an invalid QVariant give Cleared, which setValue treats as emptying the
    // cell.
    if (value.isNull() || !value.isValid()) {
        c.kind = Cleared;
        return c;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        c.kind = Boolean;
        // Booleans share the number field as 1 or 0.
        c.number = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
        c.kind = Number;
        c.number = value.toDouble();
        break;
    case QMetaType::QDate:
        c.kind = Date;
        c.dateKind = DateOnly;
        c.number = XlsxWorksheet::serialFromDate(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QTime:
        c.kind = Date;
        c.dateKind = TimeOnly;
        // A time alone is its fraction of a day: 06:00 gives 0.25.
        c.number = double(QTime(0, 0).msecsTo(value.toTime())) / 86400000.0;
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        c.kind = Date;
        // A date-time at exactly midnight is shown as a date alone.
        c.dateKind = dt.time() == QTime(0, 0) ? DateOnly : DateAndTime;
        c.number = XlsxWorksheet::serialFromDateTime(dt);
        break;
    }
    default:
        // Text stays text: a value that looks like a formula or a number is not parsed.
        c.kind = Text;
        c.text = value.toString();
        break;
    }
    return c;
}

void XlsxWorksheet::setValue(int row, int col, const QVariant& value) {
    XlsxCell c = XlsxCell::fromValue(value);
    // Inside the row block a Cleared cell is stored through at(), so it hides the block's value at
    // that position.
    if (c.kind == XlsxCell::Cleared && !rowBlockRange().contains(row, col)) {
        // Nothing shows through here: an emptied cell is simply not there.
        checkPosition(row, col);
        // The short-circuit keeps m_rows from being indexed past its end; a cell beyond the stored
        // width is already empty.
        if (size_t(row) <= m_rows.size() && size_t(col) <= m_rows[size_t(row - 1)].size())
            m_rows[size_t(row - 1)][size_t(col - 1)] = XlsxCell();
        return;
    }
    at(row, col) = std::move(c);
}

void XlsxWorksheet::setRowBlock(int firstRow, int firstCol, std::shared_ptr<const XlsxRowSource> source) {
    // Only the block's bottom-right corner is checked; an empty source is taken as is, and a null
    // one removes the block.
    if (source && source->rowCount() > 0 && source->columnCount() > 0)
        checkPosition(firstRow + source->rowCount() - 1, firstCol + source->columnCount() - 1);
    m_block = std::move(source);
    m_blockRow = firstRow;
    m_blockCol = firstCol;
}

XlsxRange XlsxWorksheet::rowBlockRange() const {
    // No block, or a block with no rows or columns, gives an empty range.
    if (!m_block || m_block->rowCount() <= 0 || m_block->columnCount() <= 0) return {};
    return XlsxRange(m_blockRow, m_blockCol, m_blockRow + m_block->rowCount() - 1,
                     m_blockCol + m_block->columnCount() - 1);
}

bool XlsxWorksheet::cellAt(int row, int col, XlsxCell* out) const {
    if (row < 1 || col < 1) return false;
    if (size_t(row) <= m_rows.size()) {
        const auto& r = m_rows[size_t(row - 1)];
        // A written cell wins over the block unless it is Empty; a Cleared one returns false
        // without looking at the block.
        if (size_t(col) <= r.size() && r[size_t(col - 1)].kind != XlsxCell::Empty) {
            *out = r[size_t(col - 1)];
            return out->hasValue();
        }
    }
    if (!m_block || row < m_blockRow || col < m_blockCol) return false;
    const int br = row - m_blockRow, bc = col - m_blockCol;
    if (br >= m_block->rowCount() || bc >= m_block->columnCount()) return false;
    *out = XlsxCell::fromValue(m_block->value(br, bc));
    return out->hasValue();
}

const std::vector<XlsxCell>& XlsxWorksheet::writtenRow(int row) const {
    static const std::vector<XlsxCell> kNone;
    // A static empty row lets callers hold a reference even for rows never written.
    return row >= 1 && size_t(row) <= m_rows.size() ? m_rows[size_t(row - 1)] : kNone;
}

int XlsxWorksheet::lastRow() const {
    const XlsxRange b = rowBlockRange();
    // Counts every row at() ever grew storage for, even where setValue later reset its cells to
    // Empty.
    return std::max(int(m_rows.size()), b.valid() ? b.lastRow : 0);
}

void XlsxWorksheet::setText(int row, int col, const QString& text) {
    XlsxCell& c = at(row, col);
    c.kind = XlsxCell::Text;
    c.number = 0;
    c.text = text;
}

void XlsxWorksheet::setNumber(int row, int col, double value) {
    XlsxCell& c = at(row, col);
    c.kind = XlsxCell::Number;
    c.number = value;
    c.text.clear();
}

void XlsxWorksheet::setFormula(int row, int col, const QString& formula) {
    XlsxCell& c = at(row, col);
    c.kind = XlsxCell::Formula;
    c.number = 0;
    // A missing leading '=' is added, so "SUM(A1:A3)" is kept as "=SUM(A1:A3)".
    c.text = formula.startsWith(u'=') ? formula : u'=' + formula;
}

double XlsxWorksheet::formulaResult(const XlsxCell& c, int depth) const {
    // depth is handed to the evaluator so formulas reading formulas stop at kMaxDepth; a NaN
    // result becomes 0.
    const double v = XlsxFormulaEvaluator(*this, depth).evaluate(c.text);
    return std::isnan(v) ? 0 : v;
}

QVariant XlsxWorksheet::value(int row, int col) const {
    XlsxCell c;
    if (!cellAt(row, col, &c)) return {};
    switch (c.kind) {
    case XlsxCell::Number:
        return c.number;
    case XlsxCell::Text:
        return c.text;
    case XlsxCell::Boolean:
        return c.number != 0;
    case XlsxCell::Date:
        // Every date kind comes back as QDateTime; a time alone falls on 30.12.1899.
        return dateTimeFromSerial(c.number);
    case XlsxCell::Formula:
        return formulaResult(c, 0);
    default:
        return {};
    }
}

double XlsxWorksheet::numericValue(int row, int col) const {
    XlsxCell c;
    if (!cellAt(row, col, &c)) return 0;
    switch (c.kind) {
    // Dates give their serial number and booleans 1 or 0; text reaches the default and gives 0.
    case XlsxCell::Number:
    case XlsxCell::Boolean:
    case XlsxCell::Date:
        return c.number;
    case XlsxCell::Formula:
        return formulaResult(c, 0);
    default:
        return 0;
    }
}

int XlsxWorksheet::lastColumn() const {
    size_t n = 0;
    // Scans every written row, so the cost grows with the row count.
    for (const auto& r : m_rows)
        n = std::max(n, r.size());
    const XlsxRange b = rowBlockRange();
    return std::max(int(n), b.valid() ? b.lastCol : 0);
}

void XlsxWorksheet::applyStyle(const XlsxRange& range, const XlsxCellStyle& style) {
    // An invalid range or an empty style adds no layer; only the bottom-right corner is checked.
    if (!range.valid() || style.isEmpty()) return;
    checkPosition(range.lastRow, range.lastCol);
    // Layers stay in call order, and resolvedStyle and XlsxStyleSweep apply them in that order.
    m_layers.push_back({range, style});
}

XlsxResolvedStyle XlsxWorksheet::resolvedStyle(int row, int col) const {
    XlsxResolvedStyle s;
    // Every layer is tested for every cell here; autoFitColumns uses XlsxStyleSweep instead to
    // resolve whole rows.
    for (const auto& l : m_layers)
        if (l.range.contains(row, col)) s.apply(l.style);
    quint32 fill = 0;
    if (cellFill(row, col, &fill)) s.fill = fill;
    return s;
}

void XlsxWorksheet::setCellFill(int row, int col, quint32 rgb) {
    checkPosition(row, col);
    // Only the low 24 bits are kept: 0xFF336699 is stored as 0x336699.
    m_cellFill[cellKey(row, col)] = rgb & 0xFFFFFF;
}

bool XlsxWorksheet::cellFill(int row, int col, quint32* rgb) const {
    // An empty map returns before any key is built.
    if (m_cellFill.empty()) return false;
    auto it = m_cellFill.find(cellKey(row, col));
    if (it == m_cellFill.end()) return false;
    *rgb = it->second;
    return true;
}

void XlsxWorksheet::merge(const XlsxRange& range) {
    // A single-cell range merges nothing and is ignored.
    if (!range.valid() || (range.rows() == 1 && range.cols() == 1)) return;
    checkPosition(range.lastRow, range.lastCol);
    // Two ranges clash when they share both rows and columns; ranges that only touch, such as rows
    // 1-2 and 3-4, are accepted.
    for (const XlsxRange& m : m_merges)
        if (m.firstRow <= range.lastRow && range.firstRow <= m.lastRow && m.firstCol <= range.lastCol &&
            range.firstCol <= m.lastCol)
            throw EUserError(QStringLiteral("Birleştirilen hücreler başka bir birleştirmeyle çakışıyor"));
    m_merges.push_back(range);
}

void XlsxWorksheet::setColumnWidth(int col, double width) {
    // Row 1 is passed only so that the column number gets checked.
    checkPosition(1, col);
    // The width is clamped to 0..255, so 300 is stored as 255.
    m_columns[col].width = std::clamp(width, 0.0, 255.0);
}

void XlsxWorksheet::setColumnHidden(int col, bool hidden) {
    checkPosition(1, col);
    // Hiding a column that has no width leaves its width at -1, the default.
    m_columns[col].hidden = hidden;
}

double XlsxWorksheet::columnWidth(int col) const {
    auto it = m_columns.find(col);
    // Gives -1 for a column never set, the same value ColumnInfo starts with.
    return it == m_columns.end() ? -1 : it->second.width;
}

QString XlsxWorksheet::displayText(int row, int col) const {
    XlsxCell c;
    // The number format comes from every layer over the cell, scanned again on each call.
    return cellAt(row, col, &c) ? textOf(c, resolvedStyle(row, col).numberFormat) : QString();
}

QString XlsxWorksheet::textOf(const XlsxCell& c, const QString& numberFormat) const {
    switch (c.kind) {
    case XlsxCell::Text:
        return c.text;
    case XlsxCell::Boolean:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Number:
        return XlsxNumberFormat::formatNumber(c.number, numberFormat);
    case XlsxCell::Formula:
        return XlsxNumberFormat::formatNumber(formulaResult(c, 0), numberFormat);
    case XlsxCell::Date: {
        QString code = numberFormat;
        // A date cell under a non-date format such as "0.00" falls back to a default pattern
        // chosen by its dateKind.
        if (!XlsxNumberFormat::isDateFormat(code))
            code = c.dateKind == XlsxCell::TimeOnly      ? XlsxNumberFormat::timeFormat()
                   : c.dateKind == XlsxCell::DateAndTime ? XlsxNumberFormat::dateTimeFormat()
                                                         : XlsxNumberFormat::dateFormat();
        return XlsxNumberFormat::formatDateTime(dateTimeFromSerial(c.number), code);
    }
    default:
        return {};
    }
}

void XlsxWorksheet::autoFitColumns(int firstCol, int lastCol) {
    if (firstCol < 1) firstCol = 1;
    if (lastCol < firstCol) return;
    // -1 marks a column with no content yet, so that column keeps its width.
    std::vector<double> widest(size_t(lastCol - firstCol + 1), -1);
    XlsxStyleSweep sweep(*this);
    // Rows go in ascending order, as the sweep requires.
    const int rows = lastRow();
    XlsxCell cell;
    for (int r = 1; r <= rows; ++r) {
        const auto& styles = sweep.row(r);
        for (int c = firstCol; c <= lastCol; ++c) {
            if (!cellAt(r, c, &cell)) continue;
            bool merged = false;
            // Merged cells are left out; each cell is checked against every merge.
            for (const XlsxRange& m : m_merges)
                merged = merged || m.contains(r, c);
            if (merged) continue;
            static const XlsxResolvedStyle kPlain;
            // Columns past the end of the sweep's vector have no range style and use a plain one.
            const XlsxResolvedStyle& st = size_t(c) <= styles.size() ? styles[size_t(c - 1)] : kPlain;
            const QString text = textOf(cell, st.numberFormat);
            // A wrapped cell is as wide as its longest line.
            qsizetype len = 0;
            for (const QString& line : text.split(u'\n'))
                len = std::max(len, line.size());
            // Column widths count characters of the default 11 point font; bold runs wider.
            const double points = st.fontSize > 0 ? st.fontSize : 11.0;
            // At 11 points one character counts one unit: ten characters give 10.7, and bold at 14
            // points gives 10 × 14/11 × 1.1 + 0.7 = 14.7.
            double w = double(len) * points / 11.0 * (st.bold ? 1.1 : 1.0) + 0.7;
            double& slot = widest[size_t(c - firstCol)];
            slot = std::max(slot, w);
        }
    }
    // Only columns that had content get a new width, and setColumnWidth still applies its clamp.
    for (int c = firstCol; c <= lastCol; ++c)
        if (widest[size_t(c - firstCol)] >= 0)
            setColumnWidth(c, std::min(255.0, widest[size_t(c - firstCol)]));
}
