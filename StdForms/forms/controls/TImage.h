#pragma once

#include <QLabel>

// A picture; a graphic control, it cannot hold others.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
};
