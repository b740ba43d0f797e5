#pragma once

#include <QLabel>

// A caption on a designed form.
class TcxLabel : public QLabel {
    Q_OBJECT
public:
    explicit TcxLabel(QWidget* parent = nullptr);
};
