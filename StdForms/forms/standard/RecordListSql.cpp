/*
 * Builds the text of the record list's SELECT from plain values, so no widget or open data set is
 * needed. Build passes each filter edit, up to filterEditCount, through ColumnCondition and joins
 * the results with AND. It then adds the tab's condition and places the fixed filter first. The
 * extra filter goes last, and only after TypedSqlCheck accepts it. Last come the row limit, the
 * sort and the dialect's TOP/LIMIT parts. FieldInfo::of takes a snapshot of a field for the
 * statement, and PositiveCount and TabCondition turn the layout's row count and a tab caption into
 * the same kinds of parts.
 */
#include "RecordListSql.h"

#include "Errors.h"
#include "ListFilterSql.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TDataSet.h"
#include "TField.h"
#include "Translate.h"
#include "TypedSqlCheck.h"
#include "WorkstationFormat.h"

#include <cmath>

namespace RecordListSql {

namespace {

// The kinds the list compares as numbers; its keys (auto-numbered and 64-bit) and decimals are
// searched by their text.
bool comparedAsNumber(DbFieldType t) {
    // Number and flag kinds, less AutoInc, Largeint and BCD. Those three fall through to the text
    // branch of ColumnCondition and are searched with LIKE.
    return IsNumberOrFlagFieldType(t) && t != DbFieldType::AutoInc && t != DbFieldType::Largeint &&
           t != DbFieldType::BCD;
}

bool isDateKind(DbFieldType t) {
    return t == DbFieldType::Date || t == DbFieldType::DateTime;
}

// An optional sign and digits only: a text that cannot change the statement.
bool isWholeNumber(const QString& text) {
    // A lone "-" or "+" and an empty text fail the size check below.
    qsizetype i = 0;
    if (text.startsWith(u'-') || text.startsWith(u'+')) i = 1;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127) return false;
    return true;
}

// "dd.mm" (or "dd") in the workstation's day-first order: today's year and month fill in.
QDateTime shortDate(const QString& text, const QDate& today) {
    // The split never yields an empty list. A text with more than two separators gives more than
    // three parts and is refused.
    const QStringList parts = text.split(Workstation().dateSeparator);
    if (parts.isEmpty() || parts.size() > 3) return {};
    bool okDay = false, okMonth = true, okYear = true;
    const int day = parts[0].toInt(&okDay);
    // A missing or empty month part takes today's month: "5" and "5." both mean day 5 of today's
    // month and year.
    const int month = parts.size() > 1 && !parts[1].isEmpty() ? parts[1].toInt(&okMonth) : today.month();
    int year = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].toInt(&okYear) : today.year();
    if (!okDay || !okMonth || !okYear) return {};
    // A third part of one or two digits is read as a year after 2000.
    if (parts.size() > 2 && parts[2].size() <= 2) year += 2000;
    const QDate d(year, month, day);
    // An impossible day, such as 31 in a 30-day month, gives an invalid QDateTime, and the caller
    // refuses the text.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// A TDDSet names its table through TableNameFind, and any other data set through UpdateTableName.
// With no lookup data set the result is empty, and ColumnCondition then adds nothing for the
// field.
QString lookupTableOf(const TField* f) {
    const TDataSet* lookup = f->LookupDataSet;
    if (auto* dd = qobject_cast<const TDDSet*>(lookup)) return dd->TableNameFind();
    return lookup ? lookup->UpdateTableName() : QString();
}

} // namespace

// A null field gives valid == false, which makes ColumnCondition return nothing. The lookup table
// is read only for lookup fields.
FieldInfo FieldInfo::of(const TField* f) {
    FieldInfo info;
    if (!f) return info;
    info.valid = true;
    info.name = f->FieldName;
    info.type = f->DataType();
    info.kind = f->FieldKind;
    info.keyFields = f->KeyFields;
    info.lookupKeyFields = f->LookupKeyFields;
    info.lookupResultField = f->LookupResultField;
    if (f->Lookup()) info.lookupTable = lookupTableOf(f);
    return info;
}

