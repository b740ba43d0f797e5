#pragma once

#include <QFrame>

// A sunken frame drawn to group controls; a graphic control.
class TBevel : public QFrame {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);
};
