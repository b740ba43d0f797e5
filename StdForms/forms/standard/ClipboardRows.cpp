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

} // namespace ClipboardRows
