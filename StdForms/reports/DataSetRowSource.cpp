#include "DataSetRowSource.h"

#include "TDataSet.h"
#include "TField.h"
#include "XlsxWorksheet.h"

#include <QHash>

#include <cstring>

namespace {
quint64 mix(quint64 x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

DataSetRowSource::DataSetRowSource(TDataSet* dataSet, std::vector<TField*> fields, int rows, quint64 checkSum)
    : m_dataSet(dataSet), m_rows(rows), m_checkSum(checkSum) {
    for (TField* f : fields)
        m_fields.emplace_back(f);
}

quint64 DataSetRowSource::cellSum(int row, int col, const QVariant& value) {
    // The cell as the sheet keeps it, so that equal cells sum alike whatever the variant type.
    return cellSum(row, col, XlsxCell::fromValue(value));
}

quint64 DataSetRowSource::cellSum(int row, int col, const XlsxCell& c) {
    quint64 bits = 0;
    std::memcpy(&bits, &c.number, sizeof bits);
    const quint64 h = mix(bits ^ (quint64(c.kind) << 56) ^ (quint64(c.dateKind) << 48)) ^
                      quint64(qHash(c.text, 0x5bd1e995u));
    return mix(h ^ mix((quint64(quint32(row)) << 20) ^ quint64(quint32(col))));
}

bool DataSetRowSource::valid() const {
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->RecordCount() < m_rows) return false;
    for (const auto& f : m_fields)
        if (!f) return false;
    return true;
}

QVariant DataSetRowSource::value(int row, int col) const {
    if (!valid()) return {};
    return m_dataSet->valueAt(row, m_fields[size_t(col)]);
}

void DataSetRowSource::beginPass() const {
    m_passSum = 0;
    m_passCells = 0;
}

QVariant DataSetRowSource::passValue(int row, int col) const {
    QVariant v = value(row, col);
    m_passSum += cellSum(row, col, v);
    ++m_passCells;
    return v;
}

void DataSetRowSource::passCell(int row, int col, XlsxCell& out) const {
    // The block's rows and fields were checked before the pass and are again at its end: a
    // cell looks only at its own field, which the dataset may have lost meanwhile.
    const TField* field = m_fields[size_t(col)];
    out = XlsxCell::fromValue(m_dataSet && field ? m_dataSet->valueAt(row, field) : QVariant());
    m_passSum += cellSum(row, col, out);
    ++m_passCells;
}

bool DataSetRowSource::endPass() const {
    return valid() && m_passCells == qint64(m_rows) * qint64(m_fields.size()) && m_passSum == m_checkSum;
}
