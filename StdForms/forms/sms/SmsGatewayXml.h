#pragma once
#include <QString>

// The SMS gateway's XML messages and reply codes. The documents are written as the gateway
// reads them: no declaration, user and account joined with "-", every text value escaped.
namespace SmsGatewayXml {

// &, < and > escaped; control characters other than TAB, CR and LF dropped, since XML 1.0
// cannot carry them and the gateway would refuse the whole message.
QString EscapeText(const QString& text);
// Credit and originators (Action 4).
QString CreditRequest(const QString& user, const QString& account, const QString& password);
// One message to one number (Action 0); the originator and the send date always go empty.
QString SendRequest(const QString& user, const QString& account, const QString& password,
                    const QString& message, const QString& number);
// The text shown for a reply code ("01".."16"); empty for any other reply.
QString ReplyCodeText(const QString& reply);

} // namespace SmsGatewayXml
