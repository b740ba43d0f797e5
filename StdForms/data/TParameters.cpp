/*
 * Rewrites named parameters (":name") in SQL text into positional '?' marks and keeps the named
 * values that are bound to them. PositionalSql scans the text once, leaving quoted literals,
 * bracketed names and "--" comments untouched; ParseSql uses the name order it yields to rebuild
 * the list without duplicates, keeping values already set. BindValues then turns the list into the
 * positional values for a statement.
 */
#include "TParameters.h"

#include "Errors.h"

namespace {
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

QString TParameters::PositionalSql(const QString& sql, QStringList* order) {
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        QChar c = sql[i];
        // Literals and quoted names are copied as they stand: a ':' inside them is text.
        if (c == u'\'' || c == u'"' || c == u'[') {
            QChar close = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            while (j < n && sql[j] != close)
                ++j;
            // Copies through the closing quote, or to the end when the quote is never closed (j ==
            // n); i = j makes the loop step past it.
            out += QStringView(sql).mid(i, qMin(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = i;
            while (j < n && sql[j] != u'\n')
                ++j;
            out += QStringView(sql).mid(i, j - i);
            // The newline is not copied here; i = j - 1 leaves it to the next turn, which copies
            // it as ordinary text.
            i = j - 1;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') { // "::" is a literal colon
                out += u':';
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            bool afterName = i > 0 && isNameChar(sql[i - 1]); // "12:30" inside a bare text
            // A lone ':' or one directly after a letter, digit or '_' stays as text: in "12:30"
            // the ':' follows "2". Each occurrence becomes its own '?', so ":a = :a" records "a"
            // twice.
            if (j > i + 1 && !afterName) {
                if (order) order->append(sql.mid(i + 1, j - i - 1));
                out += u'?';
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void TParameters::ParseSql(const QString& sql) {
    QStringList order;
    PositionalSql(sql, &order);
    QVector<TParameter> items;
    for (const QString& name : order) {
        // Names repeat without regard to case; the first spelling is kept, and a value set earlier
        // under that name is carried over from the old list.
        bool seen = false;
        for (const auto& p : items)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) seen = true;
        if (seen) continue;
        TParameter p{name, QVariant()};
        if (TParameter* old = FindParam(name)) p.Value = old->Value;
        items.append(p);
    }
    m_items = std::move(items);
}

TParameter* TParameters::FindParam(const QString& name) {
    for (auto& p : m_items)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

TParameter& TParameters::ParamByName(const QString& name) {
    if (TParameter* p = FindParam(name)) return *p;
    throw EUserError(QStringLiteral("Parametre bulunamadı: %1 (Parameter '%1' not found)").arg(name));
}

// No check for an existing name: FindParam and BindValues find only the first of two equal names.
TParameter& TParameters::AddParameter(const QString& name, const QVariant& value) {
    m_items.append(TParameter{name, value});
    return m_items.last();
}

QVariantList TParameters::BindValues(const QStringList& order) const {
    QVariantList out;
    // With no order, values follow the list order; with one, each name takes its value, and an
    // unknown name gives an invalid QVariant.
    if (order.isEmpty()) {
        for (const auto& p : m_items)
            out << p.Value;
        return out;
    }
    for (const QString& name : order) {
        QVariant v;
        for (const auto& p : m_items)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
                v = p.Value;
                break;
            }
        out << v;
    }
    return out;
}
