#include "ClipboardRows.h"

#include <algorithm>

namespace ClipboardRows {

QStringList SplitLines(const QString& text) {
    QStringList lines;
    QString current;
    bool open = false; // a line has started since the last break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            open = false;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            continue;
        }
        current += c;
        open = true;
    }
    if (open) lines << current;
    return lines;
}

QStringList SplitPasteLine(QChar separator, const QString& line) {
    if (line.isEmpty()) return {QString()};
    // Walks the line once; a long piece is cut, the pieces after it are all kept.
    QStringList pieces;
    qsizetype from = 0;
    while (from < line.size() && pieces.size() < MaxPieces) {
        const qsizetype at = line.indexOf(separator, from);
        const qsizetype end = at < 0 ? line.size() : at;
        pieces << line.mid(from, std::min<qsizetype>(end - from, MaxPieceLength));
        if (at < 0) break;
        from = at + 1;
    }
    return pieces;
}

QList<QStringList> ReadRows(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool rowHasText = false;
    auto endCell = [&] {
        if (row.size() < MaxPieces) row << cell.left(MaxPieceLength);
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        // A line with nothing on it adds no row.
        if (rowHasText) rows << row;
        row.clear();
        rowHasText = false;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'"' && cell.isEmpty()) {
            // A quoted cell, up to the quote that is not doubled; what follows it up to the
            // next TAB or break belongs to the cell too, as the spreadsheet wrote it.
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
            rowHasText = true;
            continue;
        }
        if (c == u'\t') {
            endCell();
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            endRow();
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
            continue;
        }
        cell += c;
        if (!c.isSpace()) rowHasText = true;
        ++i;
    }
    if (!cell.isEmpty() || !row.isEmpty()) endRow();
    // A TAB at the end of a line adds no empty cell.
    for (QStringList& r : rows)
        if (r.size() > 1 && r.last().isEmpty()) r.removeLast();
    return rows;
}

} // namespace ClipboardRows
