#pragma once
#include "LockCardRequest.h"
#include "WorkstationFormat.h"

#include <QByteArray>
#include <QString>

// Plain-text commands of the Brasco encoding server, each framed by <START> and <END>.
class BrascoMessage {
public:
    struct Settings {
        QString innerLock = QStringLiteral("1");         // "Kapi Kart"/"Ic Kilit Durumu"
        QString commonDoors = QStringLiteral("1-2-3-4"); // "Kapi Kart"/"Ortak Kapilar"
        QString loginPassword = QStringLiteral("9586");  // "Kapi Kart"/"Login Sifre" (per computer)
    };

    static QString LoginText(const Settings& settings);
    static QString CheckinText(const LockCardRequest& request, const Settings& settings,
                               const WorkstationFormat& format);
    static QString CheckoutText(const QString& room);

    // Wire bytes (Windows-1254).
    static QByteArray Login(const Settings& settings);
    static QByteArray Checkin(const LockCardRequest& request, const Settings& settings,
                              const WorkstationFormat& format);
    static QByteArray Checkout(const QString& room);

    static constexpr int NameLength = 20;
};
