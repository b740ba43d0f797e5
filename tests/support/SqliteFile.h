#pragma once
// Straight to an SQLite file, past the connection under test: fixtures make their files and
// check what was stored with these.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "SqliteTurkishCollation.h"

#include <sqlite3.h>

namespace testsupport {

// The template database the build copies beside the tests.
inline QString TemplateDatabase() {
    QDirIterator it(qEnvironmentVariable("OSTREL_BINARY_DIR"), {QStringLiteral("RawHotel.MDB")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Copies the template database into the program folder home as DB/MORVANE.MDB, made
// writable, and sets db to its path; false when there was no template to copy.
inline bool CopyTemplateDatabase(const QString& home, QString* db) {
    QDir(home).mkpath(QStringLiteral("DB"));
    *db = home + QStringLiteral("/DB/MORVANE.MDB");
    const bool copied = QFile::copy(TemplateDatabase(), *db);
    QFile::setPermissions(*db, QFile::ReadOwner | QFile::WriteOwner);
    return copied;
}

// Runs sql on the file, making the file when it is missing; a failure is printed.
inline bool ExecSqlite(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The program's connection declares the text columns in its collation.
    InstallTurkishCollation(db);
    char* err = nullptr;
    bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok) {
        qWarning("sqlite: %s: %s", qPrintable(sql.left(200)), err);
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return ok;
}

// The first column of the first row as text; a null QVariant for NULL or no row.
inline QVariant SqliteValue(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    InstallTurkishCollation(db);
    sqlite3_stmt* st = nullptr;
    QVariant v;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

} // namespace testsupport
