#pragma once
// A program folder with its settings database, a fixed clock and the FTP stand-in on
// loopback, with the transfer account and a signing key pair set up.
#include "Clock.h"
#include "FsdmGlobals.h"
#include "FtpStandIn.h"
#include "FtpTransfers.h"
#include "SdmFixture.h"
#include "Settings.h"
#include "TFConfirmMsgForm.h"
#include "TFStdFtp.h"
#include "UpdateSignature.h"

#include <QDirIterator>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <archive.h>
#include <archive_entry.h>

constexpr const char* kUser = "rapor@quenby.test";
constexpr const char* kPassword = "Gizli-Parola-4417";

// The scripted user, also answering the framework's message dialog: yes/no from a queue
// (yes when it is empty), every text kept, and what the transfer window showed at that
// moment.
class FtpUi : public ScriptedUiServices {
public:
    QStringList infos;
    QList<bool> yesNo;
    QStringList successLines, failureLines, statuses;

    int runModal(QDialog* dialog) override {
        auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog);
        if (!msg) return ScriptedUiServices::runModal(dialog);
        infos << msg->MessageText;
        if (FStdFtp) {
            successLines = FStdFtp->mmGeldi->toPlainText().split(u'\n', Qt::SkipEmptyParts);
            failureLines = FStdFtp->mmGelmedi->toPlainText().split(u'\n', Qt::SkipEmptyParts);
            statuses << FStdFtp->statusText();
        }
        const bool question = !msg->btnNo->isHidden();
        if (question && !yesNo.isEmpty()) return yesNo.takeFirst() ? mrOk : mrCancel;
        return mrOk;
    }
    // Every text a person could see.
    QString everything() const {
        return (infos + successLines + failureLines + statuses + texts()).join(u'\n');
    }
};

struct ZipEntry {
    enum Kind { File, Dir, Symlink };
    ZipEntry(QString n, QByteArray c = {}, Kind k = File, QString target = {})
        : name(std::move(n)), content(std::move(c)), kind(k), linkTarget(std::move(target)) {}
    QString name;
    QByteArray content;
    Kind kind = File;
    QString linkTarget;
};

// A zip archive written by libarchive; names are stored as given, hostile ones too.
inline QByteArray MakeZip(const QList<ZipEntry>& entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    QByteArray out(1 << 20, '\0');
    size_t used = 0;
    archive_write_open_memory(a, out.data(), size_t(out.size()), &used);
    for (const ZipEntry& z : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, z.name.toUtf8().constData());
        if (z.kind == ZipEntry::Dir) {
            archive_entry_set_filetype(e, AE_IFDIR);
            archive_entry_set_perm(e, 0755);
        } else if (z.kind == ZipEntry::Symlink) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_perm(e, 0777);
            archive_entry_set_symlink(e, z.linkTarget.toUtf8().constData());
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_entry_set_size(e, z.content.size());
        }
        archive_write_header(a, e);
        if (z.kind == ZipEntry::File) archive_write_data(a, z.content.constData(), size_t(z.content.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.truncate(qsizetype(used));
    return out;
}

struct FtpFixture {
    SdmFixture sdm;
    FtpUi ui;
    FixedClock clock{QDateTime(QDate(2009, 3, 5), QTime(14, 7, 33))};
    testsupport::FtpStandIn server;
    QByteArray publicKey, secretKey;
    bool started = false;

    explicit FtpFixture(const QStringList& modes = {}) {
        SetUi(&ui);
        SetAppClock(&clock);
        SetInternetConnectedProbe([] { return true; });
        started = server.start(QString::fromLatin1(kUser), QString::fromLatin1(kPassword), modes);
        UpdateSignature::GenerateKeyPair(publicKey, secretKey);
        WriteConfig("ftp params", "host", server.host());
        WriteConfig("ftp params", "username", QString::fromLatin1(kUser));
        WriteConfig("ftp params", "password", QString::fromLatin1(kPassword));
        testsupport::TrustUpdateKeys(publicKey + '\n');
    }
    ~FtpFixture() {
        SetInternetConnectedProbe({});
        SetAppClock(nullptr);
        SetUi(&sdm.ui);
    }
    QString home() const { return sdm.tmp.path(); }
    QString local(const QString& relative) const { return sdm.path(relative); }

    // A file in the account's product folder, signed for its path by the fixture's key unless
    // told not.
    void serve(const QString& relative, const QByteArray& content, bool sign = true) {
        serveAt("Quenby/Quenby/" + relative, content, sign ? relative : QString());
    }
    // A file anywhere in the account, signed for signedAs (with version and sequence) unless
    // that is empty.
    void serveAt(const QString& remote, const QByteArray& content, const QString& signedAs,
                 const QString& version = {}, quint64 sequence = 1) {
        server.put(remote, content);
        if (!signedAs.isEmpty())
            server.put(remote + ".sig",
                       UpdateSignature::SignData(content, signedAs, version, sequence, secretKey));
    }
    void writeLocal(const QString& relative, const QByteArray& content) const {
        QFileInfo fi(local(relative));
        QDir().mkpath(fi.absolutePath());
        QFile f(fi.absoluteFilePath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    QByteArray readLocal(const QString& relative) const {
        QFile f(local(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every file of the program folder but the database, with its content.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> out;
        QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith("data.db")) continue;
            QFile f(path);
            out.insert(QDir(home()).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
        }
        return out;
    }
    // Files whose name starts with "temp_" anywhere under the program folder.
    QStringList tempFiles() const {
        QStringList out;
        QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().startsWith("temp_")) out << it.filePath();
        }
        return out;
    }
};
