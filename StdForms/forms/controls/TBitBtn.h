#pragma once

#include <QPushButton>

// A push button with a glyph.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);
};
