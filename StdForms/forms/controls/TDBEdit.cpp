/*
 * bind() with no property name leaves the choice of property to the link.
 */
#include "TDBEdit.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), DataAwareEditor(this) {
    bind();
}
