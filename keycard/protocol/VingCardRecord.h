#pragma once
#include "LockCardRequest.h"

#include <QByteArray>
#include <QString>

// Fixed-size little-endian records of the VingCard encoding server.
class VingCardRecord {
public:
    struct Settings {
        QString licenseKey;                                 // "Lisans Anahtari"
        QString applicationCode = QStringLiteral("QUENBY"); // "Uygulama Kodu"
        QString cardKind = QStringLiteral("TGUEST");        // "Ving Kart Type"
        QString guestType = QStringLiteral("UGUEST");       // "Ving Guest Type"
        QString pmsAddress = QStringLiteral("01");          // "PMS Adres" (per computer)
        QString pcAddress = QStringLiteral("99");           // "PC Adres" (per computer)
        QString controlCode = QStringLiteral("4613");       // "Kontrol Kodu"
        QString controllerName;                             // "Kontrolor Name"
        QString controllerLastName;                         // "Kontrolor Last Name"
        bool stripRoomZero = false;                         // "OdaNo Basindaki Sifiri Kaldir"
        bool cardTypePanel = false;                         // "Kart Tipi Secimi Aktif"
    };

    enum : quint32 { Login = 1, Logout = 2, Checkin = 4 };
    static constexpr int HeaderSize = 18;
    static constexpr int FieldStringSize = 512;
    static constexpr quint32 Magic1 = 0x55555555u;
    static constexpr quint32 Magic2 = 0xAAAAAAAAu;

    static int RecordSize(quint32 type);
    // Fills the header of a zeroed record of RecordSize(type) bytes.
    static void RecordHeader(quint32 type, QByteArray& record);

    static QByteArray LoginRecord(const Settings& settings);
    static QByteArray LogoutRecord();
    static QByteArray CheckinRecord(const LockCardRequest& request, const Settings& settings);

    // The 0x1E-separated field string, not yet cut to its 512 bytes.
    static QByteArray BuildVingCardFields(char command, const LockCardRequest& request,
                                          const Settings& settings);
    static QString StripRoomZero(const QString& room, bool on);

    // ANSI bytes of a text field without control bytes, so a value cannot add a field.
    static QByteArray TextBytes(const QString& text);

    static quint32 ReadU32(const QByteArray& bytes, int offset);
    static void WriteU32(QByteArray& bytes, int offset, quint32 value);
};
