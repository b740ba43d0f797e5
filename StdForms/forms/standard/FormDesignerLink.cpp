/*
 * Keeps the one installed designer link in a file-level pointer.
 */
#include "FormDesignerLink.h"

namespace {
FormDesignerLink* g_link = nullptr;
}

void SetFormDesignerLink(FormDesignerLink* link) {
    g_link = link;
}

FormDesignerLink* CurrentFormDesignerLink() {
    return g_link;
}
