#pragma once
#include "DbTypes.h"
#include "TField.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

// The SELECT of the standard record form's list: the texts of the filter edits over the
// columns, the chosen filter tab, the fixed and the extra condition, the sort column and the
// row limit, in the dialect of the list's connection. Pure text work over the fields, so it
// is built and tested without widgets.
namespace RecordListSql {

// What the statement needs of a column's field. Taken while the list has its fields, so
// that a closed list (as at the form's show) is filtered by its layout's fields all the same.
struct FieldInfo {
    bool valid = false; // false: the list has no field of that name
    QString name;
    DbFieldType type = DbFieldType::Unknown;
    TFieldKind kind = fkData;
    QString keyFields, lookupKeyFields, lookupResultField, lookupTable;
    static FieldInfo of(const TField* field);
};

struct FilterColumn {
    QString fieldName;    // the column's field name
    FieldInfo field;      // the list's field of that name
    bool hasEdit = false; // PFilter owns an edit of that name
    QString text;         // the edit's text
};

struct Input {
    QList<FilterColumn> columns; // list columns, left to right
    int filterEditCount = 0;     // components PFilter owns: columns at or past it add nothing
    QString sortField;           // the sort column's field, or empty
    QString tabFilter;           // the chosen tab's condition
    QString fixedFilter;         // the dataset's eFilter
    QString extraFilter;         // the extra condition (EkFilitre)
    bool distinct = false;
    QString columnList; // eColumns; empty is *
    QString table;
    QString order;       // eOrder
    QString recordCount; // StdRecordCount: the limit of an unfiltered list
    bool dateFilterOn = false, dateFilterWithTime = false;
    QString dateField;
    bool nameOnBothGuests = false; // MADI1 also searches MADI2
    QDate today;                   // the program's today: "dd.mm" takes its year
};

struct Result {
    QString where;       // ListWhere
    QString top;         // the new eTop: empty when a filter gave a condition
    QString sql;         // the statement
    QStringList ignored; // filter texts that gave no condition, as "FIELD: text"
    QString refused;     // why the extra filter was left out; empty when it was used or empty
};

Result Build(const Input& in, const SqlDialect& dialect);

// The condition of one filter edit (empty: nothing to add); the text's operator prefix is
// read here.
QString ColumnCondition(const FilterColumn& column, const Input& in, const SqlDialect& dialect,
                        bool* ignored = nullptr);

// The message of an extra filter that was refused for why.
QString ExtraFilterRefusal(const QString& condition, const QString& why);
// A row count from the layout file: a positive whole number, else empty.
QString PositiveCount(const QString& text);

// A filter tab's condition. field must be a plain identifier; the "::" tabs take a number.
// Empty and a message in error when the tab cannot filter.
QString TabCondition(const QString& field, const QString& caption, const SqlDialect& dialect,
                     QString* error = nullptr);

} // namespace RecordListSql
