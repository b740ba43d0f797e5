/*
 * Gives the UI service in effect: the one installed by SetUi, otherwise a built-in QtUiServices.
 */
#include "UiServices.h"

#include "QtUiServices.h"

namespace {
UiServices* g_ui = nullptr;
}

UiServices& Ui() {
    static QtUiServices qt;
    return g_ui ? *g_ui : qt;
}

void SetUi(UiServices* ui) { g_ui = ui; }