QString ColumnCondition(const FilterColumn& column, const Input& in, const SqlDialect& dialect,
                        bool* ignored) {
    // ignored becomes true only through refuse(), when a number or a date cannot be read. Empty
    // texts and unnamed fields return empty without it.
    if (ignored) *ignored = false;
    const FieldInfo& f = column.field;
    QString text = column.text;
    if (!column.hasEdit || text.isEmpty() || !f.valid) return QString();
    QString op;
    // The two-character operators are tried first, so ">=10" gives op " >= " and text "10", not
    // ">" and "=10".
    for (const char* two : {">=", "<=", "<>"})
        if (text.startsWith(QLatin1String(two))) {
            op = " " + QLatin1String(two) + " ";
            text.remove(0, 2);
            break;
        }
    if (op.isEmpty())
        for (const char* one : {"<", "=", ">"})
            if (text.startsWith(QLatin1String(one))) {
                op = " " + QLatin1String(one) + " ";
                text.remove(0, 1);
                break;
            }
    // An operator with nothing to compare adds nothing.
    if (text.isEmpty()) return QString();

    QString name;
    const QString upper = column.fieldName.toUpper();
    // A lookup field compares its result field inside the IN subquery built at the end. A
    // calculated HESAPKODU is searched as KODU. Any other non-data field has no name and adds
    // nothing.
    if (f.kind == fkLookup)
        name = f.lookupResultField;
    else if (f.kind != fkData && upper == QLatin1String("HESAPKODU"))
        name = QStringLiteral("KODU");
    else if (f.kind == fkData)
        name = f.name;
    if (name.isEmpty()) return QString();
    const QString col = "[" + name + "] ";

    auto refuse = [&] {
        if (ignored) *ignored = true;
        return QString();
    };
    QString condition;
    const DbFieldType type = f.type;
    // Numbers with no operator compare with " = ". A whole number typed with digits is used as
    // typed; any other text goes through the workstation's number format.
    if (comparedAsNumber(type)) {
        if (op.isEmpty()) op = QStringLiteral(" = ");
        QString number = text;
        if (!isWholeNumber(text)) {
            // The workstation's number, its grouping included ("1.000", "1.000,50").
            bool ok = false;
            const double d = Workstation().parseFloat(text, &ok);
            const bool whole = IsIntegerFieldType(type) || type == DbFieldType::Boolean;
            // Refused when the text cannot be parsed, is not finite, has a fraction for an integer
            // or boolean column, or has a magnitude of 1e15 or more. Below that bound the
            // qlonglong conversion stays in range. For example, "1.000,50" on a comma-decimal
            // workstation is refused for an integer column, but becomes 1000.5 through
            // FloatToSqlText for a float column.
            if (!ok || !std::isfinite(d) || (whole && d != std::trunc(d)) || std::fabs(d) >= 1e15)
                return refuse();
            number = whole ? QString::number(qlonglong(d)) : FloatToSqlText(d);
        }
        condition = col + op + number;
    } else if (isDateKind(type)) {
        if (op.isEmpty()) op = QStringLiteral(" = ");
        // A text shorter than 6 characters is a short "dd" or "dd.mm" form. in.today, when valid,
        // fixes the year and month so that the result does not depend on the clock.
        if (text.size() < 6) {
            const QDateTime when = shortDate(text, in.today.isValid() ? in.today : QDate::currentDate());
            if (!when.isValid()) return refuse();
            // SQL Server gets a quoted month-first text with hours and minutes; other dialects get
            // their own date-time literal.
            const QString literal = dialect.isSqlServer()
                                        ? "'" + when.toString(QStringLiteral("MM.dd.yyyy HH:mm")) + "'"
                                        : dialect.dateTimeLiteral(when);
            condition = col + op + literal;
        } else {
            bool ok = false;
            const QDate d = Workstation().parseDate(text.trimmed(), &ok);
            if (!ok || !d.isValid()) return refuse();
            const QString literal = dialect.dateLiteral(d);
            // On the form's date-filter field with time, the column is cut to its date before the
            // comparison, so "=" matches every time of that day.
            if (in.dateFilterOn && name.compare(in.dateField, Qt::CaseInsensitive) == 0 &&
                in.dateFilterWithTime)
                condition =
                    (dialect.isSqlServer() ? "CAST(CONVERT(NVARCHAR(10),[" + name + "],126) AS DATETIME) "
                                           : "date([" + name + "]) ") +
                    op + literal;
            else
                condition = col + op + literal;
        }
    } else {
        // Text columns default to LIKE, using the pattern TypedLikePattern makes of the typed
        // text. Any other operator compares against the text quoted by QuoteSql.
        if (op.isEmpty()) op = QStringLiteral(" LIKE ");
        // The text typed is a pattern as the grid reads it; a plain text is a prefix.
        if (op == QLatin1String(" LIKE "))
            condition = col + " LIKE " + dialect.likePattern(TypedLikePattern(text));
        else
            condition = col + op + QuoteSql(text);
        // This replaces whatever was built above, the operator included. MADI1 then matches the
        // text anywhere in either MADI1 or MADI2.
        if (in.nameOnBothGuests && name.compare(QLatin1String("MADI1"), Qt::CaseInsensitive) == 0)
            condition = " (([MADI1] LIKE " + dialect.likePattern("%" + text + "%") + ") OR ([MADI2] LIKE " +
                        dialect.likePattern("%" + text + "%") + "))";
    }
    // A lookup with no table or key fields adds nothing, and it is not reported as ignored.
    if (f.kind == fkLookup) {
        if (f.lookupTable.isEmpty() || f.keyFields.isEmpty() || f.lookupKeyFields.isEmpty()) return QString();
        condition = "(" + SqlColumn(f.keyFields) + " IN (SELECT " + SqlColumn(f.lookupKeyFields) + " FROM " +
                    f.lookupTable + " WHERE " + condition + "))";
    }
    return condition;
}

