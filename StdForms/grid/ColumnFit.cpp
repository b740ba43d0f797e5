/*
 * Shares the available width among columns. It first finds a floor for each column that fits,
 * tried with values and then with titles. For example, two columns of width 100 with values needs
 * 50, given 150, get floors 50 and 50 with 100 left over beyond them. The first gets
 * 50+50*50/100=75, and the last gets 150-75=75.
 */
#include "ColumnFit.h"

#include <algorithm>

namespace ColumnFit {

QList<int> Share(const QList<Column>& columns, int available, int smallest) {
    QList<int> out;
    qint64 total = 0;
    for (const Column& c : columns)
        total += c.width;
    // With no columns, no widths or no room, the columns' own widths come back unchanged.
    if (columns.isEmpty() || total <= 0 || available <= 0) {
        for (const Column& c : columns)
            out << c.width;
        return out;
    }
    QList<int> least(columns.size(), smallest);
    qint64 leastSum = 0;
    // The first pass tries floors that show the values; if their sum is too wide, the second pass
    // tries floors that show only the titles.
    for (const bool withValues : {true, false}) {
        leastSum = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int needs = withValues ? columns[i].valuesNeeds : columns[i].titleNeeds;
            // A floor never exceeds the column's own width and is never below smallest.
            least[i] = std::max(smallest, std::min(columns[i].width, needs));
            leastSum += least[i];
        }
        if (leastSum <= available) break;
    }
    const bool fits = leastSum <= available;
    qint64 beyond = 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        beyond += columns[i].width - least[i];
    int used = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        int w;
        // The last column takes the remainder, absorbing the rounding of the divisions before it.
        if (i + 1 == columns.size())
            w = available - used;
        else if (!fits)
            w = int(qint64(columns[i].width) * available / total);
        else
            w = least[i] +
                (beyond > 0 ? int((columns[i].width - least[i]) * (available - leastSum) / beyond) : 0);
        // Fitting columns never drop below their floor; otherwise smallest is the least width.
        w = std::max(w, fits ? least[i] : smallest);
        used += w;
        out << w;
    }
    return out;
}

} // namespace ColumnFit
