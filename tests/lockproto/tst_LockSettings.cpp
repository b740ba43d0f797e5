// The lock settings table and how one LockSettings value is read from a settings source.
#include "LockSettings.h"
#include "LockSettingsSource.h"

#include <QHash>
#include <QTest>

// Scope is a data column of table_data, so the meta-type system must know it for QFETCH.
Q_DECLARE_METATYPE(LockSettings::Scope)

namespace {

// Settings kept in memory the way CONFIG keeps them: a missing key is stored with its default.
class TableSource : public LockSettingsSource {
public:
    // Two stores keyed "section/key": shared serves value() and computer serves computerValue().
    // Tests preload them to play the part of stored settings.
    QHash<QString, QString> shared, computer;
    // Reads are appended in call order, so a test can check both which keys a group reads and in
    // what order.
    QStringList reads; // "section/key" for shared reads, "PC:section/key" for per-computer ones

    // The read is recorded before the lookup, so a key read twice is listed twice.
    QString value(const QString& section, const QString& key, const QString& def) override {
        reads << section + u'/' + key;
        return take(shared, section + u'/' + key, def);
    }
    QString computerValue(const QString& section, const QString& key, const QString& def) override {
        reads << QStringLiteral("PC:") + section + u'/' + key;
        return take(computer, section + u'/' + key, def);
    }

private:
    // Returns the stored value, or stores def under the key and returns it. After the first read
    // the key exists, so later reads return that value even if they pass a different default;
    // serverFromSharedThenComputer depends on this.
    static QString take(QHash<QString, QString>& h, const QString& k, const QString& def) {
        auto it = h.find(k);
        if (it == h.end()) it = h.insert(k, def);
        return *it;
    }
};

// Linear search of the table by section and display name; it returns null when nothing matches,
// which table() turns into a failure.
const LockSettings::Entry* findByName(const QString& section, const QString& name) {
    for (const auto& e : LockSettings::Table())
        if (e.section == section && e.name == name) return &e;
    return nullptr;
}

} // namespace

class tst_LockSettings : public QObject {
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void tableHasNoDuplicates();
    void defaultsMatchTheBuilders();
    void groupsReadOnlyTheirKeys_data();
    void groupsReadOnlyTheirKeys();
    void serverFromSharedThenComputer();
    void values_data();
    void values();
};

// One row per expected table entry with its default text and scope, tagged "section/name". These
// rows pin the defaults, so changing a default in the table means changing its row here. The rows
// need not list every entry, since only lookups of the listed ones are checked.
void tst_LockSettings::table_data() {
    using S = LockSettings::Scope;
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("def");
    QTest::addColumn<LockSettings::Scope>("scope");
    auto row = [](const char* section, const char* name, const char* def, S scope) {
        QTest::addRow("%s/%s", section, name)
            << QString::fromUtf8(section) << QString::fromUtf8(name) << QString::fromUtf8(def) << scope;
    };
    row("Kapi Kart", "Vings Kart Aktif", "0", S::Shared);
    row("Kapi Kart", "Kale TCP Aktif", "0", S::Shared);
    row("Kapi Kart", "Brasco TCP Aktif", "0", S::Shared);
    row("Kapi Kart", "Inhova TCP Aktif", "0", S::Shared);
    row("Kapi Kart", "Hafele TCP Aktif", "0", S::Shared);
    row("Kapi Kart", "Terminal No", "1", S::Shared);
    row("Kapi Kart", "Kart Tipi Secimi Aktif", "0", S::Shared);
    row("Kapi Kart", "OdaNo Basindaki Sifiri Kaldir", "0", S::Shared);
    // The two server entries use SharedThenComputer: they are read from the shared settings first,
    // then per computer with the shared value as the fallback.
    row("Kapi Kart", "Server IP Adresi", "192.168.1.254", S::SharedThenComputer);
    row("Kapi Kart", "Server Port", "3015", S::SharedThenComputer);
    row("Kapi Kart", "Lisans Anahtari", "", S::Shared);
    row("Kapi Kart", "Uygulama Kodu", "QUENBY", S::Shared);
    row("Kapi Kart", "Ving Kart Type", "TGUEST", S::Shared);
    row("Kapi Kart", "Ving Guest Type", "UGUEST", S::Shared);
    // Computer-scoped entries are read only through computerValue, so each workstation keeps its
    // own value.
    row("Kapi Kart", "PMS Adres", "01", S::Computer);
    row("Kapi Kart", "PC Adres", "99", S::Computer);
    row("Kapi Kart", "Kontrol Kodu", "4613", S::Shared);
    row("Kapi Kart", "Kontrolor Name", "RESEPSIYON", S::Shared);
    row("Kapi Kart", "Kontrolor Last Name", "OSTREL", S::Shared);
    row("Kapi Kart", "Ic Kilit Durumu", "1", S::Shared);
    row("Kapi Kart", "Ortak Kapilar", "1-2-3-4", S::Shared);
    row("Kapi Kart", "Login Sifre", "9586", S::Computer);
    row("Kapi Kart", "Inhova Checkin Komut Sonu", "||EF||1|||", S::Computer);
    row("Kapi Kilit", "Client ID Ekle", "0", S::Computer);
    row("Kapi Kilit", "Client ID", "1", S::Computer);
    row("Kapi Kilit", "LRC Ekle", "1", S::Computer);
    row("Kapi Kilit", "Enter Ekle", "1", S::Computer);
    row("Kapi Kilit", "Kart Okuma Komutu", "|RC|P|T|3|RP|", S::Computer);
    row("Kapi Kilit", "Kart Piramid", "Pyramide1", S::Computer);
    row("Kapi Kilit", "Kart Piramid No", "1", S::Computer);
    row("Kapi Kilit", "Kart PC", "PC01", S::Computer);
    row("Kapi Kilit", "Cout Date Index", "4", S::Shared);
    row("Kapi Kilit", "Cout Time Index", "5", S::Shared);
    row("Kapi Kilit", "Cevap Bekleme Suresi (ms)", "30000", S::Shared);
    row("Kapi Kilit", "Log Dosyasi Siniri (KB)", "10240", S::Shared);
}

