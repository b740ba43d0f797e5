#pragma once
#include <QString>
#include <QVariant>

class TField;

enum class GridFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
};

// One condition of a grid filter: a field compared with a value, with a range (BETWEEN), or
// tested for a blank value (Equal: is blank, NotEqual: is not blank). Values are kept in the
// field's own kind, so what reaches SQL text has passed the field's parser.
class GridFilterCriterion {
public:
    QString FieldName;
    GridFilterOperator Operator = GridFilterOperator::Equal;
    QVariant Value;
    QVariant Value2; // upper end of a range
    bool BlankTest = false;

    bool isRange() const {
        return Operator == GridFilterOperator::Between || Operator == GridFilterOperator::NotBetween;
    }
    // "=", "<>", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "BETWEEN", "NOT BETWEEN".
    static QString operatorText(GridFilterOperator op);
    QString operatorText() const { return operatorText(Operator); }
    // The condition as the filter box shows it, e.g. MADI1 LIKE 'A%'; caption names the field.
    QString displayText(const TField* field, const QString& caption) const;
    // Whether a value of the field meets the condition (local filtering).
    bool matches(const QVariant& value, const TField* field) const;

    // A text typed for the field, in the workstation format, as a value of its kind; raises
    // EUserError with a message for the user when the kind cannot take the text. A text field
    // takes any text.
    static QVariant parseValue(const TField* field, const QString& text);
    // A value as the filter row and the filter box show it: as typed, a time of day as its
    // cells show it.
    static QString valueText(const QVariant& value, const TField* field);
    // A date-time column shown as "HH:MM": a time of day, filtered by its hours and minutes.
    static bool isTimeOfDay(const TField* field);
    // LIKE with % and _ (and * and ?) as wildcards, without regard to case (Turkish rules).
    static bool likeMatch(const QString& text, const QString& pattern);

    bool operator==(const GridFilterCriterion& o) const;
};
