/*
 * Turns the query builder's tables, joins and column grid into one SELECT for a given dialect.
 * sql() first collects each table's qualifier in upper case, and every column or join reference is
 * checked against that list, so case does not matter and an unknown qualifier raises EUserError.
 * Each column then feeds the select list, GROUP BY, WHERE or HAVING and ORDER BY through
 * Identifier and Condition. The FROM clause is built one table at a time, and each new table is
 * joined to the ones already placed.
 */
#include "QueryBuilderQuery.h"

#include "Errors.h"
#include "SqlDialect.h"
#include "Translate.h"

#include <QRegularExpression>

// The empty first entry stands for no aggregate. sql() trims and upper-cases a column's aggregate
// before looking it up here, so "sum " passes while any name not listed raises EUserError.
QStringList QueryBuilderQuery::Aggregates() {
    return {QString(),
            QStringLiteral("SUM"),
            QStringLiteral("COUNT"),
            QStringLiteral("MIN"),
            QStringLiteral("MAX"),
            QStringLiteral("AVG")};
}

// Names that IsSafeIdentifier accepts go in bare. Any other name has its closing quote character
// doubled before it is wrapped: a]b becomes [a]]b] on SQL Server, and a"b becomes "a""b"
// elsewhere.
QString QueryBuilderQuery::Identifier(const QString& name, const SqlDialect& dialect) {
    if (IsSafeIdentifier(name)) return name;
    QString n = name;
    if (dialect.isSqlServer()) return u'[' + n.replace(u']', QStringLiteral("]]")) + u']';
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

// A criteria value: numbers stay numbers, anything else becomes a quoted literal (a value
// typed in quotes loses them first).
QString literal(QString value) {
    // Example: 'O''Brien' loses its outer quotes and its doubled quote before going to QuoteSql.
    // 12.5 and -3 match the number pattern and stay bare, while 1e3 and .5 do not, so they become
    // text literals.
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return QuoteSql(value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (number.match(value).hasMatch()) return value;
    return QuoteSql(value);
}

} // namespace

QString QueryBuilderQuery::Condition(const QString& expr, const QString& criteria) {
    const QString c = criteria.trimmed();
    if (c.isEmpty()) return {};
    const QString upper = c.toUpper();
    if (upper == u"IS NULL" || upper == u"IS NOT NULL") return expr + u' ' + upper;
    for (const char* word : {"NOT LIKE ", "LIKE "}) {
        const QString w = QString::fromLatin1(word);
        if (upper.startsWith(w)) return expr + u' ' + w + literal(c.mid(w.size()));
    }
    // Two-character operators are tried before "=", "<" and ">", so "<= 5" is not read as "<" with
    // the value "= 5". Example: ">=5" on T1.QTY gives "T1.QTY >= 5".
    for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
        const QString o = QString::fromLatin1(op);
        if (c.startsWith(o)) return expr + u' ' + o + u' ' + literal(c.mid(o.size()));
    }
    return expr + QStringLiteral(" = ") + literal(c);
}

QString QueryBuilderQuery::sql(const SqlDialect& dialect, int top) const {
    if (tables.isEmpty()) return {};
    QStringList qualifiers;
    for (const Table& t : tables)
        qualifiers << t.qualifier().toUpper();
    auto known = [&](const QString& q) {
        if (!qualifiers.contains(q.toUpper()))
            throw EUserError(Translate(QStringLiteral("Tablo takma adı bulunamadı: ")) + q);
    };
    auto field = [&](const QString& q, const QString& column) {
        known(q);
        return Identifier(q, dialect) + u'.' + (column == u"*" ? column : Identifier(column, dialect));
    };

    QStringList select, where, having, groupBy, orderBy;
    // aggregated is settled over all columns first, because a plain visible column that comes
    // before the first aggregate must still go into GROUP BY.
    bool aggregated = false;
    for (const Column& c : columns)
        if (!c.aggregate.isEmpty()) aggregated = true;
    for (const Column& c : columns) {
        if (c.column.isEmpty()) continue;
        const QString agg = c.aggregate.trimmed().toUpper();
        if (!Aggregates().contains(agg))
            throw EUserError(Translate(QStringLiteral("Geçersiz toplama işlevi: ")) + c.aggregate);
        const QString plain = field(c.tableAlias, c.column);
        const QString expr = agg.isEmpty() ? plain : agg + u'(' + plain + u')';
        if (c.visible) {
            QString item = expr;
            if (!c.alias.trimmed().isEmpty())
                item += QStringLiteral(" AS ") + Identifier(c.alias.trimmed(), dialect);
            select << item;
            if (aggregated && agg.isEmpty()) groupBy << plain;
        }
        const QString cond = Condition(expr, c.criteria);
        // A criterion on an aggregated expression goes to HAVING and one on a plain column goes to
        // WHERE. Sorting uses the same expression, aggregate included.
        if (!cond.isEmpty()) (agg.isEmpty() ? where : having) << cond;
        if (c.sort != Sort::None)
            orderBy << expr + (c.sort == Sort::Descending ? QStringLiteral(" DESC") : QString());
    }

    // Only the first table opens FROM bare. A later table is joined only through joins that link
    // it to a table already placed, so a join between two later tables counts when the second of
    // them is added.
    QString from = Identifier(tables[0].table, dialect);
    if (!tables[0].alias.isEmpty()) from += u' ' + Identifier(tables[0].alias, dialect);
    QStringList joined{qualifiers[0]};
    for (int i = 1; i < tables.size(); ++i) {
        const Table& t = tables[i];
        const QString q = qualifiers[i];
        QStringList on;
        bool outer = false;
        for (const Join& j : joins) {
            const QString l = j.leftAlias.toUpper(), r = j.rightAlias.toUpper();
            // A join matches in either direction, and its ON text keeps the join's own left and
            // right order. Several matching joins are ANDed, and any one marked leftOuter makes
            // the whole join a LEFT JOIN.
            if ((l == q && joined.contains(r)) || (r == q && joined.contains(l))) {
                on << field(j.leftAlias, j.leftColumn) + QStringLiteral(" = ") +
                          field(j.rightAlias, j.rightColumn);
                outer = outer || j.leftOuter;
            }
        }
        QString name = Identifier(t.table, dialect);
        if (!t.alias.isEmpty()) name += u' ' + Identifier(t.alias, dialect);
        // Example: with tables T1, T2, T3 and one join T1-T3, the result is T1 CROSS JOIN T2 INNER
        // JOIN T3 ON ...
        if (on.isEmpty())
            from += QStringLiteral(" CROSS JOIN ") + name;
        else
            from += (outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) + name +
                    QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
        joined << q;
    }

    QString sql = QStringLiteral("SELECT ");
    if (distinct) sql += QStringLiteral("DISTINCT ");
    if (top > 0) sql += dialect.top(QString::number(top));
    sql += select.isEmpty() ? QStringLiteral("*") : select.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + from;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", "));
    if (!having.isEmpty()) sql += QStringLiteral(" HAVING ") + having.join(QStringLiteral(" AND "));
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    if (top > 0) sql += dialect.limit(QString::number(top));
    return sql;
}
