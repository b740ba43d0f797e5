/*
 * Defines the report dialog's program-wide strings, which no function here reads or writes. It
 * also holds the text work a report run needs without a dialog: reading fields and a title from a
 * layout, splitting report names, and finding the expression behind an alias. It splices and joins
 * conditions, expands program words in SQL, builds a range condition from typed values, and
 * chooses between opening and executing a statement. Name matching treats letters, digits and
 * underscore as parts of a name.
 */
#include "ReportQuery.h"

#include "Errors.h"
#include "FsdmGlobals.h"
#include "ReportSqlText.h"
#include "RprReportFile.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TextReportTemplate.h"
#include "Translate.h"
#include "WorkstationFormat.h"

#include <cmath>

QString ReportFileName;
QString ReportFilePath;
QString ReportBaseSql;
QString ReportSql;
QString ReportLayoutText;
QString ReportTitleLine;
QString ConditionText;
const QStringList DayNames{QStringLiteral("Pazar"),       QString::fromUtf8("Pazartesi"),
                           QString::fromUtf8("Salı"),     QString::fromUtf8("Çarşamba"),
                           QString::fromUtf8("Perşembe"), QStringLiteral("Cuma"),
                           QStringLiteral("Cumartesi")};

namespace ReportQuery {

LayoutScan ScanLayout(const QStringList& layoutLines, bool sblFile) {
    static const QStringList titleWords{QString::fromUtf8("LİSTESİ"),  QStringLiteral("R A P O R U"),
                                        QStringLiteral("RAPORU"),      QString::fromUtf8("L İ S T E S İ"),
                                        QStringLiteral("L I S T"),     QStringLiteral("LIST"),
                                        QStringLiteral("R E P O R T"), QStringLiteral("REPORT")};
    LayoutScan scan;
    for (const QString& line : layoutLines) {
        const QString upper = line.toUpper();
        for (const QString& w : titleWords)
            if (upper.contains(w)) {
                scan.titleLine = line;
                break;
            }
        // A later title match overwrites an earlier one, so the title is the last matching line.
        // Outside .SBL files a line is searched for slots only when it holds both braces.
        if (!sblFile && !(line.contains(u'{') && line.contains(u'}'))) continue;
        qsizetype open = line.indexOf(u'[');
        // Each [...] pair is taken in turn, and a [ with no ] after it ends the line's scan.
        while (open >= 0) {
            const qsizetype close = line.indexOf(u']', open + 1);
            if (close < 0) break;
            // The field name alone: the engine's own reading drops every slot code ($, |, the
            // euro code, a decimals digit, the :N tail, scale markers).
            const QString slot = line.mid(open, close - open + 1);
            const DetailSlotCodes codes = TextReportTemplate::ParseDetailSlot(slot);
            QString name = codes.name;
            for (QChar c : {u'~', u'>', u'+', u'^', u'[', u']'})
                name.remove(c);
            // Computed and row-number slots, and names containing #, add no field. Duplicates are
            // kept, so a field used twice is listed twice.
            if (!codes.computed && !codes.rowNumber && !name.isEmpty() && !name.contains(u'#'))
                scan.fields << name;
            open = line.indexOf(u'[', close + 1);
        }
    }
    return scan;
}

QString FileNamePart(const QString& name) {
    // The last separator of either kind wins. With neither present, both searches give -1 and the
    // whole name is kept; C:\rep/a.RPR gives a.RPR.
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.mid(cut + 1);
}

bool HasFolderPart(const QString& name) {
    return name.contains(u'\\') || name.contains(u'/');
}

QString Fr3NameOf(const QString& reportFileName) {
    QString base = FileNamePart(reportFileName);
    // The last ".RPR" in any case is cut, so sales.rpr gives sales.FR3. A name without it keeps
    // its full text, so x.TXT gives x.TXT.FR3.
    const qsizetype dot = base.toUpper().lastIndexOf(QLatin1String(".RPR"));
    if (dot >= 0) base.truncate(dot);
    return base + QStringLiteral(".FR3");
}

namespace {

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// "AS <field>" as whole words: the alias KNOADI is not the field KNO.
qsizetype aliasAt(const QString& upper, const QString& field) {
    const QString needle = "AS " + field.toUpper();
    for (qsizetype p = upper.indexOf(needle); p >= 0; p = upper.indexOf(needle, p + 1)) {
        const qsizetype end = p + needle.size();
        const bool before = p == 0 || !isNamePart(upper[p - 1]);
        // A field ending in a non-name character needs no right boundary. Example: in "R.KNO AS
        // KNOADI, R.X AS KNO" the first hit is followed by A and skipped, and the second is
        // returned.
        const bool after = end >= upper.size() || !isNamePart(upper[end]) || !isNamePart(needle.back());
        if (before && after) return p;
    }
    return -1;
}

} // namespace

QString ColumnExpression(const QString& sql, const QString& field) {
    if (field.isEmpty()) return field;
    const QString upper = sql.toUpper();
    // The position found in the upper-cased copy is used in sql itself, so the search runs only
    // when upper-casing kept the length.
    const qsizetype p = upper.size() == sql.size() ? aliasAt(upper, field) : -1;
    if (p < 0) return field;
    // Back to the comma or the SELECT that starts the item.
    qsizetype k = p - 1;
    // Example: in "SELECT R.KNO AS ODANO", k stops at the T of SELECT, and the text up to AS, "
    // R.KNO ", loses its blanks to give R.KNO. If neither a comma nor ECT is found, k becomes -1
    // and the item is taken from the start.
    for (; k >= 2; --k)
        if (upper[k] == u',' || QStringView(upper).mid(k - 2, 3) == QLatin1String("ECT")) break;
    if (k < 2) k = -1;
    QString expression = sql.mid(k + 1, p - k - 1);
    expression.remove(u' ');
    return expression.isEmpty() ? field : expression;
}

QString SpliceConditions(const QString& sql, const QString& conditions) {
    return ReportSqlText::SpliceAfterWhere(sql, conditions, IsSqlServer);
}

// A leading AND or OR counts only when FirstKeyword finds it at position 0. Example: X=1 with "or
// Y=2" gives (X=1) OR (Y=2), and with "Y=2" it gives (X=1) AND (Y=2). With no conditions, "AND
// Y=2" gives Y=2.
QString JoinExtraCondition(const QString& conditions, const QString& extra) {
    const QString typed = extra.trimmed();
    if (typed.isEmpty()) return conditions;
    qsizetype connective = 0;
    for (const QString& word : {QStringLiteral("AND"), QStringLiteral("OR")})
        if (ReportSqlText::FirstKeyword(typed, word, IsSqlServer) == 0) connective = word.size();
    const QString body = connective ? typed.mid(connective).trimmed() : typed;
    if (conditions.trimmed().isEmpty()) return body;
    const QString join =
        connective ? u' ' + typed.left(connective).toUpper() + u' ' : QStringLiteral(" AND ");
    return u'(' + conditions.trimmed() + u')' + join + u'(' + body + u')';
}

namespace {

QString expandWords(const QString& sql, bool periodWords) {
    QString s = sql;
    s.replace(QLatin1String("BUGUN"), SqlProgramDate());
    // Period and firm words are replaced only when periodWords is set and ModuleCode is 128. Case
    // is ignored, and the leading = is kept.
    if (periodWords && ModuleCode == 128) {
        const QString month = "=" + QString::number(ActivePeriodMonth);
        const QString year = "=" + QString::number(ActivePeriodYear);
        s.replace(QLatin1String("=(SELECT MAX(DONEMAY) FROM DONEM)"), month, Qt::CaseInsensitive);
        s.replace(QLatin1String("=AKTIFDONEMAY"), month, Qt::CaseInsensitive);
        s.replace(QLatin1String("=(SELECT MAX(DONEMYIL) FROM DONEM)"), year, Qt::CaseInsensitive);
        s.replace(QLatin1String("=AKTIFDONEMYIL"), year, Qt::CaseInsensitive);
        s.replace(QLatin1String("=AKTIFFIRMAID"), "=" + QString::number(ActiveFirmId), Qt::CaseInsensitive);
    }
    // prepare later turns every double quote into a single one, so PrepareSqlText yields
    // DATEDIFF('d' while ExpandSqlWords alone keeps the double quotes.
    if (!IsSqlServer) s.replace(QLatin1String("DATEDIFF(d"), QLatin1String("DATEDIFF(\"d\""));
    return s;
}

QString prepare(const QString& sql, bool periodWords) {
    QString s = expandWords(sql, periodWords);
    s.replace(u'"', u'\'');
    // After the quote swap, a * right before a closing quote becomes %, so LIKE "A*" arrives as
    // LIKE 'A%'.
    s.replace(QLatin1String("*'"), QLatin1String("%'"));
    return s;
}

} // namespace

QString ExpandSqlWords(const QString& sql) {
    return expandWords(sql, true);
}

QString PrepareSqlText(const QString& sql) {
    return prepare(sql, true);
}

QString PrepareLookupSql(const QString& sql) {
    return prepare(sql, false);
}

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Where name stands as a whole word at or after from, case aside; -1 when nowhere.
qsizetype wholeName(const QString& text, const QString& name, qsizetype from = 0) {
    for (qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isNameChar(text[at - 1])) && (end == text.size() || !isNameChar(text[end])))
            return at;
    }
    return -1;
}

} // namespace

