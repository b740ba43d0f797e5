/*
 * Converts between column numbers and letters, and parses A1-style cell and range names. Anything
 * past the sheet limits of 1048576 rows and 16384 columns is rejected.
 */
#include "XlsxAddress.h"

#include <algorithm>

XlsxRange::XlsxRange(int r1, int c1, int r2, int c2)
    : firstRow(std::min(r1, r2)), firstCol(std::min(c1, c2)), lastRow(std::max(r1, r2)),
      lastCol(std::max(c1, c2)) {}

namespace XlsxAddress {

QString columnName(int col) {
    QString name;
    // Letters are base 26 with no zero digit. For 28, (28-1)%26 = 1 gives 'B', then (28-1)/26 = 1
    // gives 'A', so the name is "AB". A column of 0 or less gives an empty name.
    for (int n = col; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString cellName(int row, int col) {
    return columnName(col) + QString::number(row);
}

XlsxCellRef parseCell(const QString& text) {
    XlsxCellRef ref;
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == u'$') ++i;
    int col = 0;
    int letters = 0;
    // At most three letters are read, in any case. A fourth letter is left unread and fails the
    // digit check.
    while (i < n && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'Z' && letters < 3) {
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        ++i;
        ++letters;
    }
    if (!letters) return ref;
    if (i < n && text[i] == u'$') ++i;
    int row = 0;
    int digits = 0;
    while (i < n && text[i].isDigit() && digits < 8) {
        row = row * 10 + text[i].digitValue();
        ++i;
        ++digits;
    }
    // The whole text must be used up, with no trailing characters or blanks.
    if (!digits || i != n || row < 1 || row > 1048576 || col > 16384) return ref;
    ref.row = row;
    ref.col = col;
    return ref;
}

XlsxRange parseRange(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    XlsxCellRef a = parseCell(colon < 0 ? t : t.left(colon));
    XlsxCellRef b = colon < 0 ? a : parseCell(t.mid(colon + 1));
    // A single cell gives a one-by-one range, and reversed corners are put in order by the
    // constructor.
    if (!a.valid() || !b.valid()) return {};
    return XlsxRange(a.row, a.col, b.row, b.col);
}

} // namespace XlsxAddress
