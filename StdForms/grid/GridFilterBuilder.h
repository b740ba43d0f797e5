#pragma once
#include "GridFilterList.h"

#include <QDialog>
#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class StdGridView;

// The filter builder: the grid's criteria tree as groups (AND, OR, NOT AND, NOT OR) holding
// conditions (a column, a comparison, LIKE, BETWEEN or a blank test, and the value or range)
// and further groups. Apply hands the tree to the grid and stays open; OK does the same and
// closes. Values are read as the columns' kinds read them; one that does not fit is named in
// a message and nothing is applied.
class GridFilterBuilder : public QDialog {
    Q_OBJECT
public:
    GridFilterBuilder(StdGridView* view, const GridFilterList& filter, QWidget* parent = nullptr);

    void setFilter(const GridFilterList& filter);
    // The tree as edited; raises EUserError for a value its column cannot take.
    GridFilterList filter() const;
    QTreeWidget* tree() const { return m_tree; }
    QTreeWidgetItem* rootItem() const;
    // Adds rows as the row menus do; return the new item.
    QTreeWidgetItem* addCondition(QTreeWidgetItem* group);
    QTreeWidgetItem* addGroup(QTreeWidgetItem* group, GridFilterList::BoolOperator op);
    // The editors of a row: "field", "operator", "value", "value2", "join".
    QWidget* rowEditor(QTreeWidgetItem* item, const char* name) const;
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* okButton() const { return m_ok; }

    void done(int r) override;

private:
    QTreeWidgetItem* addGroupItem(QTreeWidgetItem* parent, GridFilterList::BoolOperator op);
    QTreeWidgetItem* addConditionItem(QTreeWidgetItem* parent, const GridFilterCriterion& c);
    void fillGroup(QTreeWidgetItem* item, const GridFilterList& list);
    GridFilterList readGroup(QTreeWidgetItem* item) const;
    bool applyNow();

    QPointer<StdGridView> m_view;
    QTreeWidget* m_tree;
    QPushButton* m_apply;
    QPushButton* m_ok;
};
