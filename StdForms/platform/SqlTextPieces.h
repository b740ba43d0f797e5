#pragma once
#include <QString>

// How a server reads the piece of SQL text that starts at a position: a quoted run ('...',
// "...", [...], and `...` on SQLite; a doubled closing character stands for itself, but for
// SQLite's ]), a comment ("--" to the line's end, "/* */", nested on SQL Server) or one
// character of code. Every reader of SQL text that must know what is quoted uses it.
struct SqlPiece {
    enum Kind { Code, Quoted, Comment } kind = Code;
    qsizetype end = 0;  // just past the piece ("--" stops before the line break)
    bool closed = true; // false: a quote or a "/*" that the text never closes
};
SqlPiece SqlPieceAt(const QString& sql, qsizetype at, bool sqlServer);
// A character of a word of code (a name, a keyword, a variable): letters, digits, _ @ # $.
inline bool IsSqlWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}
