/*
 * Builds, prints and evaluates the filter tree. Each Item is either a criterion or a group, and a
 * group is held as the single element of the item's Group vector. isEmpty, text, matches and
 * fieldNames recurse through these groups, and text and matches skip empty groups. setRowCriterion
 * keeps the filter row's criteria directly under an AND root; before adding, it wraps any other
 * kind of root in a group so that root keeps its meaning.
 */
#include "GridFilterList.h"

#include <QStringList>

// A list counts as empty when it holds no criterion anywhere, only groups that are themselves
// empty.
bool GridFilterList::isEmpty() const {
    for (const Item& i : Items)
        if (!i.isGroup() || !i.Group.front().isEmpty()) return false;
    return true;
}

void GridFilterList::add(const GridFilterCriterion& c) {
    Item i;
    i.Criterion = c;
    Items.push_back(std::move(i));
}

// The returned reference points into Items, so the next push_back on this list can invalidate it.
GridFilterList& GridFilterList::addGroup(BoolOperator op) {
    Item i;
    i.Group.emplace_back();
    i.Group.front().Operator = op;
    Items.push_back(std::move(i));
    return Items.back().Group.front();
}

QString GridFilterList::joinText() const {
    return Operator == And || Operator == NotAnd ? QStringLiteral("AND") : QStringLiteral("OR");
}

QString GridFilterList::operatorName(BoolOperator op) {
    switch (op) {
    case And:
        return QStringLiteral("AND");
    case Or:
        return QStringLiteral("OR");
    case NotAnd:
        return QStringLiteral("NOT AND");
    case NotOr:
        return QStringLiteral("NOT OR");
    }
    return QString();
}

QString GridFilterList::text(const FieldInfo& fieldInfo) const {
    QStringList parts;
    for (const Item& i : Items) {
        if (i.isGroup()) {
            const GridFilterList& g = i.Group.front();
            if (g.isEmpty()) continue;
            QString inner = g.text(fieldInfo);
            parts << u'(' + inner + u')';
            continue;
        }
        QString caption;
        const TField* f = fieldInfo ? fieldInfo(i.Criterion.FieldName, &caption) : nullptr;
        parts << u'(' + i.Criterion.displayText(f, caption) + u')';
    }
    QString out = parts.join(u' ' + joinText() + u' ');
    // Negation wraps the whole joined text: NotOr over A and B gives NOT ((A) OR (B)).
    if (isNegated() && !out.isEmpty()) out = QStringLiteral("NOT (") + out + u')';
    return out;
}

bool GridFilterList::matches(const ValueOf& value) const {
    // An OR list stops at the first match and an AND list at the first miss. Empty subgroups are
    // skipped and do not count as seen.
    const bool any = Operator == Or || Operator == NotOr;
    bool result = !any;
    bool seen = false;
    for (const Item& i : Items) {
        bool m;
        if (i.isGroup()) {
            if (i.Group.front().isEmpty()) continue;
            m = i.Group.front().matches(value);
        } else {
            const TField* f = nullptr;
            QVariant v = value(i.Criterion.FieldName, &f);
            m = i.Criterion.matches(v, f);
        }
        seen = true;
        if (any && m) {
            result = true;
            break;
        }
        if (!any && !m) {
            result = false;
            break;
        }
    }
    if (!seen) return true; // an empty group filters nothing, negated or not
    return isNegated() ? !result : result;
}

const GridFilterCriterion* GridFilterList::rowCriterion(const QString& fieldName) const {
    // Only an And root has row criteria. Under NotAnd, Or or NotOr, none of the root's criteria
    // belong to the filter row.
    if (Operator != And) return nullptr;
    for (const Item& i : Items)
        if (!i.isGroup() && i.Criterion.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &i.Criterion;
    return nullptr;
}

void GridFilterList::setRowCriterion(const QString& fieldName, const GridFilterCriterion* c) {
    // Example: the root A OR B becomes an AND root whose only item is the group (A OR B), and the
    // new criterion is then added beside it. An empty root of another kind is just switched to
    // And.
    if (Operator != And && !isEmpty()) {
        GridFilterList old = *this;
        Items.clear();
        Operator = And;
        Item g;
        g.Group.push_back(std::move(old));
        Items.push_back(std::move(g));
    }
    Operator = And;
    // Every root criterion of the field is removed, so duplicates collapse to at most the one
    // added after.
    std::erase_if(Items, [&](const Item& i) {
        return !i.isGroup() && i.Criterion.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    if (c) add(*c);
}

QStringList GridFilterList::fieldNames() const {
    QStringList out;
    for (const Item& i : Items) {
        if (i.isGroup())
            out << i.Group.front().fieldNames();
        else
            out << i.Criterion.FieldName;
    }
    return out;
}

bool GridFilterList::operator==(const GridFilterList& o) const {
    return Operator == o.Operator && Items == o.Items;
}
