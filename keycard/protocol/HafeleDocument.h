#pragma once
#include "LockCardRequest.h"
#include "WorkstationFormat.h"

#include <QByteArray>
#include <QString>

// Datazone documents of the Häfele encoding server: one XML document, ended by EOT.
class HafeleDocument {
public:
    struct Settings {
        QString station = QStringLiteral("1");             // "Kapi Kilit"/"Kart Piramid No"
        QString readStation = QStringLiteral("Pyramide1"); // "Kapi Kilit"/"Kart Piramid"
        QString originator = QStringLiteral("PC01");       // "Kapi Kilit"/"Kart PC"
    };

    static constexpr char EOT = 0x04;

    // transactionNo is the value just taken from the counter "INHOVA_KART"; guid is
    // NewGuidString() (braces and dashes are dropped here).
    static QString CheckinText(const LockCardRequest& request, qint64 transactionNo, const QString& guid,
                               const Settings& settings, const WorkstationFormat& format);
    static QString ReadText(qint64 transactionNo, const Settings& settings);

    // The document as sent: UTF-8, as its declaration says, then EOT.
    static QByteArray Checkin(const LockCardRequest& request, qint64 transactionNo, const QString& guid,
                              const Settings& settings, const WorkstationFormat& format);
    static QByteArray Read(qint64 transactionNo, const Settings& settings);

    // A new GUID as "{XXXXXXXX-XXXX-...}", upper case; empty when none can be made.
    static QString NewGuidString();

    static QString LogFileName() { return QStringLiteral("Hafele.log"); }
};
