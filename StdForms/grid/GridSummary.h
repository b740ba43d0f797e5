#pragma once
#include <QString>
#include <QVariant>

#include <QtGlobal>

class TField;

enum class GridSummaryKind { None, Sum, Count, Min, Max, Average };

// One summary over a run of values of a field: sum, count, minimum, maximum or average.
// Currency fields add in fixed point (four decimals, as the platform's Currency) so that
// totals of money never drift.
class GridSummary {
public:
    GridSummary(GridSummaryKind kind, const TField* field);

    void add(const QVariant& value);
    // A value its cell shows masked: counted, and every other kind of result shows the mask.
    void addMasked();
    // The result: a number (or the extreme value itself for Min and Max); null when no
    // value was added, except Count, which is then 0.
    QVariant result() const;
    // The result as the footer shows it: through the field's display format.
    QString text() const;

    static QString kindName(GridSummaryKind kind);
    // Sum and Average need numbers; Count, Min and Max take any kind.
    static bool suits(GridSummaryKind kind, const TField* field);

private:
    GridSummaryKind m_kind;
    const TField* m_field;
    bool m_currency = false;
    bool m_numeric = false;
    bool m_masked = false;
    qint64 m_count = 0;
    qint64 m_fixed = 0; // currency sum in 1/10000
    double m_sum = 0;
    QVariant m_min, m_max;
};