// Finds the entry by section and name and checks its default and scope. It then checks that Find
// with the entry's key returns the same object by address, so lookup by key and lookup by name
// agree.
void tst_LockSettings::table() {
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(QString, def);
    QFETCH(LockSettings::Scope, scope);
    const LockSettings::Entry* e = findByName(section, name);
    QVERIFY(e);
    QCOMPARE(e->defaultValue, def);
    QCOMPARE(e->scope, scope);
    QCOMPARE(&LockSettings::Find(e->key), e);
}

// Section/name pairs and keys are collected into sets; any duplicate would make a set smaller than
// the table. Keys are stored as int.
void tst_LockSettings::tableHasNoDuplicates() {
    QSet<QString> names;
    QSet<int> keys;
    for (const auto& e : LockSettings::Table()) {
        names << e.section + u'/' + e.name;
        keys << int(e.key);
    }
    QCOMPARE(names.size(), LockSettings::Table().size());
    QCOMPARE(keys.size(), LockSettings::Table().size());
}

void tst_LockSettings::defaultsMatchTheBuilders() {
    // Nothing stored: every value is the table's default, which is the builders' default.
    TableSource empty;
    // ~0u sets every group bit, so read() fills every field from the empty source, and each read
    // inserts and returns the table default.
    LockSettings s;
    s.read(empty, ~0u);
    // Default-constructed builder settings are the reference: each sub-value read from an empty
    // source must equal them field by field.
    const InhovaFrame::Settings inhova;
    QCOMPARE(s.inhova.checkinTail, inhova.checkinTail);
    QCOMPARE(s.inhova.readCommand, inhova.readCommand);
    QCOMPARE(s.inhova.addLrc, inhova.addLrc);
    QCOMPARE(s.inhova.addEnter, inhova.addEnter);
    QCOMPARE(s.inhova.addClientId, inhova.addClientId);
    QCOMPARE(s.inhova.clientId, inhova.clientId);
    const HafeleDocument::Settings hafele;
    QCOMPARE(s.hafele.station, hafele.station);
    QCOMPARE(s.hafele.readStation, hafele.readStation);
    QCOMPARE(s.hafele.originator, hafele.originator);
    const BrascoMessage::Settings brasco;
    QCOMPARE(s.brasco.innerLock, brasco.innerLock);
    QCOMPARE(s.brasco.commonDoors, brasco.commonDoors);
    QCOMPARE(s.brasco.loginPassword, brasco.loginPassword);
    // V has no builder settings compared here, so two of its defaults are checked against the
    // table's literals instead.
    QCOMPARE(s.vingCard.applicationCode, QStringLiteral("QUENBY"));
    QCOMPARE(s.vingCard.controllerName, QStringLiteral("RESEPSIYON"));
    // All five switches default to 0, so no system is on.
    QVERIFY(!s.systems.any());
    QCOMPARE(s.serverAddress, QStringLiteral("192.168.1.254"));
    QCOMPARE(s.serverPort, quint16(3015));
    QCOMPARE(s.replyTimeoutMs, 30000);
    // The default-constructed value agrees with what an empty source gives.
    const LockSettings fresh;
    // One field read above is compared against a default-constructed value, and one index against
    // its table default of 4; the default constructor needs no source.
    QCOMPARE(fresh.vingCard.controllerLastName, s.vingCard.controllerLastName);
    QCOMPARE(fresh.coutDateIndex, 4);
}

