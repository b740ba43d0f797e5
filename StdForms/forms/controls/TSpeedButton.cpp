/*
 * A tool button drawn flat until the pointer is over it.
 */
#include "TSpeedButton.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
}
