/*
 * A push button subclass whose constructor only passes the parent on.
 */
#include "TBitBtn.h"

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}
