/*
 * Finds, removes and splits the "name=caption;" entries of a label caption text. RemoveLabelEntry
 * cuts from the position FindLabelEntry gives, while ParseLabelEntries splits on ";" and "=" by
 * itself.
 */
#include "LabelCaptions.h"

int FindLabelEntry(const QString& entries, const QString& name) {
    if (name.isEmpty()) return -1;
    // The "=" keeps "Label1" from matching the entry "Label10=".
    const QString needle = name + u'=';
    for (int from = 0;;) {
        int p = int(entries.indexOf(needle, from));
        if (p < 0) return -1;
        // A hit with anything but ";" before it lies inside a longer name, so the search goes on
        // one character further. For "Label1" in "xLabel1=a;Label1=b", the hit at 1 is skipped and
        // the one at 10 is returned.
        if (p == 0 || entries.at(p - 1) == u';') return p;
        from = p + 1;
    }
}

QString RemoveLabelEntry(const QString& entries, const QString& name) {
    int start = FindLabelEntry(entries, name);
    if (start < 0) return entries;
    int end = int(entries.indexOf(u';', start));
    // With no ";" after the entry, or one more than 1000 characters on, the cut stops 1000
    // characters past the start or at the end of the text.
    if (end < 0 || end - start > 1000) end = qMin(int(entries.size()), start + 1000);
    return entries.left(start) + entries.mid(end);
}

QList<QPair<QString, QString>> ParseLabelEntries(const QString& entries) {
    QList<QPair<QString, QString>> out;
    for (const QString& part : entries.split(u';', Qt::SkipEmptyParts)) {
        int eq = int(part.indexOf(u'='));
        // A part with no "=", or one starting with "=" (an empty name), is dropped. Only the first
        // "=" splits, so a caption may itself hold "=".
        if (eq > 0) out << qMakePair(part.left(eq), part.mid(eq + 1));
    }
    return out;
}
