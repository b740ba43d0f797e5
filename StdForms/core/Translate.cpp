/*
 * Translates interface texts through two tables in the setup database: LANGSENT holds the source
 * sentences and LANGSENTD holds their per-language translations. Missing rows are added, and new
 * translations are seeded from the web translator. Translate is the entry point: it blocks
 * re-entry, then hands the text either to an installed TranslationService or to
 * TranslateFromSetupDb. TranslateFromSetupDb checks the language and the connection before calling
 * lookup. After a connection failure, g_setupUnavailable stops all further database attempts until
 * ResetTranslationState clears it. The remaining functions decide whether the system language is
 * Turkish.
 */
#include "Translate.h"

#include "ErrorHandling.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "TFSDM.h"
#include "TranslationRows.h"
#include "TurkishText.h"
#include "UiServices.h"
#include "WebTranslator.h"

#include <QLocale>
#include <QtDebug>

namespace {
TranslationService* g_service = nullptr;
TranslationProvider* g_provider = nullptr;
// Set while a translation is running; a nested call returns its text unchanged.
bool g_inside = false;
// Once set, it stays set for the rest of the session unless ResetTranslationState clears it.
bool g_setupUnavailable = false;

QString Q(const QString& s) {
    return QuoteSql(s);
}

// Connects DBSetup, or records once that it cannot be reached.
bool setupReachable(TMorvaneDB* db) {
    // After one failure, later calls do not try to connect again.
    if (g_setupUnavailable) return false;
    if (db->Connected()) return true;
    try {
        db->Open();
        if (db->Connected()) return true;
        // An Open that returns without connecting is raised as a connection error, so it goes
        // through the same logging path as a thrown failure.
        throw EDatabaseError(DbErrorKind::Connection, QStringLiteral("08003"), 0,
                             QStringLiteral("Bağlantı açılamadı."));
    } catch (const std::exception& e) {
        g_setupUnavailable = true;
        QString message =
            QStringLiteral("Setup database unavailable, texts stay untranslated: ") + ExceptionMessage(e);
        qWarning().noquote() << message;
        LogError(message);
        return false;
    }
}

QVariant cellValue(const DbResult& r, int row, const char* column) {
    int c = r.columnIndex(QString::fromLatin1(column));
    return c < 0 ? QVariant() : r.value(row, c);
}

QString cellText(const DbResult& r, int row, const char* column) {
    const QVariant v = cellValue(r, row, column);
    return v.isNull() ? QString() : v.toString();
}

// Sentences are matched by their TranslationKey, not the raw text, so their stored form is cut to
// 255 characters. The untranslated text is returned whenever a needed row cannot be found or
// created.
QString lookup(TMorvaneDB* db, const QString& text, const QString& formName, const QString& compName) {
    const SqlDialect& d = DialectFor(db->IsSqlServerProvider());
    const QString key = TranslationKey(text);
    // The names are compared through the dialect's isNull with '', so an empty name also matches a
    // stored NULL.
    const QString sentSql = "SELECT * FROM LANGSENT WHERE " + d.isNull("FORMNAME", "''") + "=" + Q(formName) +
                            " AND " + d.isNull("COMPNAME", "''") + "=" + Q(compName) +
                            " AND  LANGSENT=" + Q(key);
    DbResult sent = db->Query(sentSql);
    if (sent.rowCount() == 0) {
        // The insert is followed by a fresh query, which reads back the row and its new id.
        TranslationRows::AddSentence(db, formName, compName, key);
        sent = db->Query(sentSql);
        if (sent.rowCount() == 0) return text;
    }
    // The id is the database's own value: bound, never spliced into the text. A sentence
    // without one looks for the translations of id 0.
    const QVariant id = cellValue(sent, 0, "LANGSENTID");
    const QString transSql =
        "SELECT * FROM LANGSENTD WHERE LANGCODE=" + Q(LanguageCode) + " AND LANGSENTID=?";
    const QVariantList transParams{id.isNull() ? QVariant(0) : id};
    DbResult trans = db->Query(transSql, transParams);
    if (trans.rowCount() == 0) {
        // The new row is seeded with the web translation, which is empty when web translation is
        // off; the empty value then falls back to the source text below.
        TranslationRows::AddTranslation(db, id.isNull() ? QVariant(0) : id, LanguageCode,
                                        WebTranslate(text, LanguageCode));
        trans = db->Query(transSql, transParams);
        if (trans.rowCount() == 0) return text;
    }
    QString translation = cellText(trans, 0, "TRANSLATION");
    // When this setting is "1", every lookup asks the user to confirm or change the translation,
    // and a changed value is stored.
    if (ReadConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                   QStringLiteral("0")) == QLatin1String("1")) {
        QString value = translation;
        if (Ui().inputQuery("Please Enter " + LanguageCode + " Translation :", text, value, false) &&
            value != translation) {
            TranslationRows::SetTranslation(db, cellText(trans, 0, "LANGSENTDID").toLongLong(), value);
            translation = value;
        }
    }
    // An empty stored translation shows the source text.
    return translation.isEmpty() ? text : translation;
}

} // namespace

