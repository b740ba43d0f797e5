/*
 * Holds the one installed chooser host in a file-level pointer.
 */
#include "FieldChooserHost.h"

namespace {
FieldChooserHost* g_host = nullptr;
}

void SetFieldChooserHost(FieldChooserHost* host) {
    g_host = host;
}

FieldChooserHost* CurrentFieldChooserHost() {
    return g_host;
}
