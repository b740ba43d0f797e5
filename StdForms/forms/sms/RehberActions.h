#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// What the phone book's "F3 Cari Kartları Ekle" and "F4 EMail At" send out of the program.

// "mailto:" with every non-empty address followed by ";". Each address is percent-encoded
// (only "@" stays), so an address holding "?" or "&" cannot add headers or attachments to
// the mail.
QUrl RehberMailtoUrl(const QStringList& addresses);
// Opens the mail program on those addresses; false when nothing took the URL.
bool OpenRehberMail(const QStringList& addresses);

// One INSERT ... SELECT copying every CARI row whose name is not yet in REHBER, values cut
// to REHBER's lengths. NOT EXISTS, since a single NULL ADISOYADI makes NOT IN copy nothing;
// the name is compared as it is stored (cut), so a long name is copied once, and a card
// without a name is not copied.
QString CariToRehberSql(bool sqlServer);
