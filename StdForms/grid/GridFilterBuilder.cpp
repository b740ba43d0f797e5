/*
 * Dialog that edits a filter as a tree. Group items carry a join combo and add and remove buttons;
 * condition items carry field, operator and two value editors, all placed as item widgets.
 * setFilter builds the tree from a GridFilterList through fillGroup, recursing into nested groups.
 * filter and readGroup walk the tree back, finding editors by object name through rowEditor and
 * parsing the values, with EUserError for a missing value. Apply sends the filter to the view and
 * keeps the dialog open; OK closes it only after a successful apply.
 */
#include "GridFilterBuilder.h"

#include "Dialogs.h"
#include "Errors.h"
#include "StdGridView.h"
#include "TField.h"
#include "UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Stored on column 0 of each item, so readGroup can tell groups from conditions.
enum { KindRole = Qt::UserRole + 1 };
enum RowKind { GroupItem = 1, ConditionItem = 2 };

// The comparisons offered, with the blank tests last.
struct OperatorChoice {
    const char* text;
    GridFilterOperator op;
    bool blank;
};
// The combo data of an operator entry is its index in this table. IS NULL and IS NOT NULL reuse
// Equal and NotEqual with the blank flag set, so an entry is identified by operator and flag
// together.
const OperatorChoice kOperators[] = {
    {"=", GridFilterOperator::Equal, false},         {"<>", GridFilterOperator::NotEqual, false},
    {"<", GridFilterOperator::Less, false},          {"<=", GridFilterOperator::LessEqual, false},
    {">", GridFilterOperator::Greater, false},       {">=", GridFilterOperator::GreaterEqual, false},
    {"LIKE", GridFilterOperator::Like, false},       {"NOT LIKE", GridFilterOperator::NotLike, false},
    {"BETWEEN", GridFilterOperator::Between, false}, {"NOT BETWEEN", GridFilterOperator::NotBetween, false},
    {"IS NULL", GridFilterOperator::Equal, true},    {"IS NOT NULL", GridFilterOperator::NotEqual, true},
};

QToolButton* smallButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}

} // namespace

