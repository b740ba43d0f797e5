/*
 * Sets up a temporary program folder for band-report tests. The constructor copies the template
 * database into it, reseeds RES, REZKISI and OTEL, installs the scripted user, and only then
 * builds the data module on that database and the host form. query reopens the module's q and
 * binds it to frDB, so it needs a constructed fixture. run, pdfText and pdfInfo call the pdftotext
 * and pdfinfo tools so tests can read PDFs.
 */
#pragma once
// A program folder with a database made from the template file, the shared data module on it,
// a scripted user, and the band-report host form.
#include "AppHome.h"
#include "FsdmGlobals.h"
#include "ReportDataSlot.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TFFastReport3.h"
#include "TFSDM.h"
#include "Win1254.h"
#include "WorkstationFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace bandtest {

using testsupport::TemplateDatabase;

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A timeout after 60 seconds or a nonzero exit gives a marker text such as "<pdftotext
    // failed>" instead of output, so text comparisons fail instead of matching an empty string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Compatibility form, so that ligatures the fonts draw ("fi") read as their letters.
inline QString pdfText(const QString& path) {
    return run("pdftotext", {"-layout", path, "-"}).normalized(QString::NormalizationForm_KC);
}
inline QString pdfInfo(const QString& path) {
    return run("pdfinfo", {path});
}

struct ConverterFixture {
    QTemporaryDir home;
    QString db;
    ScriptedUiServices ui;
    std::unique_ptr<TFSDM> fsdm;
    std::unique_ptr<TFFastReport3> form;

    ConverterFixture() {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        testsupport::CopyTemplateDatabase(home.path(), &db);
        QDir(home.path()).mkpath(QStringLiteral("Tsr"));
        // Reservation 5001 has two persons, 5002 has one and 5003 has three; person 7 points at
        // reservation 9999, which has no RES row.
        exec(QString::fromUtf8(
            "DELETE FROM RES; DELETE FROM REZKISI; DELETE FROM OTEL;"
            "INSERT INTO OTEL (OTEL,ODASAYI) VALUES ('GRAND',10);"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI,CISAATI) VALUES"
            " (5001,'101','Ali Veli','R',1,'2026-03-01','2026-03-01 14:30:00'),"
            " (5002,'102','Ayşe Kaya','I',2,'2026-03-02','2026-03-02 09:05:00'),"
            " (5003,'103','Can Demir','R',3,'2026-03-03','2026-03-03 22:15:00');"
            "INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES"
            " (1,5001,1,'Ali Veli'),(2,5001,2,'Zeynep Veli'),(3,5002,1,'Ayşe Kaya'),(4,5003,1,'Can Demir'),"
            " (5,5003,2,'Deniz Demir'),(6,5003,3,'Ece Demir'),(7,9999,1,'Sahipsiz');"));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        // The connection string is set directly on the module's DB, with BeforeConnect cleared
        // first.
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        fsdm->UserCode = QStringLiteral("ADMIN");
        form = std::make_unique<TFFastReport3>();
        form->create();
    }
    ~ConverterFixture() {
        // The form goes before the module, because query may have bound its frDB to the module's
        // q.
        form.reset();
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    bool ok() const { return QFile::exists(db); }
    void exec(const QString& sql) const { testsupport::ExecSqlite(db, sql); }
    QString path(const QString& relative) const { return home.path() + u'/' + relative; }
    // Opens the module's q on sql and binds it to frDB.
    void query(const QString& sql) const {
        fsdm->q->Close();
        fsdm->q->setCommandText(sql);
        fsdm->q->Open();
        form->frDB->setDataSet(fsdm->q);
    }
    bool writeTemplate(const QString& name, const QStringList& lines) const {
        QFile f(path("Tsr/" + name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // Lines are joined with CRLF and end with one, then encoded as Windows-1254.
        f.write(Win1254::encode(lines.join(QStringLiteral("\r\n")) + "\r\n"));
        return true;
    }
    QByteArray read(const QString& file) const {
        QFile f(file);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace bandtest
