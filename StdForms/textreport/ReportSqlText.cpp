#include "ReportSqlText.h"

#include <QStringList>

#include <algorithm>

namespace ReportSqlText {

namespace {

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The end of keyword's words matched at i, or -1.
qsizetype matchAt(const QString& sql, qsizetype i, const QStringList& words) {
    qsizetype p = i;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
            const qsizetype blanks = p;
            while (p < sql.size() && sql[p].isSpace())
                ++p;
            if (p == blanks) return -1;
        }
        const QString& word = words[w];
        if (QStringView(sql).mid(p, word.size()).compare(word, Qt::CaseInsensitive) != 0) return -1;
        p += word.size();
    }
    return p < sql.size() && isNamePart(sql[p]) ? -1 : p;
}

} // namespace

QList<qsizetype> FindKeyword(const QString& sql, const QString& keyword) {
    QList<qsizetype> found;
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return found;
    QChar closing; // the quote or bracket that ends the text being skipped
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing) closing = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            closing = c;
            continue;
        }
        if (c == u'[') {
            closing = u']';
            continue;
        }
        if (i > 0 && isNamePart(sql[i - 1])) continue;
        const qsizetype end = matchAt(sql, i, words);
        if (end < 0) continue;
        found << i;
        i = end - 1;
    }
    return found;
}

qsizetype FirstKeyword(const QString& sql, const QString& keyword) {
    const QList<qsizetype> all = FindKeyword(sql, keyword);
    return all.isEmpty() ? -1 : all.first();
}

namespace {

// Where the condition of the WHERE whose text starts at from ends: at the ')' that closes the
// query it belongs to, at a clause of that query (GROUP BY, HAVING, ORDER BY, a set operator,
// LIMIT) or at the end. Quoted text and bracketed names are skipped.
qsizetype conditionEnd(const QString& sql, qsizetype from) {
    static const QList<QStringList> clauses{{QStringLiteral("GROUP"), QStringLiteral("BY")},
                                            {QStringLiteral("ORDER"), QStringLiteral("BY")},
                                            {QStringLiteral("HAVING")},
                                            {QStringLiteral("UNION")},
                                            {QStringLiteral("EXCEPT")},
                                            {QStringLiteral("INTERSECT")},
                                            {QStringLiteral("LIMIT")}};
    int depth = 0;
    QChar closing;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing) closing = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0) return i;
        } else if (c == u';') {
            if (depth == 0) return i;
        } else if (depth == 0 && (i == 0 || !isNamePart(sql[i - 1]))) {
            for (const QStringList& words : clauses)
                if (matchAt(sql, i, words) >= 0) return i;
        }
    }
    return sql.size();
}

} // namespace

QString SpliceAfterWhere(const QString& sql, const QString& conditions) {
    if (conditions.isEmpty()) return sql;
    constexpr qsizetype whereLength = 5;
    // Both sides bracketed: an OR in the report's own condition or in the put-in one stays in it.
    struct Insert {
        qsizetype at;
        QString text;
    };
    QList<Insert> inserts;
    for (const qsizetype p : FindKeyword(sql, QStringLiteral("WHERE"))) {
        const qsizetype keep = std::min(p + whereLength + 1, sql.size());
        QString open = keep == p + whereLength ? QStringLiteral(" ") : QString();
        open += u'(' + conditions.trimmed() + QStringLiteral(") AND (");
        inserts.append({keep, open});
        // Trailing blanks stay outside the bracket, before the next clause.
        qsizetype end = conditionEnd(sql, keep);
        while (end > keep && sql[end - 1].isSpace())
            --end;
        inserts.append({end, QStringLiteral(")")});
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

} // namespace ReportSqlText
