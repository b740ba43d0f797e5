#pragma once
// A program folder in a temporary directory with the shared data module on a database made
// from the template, as a first start finds it.
#include "AppHome.h"
#include "DataModuleStyles.h"
#include "DatabaseCreation.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct SchemaFixture {
    QTemporaryDir tmp;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements; // every statement DB ran since the last start()

    SchemaFixture() {
        resetProcess();
        AppHome::set(tmp.path());
        SetUi(&ui);
    }
    ~SchemaFixture() {
        fsdm.reset();
        SetUi(nullptr);
        resetProcess();
    }
    static void resetProcess() {
        ResetGlobals();
        DestroyConfigCache();
        ResetDataModuleStyles();
        ResetTranslationState();
        SetProgramDateSource(nullptr);
    }
    QString path(const QString& relative) const { return tmp.path() + u'/' + relative; }
    QString dbFile() const { return path(QStringLiteral("DB/HOTEL.MDB")); }

    // DB/HOTEL.MDB copied from the template the build made.
    void copyBuiltTemplate() {
        QDir().mkpath(path(QStringLiteral("DB")));
        QString built = qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/DB/RawHotel.MDB");
        QVERIFY2(QFile::copy(built, dbFile()), qPrintable(built));
        QFile::setPermissions(dbFile(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A program start on the file named on the command line, as the program entry makes it.
    void start(const QStringList& args = {QStringLiteral("DB\\HOTEL.MDB")}) {
        fsdm.reset();
        resetProcess();
        AppHome::setProgramArgs(args);
        fsdm = std::make_unique<TFSDM>();
        auto chained = fsdm->DB->WillExecute;
        statements.clear();
        fsdm->DB->WillExecute = [this, chained](TMorvaneDB& c, const QString& sql) {
            statements << sql;
            if (chained) chained(c, sql);
        };
        fsdm->DataModuleCreate();
    }

    // Rows of a query straight from the file, past the connection under test.
    QList<QVariantList> rows(const QString& sql) const {
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + dbFile());
        DbResult r = db.Query(sql);
        QList<QVariantList> out;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            QVariantList row;
            for (int c = 0; c < r.columnCount(); ++c)
                row << r.value(i, c);
            out << row;
        }
        return out;
    }
    QVariant scalar(const QString& sql) const {
        auto r = rows(sql);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    void exec(const QString& sql) const {
        TMorvaneDB db;
        db.setConnectionString("Provider=SQLite;Data Source=" + dbFile());
        db.Execute(sql);
    }
};
