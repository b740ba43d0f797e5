#pragma once
#include <QPointer>
#include <QWidget>

class StdGridColumn;
class StdGridView;

// The filter row under the header: one cell per column holding the value the rows must
// have. A focused cell opens its editor at once; Enter, Tab or leaving the cell applies it,
// Down goes back to the rows. Text columns match by prefix (LIKE 'text%'); other kinds take
// a value in the workstation format, and text their kind cannot take is refused with a
// message, so nothing unparsed ever reaches a filter.
class GridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterRow(StdGridView* view);

    // Focuses the row on a column's cell (the focused column of the view by default).
    void enter(StdGridColumn* column = nullptr);
    StdGridColumn* focusedColumn() const { return m_column; }
    QWidget* editor() const { return m_editor; }
    // The open editor holds text the filter does not have yet (Esc gives it back).
    bool editorChanged() const;
    // Applies the open editor; false when its text was refused.
    bool apply();
    // The value a cell shows.
    QString cellText(StdGridColumn* column) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void openEditor(StdGridColumn* column);
    void closeEditor();
    void revertEditor();
    void move(int step);
    void leaveToRows();
    QRect cellRect(StdGridColumn* column) const;

    QPointer<StdGridView> m_view;
    StdGridColumn* m_column = nullptr;
    QPointer<QWidget> m_editor;
    bool m_busy = false;
};
