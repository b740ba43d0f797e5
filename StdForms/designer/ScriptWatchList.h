#pragma once
#include <QDialog>

#include <functional>

class QTreeWidget;

// The debugger's watch list: expressions and the values they had at the last refresh. A tool
// window of the script IDE, shown on demand; its values are refreshed whenever the run stops.
class ScriptWatchList : public QDialog {
    Q_OBJECT
public:
    explicit ScriptWatchList(QWidget* parent = nullptr);

    // How an expression is evaluated: its value text, "" when it does not evaluate.
    void setEvaluator(std::function<QString(const QString&)> evaluator) {
        m_evaluator = std::move(evaluator);
    }

    void addWatch(const QString& expression);
    void removeWatch(int index);
    QStringList watches() const;
    // The value column as shown.
    QStringList values() const;
    void refresh();

    QTreeWidget* Tree() const { return m_tree; }

private:
    QTreeWidget* m_tree;
    std::function<QString(const QString&)> m_evaluator;
};
