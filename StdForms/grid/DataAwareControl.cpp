#include "DataAwareControl.h"

#include <QWidget>

// Checks w, then each parent up to and including the window; nullptr beyond it.
DataAwareControl* EnclosingDataAwareControl(QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) return c;
    return nullptr;
}
