#pragma once
#include "GridFilterList.h"

#include <QDate>
#include <QString>
#include <QStringList>

class SqlDialect;
class TDataSet;

// The SQL the list form sends for its filters: the grid's criteria tree, the date bar, the
// filter tabs, the row limit. Pure text work over the dataset's fields, in the dialect of the
// list's connection, so it is built and tested without widgets.
namespace ListFilterSql {

// The wildcard the grid's filter uses for text prefixes.
inline constexpr QChar Wildcard = u'%';

// The condition of one list of the tree, its items joined by the list's operator; a nested
// group comes in parentheses, with NOT when it is negated. Items that give no condition
// (a blank test other than = and <>, a field the dataset lacks, an empty group) add nothing.
QString FilterToWhere(const GridFilterList& list, const TDataSet* dataSet, const SqlDialect& dialect);
// The whole tree: the root's own NOT applies too.
QString GridFilterSql(const GridFilterList& root, const TDataSet* dataSet, const SqlDialect& dialect);

// "(" field " BETWEEN " first " AND " second ")".
QString DateFilterSql(const QString& dateField, const QDate& first, const QDate& second,
                      const SqlDialect& dialect);
// The non-empty parts joined by " AND ".
QString JoinUserFilter(const QStringList& parts);
// A row count as it may stand in SQL: the whole number itself, "1000" for anything else;
// empty stays empty (no limit) when allowEmpty.
QString RowLimit(const QString& count, bool allowEmpty);
// Each non-empty condition in parentheses, joined by " AND ".
QString JoinConditions(const QStringList& conditions);

// What a filter tab's caption asks for.
struct TabChoice {
    bool all = false;     // the "HEPSI"/"ALL" tab: no condition
    bool numeric = false; // the caption held "::": the value is a number
    QString value;        // the text compared with the tab field
};
TabChoice ParseTabCaption(const QString& caption);
// The condition of a tab; raises EUserError when the value does not suit (a date tab whose
// text is no date, a "::" tab whose text is no number).
QString TabFilterSql(const QString& tabField, const TabChoice& choice, const SqlDialect& dialect);

} // namespace ListFilterSql
