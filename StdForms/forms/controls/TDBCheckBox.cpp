/*
 * Binds the check box's checked property to its data field.
 */
#include "TDBCheckBox.h"

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), DataAwareEditor(this) {
    bind("checked");
}
