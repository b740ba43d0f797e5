/*
 * Evaluates, parses and formats single filter conditions. matches compares a row value with Value,
 * and with Value2 for ranges, through compareValues. compareValues picks the comparison by the
 * field's kind: minutes of the day for time-of-day columns, doubles for numeric ones,
 * Turkish-folded text when either side is a string, then date-times, then QVariant ordering. LIKE
 * goes through likeMatch, which folds both sides and scans the pattern segment by segment.
 * parseValue and valueText turn typed text into the field's kind and back, and displayText builds
 * the filter-box text from operatorText and quoted values.
 */
#include "GridFilterCriterion.h"

#include "Errors.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TField.h"
#include "WorkstationFormat.h"

#include <QDateTime>

namespace {

// Case and Turkish letters aside: ı, i, İ and I compare equal, as the server's collation does.
QString foldCase(const QString& s) {
    return FoldTurkish(s).toUpper();
}

// Minutes since midnight of a time-of-day value, whatever the day it is stored with.
int minuteOfDay(const QVariant& v, const TField* field) {
    // Coercing first lets a value stored either as a time or as a date-time yield a QTime. For
    // example 14:35 gives 875, and an invalid time counts as minute 0.
    const QVariant c = field->coerce(v);
    const QTime t = c.typeId() == QMetaType::QTime ? c.toTime() : c.toDateTime().time();
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

// Returns -1, 0 or 1, and the order of the tests decides the kind. A time-of-day field wins over
// everything, and a numeric field compares as doubles, so "10" is above "9". After that any string
// operand forces folded text comparison. A date against a date-time takes the date at 00:00.
int compareValues(const QVariant& a, const QVariant& b, const TField* field) {
    if (GridFilterCriterion::isTimeOfDay(field)) {
        const int x = minuteOfDay(a, field), y = minuteOfDay(b, field);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (field && field->IsNumeric()) {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return foldCase(a.toString()).compare(foldCase(b.toString()));
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        QDateTime x = a.typeId() == QMetaType::QDate ? QDateTime(a.toDate(), QTime(0, 0)) : a.toDateTime();
        QDateTime y = b.typeId() == QMetaType::QDate ? QDateTime(b.toDate(), QTime(0, 0)) : b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Anything else falls to QVariant ordering, and pairs that have no order count as equal.
    auto o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

bool isMany(QChar c) {
    return c == u'%' || c == u'*';
}

// Whether the segment (no many-wildcards in it) matches s at position at.
bool segmentAt(QStringView s, qsizetype at, QStringView seg) {
    // A position out of range fails instead of reading past s. _ and ? each match any one
    // character, and every other character must be equal exactly, because case was already folded
    // by likeMatch.
    if (at < 0 || at + seg.size() > s.size()) return false;
    for (qsizetype i = 0; i < seg.size(); ++i)
        if (seg[i] != u'_' && seg[i] != u'?' && seg[i] != s[at + i]) return false;
    return true;
}

// The pattern split at its runs of % and *: the first segment is tied to the start, the last
// to the end, and each one between goes at its leftmost place after the one before. Taking
// the leftmost place never loses a match, so nothing is tried twice and a pattern with many
// wildcards costs no more than a scan per segment.
bool likeAt(QStringView s, QStringView p) {
    // Example: "A%%B_C*" splits into "A", "B_C" and "". A run of wildcards makes one split, and a
    // trailing wildcard leaves an empty last segment that matches at the end.
    QList<QStringView> segs;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= p.size(); ++i) {
        if (i < p.size() && !isMany(p[i])) continue;
        segs << p.mid(start, i - start);
        while (i + 1 < p.size() && isMany(p[i + 1]))
            ++i;
        start = i + 1;
    }
    // With no wildcard, the pattern must cover s exactly, one character for one character.
    if (segs.size() == 1) return s.size() == p.size() && segmentAt(s, 0, p);
    const QStringView first = segs.first(), last = segs.last();
    // The end segments are sized against s first so they cannot overlap. For example, s "AB" with
    // pattern "AB%B" fails here because 2 + 1 > 2.
    if (first.size() + last.size() > s.size()) return false;
    if (!segmentAt(s, 0, first) || !segmentAt(s, s.size() - last.size(), last)) return false;
    // Middle segments are searched only between the fixed ends. For "%X%Y%" on "aXbY", X is found
    // at 1, the search moves on to 2, Y is found at 3, and the match succeeds.
    qsizetype at = first.size();
    const qsizetype end = s.size() - last.size();
    for (qsizetype k = 1; k + 1 < segs.size(); ++k) {
        const QStringView seg = segs[k];
        while (at + seg.size() <= end && !segmentAt(s, at, seg))
            ++at;
        if (at + seg.size() > end) return false;
        at += seg.size();
    }
    return true;
}

// Every value is quoted except those of numeric fields and booleans, so text shows as 'A%' and a
// number shows as 12.
QString valueDisplay(const QVariant& v, const TField* field) {
    QString text = GridFilterCriterion::valueText(v, field);
    if (field && field->IsNumeric()) return text;
    if (v.typeId() == QMetaType::Bool) return text;
    return u'\'' + text + u'\'';
}

} // namespace

QString GridFilterCriterion::operatorText(GridFilterOperator op) {
    switch (op) {
    case GridFilterOperator::Equal:
        return QStringLiteral("=");
    case GridFilterOperator::NotEqual:
        return QStringLiteral("<>");
    case GridFilterOperator::Less:
        return QStringLiteral("<");
    case GridFilterOperator::LessEqual:
        return QStringLiteral("<=");
    case GridFilterOperator::Greater:
        return QStringLiteral(">");
    case GridFilterOperator::GreaterEqual:
        return QStringLiteral(">=");
    case GridFilterOperator::Like:
        return QStringLiteral("LIKE");
    case GridFilterOperator::NotLike:
        return QStringLiteral("NOT LIKE");
    case GridFilterOperator::Between:
        return QStringLiteral("BETWEEN");
    case GridFilterOperator::NotBetween:
        return QStringLiteral("NOT BETWEEN");
    }
    // Reached only for a value outside the enum.
    return QString();
}

// A blank test shows IS NULL or IS NOT NULL and ignores Value. A range shows both ends joined by
// AND, e.g. NAME BETWEEN 1 AND 5.
QString GridFilterCriterion::displayText(const TField* field, const QString& caption) const {
    const QString name = caption.isEmpty() ? FieldName : caption;
    if (BlankTest)
        return name + (Operator == GridFilterOperator::NotEqual ? QStringLiteral(" IS NOT NULL")
                                                                : QStringLiteral(" IS NULL"));
    if (isRange())
        return name + u' ' + operatorText() + u' ' + valueDisplay(Value, field) + QStringLiteral(" AND ") +
               valueDisplay(Value2, field);
    return name + u' ' + operatorText() + u' ' + valueDisplay(Value, field);
}

bool GridFilterCriterion::matches(const QVariant& value, const TField* field) const {
    if (BlankTest) {
        // A null and an empty string both count as blank, so a text cell holding an empty string
        // passes the IS NULL test.
        bool blank = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        return Operator == GridFilterOperator::NotEqual ? !blank : blank;
    }
    if (Operator == GridFilterOperator::Like || Operator == GridFilterOperator::NotLike) {
        // A blank value is like nothing, as in SQL.
        if (value.isNull()) return false;
        // The pattern is matched against the field's text for the value, not the stored value,
        // after TypedLikePattern.
        QString text = field ? field->textFor(value, false) : value.toString();
        bool like = likeMatch(text, TypedLikePattern(Value.toString()));
        return Operator == GridFilterOperator::Like ? like : !like;
    }
    // Past LIKE, a null on either side fails every comparison, NotEqual and NotBetween included,
    // as in SQL.
    if (value.isNull() || Value.isNull()) return false;
    if (isRange()) {
        if (Value2.isNull()) return false;
        // Both ends are inclusive: with ends 1 and 5, the value 5 is inside. A reversed range such
        // as 5 to 1 matches nothing under Between and everything under NotBetween.
        bool inside = compareValues(value, Value, field) >= 0 && compareValues(value, Value2, field) <= 0;
        return Operator == GridFilterOperator::Between ? inside : !inside;
    }
    int c = compareValues(value, Value, field);
    switch (Operator) {
    case GridFilterOperator::Equal:
        return c == 0;
    case GridFilterOperator::NotEqual:
        return c != 0;
    case GridFilterOperator::Less:
        return c < 0;
    case GridFilterOperator::LessEqual:
        return c <= 0;
    case GridFilterOperator::Greater:
        return c > 0;
    case GridFilterOperator::GreaterEqual:
        return c >= 0;
    // LIKE and the range operators returned above, so this covers only values outside the enum.
    default:
        return false;
    }
}

// Empty text becomes a null QVariant for text kinds and when there is no field.
QVariant GridFilterCriterion::parseValue(const TField* field, const QString& text) {
    if (!field) return text.isEmpty() ? QVariant() : QVariant(text);
    switch (field->DataType()) {
    case DbFieldType::String:
    case DbFieldType::WideString:
    case DbFieldType::Memo:
    case DbFieldType::Unknown:
        return text.isEmpty() ? QVariant() : QVariant(text);
    default:
        break;
    }
    // A time-of-day column takes the time its cells show; a whole date and time still counts
    // for its hours and minutes.
    if (isTimeOfDay(field)) {
        // Seconds are dropped so the value compares the way minuteOfDay does. If the workstation
        // parse fails, the field's own parser still gets its turn below.
        bool ok = false;
        const QTime t = Workstation().parseTime(text, &ok);
        if (ok) return QTime(t.hour(), t.minute());
    }
    try {
        return field->parseText(text);
    } catch (const EUserError&) {
        // The field's error is replaced by a message that names the typed text and the field's
        // display label.
        throw EUserError(
            QStringLiteral("'%1' %2 alanı için geçerli bir değer değil").arg(text, field->DisplayLabel()));
    }
}

QString GridFilterCriterion::valueText(const QVariant& value, const TField* field) {
    if (!field) return value.toString();
    return field->textFor(value, isTimeOfDay(field));
}

// Only Date and DateTime fields whose display format is HH:MM, in any case, count here; a Time
// field never does.
bool GridFilterCriterion::isTimeOfDay(const TField* field) {
    if (!field) return false;
    const DbFieldType t = field->DataType();
    return (t == DbFieldType::DateTime || t == DbFieldType::Date) &&
           field->DisplayFormat.compare(QLatin1String("HH:MM"), Qt::CaseInsensitive) == 0;
}

bool GridFilterCriterion::likeMatch(const QString& text, const QString& pattern) {
    // Both text and pattern are folded, so letters that differ only in case match.
    return likeAt(foldCase(text), foldCase(pattern));
}

// Field names compare without regard to case; operators, the blank flag and both values compare
// exactly.
bool GridFilterCriterion::operator==(const GridFilterCriterion& o) const {
    return FieldName.compare(o.FieldName, Qt::CaseInsensitive) == 0 && Operator == o.Operator &&
           BlankTest == o.BlankTest && Value == o.Value && Value2 == o.Value2;
}
