/*
 * Draws a sunken box frame around a group of controls.
 */
#include "TBevel.h"

TBevel::TBevel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}
