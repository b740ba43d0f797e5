#pragma once
#include "Translate.h"

// The web translation service over HTTP (libcurl). The service's address is the setting
// "Sistem"/"Translation Service Address" (empty: no service); the request is
//   GET <address>/ajax/services/language/translate?v=1.0&q=<text>&langpair=<from>|<to>
// and the answer's "translatedText" field is the translation. The whole exchange is bounded
// by "Sistem"/"Translation Service Timeout" seconds, so a silent service cannot hang the desk.
class WebTranslator : public TranslationProvider {
public:
    QString translate(const QString& text, const QString& fromLanguage, const QString& toLanguage) override;

    // One request with what went wrong: error is empty when the service answered with a
    // translation (an empty text asks nothing and fails nothing).
    struct Outcome {
        QString translation;
        QString error;
        bool failed() const { return !error.isEmpty(); }
    };
    Outcome request(const QString& text, const QString& fromLanguage, const QString& toLanguage);

    // After the service failed to answer it is not asked for kPauseMinutes, and not for the
    // rest of a run (a collecting run of a form's captions): a silent service would otherwise
    // hold the desk for its whole time-out at every caption and every new message.
    static constexpr int kPauseMinutes = 5;
    class Run {
    public:
        Run();
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
    };
    static bool Paused();
    // Asks the service again from the next request on (a new run in tests, changed settings).
    static void ResetPause();

    // Overrides of the settings (tests); an empty address / a time-out <= 0 leaves the setting.
    void setAddress(const QString& address) { m_address = address; }
    void setTimeoutMs(long ms) { m_timeoutMs = ms; }

    // The translatedText field of a service answer read as JSON, its HTML entities decoded;
    // empty when the answer is not JSON or has no such field.
    static QString ParseReply(const QByteArray& reply);
    // The request URL for a text.
    static QString RequestUrl(const QString& address, const QString& text, const QString& from,
                              const QString& to);

private:
    QString m_address;
    long m_timeoutMs = 0;
};
