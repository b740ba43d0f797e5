#pragma once
#include <QString>
#include <QStringList>

// Rows of tab-separated text, as a spreadsheet puts them on the clipboard.
namespace ClipboardRows {

inline constexpr int MaxPieces = 50;
inline constexpr int MaxPieceLength = 100;

// Lines broken at CR LF, LF or CR; a break at the very end adds no line.
QStringList SplitLines(const QString& text);
// The pieces of one line (at most MaxPieces, the rest dropped), each cut to MaxPieceLength;
// cutting a piece never shortens the pieces after it. An empty line is one empty piece; a
// separator at the end adds no piece.
QStringList SplitPasteLine(QChar separator, const QString& line);
// The rows of a block copied from a spreadsheet: cells separated by TAB, rows by CR LF, LF or
// CR; a cell in double quotes may hold tabs, line breaks and doubled quotes. Lines with
// nothing on them are skipped. Each row keeps at most MaxPieces cells of MaxPieceLength.
QList<QStringList> ReadRows(const QString& text);

} // namespace ClipboardRows
