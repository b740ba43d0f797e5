/*
 * A line edit whose EditMask property is Qt's input mask.
 */
#include "TMaskEdit.h"

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {}
