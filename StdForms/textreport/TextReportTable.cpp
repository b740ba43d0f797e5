/*
 * Serves report fields from rows held in memory. The cursor picks a list of values, and the field
 * index picks a value within it. Texts go through the same workstation formatting that a dataset
 * field of the column's type would use.
 */
#include "TextReportTable.h"

#include "WorkstationFormat.h"

// Returns the first column whose name matches, ignoring case, or -1 when none does.
int TextReportTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TextReportTable::value(int field) const {
    // Past the last row, which is where next() stops, every field reads as null.
    if (m_row >= m_rows.size()) return {};
    const QVariantList& r = m_rows[m_row];
    // A row shorter than the column list leaves its missing fields null.
    return field < r.size() ? r[field] : QVariant();
}

double TextReportTable::number(int field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString) {
        // Stored text, not typed: a dot-decimal number reads as before the workstation's format.
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // Text that the plain dot-decimal parse rejects is handed to the workstation's parseFloat.
        return ok ? d : Workstation().parseFloat(v.toString());
    }
    return v.toDouble();
}

QString TextReportTable::text(int field) const {
    return ValueText(fieldType(field), value(field));
}

QString TextReportTable::ValueText(DbFieldType type, const QVariant& v) {
    // Null gives an empty text, whatever the field type.
    if (v.isNull()) return QString();
    const WorkstationFormat& f = Workstation();
    switch (type) {
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::BCD:
        // Text stored in a float-kind column is shown as stored, not reformatted.
        return v.typeId() == QMetaType::QString ? v.toString() : f.floatText(v.toDouble());
    case DbFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
        return f.floatText(v.toDouble());
    case QMetaType::QDateTime:
        return f.dateTimeText(v.toDateTime());
    case QMetaType::QDate:
        return f.dateText(v.toDate());
    case QMetaType::QTime:
        return f.timeText(v.toTime());
    default:
        return v.toString();
    }
}
