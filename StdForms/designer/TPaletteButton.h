#pragma once
#include "TSpeedButton.h"

// A button of the component palette: the registered class it places, empty for the arrow.
class TPaletteButton : public TSpeedButton {
    Q_OBJECT
public:
    explicit TPaletteButton(QWidget* parent = nullptr) : TSpeedButton(parent) {}

    QString ComponentClass;
};
