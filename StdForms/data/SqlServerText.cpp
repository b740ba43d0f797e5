/*
 * Prefixes N to each single-quoted literal that SqlPieceAt finds, and copies every other piece of
 * the statement unchanged.
 */
#include "SqlServerText.h"

#include "SqlTextPieces.h"

QString WideTextLiterals(const QString& sql) {
    if (!sql.contains(u'\'')) return sql;
    QString out;
    out.reserve(sql.size() + 16);
    for (qsizetype i = 0; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, true);
        // No word character may stand right before the quote, so N'x' and any other prefixed
        // literal stay as written.
        if (piece.kind == SqlPiece::Quoted && sql[i] == u'\'' && (i == 0 || !IsSqlWordChar(sql[i - 1])))
            out += u'N';
        out += QStringView(sql).mid(i, piece.end - i);
        i = piece.end;
    }
    return out;
}
