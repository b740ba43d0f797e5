/*
 * Asks an HTTP translation service for one text at a time and reads the translation out of its
 * JSON reply. request() takes the address and time-out from the object's overrides or the
 * settings, then checks the shared pause. It builds the URL with RequestUrl, performs the request
 * with a size cap and reads the body with ParseReply. A missing answer switches the pause on for
 * every WebTranslator. Paused() lifts it only once kPauseMinutes have passed and no Run object is
 * alive, and ResetPause lifts it at once.
 */
#include "WebTranslator.h"

#include "ErrorHandling.h"
#include "HttpRequest.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

namespace {
// 256 KB; a larger reply is reported as TooLarge and never parsed.
constexpr qint64 kMaxReplyBytes = 256 * 1024;

// Shared by every translator object: the service is one, whichever window asks it.
struct Pause {
    // Set only by request() when no answer came; cleared by Paused() or ResetPause().
    bool on = false;
    QElapsedTimer since;
    // Count of live Run objects; while above zero the pause does not expire, however long ago it
    // began.
    int runs = 0;
} g_pause;
} // namespace

WebTranslator::Run::Run() {
    ++g_pause.runs;
}

WebTranslator::Run::~Run() {
    --g_pause.runs;
}

bool WebTranslator::Paused() {
    // Minutes become milliseconds, so 5 minutes give 300000. The check is lazy: the pause ends at
    // the first call after both conditions hold.
    if (g_pause.on && g_pause.runs == 0 && g_pause.since.hasExpired(qint64(kPauseMinutes) * 60 * 1000))
        g_pause.on = false;
    return g_pause.on;
}

void WebTranslator::ResetPause() {
    // Clears the flag only; the timer keeps its old start until the next pause restarts it.
    g_pause.on = false;
}

QString WebTranslator::RequestUrl(const QString& address, const QString& text, const QString& from,
                                  const QString& to) {
    QString base = address.trimmed();
    // Trailing slashes are dropped so the path joins with exactly one, and "host/" and "host" give
    // the same URL.
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.contains(QLatin1String("://"))) base.prepend(QLatin1String("http://"));
    return base +
           "/ajax/services/language/translate?v=1.0&q=" + QString::fromLatin1(QUrl::toPercentEncoding(text)) +
           "&langpair=" + QString::fromLatin1(QUrl::toPercentEncoding(from)) + "%7C" +
           QString::fromLatin1(QUrl::toPercentEncoding(to));
}

namespace {
// The service answers {"responseData": {"translatedText": "..."}, ...}; older answers put the
// field at the top. Found depth-first so either shape reads.
bool FindTranslatedText(const QJsonValue& value, QString* out) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const auto it = object.constFind(QLatin1String("translatedText"));
        // Only a string counts; a null or numeric translatedText is passed over and the search
        // goes on into the children.
        if (it != object.constEnd() && it->isString()) {
            *out = it->toString();
            return true;
        }
        // The first match in the object's iteration order wins.
        for (const QJsonValue& child : object)
            if (FindTranslatedText(child, out)) return true;
    } else if (value.isArray()) {
        for (const QJsonValue& child : value.toArray())
            if (FindTranslatedText(child, out)) return true;
    }
    return false;
}

// The translation itself carries HTML entities; one pass, so "&amp;lt;" stays "&lt;".
QString DecodeEntities(const QString& text) {
    // Only these six entities are decoded; any other, such as &nbsp;, is copied unchanged.
    static const QRegularExpression entity(QStringLiteral("&(amp|quot|#34|lt|gt|#39);"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one unchanged.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QStringView name = m.capturedView(1);
        if (name == u"amp")
            out += u'&';
        else if (name == u"quot" || name == u"#34")
            out += u'"';
        else if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else
            out += u'\'';
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
} // namespace

QString WebTranslator::ParseReply(const QByteArray& reply) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    // Invalid JSON gives an empty result, which request() reports as a reply without a
    // translation.
    if (error.error != QJsonParseError::NoError) return QString();
    QString text;
    // An array or object document is wrapped as one value, so the search starts the same way for
    // both.
    if (!FindTranslatedText(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                            &text))
        return QString();
    return DecodeEntities(text);
}

QString WebTranslator::translate(const QString& text, const QString& fromLanguage,
                                 const QString& toLanguage) {
    // The error is dropped here; a failed request gives an empty translation.
    return request(text, fromLanguage, toLanguage).translation;
}

WebTranslator::Outcome WebTranslator::request(const QString& text, const QString& fromLanguage,
                                              const QString& toLanguage) {
    Outcome out;
    // Empty text returns with no error before any setting is read.
    if (text.isEmpty()) return out;
    if (fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        out.error = QStringLiteral("Dil seçilmemiş.");
        return out;
    }
    QString address = m_address;
    if (address.isEmpty())
        address =
            ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Address"), QString());
    // A blank address is reported before the pause check, so the pause message never hides a
    // missing setting.
    if (address.trimmed().isEmpty()) {
        out.error = QStringLiteral("Çeviri servisinin adresi tanımlı değil.");
        return out;
    }
    long timeoutMs = m_timeoutMs;
    if (timeoutMs <= 0) {
        bool ok = false;
        int seconds = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Timeout"),
                                 QStringLiteral("10"))
                          .toInt(&ok);
        // A setting that isn't a positive number falls back to 10 seconds; "30" gives 30000 ms.
        timeoutMs = (ok && seconds > 0 ? seconds : 10) * 1000L;
    }

    if (Paused()) {
        out.error = QStringLiteral("Çeviri servisi cevap vermediği için bir süre sorulmuyor.");
        return out;
    }

    HttpRequest request;
    request.url = RequestUrl(address, text, fromLanguage, toLanguage);
    request.headers << QByteArrayLiteral("Accept: text/html, */*");
    request.userAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");
    request.timeoutMs = timeoutMs;
    request.maxRedirects = 3;
    // A translated sentence is short: a longer reply is cut off, not buffered to the time-out.
    request.maxReplyBytes = kMaxReplyBytes;
    const HttpReply reply = request.perform();
    if (reply.failure == HttpReply::Failure::TooLarge) {
        out.error = QStringLiteral("Çeviri servisinin cevabı çok büyük (en çok %1 KB); okunmadı.")
                        .arg(kMaxReplyBytes / 1024);
        return out;
    }
    if (reply.failure != HttpReply::Failure::None) {
        qWarning().noquote() << "Web translation failed:" << reply.error;
        // No answer at all (no connection, or no reply in time); an error status is an answer.
        if (reply.failure != HttpReply::Failure::Init && reply.status == 0) {
            // Shared by every WebTranslator, so one silent answer stops all of them.
            g_pause.on = true;
            g_pause.since.start();
            LogError(QStringLiteral("Web translation service did not answer (%1); not asked for %2 minutes.")
                         .arg(reply.error)
                         .arg(kPauseMinutes));
        }
        out.error = reply.error.isEmpty() ? QStringLiteral("Çeviri servisi cevap vermedi.") : reply.error;
        return out;
    }
    out.translation = ParseReply(reply.body);
    // A body that parses but lacks the field, or has an empty translation, is reported as a
    // failure.
    if (out.translation.isEmpty()) out.error = QStringLiteral("Çeviri servisinin cevabında çeviri yok.");
    return out;
}