void SetTranslationService(TranslationService* service) {
    g_service = service;
}

bool SetupDbUnavailable() {
    return g_setupUnavailable;
}

bool SetupDbReachable() {
    return FSDM && FSDM->DBSetup && setupReachable(FSDM->DBSetup);
}

void ResetTranslationState() {
    g_setupUnavailable = false;
    WebTranslator::ResetPause();
}

QString TranslationKey(const QString& text) {
    return FoldedUpper(text).left(255);
}

QString Translate(const QString& text, const QString& formName, const QString& compName) {
    // An error shown while translating passes through here again: it stays untranslated.
    if (g_inside) return text;
    g_inside = true;
    struct Reset {
        ~Reset() { g_inside = false; }
    } reset;
    if (g_service) return g_service->translate(text, formName, compName);
    return TranslateFromSetupDb(text, formName, compName);
}

QString TranslateFromSetupDb(const QString& text, const QString& formName, const QString& compName) {
    // Only SQL Server setups with a non-empty language other than TR are translated; the language
    // check ignores case.
    if (!IsSqlServer || LanguageCode.isEmpty() || AsciiUpper(LanguageCode) == QLatin1String("TR"))
        return text;
    if (!FSDM || !FSDM->DBSetup) return text;
    TMorvaneDB* db = FSDM->DBSetup;
    if (!setupReachable(db)) return text;
    try {
        return lookup(db, text, formName, compName);
    } catch (const EDatabaseError& e) {
        // A lost connection turns translation off for the session. Any other database error is
        // reported, and the next call tries again.
        if (e.isConnectionError() || !db->Connected()) {
            g_setupUnavailable = true;
            QString message =
                QStringLiteral("Setup database unavailable, texts stay untranslated: ") + e.message();
            qWarning().noquote() << message;
            LogError(message);
        } else {
            HandleError(e.message());
        }
        return text;
    }
}

void SetTranslationProvider(TranslationProvider* provider) {
    g_provider = provider;
}

TranslationProvider& CurrentTranslationProvider() {
    // Used only while no provider has been set.
    static WebTranslator web;
    return g_provider ? *g_provider : web;
}

QString WebTranslate(const QString& text, const QString& languageCode) {
    // Returns empty text unless the setting is something other than "0"; callers treat an empty
    // result as "no suggestion".
    if (ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"), QStringLiteral("0")) ==
        QLatin1String("0"))
        return QString();
    QString source = text;
    // A text that consists only of '&' and '%' is not sent. The source language is always "tr".
    source.remove(u'&');
    source.remove(u'%');
    if (source.isEmpty()) return QString();
    return CurrentTranslationProvider().translate(source, QStringLiteral("tr"), languageCode.toLower());
}

QString SystemLanguageName() {
    return QLocale::languageToString(QLocale::system().language()).left(50);
}

bool IsTurkishLanguageName(const QString& name) {
    static const char16_t* const words[] = {u"TURKISH", u"TURKEY", u"TÜRKİYE", u"TÜRKÇE",
                                            u"Turkish", u"Turkey", u"Türkiye", u"Türkçe"};
    // Matches substrings case-sensitively, so both the upper-case and the capitalised spellings
    // are listed.
    for (const char16_t* w : words)
        if (name.contains(QString::fromUtf16(w), Qt::CaseSensitive)) return true;
    return false;
}

bool IsTurkishSystem() {
    return IsTurkishLanguageName(SystemLanguageName());
}
