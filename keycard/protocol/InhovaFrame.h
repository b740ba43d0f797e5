#pragma once
#include "LockCardRequest.h"
#include "WorkstationFormat.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Frames of the Inhova encoding server: STX, fields separated by 0xB3, ETX, then the optional
// two-digit check and CR.
class InhovaFrame {
public:
    struct Settings {
        bool addClientId = false;                              // "Kapi Kilit"/"Client ID Ekle"
        QString clientId = QStringLiteral("1");                // "Kapi Kilit"/"Client ID"
        bool addLrc = true;                                    // "Kapi Kilit"/"LRC Ekle"
        bool addEnter = true;                                  // "Kapi Kilit"/"Enter Ekle"
        QString checkinTail = QStringLiteral("||EF||1|||");    // "Kapi Kart"/"Inhova Checkin Komut Sonu"
        QString readCommand = QStringLiteral("|RC|P|T|3|RP|"); // "Kapi Kilit"/"Kart Okuma Komutu"
    };

    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char ENQ = 0x05;
    static constexpr char CR = 0x0D;
    static constexpr char Separator = char(0xB3); // "³" in Windows-1254

    static QByteArray Enq();
    static QByteArray Checkin(const LockCardRequest& request, const Settings& settings,
                              const WorkstationFormat& format);
    // The card copy: the check-in frame with "CG" in its command field.
    static QByteArray BuildCopyCardFrame(const LockCardRequest& request, const Settings& settings,
                                         const WorkstationFormat& format);
    static QByteArray Read(const Settings& settings);

    // STX body ETX, then the check and CR as the switches ask.
    static QByteArray Frame(const QByteArray& body, const Settings& settings);
    // Exclusive or of every byte, as two upper-case hexadecimal digits.
    static QByteArray Lrc(const QByteArray& bytes);

    // "Inhova_<date>.log", the date in the workstation's short date format.
    static QString LogFileName(const QDate& today, const WorkstationFormat& format);

private:
    static QByteArray Body(const QString& command, const LockCardRequest& request, const Settings& settings,
                           const WorkstationFormat& format);
};
