/*
 * Tells what kind of SQL piece starts at index i (i must be inside the text) and where it ends, so
 * callers walk a statement by jumping from one returned end to the next. The server flag picks SQL
 * Server's reading over SQLite's for backticks, doubled ] and nested block comments.
 */
#include "SqlTextPieces.h"

SqlPiece SqlPieceAt(const QString& s, qsizetype i, bool server) {
    const qsizetype n = s.size();
    auto at = [&](qsizetype k) { return k < n ? s[k] : QChar(); };
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || (c == u'`' && !server) || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        for (qsizetype k = i + 1; k < n; ++k) {
            if (s[k] != close) continue;
            // A doubled closing mark stays inside the quote: 'it''s' ends after its last quote. On
            // SQLite ]] is not doubled, so [a]]b] closes at the first ].
            if (at(k + 1) == close && (close != u']' || server)) {
                ++k;
                continue;
            }
            return {SqlPiece::Quoted, k + 1, true};
        }
        return {SqlPiece::Quoted, n, false};
    }
    if (c == u'-' && at(i + 1) == u'-') {
        const qsizetype end = s.indexOf(u'\n', i + 2);
        return {SqlPiece::Comment, end < 0 ? n : end, true};
    }
    if (c == u'/' && at(i + 1) == u'*') {
        int nesting = 1;
        qsizetype k = i + 2;
        while (k < n && nesting > 0) {
            if (s[k] == u'*' && at(k + 1) == u'/') {
                --nesting;
                k += 2;
            } else if (server && s[k] == u'/' && at(k + 1) == u'*') {
                ++nesting;
                k += 2;
            } else {
                ++k;
            }
        }
        return {SqlPiece::Comment, k, nesting == 0};
    }
    return {SqlPiece::Code, i + 1, true};
}
