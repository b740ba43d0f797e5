/*
 * Accumulates one summary (sum, count, minimum, maximum or average) over the values fed to it one
 * by one, then gives the result as a value or as footer text. add skips null values and feeds the
 * running total or extreme; addMasked only counts a value and marks the summary as masked. result
 * turns the totals into a value, and text formats that value through the field. Currency fields
 * add in whole ten-thousandths and round only when averaging, so money totals never pick up
 * floating-point error.
 */
#include "GridSummary.h"

#include "DataSetModel.h"
#include "TField.h"
#include "WorkstationFormat.h"

#include <cmath>

namespace {

// Returns -1, 0 or 1. Numeric fields compare as doubles. If either side is a string, both compare
// as text ignoring case. Anything else goes through QVariant::compare, and values that cannot be
// ordered count as equal, so they never replace the current extreme.
int compareValues(const QVariant& a, const QVariant& b, bool numeric) {
    if (numeric) return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    auto o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

// Half away from zero, as Delphi's Currency division rounds.
qint64 divideRounded(qint64 value, qint64 by) {
    // A zero divisor gives 0 rather than a division fault. Callers only divide by a count of at
    // least one.
    if (by == 0) return 0;
    qint64 q = value / by, r = value % by;
    // Rounds half away from zero. For 25 / 10, q is 2 and r is 5; 10 >= 10, so the result is 3.
    // For -25 / 10, q is -2 and r is -5, so the result is -3.
    if (2 * std::llabs(r) >= by) q += value < 0 ? -1 : 1;
    return q;
}

} // namespace

GridSummary::GridSummary(GridSummaryKind kind, const TField* field) : m_kind(kind), m_field(field) {
    // Without a field, both flags stay false, so Min and Max compare as text or QVariant, and sums
    // add as doubles.
    if (field) {
        m_currency = field->DataType() == DbFieldType::Currency;
        m_numeric = field->IsNumeric();
    }
}

void GridSummary::add(const QVariant& value) {
    // Null values are neither counted nor added, so Count gives the number of non-null and masked
    // cells.
    if (value.isNull()) return;
    ++m_count;
    switch (m_kind) {
    case GridSummaryKind::Sum:
    case GridSummaryKind::Average:
        if (m_currency)
            m_fixed += std::llround(value.toDouble() * 10000.0);
        else
            m_sum += value.toDouble();
        break;
    case GridSummaryKind::Min:
        // The first non-null value always sets the extreme. After that, a value replaces it only
        // when strictly smaller.
        if (m_min.isNull() || compareValues(value, m_min, m_numeric) < 0) m_min = value;
        break;
    case GridSummaryKind::Max:
        if (m_max.isNull() || compareValues(value, m_max, m_numeric) > 0) m_max = value;
        break;
    default:
        break;
    }
}

void GridSummary::addMasked() {
    ++m_count;
    m_masked = true;
}

QVariant GridSummary::result() const {
    // A sum, an extreme or an average over a masked value would tell of it.
    if (m_masked && m_kind != GridSummaryKind::Count && m_kind != GridSummaryKind::None)
        return DataSetModel::MaskedText();
    switch (m_kind) {
    case GridSummaryKind::Count:
        return QVariant(m_count);
    case GridSummaryKind::Sum:
        if (m_count == 0) return QVariant();
        return m_currency ? QVariant(double(m_fixed) / 10000.0) : QVariant(m_sum);
    case GridSummaryKind::Average:
        if (m_count == 0) return QVariant();
        // 10.0000 over 3 values: 100000 / 3 gives 33333, so the average is 3.3333.
        return m_currency ? QVariant(double(divideRounded(m_fixed, m_count)) / 10000.0)
                          : QVariant(m_sum / double(m_count));
    case GridSummaryKind::Min:
        return m_min;
    case GridSummaryKind::Max:
        return m_max;
    default:
        return QVariant();
    }
}

QString GridSummary::text() const {
    QVariant v = result();
    if (v.isNull()) return QString();
    if (m_kind == GridSummaryKind::Count) return QString::number(v.toLongLong());
    if (m_masked) return v.toString();
    if (!m_field) return v.toString();
    // An integer column's sum stays whole; an average of integers keeps its decimals.
    if (m_kind == GridSummaryKind::Average && !m_currency && m_field->DisplayFormat.isEmpty())
        return Workstation().floatText(v.toDouble());
    // A sum on a column that is not currency, Float or BCD is rounded to a whole number before
    // formatting, so an integer column's total shows no decimals.
    return m_field->textFor(m_kind == GridSummaryKind::Sum && !m_currency &&
                                    m_field->DataType() != DbFieldType::Float &&
                                    m_field->DataType() != DbFieldType::BCD
                                ? QVariant(qlonglong(std::llround(v.toDouble())))
                                : v,
                            true);
}

QString GridSummary::kindName(GridSummaryKind kind) {
    switch (kind) {
    case GridSummaryKind::Sum:
        return QStringLiteral("Toplam");
    case GridSummaryKind::Count:
        return QStringLiteral("Adet");
    case GridSummaryKind::Min:
        return QStringLiteral("En Küçük");
    case GridSummaryKind::Max:
        return QStringLiteral("En Büyük");
    case GridSummaryKind::Average:
        return QStringLiteral("Ortalama");
    default:
        return QStringLiteral("Yok");
    }
}

// A null field fails Sum and Average; every other kind is accepted whatever the field.
bool GridSummary::suits(GridSummaryKind kind, const TField* field) {
    if (kind == GridSummaryKind::Sum || kind == GridSummaryKind::Average) return field && field->IsNumeric();
    return true;
}
