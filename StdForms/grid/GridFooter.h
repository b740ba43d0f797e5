#pragma once
#include <QPointer>
#include <QWidget>

class StdGridColumn;
class StdGridView;

// The footer under the rows: each column's summary over every row that shows. Its menu
// chooses the summary of the column under the mouse.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(StdGridView* view);
    StdGridColumn* columnAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPointer<StdGridView> m_view;
};