QString GroupDetailLine(const QString& line, const QString& groupField) {
    if (groupField.isEmpty()) return line;
    // The slot whose name is the field: "[" then the name, whole; [DURUMSIRA] and [ODURUM]
    // are other fields.
    QString s = line;
    const qsizetype mark = s.indexOf(u'^');
    if (mark >= 0) s.remove(mark, 1);
    // A whole-name hit counts only when [ comes right before it. Example: DURUM in "[KOD] [DURUM]"
    // gives "[KOD] [^DURUM]". Without a match the line comes back unchanged, with its ^ still in
    // place.
    for (qsizetype at = wholeName(s, groupField); at >= 0; at = wholeName(s, groupField, at + 1))
        if (at > 0 && s[at - 1] == u'[') return s.insert(at, u'^');
    return line;
}

bool SortNamesField(const QString& sort, const QString& field) {
    return !field.isEmpty() && wholeName(sort, field) >= 0;
}

// These are substring checks on the upper-cased layout. :N is tested first, so it wins when both
// codes follow the field.
FieldKind KindOf(const QString& layoutText, const QString& field) {
    const QString upper = layoutText.toUpper();
    const QString f = field.toUpper();
    if (upper.contains(f + QLatin1String(":N"))) return FieldKind::Numeric;
    if (upper.contains(f + QLatin1String(":D"))) return FieldKind::Date;
    return FieldKind::Text;
}

