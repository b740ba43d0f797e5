/*
 * Builds what the phone book sends out: a mailto URL for the chosen addresses, the call that opens
 * it, and the SQL that copies account cards into REHBER.
 */
#include "RehberActions.h"

#include <QDesktopServices>

QUrl RehberMailtoUrl(const QStringList& addresses) {
    QByteArray to;
    for (const QString& a : addresses) {
        const QString address = a.trimmed();
        if (address.isEmpty()) continue;
        to += QUrl::toPercentEncoding(address, QByteArrayLiteral("@")) + ';';
    }
    // An empty list still gives the bare "mailto:".
    return QUrl::fromEncoded("mailto:" + to, QUrl::StrictMode);
}

bool OpenRehberMail(const QStringList& addresses) {
    return QDesktopServices::openUrl(RehberMailtoUrl(addresses));
}

QString CariToRehberSql(bool sqlServer) {
    // SUBSTRING is SQL Server's; SQLite has SUBSTR (and SUBSTRING only in newer releases).
    const auto cut = [sqlServer](const char* column, int length) {
        // For example, cut("UNVANI", 50) gives "SUBSTRING(C.UNVANI, 1, 50)" for SQL Server and
        // "SUBSTR(C.UNVANI, 1, 50)" otherwise.
        return QStringLiteral("%1(C.%2, 1, %3)")
            .arg(sqlServer ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR"), QLatin1String(column))
            .arg(length);
    };
    // The select list follows the INSERT column order one to one, so ADRES1 lands in ISADRES and
    // STATUSU lands in ISADRES3.
    return QStringLiteral("INSERT INTO REHBER (ADISOYADI, ISADRES, ISADRES2, EMAIL, CEPTEL, ISFAXNO, ISTEL, "
                          "ISTEL2, GRUBU, ISADRES3) SELECT ") +
           cut("UNVANI", 50) + ", " + cut("ADRES1", 55) + ", " + cut("ADRES2", 40) + ", " + cut("EMAIL", 50) +
           ", " + cut("GSM", 14) + ", " + cut("FAX", 14) + ", " + cut("TEL1", 20) + ", " + cut("TEL2", 14) +
           ", " + cut("GRUBU", 10) + ", " + cut("STATUSU", 20) +
           " FROM CARI C WHERE C.UNVANI IS NOT NULL AND NOT EXISTS (SELECT 1 FROM REHBER R WHERE R.ADISOYADI "
           "= " +
           cut("UNVANI", 50) + ")";
}
