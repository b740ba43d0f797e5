#pragma once
// A shared data module on a copy of one template SQLite file, the scripted user, a fixed clock
// and an SMS gateway stand-in on 127.0.0.1.
#include "AppHome.h"
#include "Clock.h"
#include "FsdmGlobals.h"
#include "HttpResponder.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// The scripted user; the framework's message form (ShowInfo, ConfirmYesNo) is answered from
// confirmAnswers (Yes when none is left) and its texts kept in infos.
class SmsUi : public ScriptedUiServices {
public:
    QStringList infos;
    QList<int> confirmAnswers;
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return confirmAnswers.isEmpty() ? mrOk : confirmAnswers.takeFirst();
        }
        return ScriptedUiServices::runModal(dialog);
    }
    // The texts of the message boxes, in order.
    QStringList boxes() const {
        QStringList out;
        for (const Call& c : calls())
            if (c.kind == QLatin1String("messageBox")) out << c.text;
        return out;
    }
};

// Takes the URLs the program hands to the desktop (mail program, editor) instead of starting
// anything.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    UrlCatcher() {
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

struct SmsFixture {
    QTemporaryDir home;
    QString file;
    SmsUi ui;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 24, 0))};
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements;
    testsupport::HttpResponder gateway;
    UrlCatcher desktop;

    explicit SmsFixture(const QString& templateFile) {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        SetAppClock(&clock);
        IsSqlServer = false;
        file = home.path() + "/data.db";
        QFile::copy(templateFile, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
        fsdm->DB->WillExecute = [this](TMorvaneDB&, const QString& sql) { statements << sql; };
        gateway.startListening();
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Gateway Address"), gateway.baseUrl());
    }
    ~SmsFixture() {
        gateway.stop();
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        SetAppClock(nullptr);
        ResetGlobals();
    }
    static void MakeTemplate(const QString& path) {
        testsupport::ExecSqlite(
            path, QStringLiteral(
                      "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50),"
                      " SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));"
                      "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20),"
                      " [USER] VARCHAR(30), ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25),"
                      " DEGISIKLIK VARCHAR(100), ICERIK1 TEXT);"
                      "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER);"));
    }
    // Every entry value of an action log, in file order.
    QStringList logLines(const QString& name) const {
        QFile f(home.path() + "/Actions/" + name);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && !line.startsWith(u'[')) out << line.mid(eq + 1);
        }
        return out;
    }
    // Every file below the folder, read whole.
    QByteArray filesUnder(const QString& folder) const {
        QByteArray all;
        QDir dir(home.path() + u'/' + folder);
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly)) all += f.readAll();
        }
        return all;
    }
};
