#pragma once

#include <QToolButton>

// A flat tool button; a graphic control, it cannot hold others.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
};
