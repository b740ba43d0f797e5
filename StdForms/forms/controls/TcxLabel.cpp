/*
 * A plain QLabel subclass; only the parent is passed on.
 */
#include "TcxLabel.h"

TcxLabel::TcxLabel(QWidget* parent) : QLabel(parent) {}
