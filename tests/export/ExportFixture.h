#pragma once
// A shared data module on an SQLite file in a temporary program folder, a scripted user and
// a stand-in xdg-open on PATH that records what it was asked to open.
#include "AppHome.h"
#include "DataModuleStyles.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDataSet.h"
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct ExportFixture {
    QTemporaryDir tmp;
    QString file;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    QByteArray savedPath;

    explicit ExportFixture(const char* ddl = "") {
        ResetGlobals();
        ResetDataModuleStyles();
        DestroyConfigCache();
        AppHome::set(tmp.path() + QStringLiteral("/home"));
        QDir().mkpath(tmp.path() + QStringLiteral("/home"));
        AppHome::setProgramArgs({});
        IsSqlServer = false;
        file = tmp.path() + QStringLiteral("/home/data.db");
        testsupport::ExecSqlite(
            file,
            QStringLiteral("CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50),"
                           " SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
                           "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20),"
                           " [USER] VARCHAR(30), ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25),"
                           " DEGISIKLIK VARCHAR(100), ICERIK1 TEXT);") +
                QString::fromUtf8(ddl));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);

        // The desktop opener: a script that writes its arguments, one per line.
        const QString bin = tmp.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname "
                     "\"$0\")/opened.txt\"; done\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + savedPath);
    }
    ~ExportFixture() {
        qputenv("PATH", savedPath);
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    QString home() const { return AppHome::dir(); }
    void exec(const QString& sql) const { testsupport::ExecSqlite(file, sql); }
    // A dataset of the module's connection, open on sql.
    std::unique_ptr<TDataSet> open(const QString& sql, const QString& name = QStringLiteral("qTest")) const {
        auto ds = std::make_unique<TDataSet>();
        ds->setObjectName(name);
        ds->setConnection(fsdm->DB);
        ds->setCommandText(sql);
        ds->Open();
        return ds;
    }
    // What the stand-in opener was given, waiting a little for the detached process.
    QStringList opened(int expected) const {
        const QString log = tmp.path() + QStringLiteral("/bin/opened.txt");
        QStringList lines;
        for (int i = 0; i < 100; ++i) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected) break;
            QTest::qWait(50);
        }
        return lines;
    }
};
