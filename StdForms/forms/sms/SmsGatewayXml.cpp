/*
 * Writes the SMS gateway's request documents by joining strings, with each text value passed
 * through EscapeText. It also maps the gateway's two-digit reply codes to display texts.
 */
#include "SmsGatewayXml.h"

namespace SmsGatewayXml {

// Only element text is produced, so quotes are left as they are. For example, "a<b&" followed by
// U+0001 gives "a&lt;b&amp;".
QString EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Each UTF-16 unit is checked on its own, so surrogate pairs pass through unchanged.
        if (u == u'&')
            out += QLatin1String("&amp;");
        else if (u == u'<')
            out += QLatin1String("&lt;");
        else if (u == u'>')
            out += QLatin1String("&gt;");
        else if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')
            continue;
        else if (u == 0xFFFE || u == 0xFFFF)
            continue;
        else
            out += c;
    }
    return out;
}

namespace {

// For example, user "ali" and account "7" give "<UserName>ali-7</UserName>". Each part is escaped
// separately.
QString userName(const QString& user, const QString& account) {
    return "<UserName>" + EscapeText(user) + u'-' + EscapeText(account) + "</UserName>";
}

} // namespace

QString CreditRequest(const QString& user, const QString& account, const QString& password) {
    return "<MainReportRoot>" + userName(user, account) + "<PassWord>" + EscapeText(password) +
           "</PassWord><Action>4</Action></MainReportRoot>";
}

QString SendRequest(const QString& user, const QString& account, const QString& password,
                    const QString& message, const QString& number) {
    return "<MainmsgBody>" + userName(user, account) + "<PassWord>" + EscapeText(password) +
           "</PassWord><Action>0</Action><Mesgbody>" + EscapeText(message) + "</Mesgbody><Numbers>" +
           EscapeText(number) + "</Numbers><Originator></Originator><SDate></SDate></MainmsgBody>";
}

// Accepts exactly two ASCII digits from "01" to "16", otherwise it returns empty. For example,
// "1", " 01", "00" and "17" all return empty, and "05" returns texts[4].
QString ReplyCodeText(const QString& reply) {
    static const char* const texts[] = {
        "Hatalı Kullanıcı Adı/Parola",
        "Yetersiz kredi",
        "Tanımsız Action değeri",
        "Gelen XML Yok",
        "XML Düğümü eksik ve ya hatalı",
        "Tanımsız Originator",
        "MsgId yok",
        "Verilen tarihlerde gönderilmiş rapor yok",
        "Tarih alanları boş hatalı",
        "SMS gönderilemedi",
        "Tanımlanamayan hata!!!",
        "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
        "Rapor istenen User yok",
        "Eksik bilgi girişi.Yeni User oluşturulamadı",
        "Eklenmeye çalışılan User mevcut",
        "User başarıyla eklendi",
    };
    if (reply.size() != 2 || reply[0] < u'0' || reply[0] > u'9' || reply[1] < u'0' || reply[1] > u'9')
        return QString();
    const int code = reply.toInt();
    if (code < 1 || code > 16) return QString();
    return QString::fromUtf8(texts[code - 1]);
}

} // namespace SmsGatewayXml