// Each row gives one group bit and the exact reads it must make, in order, with PC: marking
// per-computer reads. A group may read keys from another section, and two groups may read the same
// key: Show and Inhova both read the two Client ID keys.
void tst_LockSettings::groupsReadOnlyTheirKeys_data() {
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<QStringList>("reads");
    QTest::newRow("show")
        << unsigned(LockSettings::Show)
        << QStringList{"Kapi Kart/Vings Kart Aktif",       "Kapi Kart/Kale TCP Aktif",
                       "Kapi Kart/Brasco TCP Aktif",       "Kapi Kart/Inhova TCP Aktif",
                       "Kapi Kart/Hafele TCP Aktif",       "Kapi Kart/Terminal No",
                       "Kapi Kart/Kart Tipi Secimi Aktif", "Kapi Kart/OdaNo Basindaki Sifiri Kaldir",
                       "PC:Kapi Kilit/Client ID Ekle",     "PC:Kapi Kilit/Client ID"};
    // For each key, Server reads shared first and then per computer, which is the
    // SharedThenComputer order.
    QTest::newRow("server") << unsigned(LockSettings::Server)
                            << QStringList{"Kapi Kart/Server IP Adresi", "PC:Kapi Kart/Server IP Adresi",
                                           "Kapi Kart/Server Port", "PC:Kapi Kart/Server Port"};
    QTest::newRow("brasco") << unsigned(LockSettings::Brasco)
                            << QStringList{"Kapi Kart/Ic Kilit Durumu", "Kapi Kart/Ortak Kapilar",
                                           "PC:Kapi Kart/Login Sifre"};
    // This group reads every key per computer only, including one that lives in the Kapi Kart
    // section.
    QTest::newRow("inhova") << unsigned(LockSettings::Inhova)
                            << QStringList{"PC:Kapi Kilit/Client ID Ekle",
                                           "PC:Kapi Kilit/Client ID",
                                           "PC:Kapi Kilit/LRC Ekle",
                                           "PC:Kapi Kilit/Enter Ekle",
                                           "PC:Kapi Kart/Inhova Checkin Komut Sonu",
                                           "PC:Kapi Kilit/Kart Okuma Komutu"};
    QTest::newRow("hafele") << unsigned(LockSettings::Hafele)
                            << QStringList{"PC:Kapi Kilit/Kart Piramid No", "PC:Kapi Kilit/Kart Piramid",
                                           "PC:Kapi Kilit/Kart PC"};
    QTest::newRow("replies") << unsigned(LockSettings::Replies)
                             << QStringList{"Kapi Kilit/Cout Date Index", "Kapi Kilit/Cout Time Index",
                                            "Kapi Kilit/Cevap Bekleme Suresi (ms)",
                                            "Kapi Kilit/Log Dosyasi Siniri (KB)"};
    QTest::newRow("vingcard") << unsigned(LockSettings::VingCard)
                              << QStringList{"Kapi Kart/Lisans Anahtari",    "Kapi Kart/Uygulama Kodu",
                                             "Kapi Kart/Ving Kart Type",     "Kapi Kart/Ving Guest Type",
                                             "PC:Kapi Kart/PMS Adres",       "PC:Kapi Kart/PC Adres",
                                             "Kapi Kart/Kontrol Kodu",       "Kapi Kart/Kontrolor Name",
                                             "Kapi Kart/Kontrolor Last Name"};
}

void tst_LockSettings::groupsReadOnlyTheirKeys() {
    QFETCH(unsigned, groups);
    QFETCH(QStringList, reads);
    TableSource src;
    LockSettings s;
    // A fresh source means nothing has been inserted yet, so the list holds exactly this group's
    // reads; any extra, missing or reordered read fails the compare.
    s.read(src, groups);
    QCOMPARE(src.reads, reads);
}

