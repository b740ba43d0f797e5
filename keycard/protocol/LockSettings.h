#pragma once
#include "BrascoMessage.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "KaleMessage.h"
#include "LockSwitches.h"
#include "LockSystem.h"
#include "VingCardRecord.h"

#include <QList>
#include <QString>

#include <optional>

class LockSettingsSource;

// The lock settings of the key-card program as one value. Each key belongs to one or more
// groups; a group is read when it is needed (the switches at show, a system's keys at each
// card, the reply keys at each reply), so a changed value applies at once.
class LockSettings {
public:
    enum Group : unsigned {
        Show = 1u << 0,     // the switches and flags kept for the run
        Server = 1u << 1,   // address and port, at each connect
        VingCard = 1u << 2, // at each VingCard record
        Brasco = 1u << 3,   // at each Brasco message
        Inhova = 1u << 4,   // at each Inhova frame and connect (the framer's check and CR)
        Hafele = 1u << 5,   // at each Häfele document
        Replies = 1u << 6,  // at each reply and each request written
    };
    enum class Scope {
        Shared,            // ReadConfig
        Computer,          // ReadPCConfig
        SharedThenComputer // ReadPCConfig with the shared value as its default
    };
    enum class Key {
        VingsKartAktif,
        KaleTcpAktif,
        BrascoTcpAktif,
        InhovaTcpAktif,
        HafeleTcpAktif,
        TerminalNo,
        KartTipiSecimiAktif,
        OdaNoBasindakiSifiriKaldir,
        ServerIpAdresi,
        ServerPort,
        LisansAnahtari,
        UygulamaKodu,
        VingKartType,
        VingGuestType,
        PmsAdres,
        PcAdres,
        KontrolKodu,
        KontrolorName,
        KontrolorLastName,
        IcKilitDurumu,
        OrtakKapilar,
        LoginSifre,
        InhovaCheckinKomutSonu,
        ClientIdEkle,
        ClientId,
        LrcEkle,
        EnterEkle,
        KartOkumaKomutu,
        KartPiramid,
        KartPiramidNo,
        KartPc,
        CoutDateIndex,
        CoutTimeIndex,
        CevapBeklemeSuresi,
        LogDosyasiSiniri,
    };
    struct Entry {
        Key key;
        QString section;
        QString name;
        QString defaultValue;
        Scope scope;
        unsigned groups;
        std::optional<LockSystem> system; // none: the connection or the window
    };

    // Every lock setting, in the order they are read.
    static const QList<Entry>& Table();
    static const Entry& Find(Key key);

    static constexpr quint16 DefaultPort = 3015;
    static constexpr int DefaultReplyTimeoutMs = 30000;
    // Some 300 cards a day write about 200 KB of exchange log: ten megabytes hold seven weeks.
    static constexpr qint64 DefaultExchangeLogKb = 10240;

    // Show
    LockSwitches systems;
    QString terminalNo = QStringLiteral("1");
    bool cardTypePanel = false;
    bool stripRoomZero = false;
    // Server
    QString serverAddress = QStringLiteral("192.168.1.254");
    quint16 serverPort = DefaultPort;
    // Per system
    VingCardRecord::Settings vingCard;
    BrascoMessage::Settings brasco;
    InhovaFrame::Settings inhova;
    HafeleDocument::Settings hafele;
    // Replies
    int coutDateIndex = 4;
    int coutTimeIndex = 5;
    int replyTimeoutMs = DefaultReplyTimeoutMs;
    // An exchange log this size is set aside and a new one begun.
    qint64 exchangeLogMaxBytes = DefaultExchangeLogKb * 1024;

    LockSettings();

    // Reads the keys of the groups given, in table order; the other values stay as they are.
    void read(LockSettingsSource& source, unsigned groups);

    KaleMessage::Settings kale() const;
    // The VingCard record settings with the show flags folded in.
    VingCardRecord::Settings vingCardRecord() const;

private:
    void assign(Key key, const QString& value);
};
