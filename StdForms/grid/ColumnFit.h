#pragma once
#include <QList>

// How a row of columns shares a width, on the screen and on paper alike: every column keeps
// what shows its title and first values, else its title, where those fit; the rest is shared
// in proportion to what the columns' own widths ask beyond that. Where not even the titles
// fit, in proportion to the widths, none narrower than the smallest. The last column takes
// what is left.
namespace ColumnFit {

struct Column {
    int width = 0;       // what the column asks for
    int titleNeeds = 0;  // its title whole
    int valuesNeeds = 0; // its title and first values whole
};

QList<int> Share(const QList<Column>& columns, int available, int smallest);

} // namespace ColumnFit
