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

QString SpliceAfterWhere(const QString& sql, const QString& conditions) {
    if (conditions.isEmpty()) return sql;
    constexpr qsizetype whereLength = 5;
    QString out;
    qsizetype from = 0;
    for (const qsizetype p : FindKeyword(sql, QStringLiteral("WHERE"))) {
        const qsizetype keep = std::min(p + whereLength + 1, sql.size());
        out += QStringView(sql).mid(from, keep - from);
        if (keep == p + whereLength) out += u' ';
        out += conditions + QStringLiteral(" AND ");
        from = keep;
    }
    out += QStringView(sql).mid(from);
    return out;
}

} // namespace ReportSqlText
