#pragma once
#include <QWidget>

class TMDesigner;

// The transparent pane over a form in design mode: every mouse, key and drag event of the form
// reaches it first and goes to the designer; it paints the grid and the rubber band.
class DesignerOverlay : public QWidget {
    Q_OBJECT
public:
    DesignerOverlay(QWidget* form, TMDesigner* designer);

    // The rubber band being drawn, empty for none (overlay coordinates).
    void SetBand(const QRect& band);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TMDesigner* m_designer;
    QRect m_band;
};
