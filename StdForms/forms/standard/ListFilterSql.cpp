#include "ListFilterSql.h"

#include "Errors.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TDataSet.h"
#include "TField.h"
#include "Translate.h"
#include "WorkstationFormat.h"

#include <QDateTime>

namespace ListFilterSql {

namespace {

bool isDateKind(const TField* f) {
    const DbFieldType t = f->DataType();
    return t == DbFieldType::Date || t == DbFieldType::DateTime;
}

bool isFloatKind(const TField* f) {
    const DbFieldType t = f->DataType();
    return t == DbFieldType::Float || t == DbFieldType::Currency || t == DbFieldType::BCD;
}

QDate dateOf(const QVariant& v) {
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

QTime timeOf(const QVariant& v) {
    return v.metaType().id() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
}

bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

// One value as it stands in the SQL text. Numbers go in as numbers, never as the text the
// workstation shows them with; Booleans as each database stores a true value.
QString literal(const TField* f, const QVariant& v, const SqlDialect& dialect) {
    if (isFloatKind(f)) return FloatToSqlText(v.toDouble());
    if (f->DataType() == DbFieldType::Boolean) {
        const bool on = v.toBool();
        // SQL Server: a quoted '-1' converts to a true BIT and to -1 in an integer column;
        // the file database stores true as 1.
        if (dialect.isSqlServer()) return on ? QStringLiteral("'-1'") : QStringLiteral("'0'");
        return on ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (isText(v)) return QuoteSql(v.toString());
    return QuoteSql(f->textFor(v, false));
}

// A float criterion holds numbers: a text is read in the workstation format; false when it is
// no number, so it cannot reach the SQL text.
bool numericValue(QVariant& v) {
    if (!isText(v)) return true;
    bool ok = false;
    const double d = Workstation().parseFloat(v.toString().trimmed(), &ok);
    if (ok) v = d;
    return ok;
}

// One comparison in parentheses, the operator with a blank either side whatever it is.
QString test(const QString& lhs, const QString& op, const QString& rhs) {
    return " (" + lhs + " " + op.trimmed() + " " + rhs + ")";
}

QString range(const QString& column, const QString& op, const QString& first, const QString& second) {
    return test(column, op, first + " AND " + second);
}

// The condition on column (the field itself, or a lookup's result field inside its sub-select).
QString condition(GridFilterCriterion c, const TField* f, const QString& column, const SqlDialect& dialect) {
    if (isFloatKind(f) && (!numericValue(c.Value) || (c.isRange() && !numericValue(c.Value2))))
        return QString();
    const QString op = c.operatorText();
    if (isDateKind(f)) {
        if (c.isRange()) {
            if (c.Value.isNull() || c.Value2.isNull()) return QString();
            return range(column, op, dialect.dateLiteral(dateOf(c.Value)),
                         dialect.dateLiteral(dateOf(c.Value2)));
        }
        if (c.Value.isNull()) return QString();
        if (f->DisplayFormat.toUpper() != QLatin1String("HH:MM"))
            return test(column, op, dialect.dateLiteral(dateOf(c.Value)));
        const QString t = QuoteSql(timeOf(c.Value).toString(QStringLiteral("HH:mm")));
        if (t == QLatin1String("'00:00'")) return QString();
        return test(dialect.hourMinute(column), op, t);
    }
    if (c.Value.isNull()) return QString();
    if (c.isRange()) {
        // A range compares the two plain values: no prefix wildcard.
        if (c.Value2.isNull()) return QString();
        return range(column, op, literal(f, c.Value, dialect), literal(f, c.Value2, dialect));
    }
    if (!isText(c.Value)) return test(column, op, literal(f, c.Value, dialect));
    // Text: LIKE takes the pattern as the grid reads it (a plain text is a prefix); = and <> are the prefix
    // search of the letters typed and its negation; the ordering operators compare the value as typed.
    const QString text = c.Value.toString();
    switch (c.Operator) {
    case GridFilterOperator::Like:
    case GridFilterOperator::NotLike:
        return test(column, op, dialect.likePattern(TypedLikePattern(text)));
    case GridFilterOperator::Equal:
    case GridFilterOperator::NotEqual:
        if (text.isEmpty()) return test(column, op, literal(f, c.Value, dialect));
        return test(column,
                    c.Operator == GridFilterOperator::Equal ? QStringLiteral("LIKE")
                                                            : QStringLiteral("NOT LIKE"),
                    dialect.likePrefix(text));
    default:
        return test(column, op, literal(f, c.Value, dialect));
    }
}

QString criterionSql(const GridFilterCriterion& c, const TDataSet* dataSet, const SqlDialect& dialect) {
    if (c.BlankTest) {
        if (c.Operator == GridFilterOperator::Equal) return " (" + SqlColumn(c.FieldName) + " IS NULL)";
        if (c.Operator == GridFilterOperator::NotEqual)
            return " (" + SqlColumn(c.FieldName) + " IS NOT NULL)";
        return QString();
    }
    const TField* f = dataSet ? dataSet->FindField(c.FieldName) : nullptr;
    if (!f) return QString();
    if (!f->Lookup()) return condition(c, f, SqlColumn(c.FieldName), dialect);
    // A lookup field: its key among the keys of the lookup rows whose result matches.
    const TDataSet* lookup = f->LookupDataSet;
    QString table;
    if (auto* dd = qobject_cast<const TDDSet*>(lookup))
        table = dd->TableNameFind();
    else if (lookup)
        table = lookup->UpdateTableName();
    if (table.isEmpty() || f->KeyFields.isEmpty() || f->LookupKeyFields.isEmpty() ||
        f->LookupResultField.isEmpty())
        return QString();
    const QString inner = condition(c, f, SqlColumn(f->LookupResultField), dialect);
    if (inner.isEmpty()) return QString();
    return "(" + SqlColumn(f->KeyFields) + " IN " + "(SELECT " + SqlColumn(f->LookupKeyFields) + " FROM " +
           table + " WHERE " + inner + " )) ";
}

QString itemSql(const GridFilterList::Item& item, const TDataSet* dataSet, const SqlDialect& dialect) {
    if (!item.isGroup()) return criterionSql(item.Criterion, dataSet, dialect);
    const GridFilterList& group = item.Group.front();
    const QString inner = FilterToWhere(group, dataSet, dialect);
    if (inner.trimmed().isEmpty()) return QString();
    return (group.isNegated() ? QStringLiteral(" NOT (") : QStringLiteral(" (")) + inner + ")";
}

} // namespace

QString FilterToWhere(const GridFilterList& list, const TDataSet* dataSet, const SqlDialect& dialect) {
    QStringList parts;
    for (const GridFilterList::Item& item : list.Items) {
        const QString s = itemSql(item, dataSet, dialect);
        if (!s.trimmed().isEmpty()) parts << s;
    }
    return parts.join(" " + list.joinText() + " ");
}

QString GridFilterSql(const GridFilterList& root, const TDataSet* dataSet, const SqlDialect& dialect) {
    const QString text = FilterToWhere(root, dataSet, dialect);
    if (text.trimmed().isEmpty()) return QString();
    return root.isNegated() ? "NOT" + QStringLiteral(" (") + text + ")" : text;
}

QString DateFilterSql(const QString& dateField, const QDate& first, const QDate& second,
                      const SqlDialect& dialect) {
    return "(" + SqlColumn(dateField) + " BETWEEN " + dialect.dateLiteral(first) + " AND " +
           dialect.dateLiteral(second) + ")";
}

QString JoinUserFilter(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p;
    return kept.join(QStringLiteral(" AND "));
}

QString RowLimit(const QString& count, bool allowEmpty) {
    const QString t = count.trimmed();
    if (t.isEmpty() && allowEmpty) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n) : QStringLiteral("1000");
}

QString JoinConditions(const QStringList& conditions) {
    QStringList kept;
    for (const QString& c : conditions)
        if (!c.trimmed().isEmpty()) kept << "(" + c + ")";
    return kept.join(QStringLiteral(" AND "));
}

TabChoice ParseTabCaption(const QString& caption) {
    TabChoice choice;
    QString text = caption;
    choice.numeric = text.contains(QLatin1String("::"));
    if (const int blank = int(text.indexOf(u' ')); blank >= 0) text.remove(0, blank + 1);
    if (const int at = int(text.indexOf(QLatin1String(":: "))); at >= 0) text.truncate(at);
    if (const int at = int(text.indexOf(QLatin1String(": "))); at >= 0) text.truncate(at);
    const QString upper = text.toUpper();
    choice.all = upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL"));
    choice.value = text;
    return choice;
}

QString TabFilterSql(const QString& tabField, const TabChoice& choice, const SqlDialect& dialect) {
    if (choice.all) return QString();
    if (tabField == QLatin1String("TARIH")) {
        bool ok = false;
        const QDate d = Workstation().parseDate(choice.value.trimmed(), &ok);
        if (!ok)
            throw EUserError("'" + choice.value + "' " +
                             Translate(QStringLiteral("geçerli bir tarih değil")));
        return "[TARIH]=" + dialect.dateLiteral(d);
    }
    const QString column = SqlColumn(tabField);
    if (!choice.numeric) return column + "=" + QuoteSql(choice.value);
    // A number goes in as a number: text that is none adds no condition.
    const QString t = choice.value.trimmed();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok) return column + "=" + QString::number(whole);
    const double d = Workstation().parseFloat(t, &ok);
    if (!ok) {
        bool dot = false;
        const double alt = t.toDouble(&dot);
        if (dot) return column + "=" + FloatToSqlText(alt);
        throw EUserError("'" + choice.value + "' " + Translate(QStringLiteral("geçerli bir sayı değil")));
    }
    return column + "=" + FloatToSqlText(d);
}

} // namespace ListFilterSql
