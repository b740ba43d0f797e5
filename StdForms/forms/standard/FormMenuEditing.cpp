/*
 * Stores the installed menu editor function; editing goes through it, or informs the user and
 * returns false.
 */
#include "FormMenuEditing.h"

#include "Dialogs.h"
#include "Translate.h"

namespace {
FormMenuEditor g_editor = nullptr;
}

void SetFormMenuEditor(FormMenuEditor editor) {
    g_editor = editor;
}

bool EditFormMenuOf(QWidget* form, QObject* menu) {
    if (!g_editor) {
        ShowInfo(QStringLiteral("Menü tasarımı bu programda yok."));
        return false;
    }
    return g_editor(form, menu);
}
