#pragma once
#include "GridFilterCriterion.h"

#include <functional>
#include <vector>

// The grid's filter: a tree of groups joined by AND or OR (each also negated), whose leaves
// are criteria. The filter row, the filter box and the builder all edit this one tree; the
// form receives it with its text before it applies.
class GridFilterList {
public:
    enum BoolOperator { And, Or, NotAnd, NotOr };
    struct Item;

    BoolOperator Operator = And;
    std::vector<Item> Items;

    bool isEmpty() const;
    void clear();
    void add(const GridFilterCriterion& c);
    GridFilterList& addGroup(BoolOperator op);
    bool isNegated() const { return Operator == NotAnd || Operator == NotOr; }
    // "AND" for And and NotAnd, "OR" for the others.
    QString joinText() const;
    static QString operatorName(BoolOperator op); // "AND", "OR", "NOT AND", "NOT OR"

    // The tree as the filter box shows it: criteria in parentheses joined by the group's
    // operator, a negated group with NOT before it. fieldInfo gives a field and its caption.
    using FieldInfo = std::function<const TField*(const QString& fieldName, QString* caption)>;
    QString text(const FieldInfo& fieldInfo = {}) const;
    // Local filtering: value gives a field's value in the row being tested.
    using ValueOf = std::function<QVariant(const QString& fieldName, const TField** field)>;
    bool matches(const ValueOf& value) const;

    // The criterion of the filter row: a criterion directly under an AND root.
    const GridFilterCriterion* rowCriterion(const QString& fieldName) const;
    // Replaces the root criteria of the field by c (none when c is null); a root that is not
    // a plain AND moves into a group under a new AND root first.
    void setRowCriterion(const QString& fieldName, const GridFilterCriterion* c);
    // Every field name the tree refers to.
    QStringList fieldNames() const;

    bool operator==(const GridFilterList& o) const;
    bool operator!=(const GridFilterList& o) const { return !(*this == o); }
};

struct GridFilterList::Item {
    GridFilterCriterion Criterion;
    std::vector<GridFilterList> Group; // one list for a group item, empty for a criterion
    bool isGroup() const { return !Group.empty(); }
    bool operator==(const Item& o) const { return Criterion == o.Criterion && Group == o.Group; }
};

// Once Item is complete: clang instantiates the vector's members where they are used.
inline void GridFilterList::clear() {
    Items.clear();
}
