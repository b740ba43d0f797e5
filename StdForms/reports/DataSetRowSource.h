#pragma once
#include "XlsxRowSource.h"

#include <QPointer>

#include <vector>

class TDataSet;
class TField;

// The exported rows of a dataset as a sheet's row block: values are read from the dataset's
// rows when the sheet is written, so the export holds no copy of them. A check sum of every
// cell, taken while the rows were exported, is compared with the cells the writer reads: a
// dataset changed since (rows, order or values) is refused rather than written.
class DataSetRowSource : public XlsxRowSource {
public:
    DataSetRowSource(TDataSet* dataSet, std::vector<TField*> fields, int rows, quint64 checkSum);

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return int(m_fields.size()); }
    QVariant value(int row, int col) const override;
    bool valid() const override;
    void beginPass() const override;
    QVariant passValue(int row, int col) const override;
    void passCell(int row, int col, XlsxCell& out) const override;
    bool endPass() const override;

    // One cell's share of the check sum; the sum of the shares does not depend on the order
    // in which the cells are read.
    static quint64 cellSum(int row, int col, const QVariant& value);
    static quint64 cellSum(int row, int col, const XlsxCell& cell);

private:
    QPointer<TDataSet> m_dataSet;
    std::vector<QPointer<TField>> m_fields;
    int m_rows;
    quint64 m_checkSum;
    mutable quint64 m_passSum = 0;
    mutable qint64 m_passCells = 0;
};
