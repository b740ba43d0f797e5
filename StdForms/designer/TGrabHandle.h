#pragma once
#include <QPointer>
#include <QWidget>

// One of the eight small squares around a selected control. The designer's overlay does the
// hit testing, so the handle itself lets every mouse event through.
class TGrabHandle : public QWidget {
    Q_OBJECT
public:
    // Clockwise from the top left corner.
    enum Position { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
    static constexpr int Size = 6;

    TGrabHandle(QWidget* overlay, QWidget* control, Position position);

    QWidget* Control() const { return m_control; }
    Position HandlePosition() const { return m_position; }
    // A locked control's handles are hollow: it neither moves nor sizes.
    void SetLocked(bool locked);
    bool Locked() const { return m_locked; }
    // Centres the handle on its point of the control's rectangle (overlay coordinates).
    void Place(const QRect& controlRect);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> m_control;
    Position m_position;
    bool m_locked = false;
};