Result Build(const Input& in, const SqlDialect& dialect) {
    Result r;
    QStringList conditions;
    // Columns at or past filterEditCount have no edit and are skipped.
    for (int i = 0; i < in.columns.size() && i < in.filterEditCount; ++i) {
        FilterColumn c = in.columns[i];
        bool ignored = false;
        const QString condition = ColumnCondition(c, in, dialect, &ignored);
        if (ignored) r.ignored << c.fieldName + ": " + c.text;
        if (!condition.isEmpty()) conditions << condition;
    }
    QString userWhere = conditions.join(QStringLiteral(" AND "));
    // The fixed filter, the tab's and the extra condition each in parentheses: an OR inside
    // one of them cannot widen the others.
    auto wrapped = [](const QString& c) { return c.trimmed().isEmpty() ? QString() : "(" + c + ")"; };
    // The tab's condition is joined to the user's conditions, so choosing a tab also lifts the row
    // limit below.
    const QString tab = wrapped(in.tabFilter);
    if (!tab.isEmpty()) userWhere = userWhere.isEmpty() ? tab : userWhere + " AND " + tab;
    // The fixed filter always comes first, with the user's part after it.
    QString where = wrapped(in.fixedFilter);
    auto add = [&where](const QString& c) {
        if (c.isEmpty()) return;
        where = where.isEmpty() ? c : where + " AND " + c;
    };
    add(userWhere);
    if (!in.extraFilter.trimmed().isEmpty()) {
        // A non-empty reason from the check leaves the extra filter out of the statement.
        // Result::refused then carries the message.
        const QString why = TypedSqlCheck::Condition(in.extraFilter, dialect);
        if (why.isEmpty())
            add(wrapped(in.extraFilter));
        else
            r.refused = ExtraFilterRefusal(in.extraFilter, Translate(why));
    }
    r.where = where;
    // The row limit applies only when neither the edits nor the tab gave a condition; the fixed
    // and extra filters do not lift it.
    r.top = userWhere.isEmpty() ? PositiveCount(in.recordCount) : QString();

    QString sql = in.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    sql += dialect.top(r.top);
    sql +=
        (in.columnList.isEmpty() ? QStringLiteral(" * FROM [") : in.columnList + " FROM [") + in.table + "]";
    if (!where.isEmpty()) sql += " WHERE " + where;
    // The list's fields tell which sort columns hold no text.
    auto kindOf = [&in](const QString& name) {
        for (const FilterColumn& c : in.columns)
            if (c.field.valid && c.field.kind == fkData &&
                c.field.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.field.type;
        return DbFieldType::Unknown;
    };
    // The user's sort column takes precedence over eOrder. The last argument tells OrderByList
    // whether the statement has no row limit.
    if (!in.sortField.isEmpty())
        sql += " ORDER BY " + OrderByList(in.sortField, dialect, kindOf, r.top.isEmpty()) + " ";
    else if (!in.order.isEmpty())
        sql += " ORDER BY " + OrderByList(in.order, dialect, kindOf, r.top.isEmpty()) + " ";
    sql += dialect.limit(r.top);
    r.sql = sql;
    return r;
}

// The translated prefix, the condition itself, then the reason on a new line.
QString ExtraFilterRefusal(const QString& condition, const QString& why) {
    return Translate(QStringLiteral("Ek filitre tek bir koşul olmalıdır; kullanılmadı : ")) + condition +
           "\r" + why;
}

QString PositiveCount(const QString& text) {
    const QString t = text.trimmed();
    // Any sign is refused, "+5" included. "0", a negative value and a number too large for
    // toLongLong all give empty, which means no limit: " 50 " gives "50".
    if (!isWholeNumber(t) || t.startsWith(u'-') || t.startsWith(u'+')) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n > 0 ? QString::number(n) : QString();
}

QString TabCondition(const QString& field, const QString& caption, const SqlDialect& dialect,
                     QString* error) {
    // The "all" tab gives no condition and no error.
    const ListFilterSql::TabChoice choice = ListFilterSql::ParseTabCaption(caption);
    if (choice.all) return QString();
    // The field name must pass IsSafeIdentifier before it reaches any SQL text.
    if (!IsSafeIdentifier(field)) {
        if (error) *error = Translate(QStringLiteral("Tab alanı geçerli bir alan adı değil : ")) + field;
        return QString();
    }
    try {
        return ListFilterSql::TabFilterSql(field, choice, dialect);
    } catch (const EUserError& e) {
        if (error) *error = e.message();
        return QString();
    }
}

} // namespace RecordListSql
