/*
 * Splits and builds semicolon-separated key=value connection strings, where a braced value may
 * hold any character and writes '}' as '}}'. JoinConnectionString writes values through ConnQuote
 * so that ParseConnectionString reads them back unchanged. ConnValue looks keys up through the
 * parser, and masking is left to SecretMask.
 */
#include "ConnectionString.h"

#include "SecretMask.h"

ConnItems ParseConnectionString(const QString& text) {
    ConnItems items;
    qsizetype i = 0, n = text.size();
    while (i < n) {
        while (i < n && (text[i] == u';' || text[i].isSpace()))
            ++i;
        if (i >= n) break;
        qsizetype eq = text.indexOf(u'=', i);
        // A trailing part without '=' ends the parse and is dropped.
        if (eq < 0) break;
        QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == u' ')
            ++i;
        QString value;
        if (i < n && text[i] == u'{') {
            ++i;
            while (i < n) {
                if (text[i] == u'}') {
                    // Inside braces '}}' is one literal '}' and a single '}' closes: {a}}b} gives
                    // a}b.
                    if (i + 1 < n && text[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Anything between the closing brace and the next ';' is skipped.
            while (i < n && text[i] != u';')
                ++i;
        } else {
            qsizetype semi = text.indexOf(u';', i);
            if (semi < 0) semi = n;
            value = text.mid(i, semi - i).trimmed();
            i = semi;
        }
        items.append({key, value});
    }
    return items;
}

QString ConnBrace(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return u'{' + v + u'}';
}

QString ConnQuote(const QString& value) {
    static const QString special = QStringLiteral(";{}=");
    // A value is written bare only when it is non-empty, has no outer spaces (the parser would
    // trim them) and holds none of ;{}=.
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (QChar c : value)
        if (special.contains(c)) plain = false;
    return plain || value.isEmpty() ? value : ConnBrace(value);
}

QString JoinConnectionString(const ConnItems& items) {
    QString out;
    for (const auto& [k, v] : items)
        out += k + u'=' + ConnQuote(v) + u';';
    return out;
}

QString ConnValue(const QString& text, const QString& key) {
    for (const auto& [k, v] : ParseConnectionString(text))
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QString MaskConnectionString(const QString& text) {
    return SecretMask::MaskConnectionPasswords(text);
}
