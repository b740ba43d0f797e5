#include "SqlServerText.h"

#include "SqlTextPieces.h"

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

} // namespace

QString WideTextLiterals(const QString& sql) {
    if (!sql.contains(u'\'')) return sql;
    QString out;
    out.reserve(sql.size() + 16);
    for (qsizetype i = 0; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, true);
        if (piece.kind == SqlPiece::Quoted && sql[i] == u'\'' && (i == 0 || !isNameChar(sql[i - 1])))
            out += u'N';
        out += QStringView(sql).mid(i, piece.end - i);
        i = piece.end;
    }
    return out;
}
