#include "ReportSqlText.h"

#include "SqlTextPieces.h"

#include <QStringList>

#include <algorithm>

namespace ReportSqlText {

namespace {

// The end of keyword's words matched at i, or -1. The blanks between them may hold comments.
qsizetype matchAt(const QString& sql, qsizetype i, const QStringList& words, bool sqlServer) {
    qsizetype p = i;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
            const qsizetype blanks = p;
            while (p < sql.size()) {
                if (sql[p].isSpace()) {
                    ++p;
                } else if (const SqlPiece piece = SqlPieceAt(sql, p, sqlServer);
                           piece.kind == SqlPiece::Comment) {
                    p = piece.end;
                } else {
                    break;
                }
            }
            if (p == blanks) return -1;
        }
        const QString& word = words[w];
        if (QStringView(sql).mid(p, word.size()).compare(word, Qt::CaseInsensitive) != 0) return -1;
        p += word.size();
    }
    return p < sql.size() && IsSqlWordChar(sql[p]) ? -1 : p;
}

// Walks the code of sql from from: quoted runs and comments are stepped over whole. visit(i,
// depth) is called at each character of code with the parentheses open before it, and returns
// where to go on (i + 1 by default) or -1 to stop.
template <class Visit> void walkCode(const QString& sql, qsizetype from, bool sqlServer, Visit&& visit) {
    int depth = 0;
    for (qsizetype i = from; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, sqlServer);
        if (piece.kind != SqlPiece::Code) {
            i = piece.end;
            continue;
        }
        const QChar c = sql[i];
        if (c == u')') --depth;
        const qsizetype next = visit(i, depth);
        if (next < 0) return;
        if (c == u'(') ++depth;
        i = std::max(next, i + 1);
    }
}

QList<qsizetype> find(const QString& sql, const QString& keyword, bool sqlServer, bool topOnly) {
    QList<qsizetype> found;
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return found;
    walkCode(sql, 0, sqlServer, [&](qsizetype i, int depth) -> qsizetype {
        if ((topOnly && depth != 0) || (i > 0 && IsSqlWordChar(sql[i - 1]))) return i + 1;
        const qsizetype end = matchAt(sql, i, words, sqlServer);
        if (end < 0) return i + 1;
        found << i;
        return end;
    });
    return found;
}

// Where the condition of the WHERE whose text starts at from ends: just past its last code
// before the ')' that closes the query it belongs to, a clause of that query (GROUP BY,
// HAVING, ORDER BY, a set operator, LIMIT), a ';' or the end. A comment or blanks after it stay
// outside.
qsizetype conditionEnd(const QString& sql, qsizetype from, bool sqlServer) {
    static const QList<QStringList> clauses{{QStringLiteral("GROUP"), QStringLiteral("BY")},
                                            {QStringLiteral("ORDER"), QStringLiteral("BY")},
                                            {QStringLiteral("HAVING")},
                                            {QStringLiteral("UNION")},
                                            {QStringLiteral("EXCEPT")},
                                            {QStringLiteral("INTERSECT")},
                                            {QStringLiteral("LIMIT")}};
    qsizetype lastCode = from; // just past the condition's last code or quoted text
    int depth = 0;
    for (qsizetype i = from; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, sqlServer);
        if (piece.kind == SqlPiece::Comment) {
            i = piece.end;
            continue;
        }
        if (piece.kind == SqlPiece::Quoted) {
            lastCode = i = piece.end;
            continue;
        }
        const QChar c = sql[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0) return lastCode;
        } else if (c == u';') {
            if (depth == 0) return lastCode;
        } else if (depth == 0 && (i == 0 || !IsSqlWordChar(sql[i - 1]))) {
            for (const QStringList& words : clauses)
                if (matchAt(sql, i, words, sqlServer) >= 0) return lastCode;
        }
        if (!c.isSpace()) lastCode = i + 1;
        ++i;
    }
    return lastCode;
}

} // namespace

QList<qsizetype> FindKeyword(const QString& sql, const QString& keyword, bool sqlServer) {
    return find(sql, keyword, sqlServer, false);
}

qsizetype FirstKeyword(const QString& sql, const QString& keyword, bool sqlServer) {
    const QList<qsizetype> top = find(sql, keyword, sqlServer, true);
    return top.isEmpty() ? -1 : top.first();
}

QString SpliceAfterWhere(const QString& sql, const QString& conditions, bool sqlServer) {
    if (conditions.isEmpty()) return sql;
    constexpr qsizetype whereLength = 5;
    // Both sides bracketed: an OR in the report's own condition or in the put-in one stays in it.
    struct Insert {
        qsizetype at;
        QString text;
    };
    QList<Insert> inserts;
    for (const qsizetype p : FindKeyword(sql, QStringLiteral("WHERE"), sqlServer)) {
        const qsizetype keep = std::min(p + whereLength + 1, sql.size());
        QString open = keep == p + whereLength ? QStringLiteral(" ") : QString();
        open += u'(' + conditions.trimmed() + QStringLiteral(") AND (");
        inserts.append({keep, open});
        inserts.append({std::max(conditionEnd(sql, keep, sqlServer), keep), QStringLiteral(")")});
    }
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const Insert& a, const Insert& b) { return a.at < b.at; });
    QString out;
    qsizetype from = 0;
    for (const Insert& insert : std::as_const(inserts)) {
        out += QStringView(sql).mid(from, insert.at - from);
        out += insert.text;
        from = insert.at;
    }
    out += QStringView(sql).mid(from);
    return out;
}

QString AppendClause(const QString& sql, const QString& clause, bool sqlServer) {
    bool lineComment = false; // the last piece is a "--" comment that runs to the end
    for (qsizetype i = 0; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, sqlServer);
        lineComment = piece.kind == SqlPiece::Comment && sql[i] == u'-' && piece.end == sql.size();
        i = piece.end;
    }
    return sql + (lineComment ? QStringLiteral("\n ") : QStringLiteral(" ")) + clause;
}

} // namespace ReportSqlText
