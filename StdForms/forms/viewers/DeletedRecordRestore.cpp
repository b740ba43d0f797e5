/*
 * Turns the field listing of a deleted record's audit row back into a parameterised INSERT. Build
 * splits the listing into "name: value" lines. Each line is matched to a data field of a dataset
 * opened on the table, and its text is converted by field type using the workstation's number,
 * date and time formats. Unknown, calculated, auto-increment, repeated and rejected names are
 * skipped. On USER, password columns are dropped and the sentinel password is added. TableExists
 * checks the name with IsSafeIdentifier before asking the dialect's existence query.
 */
#include "DeletedRecordRestore.h"

#include "Errors.h"
#include "SecretMask.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TDataSet.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "Translate.h"
#include "UserPasswords.h"
#include "WorkstationFormat.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// The platform's zero date: a time alone is listed with it in front.
const QDate kZeroDate(1899, 12, 30);

// Text that does not parse becomes zero of the field's kind. For example, "abc" gives 0.0 for a
// Float field and 0 for an Integer one.
QVariant numberValue(const QString& text, DbFieldType type, const WorkstationFormat& format) {
    bool ok = false;
    const double v = format.parseFloat(text, &ok);
    if (!ok)
        return type == DbFieldType::Float || type == DbFieldType::Currency || type == DbFieldType::BCD
                   ? QVariant(0.0)
                   : QVariant(qlonglong(0));
    switch (type) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::Largeint:
        // Whole numbers within 64 bits only: casting any other double is undefined.
        if (v >= -0x1p63 && v < 0x1p63 && v == std::trunc(v)) return QVariant(qlonglong(v));
        return QVariant(v);
    default:
        return QVariant(v);
    }
}

QVariant temporalValue(const QString& name, const QString& text, DbFieldType type,
                       const WorkstationFormat& format) {
    // A time separator at index 2 marks a time alone, as in "14:30". Such text that does not parse
    // is passed on unchanged rather than raising an error.
    if (text.size() > 2 && text.at(2) == format.timeSeparator) {
        bool ok = false;
        const QTime t = format.parseTime(text, &ok);
        if (!ok) return QVariant(text);
        if (type == DbFieldType::Time) return QVariant(t);
        // A date-time field given only a time gets the zero date in front of it.
        return QVariant(QDateTime(kZeroDate, t));
    }
    // "dd.mm.yyyy" with the time of day after a blank, which a date-time keeps.
    const qsizetype blank = text.indexOf(u' ');
    bool ok = false;
    const QDate d = format.parseDate(blank < 0 ? text : text.left(blank), &ok);
    QTime t(0, 0);
    // The time after the blank is parsed only when there is a blank. A bad time part also clears
    // ok and raises the error, e.g. "05.03.2020 xx".
    if (ok && blank >= 0) t = format.parseTime(text.mid(blank + 1), &ok);
    if (!ok)
        throw EUserError(QStringLiteral("'%1' ").arg(text) +
                         Translate(QStringLiteral("geçerli bir tarih değil")) + QStringLiteral(" (") + name +
                         u')');
    switch (type) {
    case DbFieldType::Date:
        return QVariant(d);
    case DbFieldType::Time:
        return QVariant(t);
    default:
        return QVariant(QDateTime(d, t));
    }
}

QVariant booleanValue(const QString& text) {
    // TRUE and FALSE become 1 and 0 in any letter case. Any other text is bound as it stands.
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return QVariant(1);
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return QVariant(0);
    return QVariant(text);
}

} // namespace

bool DeletedRecordRestore::TableExists(TMorvaneDB& db, const QString& table) {
    // A name rejected by IsSafeIdentifier is reported as missing without running any query.
    if (!IsSafeIdentifier(table)) return false;
    return db.Query(DialectFor(db).tableExistsSql(table)).rowCount() > 0;
}

DeletedRecordRestore::Statement DeletedRecordRestore::Build(const QString& table, const QString& listing,
                                                            const TDataSet& fields,
                                                            const WorkstationFormat& format) {
    Statement st;
    QSet<QString> seen;
    const bool userTable = table.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0;
    // The upper-cased name is recorded, so a later line for the same field in any letter case is
    // skipped.
    auto add = [&st, &seen](const TField* f, const QVariant& value) {
        seen.insert(f->FieldName.toUpper());
        st.columns << f->FieldName;
        st.values << value;
    };
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    // Splitting on either CR or LF and skipping empty parts handles CRLF listings without
    // producing blank lines.
    for (const QString& line : listing.split(lineBreaks, Qt::SkipEmptyParts)) {
        // Only the first colon divides the line, so "SAAT : 14:30" gives the name "SAAT" and the
        // value "14:30".
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString name = line.left(colon).trimmed();
        QString value = line.mid(colon + 1).trimmed().left(1000);
        // The zero date is removed wherever it appears. So "30.12.1899 14:30" becomes "14:30",
        // which temporalValue then reads as a time alone.
        value = value.remove(QStringLiteral("30.12.1899")).trimmed();
        // An empty value leaves the column out of the INSERT altogether.
        if (value.isEmpty()) continue;
        const TField* f = fields.FindField(name);
        if (!f || f->FieldKind != fkData || f->DataType() == DbFieldType::AutoInc ||
            seen.contains(f->FieldName.toUpper()) || !IsSafeIdentifier(f->FieldName))
            continue;
        // A secret the audit row never held cannot come back from it.
        if (SecretMask::HoldsMaskedValue(value))
            throw EUserError(
                Translate(QStringLiteral("Silinen kaydın gizli değeri LOG'da tutulmaz; kayıt geri alınamaz. "
                                         "Alan : ")) +
                f->FieldName);
        // On USER the listed password columns are skipped here, and only the sentinel below is
        // written.
        if (userTable && SecretMask::IsPasswordColumn(f->FieldName)) continue;
        switch (f->DataType()) {
        case DbFieldType::Smallint:
        case DbFieldType::Integer:
        case DbFieldType::Word:
        case DbFieldType::Float:
        case DbFieldType::Currency:
        case DbFieldType::BCD:
        case DbFieldType::Largeint:
            add(f, numberValue(value, f->DataType(), format));
            break;
        case DbFieldType::Boolean:
            add(f, booleanValue(value));
            break;
        case DbFieldType::Date:
        case DbFieldType::Time:
        case DbFieldType::DateTime:
            add(f, temporalValue(f->FieldName, value, f->DataType(), format));
            break;
        default:
            add(f, QVariant(value));
            break;
        }
    }
    // The sentinel is added after the loop, so it is the last column and the last bound value.
    if (userTable)
        if (const TField* f = fields.FindField(QStringLiteral("SIFRESI"))) add(f, UserPasswords::Sentinel());

    QStringList columns, marks;
    // Each column name is put in brackets and given one "?" mark, in the same order as st.values.
    for (const QString& c : std::as_const(st.columns)) {
        columns << u'[' + c + u']';
        marks << QStringLiteral("?");
    }
    // Example: columns A and B on table T give " INSERT INTO [T]([A],[B]) VALUES (?,?) ".
    st.sql = QStringLiteral(" INSERT INTO [") + table + QStringLiteral("](") + columns.join(u',') +
             QStringLiteral(") VALUES (") + marks.join(u',') + QStringLiteral(") ");
    return st;
}
