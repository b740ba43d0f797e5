/*
 * Gives each report test a fresh program folder holding a copy of the template database, whose RES
 * table is filled with three rows. The recording UI is installed, the shared data module is
 * connected to that SQLite file, the reports library is registered and a dataset named tRes is
 * opened on RES. Globals and the config cache are reset both when the fixture is built and when it
 * is destroyed, so one test's state does not reach the next. Call ok() first: it is false if the
 * copy or the dataset failed.
 */
#pragma once
// A program folder with a database made from the template file, the shared data module on it,
// the reports library registered and a scripted user that keeps the texts of the message form.
#include "AppHome.h"
#include "RecordingUi.h"
#include "ReportsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TextReportOutputs.h"
#include "Win1254.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace reportstest {

using testsupport::TemplateDatabase;

using testsupport::RecordingUi;

struct ReportFixture {
    QTemporaryDir home;
    QString db;
    RecordingUi ui;
    std::unique_ptr<TFSDM> fsdm;
    std::unique_ptr<TDDSet> res;

    ReportFixture() {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        testsupport::CopyTemplateDatabase(home.path(), &db);
        QDir(home.path()).mkpath(QStringLiteral("Tsr"));
        // Three rows with known keys 5001 to 5003; 5002 is the only one whose DURUM is 'I', the
        // others are 'R'.
        exec(QString::fromUtf8(
            "DELETE FROM RES;"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5001,'101','Ali Veli','R',1);"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5002,'102','Ayşe Kaya','I',2);"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5003,'103','Can Demir','R',3);"));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        RegisterReportsLibrary();
        res = std::make_unique<TDDSet>();
        res->setObjectName(QStringLiteral("tRes"));
        res->setConnection(fsdm->DB);
        res->setCommandText(QStringLiteral("SELECT KNO, ODANO, MADI1, ODA FROM RES ORDER BY KNO"));
        res->Open();
    }
    // Teardown runs opposite to setup: the registered text outputs are cleared, then the dataset
    // goes before the data module whose connection it uses, and only then the UI and the globals.
    ~ReportFixture() {
        for (int k = 0; k < TextReportOutputs::KindCount; ++k)
            TextReportOutputs::Register(TextReportOutputs::Kind(k), nullptr);
        res.reset();
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    bool ok() const { return QFile::exists(db) && res->Active(); }
    void exec(const QString& sql) const { testsupport::ExecSqlite(db, sql); }
    QString path(const QString& relative) const { return home.path() + u'/' + relative; }
    // Templates go to the Tsr folder in Win-1254 with CRLF after every line, the last included;
    // false when the file can't be opened.
    bool writeTemplate(const QString& name, const QStringList& lines) const {
        QFile f(path("Tsr/" + name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        f.write(Win1254::encode(lines.join(QStringLiteral("\r\n")) + "\r\n"));
        return true;
    }
    // An empty array stands both for an empty file and for one that can't be opened.
    QByteArray read(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace reportstest