QString RowCondition(FieldKind kind, const QString& expression, const QString& field, const QString& first,
                     const QString& last) {
    auto number = [&](const QString& value) {
        bool ok = false;
        const double d = Workstation().parseFloat(value, &ok);
        if (!ok || !std::isfinite(d))
            throw EUserError(Translate(QString::fromUtf8("Sayısal değer bekleniyor: ")) + field);
        return FloatToSqlText(d);
    };
    auto day = [&](const QString& value) {
        if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0)
            return CurrentProgramDate();
        bool ok = false;
        const QDate d = Workstation().parseDate(value.trimmed(), &ok);
        if (!ok || !d.isValid())
            throw EUserError(Translate(QString::fromUtf8("Tarih değeri bekleniyor: ")) + field);
        return d;
    };
    if (kind == FieldKind::Date) {
        // From the first day's start up to, not including, the start of the day after the last.
        const QString from = first.isEmpty() ? QString() : expression + "   >= " + SqlDate(day(first));
        const QString to = last.isEmpty() ? QString() : expression + "   < " + SqlDate(day(last).addDays(1));
        if (!from.isEmpty() && !to.isEmpty()) return u'(' + from + " AND " + to + ")  ";
        return (from.isEmpty() ? to : from) + "  ";
    }
    auto literal = [&](const QString& value) {
        return kind == FieldKind::Numeric ? number(value) : QuoteSql(value);
    };
    // Text and numbers use an inclusive BETWEEN when both ends are given. With first alone the
    // test is >=, and otherwise it is <= on last.
    if (!first.isEmpty() && !last.isEmpty())
        return expression + "   BETWEEN " + literal(first) + " AND " + literal(last) + "  ";
    if (!first.isEmpty()) return expression + "   >= " + literal(first) + "  ";
    return expression + "   <= " + literal(last) + "  ";
}

bool NeedsBranchRow(const QString& sql) {
    return sql.contains(QLatin1String("SUBEID"));
}

bool TouchesSystemTables(const QStringList& texts) {
    for (const QString& t : texts) {
        const QString upper = t.toUpper();
        if (upper.contains(QLatin1String("USER")) || upper.contains(QLatin1String("CONFIG"))) return true;
    }
    return false;
}

bool RunReportStatement(const QString& sql, const std::function<bool()>& openQuery) {
    // Only a query reaches openQuery, and its result is returned. Anything else goes to
    // ExecOrOpenSql and gives false, meaning nothing was opened.
    if (RprReportFile::IsQuery(sql)) return openQuery();
    ExecOrOpenSql(sql);
    return false;
}

} // namespace ReportQuery
