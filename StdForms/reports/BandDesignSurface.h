#pragma once
#include "BandDesignPath.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

class BandReport;

// A sketch of one page of a design: its bands one under another, each under a caption strip,
// with their objects at their places (1/96 inch is one pixel). A click selects, a drag moves
// the selected object, the arrow keys nudge it (Shift: by 8). The surface only reports what
// the user does; the designer changes the design.
class BandDesignSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr int Margin = 16;
    static constexpr int CaptionHeight = 18;

    explicit BandDesignSurface(QWidget* parent = nullptr);

    void setReport(const BandReport* report);
    void setPage(int page);
    int page() const { return m_page; }
    void setSelection(const BandDesignPath& path);
    // The design changed: size and picture.
    void designChanged();
    // Drawn at this scale (at most 1); geometry below is in unscaled widget units.
    void setZoom(qreal zoom);
    qreal zoom() const { return m_zoom; }
    // The width the page needs at zoom 1.
    int naturalWidth() const;

    // In widget units at zoom 1; empty for an index out of range.
    QRectF bandArea(int band) const;
    QRectF objectArea(int band, int object) const;
    // The object, else the band (its caption or area), else nothing.
    BandDesignPath hitTest(const QPointF& pos) const;

    QSize sizeHint() const override;

signals:
    void pressed(const BandDesignPath& path);
    // The selected object dragged by delta (units) since the press.
    void dragged(const QPointF& delta);
    void dragFinished();
    void nudged(int dx, int dy);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    const BandReport* m_report = nullptr;
    int m_page = -1;
    BandDesignPath m_selection;
    QPointF m_pressAt;
    bool m_dragging = false;
    qreal m_zoom = 1;
};
