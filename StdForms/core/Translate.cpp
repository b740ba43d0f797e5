#include "Translate.h"

namespace {
TranslationService* g_service = nullptr;
bool g_inside = false;
} // namespace

void SetTranslationService(TranslationService* service) { g_service = service; }

QString Translate(const QString& text) {
    // Never recurse through error display of the translation itself.
    if (!g_service || g_inside) return text;
    g_inside = true;
    struct Reset {
        ~Reset() { g_inside = false; }
    } reset;
    return g_service->translate(text);
}