void tst_LockSettings::serverFromSharedThenComputer() {
    TableSource src;
    src.shared["Kapi Kart/Server IP Adresi"] = "10.0.0.5";
    LockSettings s;
    // The shared read returns the stored address; the per-computer read then gets it as its
    // default, and take() stores it in computer.
    s.read(src, LockSettings::Server);
    // A computer without its own value takes the shared one and keeps it from then on.
    QCOMPARE(s.serverAddress, QStringLiteral("10.0.0.5"));
    QCOMPARE(src.computer.value("Kapi Kart/Server IP Adresi"), QStringLiteral("10.0.0.5"));
    src.shared["Kapi Kart/Server IP Adresi"] = "10.0.0.9";
    // The shared read now returns the new address, but the per-computer read finds the copy stored
    // by the first read and uses it.
    s.read(src, LockSettings::Server);
    QCOMPARE(s.serverAddress, QStringLiteral("10.0.0.5"));
}

// Each row stores one raw text under one key, per computer or shared, and names which parsed field
// to check along with its expected text. Invalid input falls back to the table default, not to
// zero: a port of abc, or 70000 (above 65535), gives 3015; an unparsable date index gives 4; and a
// time-out of 0 gives 30000.
void tst_LockSettings::values_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("computer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("port not a number") << "Kapi Kart"
                                       << "Server Port"
                                       << "abc" << true << "port"
                                       << "3015";
    QTest::newRow("port out of range") << "Kapi Kart"
                                       << "Server Port"
                                       << "70000" << true << "port"
                                       << "3015";
    // Blanks around numbers and addresses are trimmed before parsing.
    QTest::newRow("port with blanks") << "Kapi Kart"
                                      << "Server Port"
                                      << " 4001 " << true << "port"
                                      << "4001";
    QTest::newRow("address trimmed") << "Kapi Kart"
                                     << "Server IP Adresi"
                                     << " 127.0.0.1 " << true << "address"
                                     << "127.0.0.1";
    // A switch is true for the text 1; other text, such as yes, reads as false.
    QTest::newRow("switch 1") << "Kapi Kart"
                              << "Kale TCP Aktif"
                              << "1" << false << "kale"
                              << "true";
    QTest::newRow("switch other") << "Kapi Kart"
                                  << "Kale TCP Aktif"
                                  << "yes" << false << "kale"
                                  << "false";
    QTest::newRow("date index") << "Kapi Kilit"
                                << "Cout Date Index"
                                << "7" << false << "dateIndex"
                                << "7";
    QTest::newRow("date index not a number") << "Kapi Kilit"
                                             << "Cout Date Index"
                                             << "x" << false << "dateIndex"
                                             << "4";
    QTest::newRow("time-out") << "Kapi Kilit"
                              << "Cevap Bekleme Suresi (ms)"
                              << "250" << false << "timeout"
                              << "250";
    QTest::newRow("time-out zero") << "Kapi Kilit"
                                   << "Cevap Bekleme Suresi (ms)"
                                   << "0" << false << "timeout"
                                   << "30000";
    QTest::newRow("lrc off") << "Kapi Kilit"
                             << "LRC Ekle"
                             << "0" << true << "lrc"
                             << "false";
}

void tst_LockSettings::values() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, computer);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    TableSource src;
    (computer ? src.computer : src.shared)[section + u'/' + key] = stored;
    LockSettings s;
    // All groups are read, so the key under test is read whichever group it belongs to.
    s.read(src, ~0u);
    // Each checked field is rendered as text so every row compares a single string column; an
    // unknown field name would give an empty string and fail the compare.
    const QHash<QString, QString> got{
        {"port", QString::number(s.serverPort)},        {"address", s.serverAddress},
        {"kale", s.systems.kale ? "true" : "false"},    {"dateIndex", QString::number(s.coutDateIndex)},
        {"timeout", QString::number(s.replyTimeoutMs)}, {"lrc", s.inhova.addLrc ? "true" : "false"},
    };
    QCOMPARE(got.value(field), expected);
}

// Runs without a GUI application object; the .moc include provides the meta-object for the test
// class declared in this file.
QTEST_GUILESS_MAIN(tst_LockSettings)
#include "tst_LockSettings.moc"
