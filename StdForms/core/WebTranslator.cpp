#include "WebTranslator.h"

#include "HttpRequest.h"
#include "Settings.h"

#include <QUrl>
#include <QtDebug>

namespace {
constexpr qint64 kMaxReplyBytes = 256 * 1024;
}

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
    return request(text, fromLanguage, toLanguage).translation;
}

WebTranslator::Outcome WebTranslator::request(const QString& text, const QString& fromLanguage,
                                              const QString& toLanguage) {
    Outcome out;
    if (text.isEmpty()) return out;
    if (fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        out.error = QStringLiteral("Dil seçilmemiş.");
        return out;
    }
    QString address = m_address;
    if (address.isEmpty())
        address =
            ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Translation Service Address"), QString());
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
        timeoutMs = (ok && seconds > 0 ? seconds : 10) * 1000L;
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
        out.error = reply.error.isEmpty() ? QStringLiteral("Çeviri servisi cevap vermedi.") : reply.error;
        return out;
    }
    out.translation = ParseReply(reply.body);
    if (out.translation.isEmpty()) out.error = QStringLiteral("Çeviri servisinin cevabında çeviri yok.");
    return out;
}
