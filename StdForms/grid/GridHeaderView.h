#pragma once
#include <QHash>
#include <QHeaderView>

class StdGridColumn;

// The column header of the grid: titles in their column's colours, sort arrows on every sorted
// column (with the column's place when several are sorted), clicks reported with the keys held
// at the press, and a header dragged up out of the header reported as a drag towards the
// group-by box.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    struct SortMark {
        bool descending = false;
        int position = 0; // 1-based place among the sorted columns
    };
    explicit GridHeaderView(QWidget* parent = nullptr);

    void setSortMarks(const QHash<int, SortMark>& marks, int sortedCount);
    // The least width of a section that shows this title beside a sort mark.
    int titleWidth(const QString& title) const { return fontMetrics().horizontalAdvance(title) + 28; }
    void setFilteredSections(const QList<int>& sections);
    // The tree view gives its header all the room above and below the rows; the grid's own
    // bars take this much of it, the header keeps its natural height.
    void setExtraHeight(int h) { m_extra = h; }
    int realHeight() const { return QHeaderView::sizeHint().height(); }
    QSize sizeHint() const override;

signals:
    void sectionClickedWith(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void dragOutStarted(int logicalIndex, const QPoint& globalPos);
    void dragOutMoved(int logicalIndex, const QPoint& globalPos);
    void dragOutFinished(int logicalIndex, const QPoint& globalPos);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The grid's column of a section, nullptr outside a grid.
    const StdGridColumn* columnOf(int logicalIndex) const;
    int m_extra = 0;
    QHash<int, SortMark> m_marks;
    QList<int> m_filtered;
    int m_sortedCount = 0;
    Qt::KeyboardModifiers m_pressModifiers;
    int m_pressed = -1;
    QPoint m_pressPos;
    bool m_draggingOut = false;
};
