#pragma once
#include <QVariant>

struct XlsxCell;

// Rows a sheet shows without holding them: a block of cells read from where the data already
// are (a dataset's rows) when the sheet is written or a cell is asked for, so an export of
// many rows keeps no second copy of them. Row and column count from 0.
class XlsxRowSource {
public:
    virtual ~XlsxRowSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // A QString, number, bool, date, time, date-time or null, as XlsxWorksheet::setValue takes.
    virtual QVariant value(int row, int col) const = 0;
    // False once the rows behind the block are gone.
    virtual bool valid() const { return true; }

    // The writer's pass: between beginPass and endPass it reads every cell of the block once
    // through passValue. endPass is false when what it read is not what the block was made
    // over; the written file is then dropped.
    virtual void beginPass() const {}
    virtual QVariant passValue(int row, int col) const { return value(row, col); }
    // passValue as the cell the sheet keeps it: what the writer reads. A source that takes
    // the cell apart for its own check makes it once for both.
    virtual void passCell(int row, int col, XlsxCell& out) const;
    virtual bool endPass() const { return true; }
};
