#pragma once
#include "ConnectionString.h"
#include "SqliteFile.h"
#include "TMorvaneDB.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

// A fresh SQLite file per test with the framework tables the dataset writes to.
struct DataSetFixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TMorvaneDB> db;

    static constexpr const char* kFrameworkDdl =
        "CREATE TABLE LOG (LOGID INTEGER PRIMARY KEY, TARIH DATETIME, SAAT VARCHAR(20), [USER] VARCHAR(30),"
        " ISLEM VARCHAR(25), [TABLE] VARCHAR(30), KAYITNO VARCHAR(25), DEGISIKLIK VARCHAR(100), ICERIK1 "
        "TEXT);"
        "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER);";

    explicit DataSetFixture(const char* ddl = "", bool odbc = false) {
        path = dir.path() + QStringLiteral("/data.db");
        exec(kFrameworkDdl);
        exec(ddl);
        db = connect(odbc);
    }
    std::unique_ptr<TMorvaneDB> connect(bool odbc = false) const {
        auto c = std::make_unique<TMorvaneDB>();
        c->setConnectionString(odbc ? QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") +
                                          ConnQuote(path)
                                    : QStringLiteral("Provider=SQLite;Data Source=") + path);
        return c;
    }
    // Straight to the file, past the connection under test.
    void exec(const char* sql) const { testsupport::ExecSqlite(path, QString::fromUtf8(sql)); }
    // One value read straight from the file; "<null>" for NULL, "<none>" without a row.
    QString scalar(const char* sql) const {
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        InstallTurkishCollation(h); // the connection declares the text columns in it
        sqlite3_stmt* st = nullptr;
        QString out = QStringLiteral("<none>");
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL
                      ? QStringLiteral("<null>")
                      : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(h);
        return out;
    }
    int count(const char* table) const {
        return scalar(QByteArray("SELECT COUNT(*) FROM ").append(table).constData()).toInt();
    }
};
