#pragma once
#include <QPointer>
#include <QWidget>

class StdGridView;

// The band row above the column header: each band's caption over the columns it holds. A
// click opens the band menu: show, hide and move bands.
class GridBandHeader : public QWidget {
    Q_OBJECT
public:
    explicit GridBandHeader(StdGridView* view);
    int preferredHeight() const;
    // The band under a point of this widget, -1 for none.
    int bandAt(const QPoint& pos) const;
    QRect bandRect(int band) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void showMenu(int band, const QPoint& global);
    QPointer<StdGridView> m_view;
};
