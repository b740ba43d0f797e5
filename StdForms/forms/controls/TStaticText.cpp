/*
 * A label subclass whose constructor only passes the parent on.
 */
#include "TStaticText.h"

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {}
