/*
 * Registers the standard design classes only on the first call, and points the forms at one
 * DesignerLink that lasts as long as the program; later calls only set the link again.
 */
#include "DesignerLibrary.h"

#include "DesignClassRegistry.h"
#include "DesignerLink.h"

void RegisterDesignerLibrary() {
    static bool done = false;
    if (!done) {
        DesignClassRegistry::instance().registerStandardClasses();
        done = true;
    }
    static DesignerLink link;
    SetFormDesignerLink(&link);
}
