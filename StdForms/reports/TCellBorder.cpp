/*
 * Copies the four colour and line fields from another border; the QObject parent and name stay as
 * they were.
 */
#include "TCellBorder.h"

void TCellBorder::Assign(const TCellBorder& o) {
    BackColor = o.BackColor;
    BorderColor = o.BorderColor;
    Weight = o.Weight;
    LineStyle = o.LineStyle;
}
