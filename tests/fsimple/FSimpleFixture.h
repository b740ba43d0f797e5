/*
 * Gives each test a clean global state. The constructor resets globals and the config cache,
 * points the program home at a fresh temporary directory and writes the schema with sample rows
 * into data.db there. Only after installing the recording UI does it build the data module and aim
 * the module's connection at that file. The destructor undoes these steps in reverse order. The
 * datasets from openRooms and openKart share the module's connection.
 */
#pragma once
// A shared data module on a fresh SQLite file in a temporary program folder, with the rights
// table and two small tables for data-aware controls: KART (a card per guest) and ODALAR, the
// rooms its ODA column refers to. A scripted user answers every dialog and keeps what the
// framework's message dialog said.
#include "AppHome.h"
#include "RecordingUi.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "WorkstationFormat.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// told() lists the message-dialog texts kept in infos first, then message-box texts in call order;
// other kinds of call are left out.
class RecordingUi : public testsupport::RecordingUi {
public:
    // Everything the user was told: message dialogs and message boxes.
    QStringList told() const {
        QStringList out = infos;
        for (const auto& c : calls())
            if (c.kind == QLatin1String("messageBox")) out << c.text;
        return out;
    }
};

struct FSimpleFixture {
    // Row 2 of KART has a NULL note, and row 3 has NULL in every column but key and name, so tests
    // meet empty values. The ODA values of rows 1 and 2 match ODALAR keys 101 and 102.
    static constexpr const char* kDdl =
        "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME NVARCHAR(50), SECTIONSTR NVARCHAR(200),"
        " KEYNAME NVARCHAR(200), VALUESTR NVARCHAR(200));"
        "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20), [USER] VARCHAR(30),"
        " ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25), DEGISIKLIK VARCHAR(100), ICERIK1 "
        "TEXT);"
        "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER);"
        "CREATE TABLE USERD (USERDID INTEGER PRIMARY KEY, USERID INTEGER, FGRUBU NVARCHAR(15),"
        " KODU NVARCHAR(15), FORM NVARCHAR(50), LISTE BIT, EKLE BIT, YENILE BIT, SIL BIT, SEC BIT,"
        " COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT);"
        "CREATE TABLE ODALAR (ODAID INTEGER PRIMARY KEY, ADI NVARCHAR(30));"
        "INSERT INTO ODALAR VALUES (101, 'Deniz Manzaralı'), (102, 'Bahçe'), (103, 'Çatı Katı');"
        "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD NVARCHAR(30), SEHIR NVARCHAR(30), ODA INTEGER,"
        " NOTLAR TEXT, AKTIF BIT);"
        "INSERT INTO KART VALUES (1, 'Ali', 'İzmir', 101, 'ilk satır', 1),"
        " (2, 'Ayşe', 'Bursa', 102, NULL, 0), (3, 'Can', NULL, NULL, NULL, NULL);";

    QTemporaryDir tmp;
    QString file;
    RecordingUi ui;
    std::unique_ptr<TFSDM> fsdm;

    FSimpleFixture() {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(tmp.path());
        AppHome::setProgramArgs({});
        IsSqlServer = false;
        LanguageCode = QStringLiteral("tr");
        file = tmp.path() + "/data.db";
        testsupport::ExecSqlite(file, QString::fromUtf8(kDdl));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        // BeforeConnect is emptied before the connection string is set, so no handler runs when
        // this connection opens.
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
    }
    ~FSimpleFixture() {
        // The module is destroyed while the recording UI is still installed, before the config
        // cache and globals are cleared.
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    void exec(const QString& sql) const { testsupport::ExecSqlite(file, sql); }
    QVariant scalar(const QString& sql) const { return testsupport::SqliteValue(file, sql); }
    QString path(const QString& relative) const { return tmp.path() + u'/' + relative; }

    // KART in key order, with ODAADI, the room's name looked up by ODA.
    std::unique_ptr<TDDSet> openKart(TDDSet* rooms) {
        auto ds = std::make_unique<TDDSet>();
        ds->setConnection(fsdm->DB);
        ds->eTableName = QStringLiteral("KART");
        ds->eOrder = QStringLiteral("KARTID");
        ds->eNotSetNumFZero = true;
        // The fields are created explicitly, so their types are fixed here instead of taken from
        // the table, for example AKTIF as Boolean and NOTLAR as Memo.
        const std::pair<const char*, DbFieldType> fields[] = {
            {"KARTID", DbFieldType::Integer},   {"AD", DbFieldType::WideString},
            {"SEHIR", DbFieldType::WideString}, {"ODA", DbFieldType::Integer},
            {"NOTLAR", DbFieldType::Memo},      {"AKTIF", DbFieldType::Boolean}};
        for (const auto& [name, type] : fields) {
            TField* f = CreateField(type, ds.get());
            f->FieldName = QString::fromLatin1(name);
            ds->AddField(f);
        }
        TField* room = CreateField(DbFieldType::WideString, ds.get());
        room->FieldName = QStringLiteral("ODAADI");
        // For each KART row, ODAADI matches ODA against ODAID in rooms and shows its ADI, so row
        // 3, with a NULL ODA, finds no room. rooms is kept as a raw pointer, so the caller must
        // keep it alive while this dataset is open.
        room->FieldKind = fkLookup;
        room->KeyFields = QStringLiteral("ODA");
        room->LookupDataSet = rooms;
        room->LookupKeyFields = QStringLiteral("ODAID");
        room->LookupResultField = QStringLiteral("ADI");
        ds->AddField(room);
        ds->Open();
        return ds;
    }
    // Returns the rooms in key order for openKart's lookup; the caller keeps ownership of this
    // dataset.
    std::unique_ptr<TDDSet> openRooms() {
        auto ds = std::make_unique<TDDSet>();
        ds->setConnection(fsdm->DB);
        ds->eTableName = QStringLiteral("ODALAR");
        ds->eOrder = QStringLiteral("ODAID");
        ds->Open();
        return ds;
    }
};
