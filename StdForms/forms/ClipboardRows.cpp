/*
 * Splits pasted text into lines, and a line into pieces at a separator, with caps on the piece
 * count and on piece length.
 */
#include "ClipboardRows.h"

namespace ClipboardRows {

// CR, LF or a CRLF pair each end one line, and a final break adds no empty line, so "a\r\nb\n"
// gives a and b.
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
    // An empty line still gives one empty piece, and a separator at the very end adds no empty
    // last piece.
    if (line.isEmpty()) return {QString()};
    QStringList pieces;
    QString rest = line;
    while (!rest.isEmpty() && pieces.size() < MaxPieces) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            pieces << rest.left(MaxPieceLength);
            break;
        }
        pieces << rest.left(at).left(MaxPieceLength);
        rest = rest.mid(at + 1, MaxRestLength);
    }
    return pieces;
}

} // namespace ClipboardRows
