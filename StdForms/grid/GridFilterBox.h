#pragma once
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class StdGridView;

// The filter box under the rows: the filter's text, a switch that turns it off without
// losing it, a button that clears it and one that opens the builder.
class GridFilterBox : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterBox(StdGridView* view);
    void refresh();
    QCheckBox* activeBox() const { return m_active; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* builderButton() const { return m_builder; }
    QString shownText() const;

private:
    QPointer<StdGridView> m_view;
    QCheckBox* m_active;
    QLabel* m_text;
    QToolButton* m_clear;
    QToolButton* m_builder;
};
