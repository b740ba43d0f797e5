/*
 * Prepares and tears down what each phone book test shares, in a fixed order. The constructor
 * clears globals and the config cache, makes a temporary home with a template database copy
 * holding four known rows, installs the recording UI and fixed clock, points a new data module at
 * the SQLite file, then starts the gateway and writes its address into the SMS settings. The
 * destructor undoes this in reverse: it stops the gateway and deletes leftover forms before the
 * data module is freed. UrlCatcher catches mailto and file URLs for as long as it lives.
 */
#pragma once
// The phone book on a copy of the template database: the shared data module on it, the forms
// library registered, a fixed clock, a scripted user, an SMS gateway stand-in on 127.0.0.1
// and a catcher for the URLs handed to the desktop.
#include "AppHome.h"
#include "Clock.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "HttpResponder.h"
#include "RecordingUi.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFRehber.h"
#include "TFSDM.h"
#include "TopLevelWidgets.h"
#include "WorkstationFormat.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace rehbertest {

using testsupport::TemplateDatabase;

using RehberUi = testsupport::RecordingUi;

// Takes the URLs the program hands to the desktop (mail program, editor).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the desktop, in the order it arrived.
    QList<QUrl> urls;
    UrlCatcher() {
        // Handlers are registered by slot name, so QDesktopServices::openUrl calls take instead of
        // starting a program; the destructor unregisters both so no later call reaches a deleted
        // object.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "take");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take");
    }
    ~UrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
public slots:
    void take(const QUrl& url) { urls << url; }
};

struct RehberFixture {
    QTemporaryDir home;
    QString db;
    RehberUi ui;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 24, 0))};
    std::unique_ptr<TFSDM> fsdm;
    testsupport::HttpResponder gateway;
    UrlCatcher desktop;

    // The four rows cover a full entry, one with no mobile and an address with a query part, one
    // with no group, and one with neither email nor group.
    static constexpr const char* kRows = "DELETE FROM REHBER;"
                                         "INSERT INTO REHBER (ADISOYADI, CEPTEL, EMAIL, GRUBU) VALUES"
                                         " ('Ayşe Kaya', '05320000001', 'ayse@example.com', 'VIP'),"
                                         " ('Bora Ak', NULL, 'x@example.com?x=1', 'BASIN'),"
                                         " ('Cem Er', '05320000003', 'cem@example.com', NULL),"
                                         " ('Deniz Su', '05320000004', NULL, NULL);";

    RehberFixture() {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        // Without the database no test can run, so the whole run stops here.
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        exec(QString::fromUtf8(kRows));
        SetUi(&ui);
        SetAppClock(&clock);
        RightsActive = false;
        IsSqlServer = false;
        fsdm = std::make_unique<TFSDM>();
        // Cleared so connecting runs no pre-connect handler and uses the connection string set
        // below.
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        RegisterFormsLibrary();
        gateway.startListening();
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Gateway Address"), gateway.baseUrl());
    }
    ~RehberFixture() {
        gateway.stop();
        // Forms a test left open are deleted while the data module still exists.
        testsupport::DeleteTopLevelWidgets([](QWidget* w) { return qobject_cast<TFormML*>(w); });
        fsdm.reset();
        SetAppClock(nullptr);
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }

    // QVERIFY inside this void member fails the current test but only returns from exec, not from
    // the caller.
    void exec(const QString& sql) const { QVERIFY(testsupport::ExecSqlite(db, sql)); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }

    // The phone book as the openers make it, shown on the screen.
    std::unique_ptr<TFRehber> make() {
        // Created, shown and waited on until exposed, so clicks and key presses reach a laid-out
        // window; a window that is never exposed only gives a warning.
        auto f = std::make_unique<TFRehber>();
        f->create();
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
        return f;
    }
};

} // namespace rehbertest
