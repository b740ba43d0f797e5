#pragma once
#include <QString>

// Every user-visible message passes through Translate. In Turkish, on the file database, or
// while the setup database cannot be reached, the text comes back unchanged.
QString Translate(const QString& text, const QString& formName = QString(),
                  const QString& compName = QString());

// Where translations come from. Without one installed, Translate looks the sentence up in
// LANGSENT/LANGSENTD of the setup database (DBSetup), adding it when it is new.
class TranslationService {
public:
    virtual ~TranslationService() = default;
    virtual QString translate(const QString& text) = 0;
    virtual QString translate(const QString& text, const QString& formName, const QString& compName) {
        return formName.isEmpty() && compName.isEmpty() ? translate(text) : text;
    }
};
// Installs the service (not owned); nullptr goes back to the setup database.
void SetTranslationService(TranslationService* service);

// The sentence table's own lookup, as Translate runs it without an installed service.
QString TranslateFromSetupDb(const QString& text, const QString& formName, const QString& compName);
// The LANGSENT key of a message: Turkish upper case, Turkish letters folded, 255 characters.
QString TranslationKey(const QString& text);
// True once the setup database failed to connect; translation stays off for the run.
bool SetupDbUnavailable();
// Connects DBSetup when needed; false (logged once, then for the rest of the run) when it
// cannot be reached.
bool SetupDbReachable();
// Forgets that (a new run in tests, or after the database parameters changed).
void ResetTranslationState();

// Machine translation of a text.
class TranslationProvider {
public:
    virtual ~TranslationProvider() = default;
    // Empty when there is no translation (service off, unreachable, no answer in time).
    virtual QString translate(const QString& text, const QString& fromLanguage,
                              const QString& toLanguage) = 0;
};
// Installs the provider (not owned); nullptr goes back to the web service (WebTranslator).
void SetTranslationProvider(TranslationProvider* provider);
TranslationProvider& CurrentTranslationProvider();

// A machine translation of a Turkish text into languageCode, or empty. Off unless
// "Sistem"/"Use Google Translation" is "1"; "&" and "%" are taken out of the text first.
QString WebTranslate(const QString& text, const QString& languageCode);

// The name of the system's default language ("Turkish", "English", ...), at most 50 characters.
QString SystemLanguageName();
// The rule of IsTurkishSystem on a given language name.
bool IsTurkishLanguageName(const QString& name);
bool IsTurkishSystem();
