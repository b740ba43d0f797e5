#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The state of the report query dialog (one dialog at a time): what the last load read and
// what the last run built. The values live as long as the program.
extern QString ReportFileName;   // the report's file name (the folder part dropped)
extern QString ReportFilePath;   // the file that was read
extern QString ReportBaseSql;    // line 0 as read
extern QString ReportSql;        // the SQL built and run
extern QString ReportLayoutText; // the layout: the file less line 0 and the output-kind line
extern QString ReportTitleLine;  // the layout line taken as the title; empty when none
extern QString ConditionText;    // the conditions of the rows and the extra condition
// Day names by day of week from Sunday.
extern const QStringList DayNames;

// The pieces of a report run that need no dialog.
namespace ReportQuery {

// The field list and the title line of a layout: every slot of the detail lines (of every
// line for ".SBL" files) names a field, less its marks, its ":x" type code and "#" names.
struct LayoutScan {
    QStringList fields;
    QString titleLine;
};
LayoutScan ScanLayout(const QStringList& layoutLines, bool sblFile);

// "\" and "/" both separate folders in a report name.
QString FileNamePart(const QString& name);
bool HasFolderPart(const QString& name);
// The report's band-report companion: the name up to ".RPR" plus ".FR3".
QString Fr3NameOf(const QString& reportFileName);

// The select-list expression a field is the alias of ("R.KNO" for "R.KNO AS ODANO", blanks
// removed); the field itself when the SQL has no "AS <field>".
QString ColumnExpression(const QString& sql, const QString& field);

// conditions + " AND " after every WHERE of sql (its own occurrences, left to right; any case,
// never inside quotes).
QString SpliceConditions(const QString& sql, const QString& conditions);
// The rows' conditions followed by the extra condition as typed ("AND KODU LIKE 'A%'"): with no
// row before it, its leading AND or OR goes; after rows, one that lacks it is joined by AND, and
// each side is bracketed so an OR in either stays inside it.
QString JoinExtraCondition(const QString& conditions, const QString& extra);

// BUGUN becomes the program date, the personnel module's period words their numbers, on
// SQLite "DATEDIFF(d" gets its interval quoted.
QString ExpandSqlWords(const QString& sql);
// What is done to SQL text the report's author or the user wrote, before any value goes in:
// ExpandSqlWords, then every '"' becomes "'" and "*'" becomes "%'".
QString PrepareSqlText(const QString& sql);
// The same without the period words: the lookup keys' base.
QString PrepareLookupSql(const QString& sql);

// Group-by: the detail line with its first "^" moved in front of the slot whose name is the
// group field, matched as a whole name. A line without such a slot stays as it is.
QString GroupDetailLine(const QString& line, const QString& groupField);
// Whether a sort text names the field as a whole name ("DURUMSIRA" does not name DURUM).
bool SortNamesField(const QString& sort, const QString& field);

// The condition of one row on expression (the field's column) by the field's type in the layout
// (":N" numeric, ":D" date, else text): BETWEEN with both values, >= with the first alone, <=
// with the last alone. A date is a whole day: the last one's rows run up to the next day's
// start, whatever time they carry. Raises EUserError for a value that is not a number or a
// date of the workstation's format.
enum class FieldKind { Text, Numeric, Date };
FieldKind KindOf(const QString& layoutText, const QString& field);
QString RowCondition(FieldKind kind, const QString& expression, const QString& field, const QString& first,
                     const QString& last);

// Case-sensitive "SUBEID" in the SQL means the dialog pre-fills the branch row.
bool NeedsBranchRow(const QString& sql);
// "USER" or "CONFIG" in any of the texts: the system's own tables are not for reports.
bool TouchesSystemTables(const QStringList& texts);

// The one rule for a report's statement, the dialog's line 0 and a layout's query line alike:
// a query (RprReportFile::IsQuery: SELECT within the first four characters or TRANSFORM
// within the first nine, any case) is opened by openQuery, on a dataset and so through the
// read path: one statement that only reads, or refused. Anything else (an UPDATE, an INSERT
// ... SELECT) is the report's own statement and is executed as written, with the dialog's
// conditions in it (each typed one was checked as a single condition), and nothing is
// shown. True when openQuery ran and opened.
bool RunReportStatement(const QString& sql, const std::function<bool()>& openQuery);

} // namespace ReportQuery
