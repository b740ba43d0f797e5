#include "SqlServerText.h"

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The index just past the closing character of a run opened at i that ends at the first
// `close` not doubled; the end of the text when none closes it.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar close) {
    const qsizetype n = s.size();
    for (++i; i < n; ++i) {
        if (s[i] != close) continue;
        if (i + 1 < n && s[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return n;
}

} // namespace

QString WideTextLiterals(const QString& sql) {
    if (!sql.contains(u'\'')) return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            if (i == 0 || !isNameChar(sql[i - 1])) out += u'N';
            end = skipQuoted(sql, i, u'\'');
        } else if (c == u'[') {
            end = skipQuoted(sql, i, u']');
        } else if (c == u'"') {
            end = skipQuoted(sql, i, u'"');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            end = sql.indexOf(u'\n', i);
            if (end < 0) end = n;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}
