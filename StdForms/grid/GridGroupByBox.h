#pragma once
#include <QPointer>
#include <QWidget>

class StdGridColumn;
class StdGridView;

// The box above the header that holds the grouped columns. A header dragged here groups by
// its column; a grouped column dragged back to the header (or out of the box) is ungrouped,
// one dragged along the box changes the order of the groups.
class GridGroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupByBox(StdGridView* view);
    int preferredHeight() const;
    // Where a column dropped at a point of this widget goes among the groups.
    int groupIndexAt(const QPoint& pos) const;
    QRect chipRect(int groupIndex) const;
    StdGridColumn* columnAt(const QPoint& pos) const;
    // Shows where a dragged header would land (-1: nowhere).
    void setDropMark(int groupIndex);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPointer<StdGridView> m_view;
    StdGridColumn* m_pressed = nullptr;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropMark = -1;
};
