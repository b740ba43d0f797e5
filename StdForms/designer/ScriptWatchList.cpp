/*
 * A tool dialog that keeps watch expressions as top-level rows of a two-column tree, with the
 * expression in column 0 and its value text in column 1. Values change only in refresh, which
 * passes each expression to the evaluator callback set by the owner. An empty result, or no
 * evaluator, shows a translated placeholder instead. Adding a watch refreshes every row, while
 * removing one does not. watches and values read the columns back in row order.
 */
#include "ScriptWatchList.h"

#include "Translate.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

ScriptWatchList::ScriptWatchList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WatchList"));
    setWindowTitle(Translate(QStringLiteral("Watch List")));
    setWindowFlag(Qt::Tool);
    resize(360, 200);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("WatchTree"));
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setHeaderLabels({Translate(QStringLiteral("Expression")), Translate(QStringLiteral("Value"))});
    m_tree->header()->resizeSection(0, 140);
    lay->addWidget(m_tree);
}

void ScriptWatchList::addWatch(const QString& expression) {
    const QString e = expression.trimmed();
    // Empty and whitespace-only expressions are dropped; a duplicate becomes a row of its own.
    if (e.isEmpty()) return;
    auto* item = new QTreeWidgetItem(m_tree, {e, QString()});
    m_tree->setCurrentItem(item);
    refresh();
}

void ScriptWatchList::removeWatch(int index) {
    // An index out of range gives a null item, and deleting null does nothing.
    delete m_tree->topLevelItem(index);
}

QStringList ScriptWatchList::watches() const {
    QStringList out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        out << m_tree->topLevelItem(i)->text(0);
    return out;
}

QStringList ScriptWatchList::values() const {
    QStringList out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        out << m_tree->topLevelItem(i)->text(1);
    return out;
}

void ScriptWatchList::refresh() {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        const QString v = m_evaluator ? m_evaluator(item->text(0)) : QString();
        // values() therefore returns the placeholder text, not an empty string, for an expression
        // that does not evaluate.
        item->setText(1, v.isEmpty() ? Translate(QStringLiteral("<not available>")) : v);
    }
}