GridFilterBuilder::GridFilterBuilder(StdGridView* view, const GridFilterList& filter, QWidget* parent)
    : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("GridFilterBuilder"));
    setWindowTitle(QStringLiteral("Filtre"));
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("builderTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(24);
    layout->addWidget(m_tree);
    auto* buttons = new QDialogButtonBox(this);
    // The button text comes from the view, with a fixed fallback when there is none.
    m_apply = buttons->addButton(view ? view->text(StdGridView::ApplyFilterText)
                                      : QStringLiteral("Filtreyi Uygula"),
                                 QDialogButtonBox::ApplyRole);
    m_apply->setObjectName(QStringLiteral("applyFilter"));
    m_ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("ok"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* b : {m_apply, m_ok, cancel})
        b->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_apply, &QPushButton::clicked, this, [this] { RunGuarded([this] { applyNow(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // A parse error leaves the dialog open.
            if (applyNow()) done(mrOk);
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setFilter(filter);
}

void GridFilterBuilder::done(int r) {
    QDialog::done(r);
    setResult(r);
}

void GridFilterBuilder::setFilter(const GridFilterList& filter) {
    m_tree->clear();
    // The root group is the tree's only top-level item, which rootItem relies on.
    QTreeWidgetItem* root = addGroupItem(nullptr, filter.Operator);
    fillGroup(root, filter);
    m_tree->expandAll();
}

QTreeWidgetItem* GridFilterBuilder::rootItem() const {
    return m_tree->topLevelItem(0);
}

void GridFilterBuilder::fillGroup(QTreeWidgetItem* item, const GridFilterList& list) {
    for (const GridFilterList::Item& i : list.Items) {
        if (i.isGroup()) {
            // A nested group is held as the first element of its item's Group, and its join comes
            // from there.
            QTreeWidgetItem* g = addGroupItem(item, i.Group.front().Operator);
            fillGroup(g, i.Group.front());
        } else {
            addConditionItem(item, i.Criterion);
        }
    }
}

QTreeWidgetItem* GridFilterBuilder::addGroupItem(QTreeWidgetItem* parent, GridFilterList::BoolOperator op) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, KindRole, GroupItem);
    // The row widget is parented to the tree and then set as the item's widget.
    auto* row = new QWidget(m_tree);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* join = new QComboBox(row);
    join->setObjectName(QStringLiteral("join"));
    for (auto o : {GridFilterList::And, GridFilterList::Or, GridFilterList::NotAnd, GridFilterList::NotOr})
        join->addItem(GridFilterList::operatorName(o), int(o));
    join->setCurrentIndex(join->findData(int(op)));
    h->addWidget(join);
    QToolButton* add = smallButton(QStringLiteral("+"), QStringLiteral("add"), row);
    auto* menu = new QMenu(add);
    // The item is captured, so additions go under this group.
    menu->addAction(QStringLiteral("Koşul Ekle"), this, [this, item] { addCondition(item); });
    menu->addAction(QStringLiteral("Grup Ekle"), this, [this, item] { addGroup(item, GridFilterList::And); });
    add->setMenu(menu);
    add->setPopupMode(QToolButton::InstantPopup);
    h->addWidget(add);
    // Only nested groups get a remove button, so the root is never deleted and rootItem always
    // finds it.
    if (parent) {
        QToolButton* remove = smallButton(QStringLiteral("✕"), QStringLiteral("remove"), row);
        // Deleting a tree item also deletes its children, so a whole nested group goes at once.
        connect(remove, &QToolButton::clicked, this, [item] { delete item; });
        h->addWidget(remove);
    }
    h->addStretch();
    m_tree->setItemWidget(item, 0, row);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* GridFilterBuilder::addConditionItem(QTreeWidgetItem* parent, const GridFilterCriterion& c) {
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, KindRole, ConditionItem);
    auto* row = new QWidget(m_tree);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* field = new QComboBox(row);
    field->setObjectName(QStringLiteral("field"));
    if (m_view)
        for (StdGridColumn* col : m_view->columns())
            if (col->Field()) field->addItem(col->Caption(), col->FieldName());
    if (!c.FieldName.isEmpty()) {
        // Matched case-insensitively; a field name no column offers is added with the name as its
        // caption, so the condition keeps it.
        int at = field->findData(c.FieldName, Qt::UserRole, Qt::MatchFixedString);
        if (at < 0) {
            field->addItem(c.FieldName, c.FieldName);
            at = field->count() - 1;
        }
        field->setCurrentIndex(at);
    }
    auto* op = new QComboBox(row);
    op->setObjectName(QStringLiteral("operator"));
    // LIKE reads a text: a column of another kind has its cells' text only in the grid, never on
    // the server, so it is offered only on a text column. The choice stays where the field
    // still offers it.
    auto fillOperators = [this, op](const QString& fieldName, int chosen) {
        const TField* f = m_view ? m_view->fieldOf(fieldName) : nullptr;
        // An unknown field counts as text, so LIKE stays available.
        const bool text = !f || IsTextFieldType(f->DataType());
        // Blocks signals so that clearing and refilling the combo does not fire shape halfway
        // through.
        const QSignalBlocker quiet(op);
        op->clear();
        for (int i = 0; i < int(std::size(kOperators)); ++i) {
            const bool like = kOperators[i].op == GridFilterOperator::Like ||
                              kOperators[i].op == GridFilterOperator::NotLike;
            if (like && !text) continue;
            op->addItem(QString::fromLatin1(kOperators[i].text), i);
        }
        // chosen is an index into kOperators; if it was filtered out, such as LIKE on a numeric
        // field, findData gives -1 and the first entry is selected.
        op->setCurrentIndex(std::max(0, op->findData(chosen)));
    };
    int current = 0;
    for (int i = 0; i < int(std::size(kOperators)); ++i)
        if (kOperators[i].op == c.Operator && kOperators[i].blank == c.BlankTest) current = i;
    fillOperators(field->currentData().toString(), current);
    auto* value = new QLineEdit(row);
    value->setObjectName(QStringLiteral("value"));
    auto* value2 = new QLineEdit(row);
    value2->setObjectName(QStringLiteral("value2"));
    // The field of the criterion as given, used only to format its starting values.
    TField* f = m_view ? m_view->fieldOf(c.FieldName) : nullptr;
    auto text = [f](const QVariant& v) { return f ? f->textFor(v, false) : v.toString(); };
    value->setText(text(c.Value));
    value2->setText(text(c.Value2));
    // Blank tests hide both value fields; the second shows only for BETWEEN and NOT BETWEEN.
    auto shape = [op, value, value2] {
        const OperatorChoice& o = kOperators[op->currentData().toInt()];
        value->setVisible(!o.blank);
        value2->setVisible(!o.blank &&
                           (o.op == GridFilterOperator::Between || o.op == GridFilterOperator::NotBetween));
    };
    shape();
    connect(op, &QComboBox::currentIndexChanged, row, shape);
    // A field change refills the operators, keeping the current choice where the new field still
    // offers it, then reshapes the row.
    connect(field, &QComboBox::currentIndexChanged, row, [field, op, fillOperators, shape] {
        fillOperators(field->currentData().toString(), op->currentData().toInt());
        shape();
    });
    QToolButton* remove = smallButton(QStringLiteral("✕"), QStringLiteral("remove"), row);
    connect(remove, &QToolButton::clicked, this, [item] { delete item; });
    h->addWidget(field, 2);
    h->addWidget(op, 1);
    h->addWidget(value, 2);
    h->addWidget(value2, 2);
    h->addWidget(remove);
    m_tree->setItemWidget(item, 0, row);
    // Expands the parent so the new condition is visible.
    parent->setExpanded(true);
    return item;
}

QTreeWidgetItem* GridFilterBuilder::addCondition(QTreeWidgetItem* group) {
    GridFilterCriterion c;
    // A new condition starts on the first column's field name, or on none when the view has no
    // columns.
    if (m_view && !m_view->columns().isEmpty()) c.FieldName = m_view->columns().first()->FieldName();
    return addConditionItem(group ? group : rootItem(), c);
}

QTreeWidgetItem* GridFilterBuilder::addGroup(QTreeWidgetItem* group, GridFilterList::BoolOperator op) {
    return addGroupItem(group ? group : rootItem(), op);
}

QWidget* GridFilterBuilder::rowEditor(QTreeWidgetItem* item, const char* name) const {
    // Editors are found by object name among the children of the item's row widget.
    QWidget* row = item ? m_tree->itemWidget(item, 0) : nullptr;
    return row ? row->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

GridFilterList GridFilterBuilder::readGroup(QTreeWidgetItem* item) const {
    GridFilterList list;
    // The cast holds because readGroup is called only on group items.
    auto* join = static_cast<QComboBox*>(rowEditor(item, "join"));
    list.Operator = GridFilterList::BoolOperator(join->currentData().toInt());
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->data(0, KindRole).toInt() == GroupItem) {
            GridFilterList::Item g;
            g.Group.push_back(readGroup(child));
            list.Items.push_back(std::move(g));
            continue;
        }
        auto* field = static_cast<QComboBox*>(rowEditor(child, "field"));
        auto* op = static_cast<QComboBox*>(rowEditor(child, "operator"));
        auto* value = static_cast<QLineEdit*>(rowEditor(child, "value"));
        auto* value2 = static_cast<QLineEdit*>(rowEditor(child, "value2"));
        // The operator combo's data indexes kOperators.
        const OperatorChoice& o = kOperators[op->currentData().toInt()];
        GridFilterCriterion c;
        c.FieldName = field->currentData().toString();
        c.Operator = o.op;
        c.BlankTest = o.blank;
        TField* f = m_view ? m_view->fieldOf(c.FieldName) : nullptr;
        if (!o.blank) {
            const bool like = o.op == GridFilterOperator::Like || o.op == GridFilterOperator::NotLike;
            // LIKE takes a pattern, whatever the kind; everything else a value of the kind.
            c.Value =
                like ? QVariant(value->text()) : GridFilterCriterion::parseValue(f, value->text().trimmed());
            if (c.isRange()) c.Value2 = GridFilterCriterion::parseValue(f, value2->text().trimmed());
            // A value that parses to null is refused with the field's caption. Example: BETWEEN
            // with an empty second value raises EUserError.
            if (c.Value.isNull() || (c.isRange() && c.Value2.isNull()))
                throw EUserError(QStringLiteral("%1 için bir değer giriniz").arg(field->currentText()));
        }
        list.add(c);
    }
    return list;
}

GridFilterList GridFilterBuilder::filter() const {
    QTreeWidgetItem* root = rootItem();
    return root ? readGroup(root) : GridFilterList();
}

// Shows a warning and returns false when the tree does not parse; otherwise hands the filter to
// the view and returns true.
bool GridFilterBuilder::applyNow() {
    GridFilterList f;
    try {
        f = filter();
    } catch (const EUserError& e) {
        ShowWarning(e.message());
        return false;
    }
    if (m_view) m_view->setFilter(f, true);
    return true;
}
