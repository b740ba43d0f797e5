/*
 * An adapter that lets text and band reports read a TDataSet through one set of field and row
 * calls. Every accessor first checks active(), which fails when the dataset is closed or has been
 * deleted (the QPointer then reads null). In that case there are no fields, text is empty, numbers
 * are 0 and eof() is true, so a first/eof/next loop ends at once. Field kinds are worked out
 * lazily and stored per field in m_kinds.
 */
#include "DataSetReportData.h"

#include "TDataSet.h"
#include "TField.h"

DataSetReportData::DataSetReportData(TDataSet* dataSet) : m_ds(dataSet) {}

bool DataSetReportData::active() const {
    return m_ds && m_ds->Active();
}

int DataSetReportData::fieldCount() const {
    return active() ? m_ds->FieldCount() : 0;
}

int DataSetReportData::fieldIndex(const QString& name) const {
    if (!active()) return -1;
    TField* f = m_ds->FindField(name);
    return f ? f->Index() : -1;
}

QString DataSetReportData::fieldName(int field) const {
    const TField* f = active() ? m_ds->Fields(field) : nullptr;
    return f ? f->FieldName : QString();
}

DbFieldType DataSetReportData::fieldType(int field) const {
    if (!active()) return DbFieldType::Unknown;
    // The cache is rebuilt whenever the field count differs from its size, so a dataset reopened
    // with other columns is asked again; field must be below fieldCount().
    if (m_kinds.size() != size_t(m_ds->FieldCount())) m_kinds.assign(size_t(m_ds->FieldCount()), -1);
    int& kind = m_kinds[size_t(field)];
    if (kind >= 0) return DbFieldType(kind);
    const TField* f = m_ds->Fields(field);
    DbFieldType t = f->DataType();
    if (t == DbFieldType::Unknown) {
        // Rows are read by index rather than by moving the cursor, so the current record is kept.
        // The first non-null value decides, e.g. a QDate gives Date and a QString falls to String.
        for (int row = 0; row < m_ds->RecordCount(); ++row) {
            const QVariant v = m_ds->valueAt(row, f);
            if (v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::Double:
                t = DbFieldType::Float;
                break;
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::ULongLong:
            case QMetaType::UInt:
                t = DbFieldType::Integer;
                break;
            case QMetaType::QDateTime:
                t = DbFieldType::DateTime;
                break;
            case QMetaType::QDate:
                t = DbFieldType::Date;
                break;
            case QMetaType::QTime:
                t = DbFieldType::Time;
                break;
            case QMetaType::Bool:
                t = DbFieldType::Boolean;
                break;
            default:
                t = DbFieldType::String;
            }
            break;
        }
    }
    // The result is stored even when every value was null.
    kind = int(t);
    return t;
}

bool DataSetReportData::isNull(int field) const {
    return !active() || m_ds->Fields(field)->IsNull();
}

QString DataSetReportData::text(int field) const {
    return active() ? m_ds->Fields(field)->AsString() : QString();
}

QVariant DataSetReportData::value(int field) const {
    return active() ? m_ds->Fields(field)->Value() : QVariant();
}

double DataSetReportData::number(int field) const {
    if (!active()) return 0;
    try {
        return m_ds->Fields(field)->AsFloat();
    } catch (const std::exception&) {
        return 0; // a text that is no number
    }
}

void DataSetReportData::first() {
    if (active()) m_ds->First();
}

void DataSetReportData::next() {
    if (active()) m_ds->Next();
}

bool DataSetReportData::eof() const {
    return !active() || m_ds->Eof();
}

// These check only that the dataset still exists, not that it is open.
void DataSetReportData::disableControls() {
    if (m_ds) m_ds->DisableControls();
}

void DataSetReportData::enableControls() {
    if (m_ds) m_ds->EnableControls();
}
