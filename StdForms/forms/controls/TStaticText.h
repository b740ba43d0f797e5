#pragma once

#include <QLabel>

// A caption in a window of its own.
class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent = nullptr);
};
