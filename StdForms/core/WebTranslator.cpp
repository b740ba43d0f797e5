#include "WebTranslator.h"

#include "Settings.h"

#include <QUrl>
#include <QtDebug>

#include <curl/curl.h>

namespace {

size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

QString WebTranslator::RequestUrl(const QString& address, const QString& text, const QString& from,
                                  const QString& to) {
    QString base = address.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.contains(QLatin1String("://"))) base.prepend(QLatin1String("http://"));
    return base +
           "/ajax/services/language/translate?v=1.0&q=" + QString::fromLatin1(QUrl::toPercentEncoding(text)) +
           "&langpair=" + QString::fromLatin1(QUrl::toPercentEncoding(from)) + "%7C" +
           QString::fromLatin1(QUrl::toPercentEncoding(to));
}

QString WebTranslator::ParseReply(const QByteArray& reply) {
    QString s = QString::fromUtf8(reply);
    s.replace(QLatin1String("\\u0026"), QLatin1String("&"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#34;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    const QString key = QStringLiteral("\"translatedText\":\"");
    int start = s.indexOf(key);
    if (start < 0) return QString();
    start += int(key.size());
    int end = s.indexOf(QLatin1String("\"},"), start);
    if (end < 0) end = s.indexOf(QLatin1String("\"}"), start);
    if (end < 0) return QString();
    return s.mid(start, end - start);
}

QString WebTranslator::translate(const QString& text, const QString& fromLanguage,
                                 const QString& toLanguage) {
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) return QString();
    QString address = m_address;
    if (address.isEmpty())
        address =
            ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Address"), QString());
    if (address.trimmed().isEmpty()) return QString();
    long timeoutMs = m_timeoutMs;
    if (timeoutMs <= 0) {
        bool ok = false;
        int seconds = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Timeout"),
                                 QStringLiteral("10"))
                          .toInt(&ok);
        timeoutMs = (ok && seconds > 0 ? seconds : 10) * 1000L;
    }

    static CurlGlobal global;
    CURL* curl = curl_easy_init();
    if (!curl) return QString();
    QByteArray url = RequestUrl(address, text, fromLanguage, toLanguage).toUtf8();
    QByteArray body;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        qWarning().noquote() << "Web translation failed:" << curl_easy_strerror(rc);
        return QString();
    }
    if (status < 200 || status >= 300) return QString();
    return ParseReply(body);
}
