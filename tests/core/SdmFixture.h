#pragma once
// A shared data module on a fresh SQLite file in a temporary program folder.
#include "AppHome.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFSDM.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sqlite3.h>

inline void CreateSqliteFile(const QString& path, const char* ddl) {
    testsupport::ExecSqlite(path, QString::fromUtf8(ddl));
}

constexpr const char* kFrameworkDdl =
    "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50), SECTIONSTR VARCHAR(200),"
    " KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
    "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20), [USER] VARCHAR(30),"
    " ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25), DEGISIKLIK VARCHAR(100), ICERIK1 TEXT);"
    "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER);";

struct SdmFixture {
    QTemporaryDir tmp;
    QString file;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements; // every statement DB was asked to run

    explicit SdmFixture(const char* extraDdl = "") {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(tmp.path());
        AppHome::setProgramArgs({});
        IsSqlServer = false;
        file = tmp.path() + "/data.db";
        CreateSqliteFile(file, (QByteArray(kFrameworkDdl) + extraDdl).constData());
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
        fsdm->DB->WillExecute = [this](TMorvaneDB&, const QString& sql) { statements << sql; };
    }
    ~SdmFixture() {
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    QString path(const QString& relative) const { return tmp.path() + u'/' + relative; }
    // One value read straight from the file, past the connection under test.
    QVariant scalar(const QString& sql) const {
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + file);
        DbResult r = db.Query(sql);
        return r.rowCount() ? r.value(0, 0) : QVariant();
    }
    // Straight to the file: the program's connection would declare its text columns in the
    // Turkish collation, which the SQLite ODBC driver of the ODBC cases does not have.
    void exec(const QString& sql) const { QVERIFY(testsupport::ExecSqlite(file, sql)); }
};
