#pragma once
// A program folder with a database from the template file and a setup database (LANGSENT,
// LANGSENTD, LANGCODE, SAYACLAR) beside it, the shared data module on both, the forms library
// registered (and with it the web translation through TFCevir), a stand-in of the translation
// service on 127.0.0.1 and a user who answers the framework's message form from a queue.
#include "AppHome.h"
#include "DataModuleStyles.h"
#include "Errors.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "HttpResponder.h"
#include "RecordingUi.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFCevir.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "TopLevelWidgets.h"
#include "Translate.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace langtest {

using testsupport::RecordingUi;

// The service's answer carrying a translation.
inline QByteArray ServiceReply(const QByteArray& translated) {
    return "{\"responseData\": {\"translatedText\":\"" + translated +
           "\"}, \"responseDetails\": null, \"responseStatus\": 200}";
}

struct LangFixture {
    QTemporaryDir home;
    QString db, setupDb;
    RecordingUi ui;
    std::unique_ptr<TFSDM> fsdm;
    testsupport::HttpResponder web{{200, ServiceReply("X")}};

    LangFixture() {
        ResetGlobals();
        ResetDataModuleStyles();
        DestroyConfigCache();
        ResetTranslationState();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        setupDb = home.path() + QStringLiteral("/DB/SETUP.DB");
        testsupport::ExecSqlite(
            setupDb,
            QStringLiteral(
                "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INT);"
                "CREATE TABLE LANGSENT (LANGSENTID INT NOT NULL PRIMARY KEY, FORMNAME NVARCHAR(50),"
                " COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(255));"
                "CREATE TABLE LANGSENTD (LANGSENTDID INTEGER PRIMARY KEY, LANGSENTID INT, LANGCODE "
                "NVARCHAR(3),"
                " TRANSLATION NVARCHAR(500), CTYPE INT);"
                "CREATE TABLE LANGCODE (LANGCODE NVARCHAR(3) NOT NULL PRIMARY KEY, LANGNAME NVARCHAR(20));"
                "INSERT INTO LANGCODE VALUES ('TR','TURKCE'),('EN','ENGLISH'),('DE','DEUTSCH');"));
        SetUi(&ui);
        RightsActive = false;
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        fsdm->DBSetup->BeforeConnect = nullptr;
        fsdm->DBSetup->setConnectionString("Provider=SQLite;Data Source=" + setupDb);
        RegisterFormsLibrary();
        LanguageCode = QStringLiteral("EN");
        ForeignLanguage = true;
        web.startListening();
        setConfig("Translation Service Address", web.baseUrl());
        setConfig("Translation Service Timeout", QStringLiteral("2"));
        setConfig("Use Google Translation", QStringLiteral("1"));
    }
    ~LangFixture() {
        delete FCevir.data();
        // Forms the openers freed later go first; then the windows without an owner.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::DeleteTopLevelWidgets([](QWidget* w) { return !w->parentWidget(); });
        web.stop();
        fsdm.reset();
        SetTranslationProvider(nullptr);
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
        ResetTranslationState();
    }

    void setConfig(const char* key, const QString& value) {
        WriteConfig(QStringLiteral("Sistem"), QLatin1String(key), value);
        DropConfigCacheEntry(QStringLiteral("Sistem"), QLatin1String(key));
    }
    void setupExec(const QString& sql) const { testsupport::ExecSqlite(setupDb, sql); }
    QString setupValue(const QString& sql) const { return testsupport::SqliteValue(setupDb, sql).toString(); }
    int setupCount(const QString& sql) const { return testsupport::SqliteValue(setupDb, sql).toInt(); }

    // The texts the service was asked for, decoded.
    QStringList askedTexts() const {
        QStringList out;
        for (const auto& r : web.requests()) {
            QString q = QString::fromLatin1(r.path);
            const qsizetype at = q.indexOf(QLatin1String("&q="));
            const qsizetype end = q.indexOf(QLatin1String("&langpair="));
            out << QUrl::fromPercentEncoding(q.mid(at + 3, end - at - 3).toLatin1());
        }
        return out;
    }
};

// The message of the user error that f raises; empty when it raises none.
template <class F> QString UserErrorOf(F&& f) {
    try {
        f();
    } catch (const EUserError& e) {
        return e.message();
    }
    return QString();
}

} // namespace langtest
