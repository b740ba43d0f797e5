/*
 * Turns the lock settings table into field values. The constructor passes every entry's default
 * through assign(). read() fetches only the entries of the groups asked for from a
 * LockSettingsSource, choosing the lookup by each entry's scope, and hands the text to assign().
 * assign() is the one place that maps a key to its field and decides how bad text falls back.
 * Table order fixes the order of reads and assignments, and kale() and vingCardRecord() copy
 * fields into the per-system settings values.
 */
#include "LockSettings.h"

#include "LockSettingsSource.h"

namespace {

using Key = LockSettings::Key;
using Scope = LockSettings::Scope;
using G = LockSettings::Group;

// The two section names every table entry is read from; a key's section is fixed by its entry, not
// by its group or scope.
const QString kKart = QStringLiteral("Kapi Kart");
const QString kKilit = QStringLiteral("Kapi Kilit");

// Only the exact text "1" is true, so "true", " 1" and "2" all read as false.
bool flag(const QString& v) {
    return v == QLatin1String("1");
}

// Whitespace around the number is ignored; text that is not a whole int gives the fallback, so "
// 42 " gives 42 and "4a" gives the fallback.
int number(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

const QList<LockSettings::Entry>& LockSettings::Table() {
    using S = LockSystem;
    // Built once on first call and shared afterwards. A key left out of this table is never read
    // or assigned, and Find() on it reaches Q_UNREACHABLE.
    static const QList<Entry> table{
        {Key::VingsKartAktif, kKart, "Vings Kart Aktif", "0", Scope::Shared, G::Show, S::VingCard},
        {Key::KaleTcpAktif, kKart, "Kale TCP Aktif", "0", Scope::Shared, G::Show, S::Kale},
        {Key::BrascoTcpAktif, kKart, "Brasco TCP Aktif", "0", Scope::Shared, G::Show, S::Brasco},
        {Key::InhovaTcpAktif, kKart, "Inhova TCP Aktif", "0", Scope::Shared, G::Show, S::Inhova},
        {Key::HafeleTcpAktif, kKart, "Hafele TCP Aktif", "0", Scope::Shared, G::Show, S::Hafele},
        {Key::TerminalNo, kKart, "Terminal No", "1", Scope::Shared, G::Show, S::Kale},
        {Key::KartTipiSecimiAktif, kKart, "Kart Tipi Secimi Aktif", "0", Scope::Shared, G::Show, S::VingCard},
        {Key::OdaNoBasindakiSifiriKaldir, kKart, "OdaNo Basindaki Sifiri Kaldir", "0", Scope::Shared, G::Show,
         S::VingCard},
        // Read at show only to create their rows; the frames read them again.
        {Key::ClientIdEkle, kKilit, "Client ID Ekle", "0", Scope::Computer, G::Show | G::Inhova, S::Inhova},
        {Key::ClientId, kKilit, "Client ID", "1", Scope::Computer, G::Show | G::Inhova, S::Inhova},
        {Key::ServerIpAdresi, kKart, "Server IP Adresi", "192.168.1.254", Scope::SharedThenComputer,
         G::Server, std::nullopt},
        {Key::ServerPort, kKart, "Server Port", "3015", Scope::SharedThenComputer, G::Server, std::nullopt},
        {Key::LisansAnahtari, kKart, "Lisans Anahtari", "", Scope::Shared, G::VingCard, S::VingCard},
        {Key::UygulamaKodu, kKart, "Uygulama Kodu", "QUENBY", Scope::Shared, G::VingCard, S::VingCard},
        {Key::VingKartType, kKart, "Ving Kart Type", "TGUEST", Scope::Shared, G::VingCard, S::VingCard},
        {Key::VingGuestType, kKart, "Ving Guest Type", "UGUEST", Scope::Shared, G::VingCard, S::VingCard},
        {Key::PmsAdres, kKart, "PMS Adres", "01", Scope::Computer, G::VingCard, S::VingCard},
        {Key::PcAdres, kKart, "PC Adres", "99", Scope::Computer, G::VingCard, S::VingCard},
        {Key::KontrolKodu, kKart, "Kontrol Kodu", "4613", Scope::Shared, G::VingCard, S::VingCard},
        {Key::KontrolorName, kKart, "Kontrolor Name", "RESEPSIYON", Scope::Shared, G::VingCard, S::VingCard},
        {Key::KontrolorLastName, kKart, "Kontrolor Last Name", "OSTREL", Scope::Shared, G::VingCard,
         S::VingCard},
        {Key::IcKilitDurumu, kKart, "Ic Kilit Durumu", "1", Scope::Shared, G::Brasco, S::Brasco},
        {Key::OrtakKapilar, kKart, "Ortak Kapilar", "1-2-3-4", Scope::Shared, G::Brasco, S::Brasco},
        {Key::LoginSifre, kKart, "Login Sifre", "9586", Scope::Computer, G::Brasco, S::Brasco},
        {Key::LrcEkle, kKilit, "LRC Ekle", "1", Scope::Computer, G::Inhova, S::Inhova},
        {Key::EnterEkle, kKilit, "Enter Ekle", "1", Scope::Computer, G::Inhova, S::Inhova},
        {Key::InhovaCheckinKomutSonu, kKart, "Inhova Checkin Komut Sonu", "||EF||1|||", Scope::Computer,
         G::Inhova, S::Inhova},
        {Key::KartOkumaKomutu, kKilit, "Kart Okuma Komutu", "|RC|P|T|3|RP|", Scope::Computer, G::Inhova,
         S::Inhova},
        {Key::KartPiramidNo, kKilit, "Kart Piramid No", "1", Scope::Computer, G::Hafele, S::Hafele},
        {Key::KartPiramid, kKilit, "Kart Piramid", "Pyramide1", Scope::Computer, G::Hafele, S::Hafele},
        {Key::KartPc, kKilit, "Kart PC", "PC01", Scope::Computer, G::Hafele, S::Hafele},
        {Key::CoutDateIndex, kKilit, "Cout Date Index", "4", Scope::Shared, G::Replies, S::Inhova},
        {Key::CoutTimeIndex, kKilit, "Cout Time Index", "5", Scope::Shared, G::Replies, S::Inhova},
        // How long a request waits for its reply before it is given up.
        {Key::CevapBeklemeSuresi, kKilit, "Cevap Bekleme Suresi (ms)", "30000", Scope::Shared, G::Replies,
         std::nullopt},
        // The size at which an exchange log is set aside (one file kept beside the current one);
        // beside the reply wait, where the settings button lists it.
        {Key::LogDosyasiSiniri, kKilit, "Log Dosyasi Siniri (KB)", "10240", Scope::Shared, G::Replies,
         std::nullopt},
    };
    return table;
}

// Linear search over the table; every Key must have an entry, because falling out of the loop is
// undefined behaviour.
const LockSettings::Entry& LockSettings::Find(Key key) {
    for (const Entry& e : Table())
        if (e.key == key) return e;
    Q_UNREACHABLE();
}

// Defaults go through the same parsing as stored text, so "10240" becomes 10485760 bytes here too.
// Values are assigned in table order.
LockSettings::LockSettings() {
    for (const Entry& e : Table())
        assign(e.key, e.defaultValue);
}

void LockSettings::read(LockSettingsSource& source, unsigned groups) {
    for (const Entry& e : Table()) {
        // groups is a bit mask, and an entry is read when any of its groups is asked for.
        // ClientIdEkle, in Show and Inhova, is read by either.
        if (!(e.groups & groups)) continue;
        // Each Scope has a case, so v is always set before assign().
        QString v;
        switch (e.scope) {
        case Scope::Shared:
            v = source.value(e.section, e.name, e.defaultValue);
            break;
        case Scope::Computer:
            v = source.computerValue(e.section, e.name, e.defaultValue);
            break;
        case Scope::SharedThenComputer:
            // The shared value, itself falling back to the table default, is passed as the default
            // of the computer lookup, so a per-computer value takes precedence.
            v = source.computerValue(e.section, e.name, source.value(e.section, e.name, e.defaultValue));
            break;
        }
        assign(e.key, v);
    }
}

// Every Key has a case, and each numeric key falls back to a fixed value rather than failing on
// bad text.
void LockSettings::assign(Key key, const QString& v) {
    switch (key) {
    case Key::VingsKartAktif:
        systems.vingCard = flag(v);
        break;
    case Key::KaleTcpAktif:
        systems.kale = flag(v);
        break;
    case Key::BrascoTcpAktif:
        systems.brasco = flag(v);
        break;
    case Key::InhovaTcpAktif:
        systems.inhova = flag(v);
        break;
    case Key::HafeleTcpAktif:
        systems.hafele = flag(v);
        break;
    case Key::TerminalNo:
        terminalNo = v;
        break;
    case Key::KartTipiSecimiAktif:
        cardTypePanel = flag(v);
        break;
    case Key::OdaNoBasindakiSifiriKaldir:
        stripRoomZero = flag(v);
        break;
    case Key::ServerIpAdresi:
        serverAddress = v.trimmed();
        break;
    // Non-numeric text and ports outside 1..65535 give DefaultPort, so "0" and "70000" both give
    // 3015, while "3016" is kept.
    case Key::ServerPort: {
        const int port = number(v, DefaultPort);
        serverPort = port > 0 && port <= 65535 ? quint16(port) : DefaultPort;
        break;
    }
    case Key::LisansAnahtari:
        vingCard.licenseKey = v;
        break;
    case Key::UygulamaKodu:
        vingCard.applicationCode = v;
        break;
    case Key::VingKartType:
        vingCard.cardKind = v;
        break;
    case Key::VingGuestType:
        vingCard.guestType = v;
        break;
    case Key::PmsAdres:
        vingCard.pmsAddress = v;
        break;
    case Key::PcAdres:
        vingCard.pcAddress = v;
        break;
    case Key::KontrolKodu:
        vingCard.controlCode = v;
        break;
    case Key::KontrolorName:
        vingCard.controllerName = v;
        break;
    case Key::KontrolorLastName:
        vingCard.controllerLastName = v;
        break;
    case Key::IcKilitDurumu:
        brasco.innerLock = v;
        break;
    case Key::OrtakKapilar:
        brasco.commonDoors = v;
        break;
    case Key::LoginSifre:
        brasco.loginPassword = v;
        break;
    case Key::InhovaCheckinKomutSonu:
        inhova.checkinTail = v;
        break;
    case Key::ClientIdEkle:
        inhova.addClientId = flag(v);
        break;
    case Key::ClientId:
        inhova.clientId = v;
        break;
    case Key::LrcEkle:
        inhova.addLrc = flag(v);
        break;
    case Key::EnterEkle:
        inhova.addEnter = flag(v);
        break;
    case Key::KartOkumaKomutu:
        inhova.readCommand = v;
        break;
    case Key::KartPiramid:
        hafele.readStation = v;
        break;
    case Key::KartPiramidNo:
        hafele.station = v;
        break;
    case Key::KartPc:
        hafele.originator = v;
        break;
    case Key::CoutDateIndex:
        // Text that is not a number gives 4 here and 5 for the time index, matching the table
        // defaults.
        coutDateIndex = number(v, 4);
        break;
    case Key::CoutTimeIndex:
        coutTimeIndex = number(v, 5);
        break;
    // Zero, negative or unparsable text gives 30000 ms, so a request always gets a positive wait.
    case Key::CevapBeklemeSuresi: {
        const int ms = number(v, DefaultReplyTimeoutMs);
        replyTimeoutMs = ms > 0 ? ms : DefaultReplyTimeoutMs;
        break;
    }
    // The kilobyte count is widened to qint64 before multiplying by 1024. "2048" gives 2097152
    // bytes, and "0" or "-1" gives 10240 KB, which is 10485760 bytes.
    case Key::LogDosyasiSiniri: {
        const int kb = number(v, int(DefaultExchangeLogKb));
        exchangeLogMaxBytes = qint64(kb > 0 ? kb : DefaultExchangeLogKb) * 1024;
        break;
    }
    }
}

// Only terminalNo is taken from these settings; the rest of s is as its type default-constructs
// it.
KaleMessage::Settings LockSettings::kale() const {
    KaleMessage::Settings s;
    s.terminalNo = terminalNo;
    return s;
}

// Starts from the VingCard group's values and adds the two Show flags. Those flags are read at
// show, not with each record, so they are held apart and joined only here.
VingCardRecord::Settings LockSettings::vingCardRecord() const {
    VingCardRecord::Settings s = vingCard;
    s.stripRoomZero = stripRoomZero;
    s.cardTypePanel = cardTypePanel;
    return s;
}
