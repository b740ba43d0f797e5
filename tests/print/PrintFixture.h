/*
 * Gives each print test a fresh program home under a temporary folder, with an SQLite file holding
 * only a CONFIG table, the scripted UI services installed, and a data module aimed at that file.
 * The constructor resets globals and the config cache before the home folder is set. The
 * destructor restores HOME and CUPS_SERVER, destroys the module before dropping the config cache
 * and the UI, and then resets globals again. Tests write per-PC printer settings with setPc and
 * read the files a print produced with bytes, both relative to that home.
 */
#pragma once
// A shared data module on an SQLite file in a temporary program folder, a scripted user, and
// a print system pointed at a closed port on 127.0.0.1 unless a test starts its own.
#include "AppHome.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <cups/cups.h>

struct PrintFixture {
    QTemporaryDir tmp;
    QString file;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    QByteArray savedHome, savedServer;

    PrintFixture() {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(tmp.path() + QStringLiteral("/home"));
        QDir().mkpath(tmp.path() + QStringLiteral("/home"));
        AppHome::setProgramArgs({});
        IsSqlServer = false;
        file = tmp.path() + QStringLiteral("/home/data.db");
        testsupport::ExecSqlite(file,
                                QStringLiteral("CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME "
                                               "VARCHAR(50), SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200),"
                                               " VALUESTR VARCHAR(200));"));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        // Cleared so that the connection is opened with nothing but the SQLite connection string
        // set on the next line.
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);

        // No user's or system's print settings: a server that is not there, on loopback.
        savedHome = qgetenv("HOME");
        // Both values are put back by the destructor, which treats an empty saved CUPS_SERVER as
        // one that was never set and unsets it.
        savedServer = qgetenv("CUPS_SERVER");
        qputenv("HOME", tmp.path().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        setPrintServer(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    }
    ~PrintFixture() {
        qputenv("HOME", savedHome);
        if (savedServer.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", savedServer);
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    // The listener is destroyed on return, so the port it was given is left with nothing listening
    // on it.
    static quint16 closedPort() {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        return s.serverPort();
    }
    // Sets both the environment variable and the CUPS library's in-process server, so child
    // processes and direct cups calls reach the same address.
    static void setPrintServer(const QString& server) {
        qputenv("CUPS_SERVER", server.toLocal8Bit());
        cupsSetServer(server.toLocal8Bit().constData());
    }

    QString home() const { return AppHome::dir(); }
    void setPc(const QString& key, const QString& value) const {
        WritePCConfig(QStringLiteral("Printer"), key, value);
    }
    QByteArray bytes(const QString& relative) const {
        QFile f(home() + relative);
        // A missing or unreadable file reads as "<missing>", which tests compare against to show
        // that nothing was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};
