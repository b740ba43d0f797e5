#pragma once
#include <QString>

// Every user-visible message passes through here. Without a translation service installed
// (no setup database, Turkish user interface) the text comes back unchanged.
QString Translate(const QString& text);

class TranslationService {
public:
    virtual ~TranslationService() = default;
    virtual QString translate(const QString& text) = 0;
};
// Installs the service (not owned); nullptr removes it.
void SetTranslationService(TranslationService* service);
