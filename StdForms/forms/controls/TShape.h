#pragma once
#include <QWidget>

// A rectangle or ellipse drawn on the form; a graphic control, it cannot hold others.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Shape READ Shape WRITE setShape)
public:
    enum ShapeKind { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    explicit TShape(QWidget* parent = nullptr);
    int Shape() const { return m_shape; }
    void setShape(int shape);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_shape = stRectangle;
};
