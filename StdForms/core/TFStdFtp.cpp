/*
 * Drives an FTP client behind a transfer window: uploads that set the earlier remote copy aside,
 * downloads that must carry a valid signature before they replace a local file, recursive folder
 * downloads, and an upgrade archive unpacked over the program folder. Each network step runs as a
 * job on one worker thread through runInWorker, while the calling thread waits in a local event
 * loop, so the public methods return a plain bool yet the window keeps painting and can stop the
 * transfer. Connect sets the host, account and remote root the other calls rely on. Outcomes
 * become lines in a success list and a failure list.
 */
#include "TFStdFtp.h"

#include "AppHome.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FileSave.h"
#include "FsdmGlobals.h"
#include "FtpClient.h"
#include "FtpTransfers.h"
#include "LocalPathRules.h"
#include "Translate.h"
#include "UpdateSignature.h"
#include "UpgradeArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>
#include <QtDebug>

#include <memory>

// The constructor sets it and the destructor clears it only while it still points here; being a
// QPointer, it also turns null when the window is deleted any other way.
QPointer<TFStdFtp> FStdFtp;

namespace {

// A signature file is a line of base64; anything larger is not one.
constexpr qint64 kMaxSignatureBytes = 4096;

// Folders below the one asked for; a tree deeper than that is a server that nests forever.
constexpr int kMaxFolderDepth = 16;
// "ftp params"/"Download Limit MB" when it holds no positive number.
constexpr qint64 kDefaultDownloadLimitMb = 256;

// The version the last unpacked upgrade brought, in the program folder.
const QString kInstalledVersionFile = QStringLiteral("Versiyon.txt");

// Turns backslashes into '/', so every later split and lastIndexOf needs to handle only one
// separator.
QString slashes(QString s) {
    s.replace(u'\\', u'/');
    return s;
}

// Keeps the trailing slash, so folder + name rebuilds the path: "a/b/c.txt" gives "a/b/", and a
// bare name gives an empty string.
QString folderOf(const QString& path) {
    const qsizetype i = path.lastIndexOf(u'/');
    return i < 0 ? QString() : path.left(i + 1);
}

// With no slash, lastIndexOf returns -1 and mid(0) returns the whole string.
QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Rounds to the nearest KB: 1535 bytes gives (1535+512)/1024 = 1, and 1536 gives 2.
QString kb(qint64 bytes) {
    return QString::number((bytes + 512) / 1024);
}

} // namespace

// A folder's names, read once: finding each new file's name in another case as ResolvePath
// does reads the whole folder again for every file, a cost that grows with the square of
// their number.
struct TFStdFtp::FolderNames {
    QSet<QString> names;              // that exist, links followed
    QHash<QString, QString> byFolded; // the name ResolvePath picks of each spelling

    // Takes every entry, hidden and system ones included; a link whose target is gone still gets a
    // spelling in byFolded but is not listed in names.
    explicit FolderNames(const QString& folder) {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo fi = it.fileInfo();
            add(it.fileName(), !fi.isSymLink() || fi.exists());
        }
    }
    void add(const QString& name, bool exists = true) {
        if (exists) names.insert(name);
        // Of several spellings the one ResolvePath chooses.
        QString& chosen = byFolded[name.toCaseFolded()];
        // The first spelling seen fills the slot, and a later one replaces it only when
        // PreferredCaseVariant prefers it over the one held.
        if (chosen.isEmpty() || PreferredCaseVariant(name, chosen)) chosen = name;
    }
    // The entry name stands for, in its own case; name itself when there is none.
    QString resolve(const QString& name) const {
        // An exact existing name wins; otherwise the case-folded lookup gives the spelling on
        // disk, e.g. "README.txt" gives "readme.TXT" when only that exists.
        if (names.contains(name)) return name;
        return byFolded.value(name.toCaseFolded(), name);
    }
};

TFStdFtp::TFStdFtp(QWidget* parent) : TFormML(parent), ftp(std::make_unique<FtpClient>()) {
    setObjectName(QStringLiteral("FStdFtp"));
    setWindowModality(Qt::ApplicationModal);
    // The program folder serves as the local root until Connect sets it again.
    m_localRoot = AppHome::dir();
    FStdFtp = this;
}

TFStdFtp::~TFStdFtp() {
    // The thread is stopped and joined first, and only then is the context object living in it
    // freed.
    if (m_worker) {
        m_worker->quit();
        m_worker->wait();
        m_workerContext.reset();
    }
    if (ftp->isConnected()) ftp->disconnect();
    if (lblStatus) setStatus(QStringLiteral("İşlem Tamamlandı."));
    if (FStdFtp == this) FStdFtp.clear();
}

void TFStdFtp::buildComponents() {
    setWindowTitle(QStringLiteral("ftp bağlantısı"));
    resize(743, 430);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mmGeldi = new QPlainTextEdit(this);
    mmGeldi->setObjectName(QStringLiteral("mmGeldi"));
    mmGeldi->setReadOnly(true);
    mmGeldi->setFixedHeight(201);
    layout->addWidget(mmGeldi);

    mmGelmedi = new QPlainTextEdit(this);
    mmGelmedi->setObjectName(QStringLiteral("mmGelmedi"));
    mmGelmedi->setReadOnly(true);
    layout->addWidget(mmGelmedi, 1);

    pnlStatus = new QFrame(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFrameShape(QFrame::StyledPanel);
    pnlStatus->setFixedHeight(41);
    auto* bar = new QHBoxLayout(pnlStatus);
    bar->setContentsMargins(6, 2, 6, 2);
    lblStatus = new QLabel(pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    bar->addWidget(lblStatus, 1);
    pbTransfer = new QProgressBar(pnlStatus);
    pbTransfer->setObjectName(QStringLiteral("pbTransfer"));
    pbTransfer->setRange(0, 1000);
    pbTransfer->setValue(0);
    pbTransfer->setTextVisible(true);
    pbTransfer->setFormat(QString());
    pbTransfer->setMinimumWidth(220);
    bar->addWidget(pbTransfer);
    btnDurdur = new QPushButton(QStringLiteral("Durdur"), pnlStatus);
    btnDurdur->setObjectName(QStringLiteral("btnDurdur"));
    btnDurdur->setAutoDefault(false);
    btnDurdur->setEnabled(false);
    bar->addWidget(btnDurdur);
    btnFtpdenSetupindir = new QPushButton(QStringLiteral("Ftp den Setup İndir"), pnlStatus);
    btnFtpdenSetupindir->setObjectName(QStringLiteral("btnFtpdenSetupindir"));
    btnFtpdenSetupindir->setAutoDefault(false);
    bar->addWidget(btnFtpdenSetupindir);
    layout->addWidget(pnlStatus);

    // The abort flag is atomic: pressing the button while the worker runs is safe.
    connect(btnDurdur, &QPushButton::clicked, this, [this] { ftp->abort(); });
    connect(btnFtpdenSetupindir, &QPushButton::clicked, this, [this] { btnFtpdenSetupindirClick(); });
    // The callback runs in the worker thread, and onProgress passes it on to the window by a
    // queued call.
    ftp->setProgress([this](qint64 done, qint64 total) { onProgress(done, total); });
}

void TFStdFtp::FormClose() {
    if (m_busy) {
        CloseAction = caNone; // a transfer is running: the worker still uses the window
        return;
    }
    TFormML::FormClose();
    // An entry routine that holds the window frees it itself, so closing only hides the window.
    if (m_held) CloseAction = caHide;
}

void TFStdFtp::addSuccess(const QString& line) {
    create();
    mmGeldi->appendPlainText(line);
}

void TFStdFtp::addFailure(const QString& line, bool countsFile) {
    create();
    mmGelmedi->appendPlainText(line);
    if (countsFile) ++m_failedFiles;
}

void TFStdFtp::setStatus(const QString& text) {
    create();
    lblStatus->setText(text);
    // repaint paints at once, so the text shows even while the calling thread is inside a long
    // step.
    lblStatus->repaint();
}

QString TFStdFtp::statusText() const {
    return lblStatus ? lblStatus->text() : QString();
}

bool TFStdFtp::runInWorker(const std::function<bool()>& job) {
    create();
    // Without an application object there is no event loop to wait in, so the job runs right here
    // on the calling thread.
    if (!QCoreApplication::instance()) return job();
    // While m_busy is set, FormClose refuses to close and the setup button does nothing; only the
    // stop button stays live.
    m_busy = true;
    btnFtpdenSetupindir->setEnabled(false);
    btnDurdur->setEnabled(true);
    pbTransfer->setRange(0, 1000);
    pbTransfer->setValue(0);
    pbTransfer->setFormat(QString());
    // -1 lets the first progress report of this job through at once.
    m_lastProgressMs = -1;
    m_transferClock.start();
    // One worker for the window's life: a folder of many small files would otherwise pay a
    // thread's start and end for every file, more than the file's own transfer takes.
    if (!m_worker) {
        m_worker = std::make_unique<QThread>();
        m_worker->setObjectName(QStringLiteral("ftp transfers"));
        m_workerContext = std::make_unique<QObject>();
        m_workerContext->moveToThread(m_worker.get());
        m_worker->start();
    }
    bool result = false;
    {
        QEventLoop loop;
        QSemaphore done;
        // The job reaches result, loop and done by reference, which is why this frame must outlast
        // the job.
        QMetaObject::invokeMethod(
            m_workerContext.get(),
            [&] {
                try {
                    result = job();
                } catch (...) {
                    result = false; // nothing may leave the worker
                }
                // The quit is queued to the loop's own thread instead of being called from the
                // worker.
                QMetaObject::invokeMethod(
                    &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
                done.release();
            },
            Qt::QueuedConnection);
        loop.exec();
        done.acquire(); // the loop may have been left early: the job still uses this frame
    }
    // The job's own exception cannot get past the catch above, so the buttons always come back
    // here once a job ends.
    m_busy = false;
    btnDurdur->setEnabled(false);
    btnFtpdenSetupindir->setEnabled(true);
    return result;
}

void TFStdFtp::onProgress(qint64 done, qint64 total) {
    // Called in the worker: at most every 50 ms does the window hear of it.
    const qint64 now = m_transferClock.elapsed();
    // Example: reports at 0, 20 and 60 ms show the first and the third. A report with done equal
    // to total skips this time check.
    if (m_lastProgressMs >= 0 && now - m_lastProgressMs < 50 && done != total) return;
    // libcurl reports a finished transfer again at every turn until it ends: once is enough.
    if (m_lastProgressMs >= 0 && done == m_lastDone && total == m_lastTotal) return;
    // The values travel by copy in the queued lambda, so the window never reads these members
    // while the worker writes them.
    m_lastProgressMs = now;
    m_lastDone = done;
    m_lastTotal = total;
    QMetaObject::invokeMethod(
        this, [this, done, total] { updateProgress(done, total); }, Qt::QueuedConnection);
}

void TFStdFtp::updateProgress(qint64 done, qint64 total) {
    // At least 1 ms so the rate never divides by zero; 2,048,000 bytes after 1000 ms gives
    // kb(2048000) = 2000 KB/s.
    const qint64 ms = qMax<qint64>(1, m_transferClock.elapsed());
    const QString rate = kb(done * 1000 / ms) + QStringLiteral(" KB/s");
    if (total > 0) {
        pbTransfer->setRange(0, 1000);
        // The bar counts in tenths of a percent: 300 of 1200 bytes gives 250, and qBound keeps it
        // within 0..1000 if done passes total.
        pbTransfer->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
        pbTransfer->setFormat(kb(done) + QStringLiteral(" / ") + kb(total) + QStringLiteral(" KB, ") + rate);
    } else {
        // With an unknown size the bar's value is left as it is, and only the amount and the rate
        // are shown.
        pbTransfer->setFormat(kb(done) + QStringLiteral(" KB, ") + rate);
    }
}

QString TFStdFtp::localFile(const QString& path) const {
    const QString p = slashes(path);
    // For an absolute path, any ".." part is refused outright. The case-resolved path must then
    // still lie under the program folder, so "/app/../etc/x" gives empty.
    if (QDir::isAbsolutePath(p)) {
        for (const QString& part : p.split(u'/', Qt::SkipEmptyParts))
            if (part == QLatin1String("..")) return {};
        const QString resolved = ResolvePath(p);
        return IsPathUnder(resolved, AppHome::dir()) ? resolved : QString();
    }
    // Relative paths go to LocalPathUnder under the program folder.
    return LocalPathUnder(AppHome::dir(), p);
}

bool TFStdFtp::Connect(const QString& host, const QString& user, const QString& password) {
    create();
    // This is checked before any member changes, so with no connection the previous host and
    // account stay as they were.
    if (!IsInternetConnected()) {
        ShowInfo(QStringLiteral("Internet bağlantısı yok."));
        return false;
    }
    // The settings are read on every call; each empty argument falls back to its setting.
    const QString settingHost = FtpSetting(QStringLiteral("host"), QString());
    const QString settingUser = FtpSetting(QStringLiteral("username"), QString());
    const QString settingPassword = FtpSetting(QStringLiteral("password"), kFtpDefaultPassword);
    const bool requireTls = FtpSetting(QStringLiteral("Use TLS"), QStringLiteral("0")) == QLatin1String("1");
    m_localRoot = AppHome::dir();
    m_remoteRoot = FtpRemoteRoot(ModuleCode, ProgName);
    m_host = host.isEmpty() ? settingHost : host;
    m_user = user.isEmpty() ? settingUser : user;
    m_password = password.isEmpty() ? settingPassword : password;
    // A live connection is dropped first, so the new host and account take effect on the next
    // connect.
    if (ftp->isConnected()) ftp->disconnect();
    ftp->setHost(m_host);
    ftp->setUser(m_user);
    ftp->setPassword(m_password);
    ftp->setRequireTls(requireTls);

    setStatus(QStringLiteral("Ftp Server a bağlanılıyor. Srv=") + host);
    const bool ok = runInWorker([this] { return ftp->connect(); });
    if (!ok)
        addFailure(Translate(QStringLiteral("FTP ye bağlanılamadı....Nedeni: ")) + ftp->errorString(), false);
    setStatus(ok ? m_host + QStringLiteral(" FTP Server\"ına Bağlanıldı. Srv=") + host
                 : m_host + QStringLiteral(" FTP Server\"ına Bağlanılamadı.Srv=") + host);
    return ok;
}

QStringList TFStdFtp::uploadCommands(const QString& tempName, const QString& name, const QString& stamp,
                                     bool withSignature) const {
    // The earlier copy and its signature step aside (failing when there is none), then the
    // new ones take the names. A signature left from an earlier copy would not match.
    QStringList cmds = {u"*RNFR "_qs + name,
                        u"*RNTO "_qs + name + stamp,
                        u"*RNFR "_qs + name + u".sig"_qs,
                        u"*RNTO "_qs + name + u".sig"_qs + stamp,
                        u"RNFR "_qs + tempName,
                        u"RNTO "_qs + name};
    // The new signature is renamed into place after the file, and only when one was uploaded. For
    // name "r.txt": r.txt becomes r.txt plus stamp, r.txt.sig becomes r.txt.sig plus stamp,
    // temp_r.txt becomes r.txt, then temp_r.txt.sig becomes r.txt.sig.
    if (withSignature) cmds << u"RNFR "_qs + tempName + u".sig"_qs << u"RNTO "_qs + name + u".sig"_qs;
    return cmds;
}

bool TFStdFtp::UploadFile(const QString& remotePath, const QString& localPath) {
    create();
    const QString remote = slashes(remotePath);
    setStatus(localPath + QStringLiteral(" internete gönderiliyor."));
    // The local path must lie under the program folder and the remote name must pass IsSafeName,
    // or nothing is sent.
    const QString local = localFile(localPath);
    const QString name = nameOf(remote), folder = folderOf(remote);
    if (local.isEmpty() || !IsSafeName(name)) {
        addFailure(localPath + Translate(QStringLiteral(" gönderilemedi.Nedeni: ")) +
                   Translate(QStringLiteral("geçersiz dosya adı")));
        return false;
    }
    // The stamp keeps each set-aside remote copy's name apart from those of earlier uploads.
    const QString stamp = ClockNow().toString(QStringLiteral("_dd_MM_yyyy__HH_mm_ss"));

    QByteArray signature;
    const QString keyFile = FtpSetting(QStringLiteral("Signing Key File"), QString());
    // With no key file setting, or a key file that cannot be read, signature stays empty and the
    // upload goes unsigned, which the success line notes.
    if (!keyFile.isEmpty()) {
        // Signed for the path it will have in a program folder: below the account's root.
        const QString signedPath =
            remote.startsWith(m_remoteRoot, Qt::CaseInsensitive) ? remote.mid(m_remoteRoot.size()) : remote;
        QByteArray secret;
        const QString keyPath = QDir::isAbsolutePath(slashes(keyFile)) ? slashes(keyFile) : AppPath(keyFile);
        if (UpdateSignature::ReadSecretKeyFile(keyPath, secret))
            signature = UpdateSignature::SignFile(local, signedPath, QString(),
                                                  UpdateSignature::SigningTimeSequence(), secret);
        // The secret's bytes are overwritten once signing is over, whether or not the key file was
        // read.
        secret.fill(0);
    }
    const bool signedUpload = !signature.isEmpty();
    const QString tempName = QStringLiteral("temp_") + name;
    const QStringList commands = uploadCommands(tempName, name, stamp, signedUpload);
    const bool ok = runInWorker([&] {
        // The signature is uploaded first under its temp name, so the rename commands that follow
        // the file's upload can find it. If it fails, the file itself is not sent.
        if (signedUpload && !ftp->putData(signature, folder + tempName + u".sig"_qs)) return false;
        return ftp->put(local, folder + tempName, commands);
    });
    if (!ok) {
        addFailure(localPath + Translate(QStringLiteral(" gönderilemedi.Nedeni: ")) + ftp->errorString());
        return false;
    }
    addSuccess(localPath + Translate(QStringLiteral(" dosyasi yüklendi.")) +
               (signedUpload ? QString() : Translate(QStringLiteral(" (imzasız)"))));
    return true;
}

bool TFStdFtp::UploadRelative(const QString& remoteName, const QString& localName, const QString& folder) {
    // The root, folder and name are joined with nothing between them: "/r/" + "bin/" + "a.dll"
    // gives "/r/bin/a.dll".
    return UploadFile(m_remoteRoot + slashes(folder) + remoteName, m_localRoot + slashes(folder) + localName);
}

bool TFStdFtp::DownloadFile(const QString& remotePath, const QString& localPath) {
    return fetchSigned(remotePath, localPath, nullptr);
}

TFStdFtp::TrustedKeys TFStdFtp::trustedKeys() {
    // Inside a folder download, the first read is reused for every file. Outside one, the keys
    // file is read again on each call.
    if (m_folderDepth > 0 && m_folderKeys) return *m_folderKeys;
    TrustedKeys t;
    t.ok = UpdateSignature::ReadTrustedKeys(AppPath(UpdateSignature::kTrustedKeysFile), t.keys, t.problem);
    if (m_folderDepth > 0) m_folderKeys = t;
    return t;
}

UpdateSignature::AcceptedSequences& TFStdFtp::acceptedSequences() {
    // At depth 0 every call reads the file again and replaces what was held. In a folder download
    // only the first call reads it.
    if (m_folderDepth == 0 || !m_sequences)
        m_sequences =
            UpdateSignature::AcceptedSequences::read(AppPath(UpdateSignature::kAcceptedSequencesFile));
    return *m_sequences;
}

bool TFStdFtp::fetchSigned(const QString& remotePath, const QString& localPath, UpgradeVersion* upgrade,
                           FolderNames* names) {
    create();
    const QString remote = slashes(remotePath);
    // A folder's path was resolved by DownloadFolder, its names were read once.
    const QString local =
        names ? folderOf(localPath) + names->resolve(nameOf(localPath)) : localFile(localPath);
    const QString name = nameOf(local);
    setStatus(nameOf(slashes(localPath)) + QStringLiteral(" ftp sitesinden indiriliyor."));
    const QString failed = localPath + Translate(QStringLiteral(" alınamadı..Nedeni: "));
    if (local.isEmpty() || !IsSafeName(name)) {
        addFailure(failed + Translate(QStringLiteral("geçersiz dosya adı")));
        return false;
    }
    const QString folder = folderOf(local);
    // The download goes to temp_<name> beside the target. Any leftover from before is removed
    // first, and the guard removes the temp file on every way out until it has been moved into
    // place.
    QDir().mkpath(folder);
    const QString temp = folder + QStringLiteral("temp_") + name;
    QFile::remove(temp);
    auto dropTemp = qScopeGuard([&] { QFile::remove(temp); });

    // The keys come from the program folder, never from the database, and the signature
    // names the place the file is for: a file signed for another path does not go here.
    const TrustedKeys trusted = trustedKeys();
    if (!trusted.ok) {
        addFailure(failed + Translate(QStringLiteral("imza doğrulanamadı")) + QStringLiteral(" (") +
                   trusted.problem + u')');
        return false;
    }
    const QList<QByteArray>& keys = trusted.keys;
    // The target relative to the program folder: "/app/data/x.dat" gives "data/x.dat".
    const QString signedPath = QDir(AppHome::dir()).relativeFilePath(local);
    bool numeric = false;
    m_downloadLimitMb =
        FtpSetting(QStringLiteral("Download Limit MB"), QString::number(kDefaultDownloadLimitMb))
            .trimmed()
            .toLongLong(&numeric);
    // A value that is not a number, is not positive, or is above 2^40 falls back to 256. At 2^40
    // MB the shift by 20 below gives 2^60 bytes, still within qint64.
    if (!numeric || m_downloadLimitMb <= 0 || m_downloadLimitMb > (qint64(1) << 40))
        m_downloadLimitMb = kDefaultDownloadLimitMb;
    QString version;
    quint64 sequence = 0;
    // Records how far the job got, so the failure line can tell a bad signature from a failed
    // fetch.
    enum Stage { Fetch, Signature, Done } stage = Fetch;
    const bool ok = runInWorker([&] {
        if (!ftp->get(remote, temp, m_downloadLimitMb << 20)) return false;
        stage = Signature;
        QByteArray signature;
        // The signature file may not exceed kMaxSignatureBytes; verification also hands back the
        // signed version and sequence.
        if (!ftp->getData(remote + u".sig"_qs, signature, kMaxSignatureBytes) ||
            !UpdateSignature::VerifyFile(temp, signedPath, signature, keys, &version, &sequence))
            return false;
        stage = Done;
        return true;
    });
    if (!ok) {
        // Once the file has arrived, any later failure, a failed fetch of the .sig included, is
        // reported as a signature failure.
        if (stage == Signature)
            addFailure(localPath + Translate(QStringLiteral(" alınamadı..Nedeni: imza doğrulanamadı")));
        else if (ftp->missingFile())
            addFailure(localPath +
                       Translate(QStringLiteral(" alınamadı..Nedeni: FTP sitesinde bu dosya yok ")));
        else if (ftp->wasAborted())
            addFailure(failed + Translate(QStringLiteral("aktarım durduruldu")));
        else
            addFailure(failed + failureReason());
        return false;
    }
    if (upgrade) {
        // An archive replaces the program: only a signed version newer than the installed one.
        if (version.isEmpty()) {
            addFailure(failed + Translate(QStringLiteral("imzada sürüm yok")));
            return false;
        }
        // A result of 0 is refused as well, so an archive of the installed version is not unpacked
        // again.
        if (UpdateSignature::CompareVersions(version, upgrade->installed) <= 0) {
            addFailure(failed + Translate(QStringLiteral("sürüm %1 kurulu sürümden (%2) yeni değil"))
                                    .arg(version, upgrade->installed));
            return false;
        }
        // Upgrade archives are judged by version alone; the sequence checks apply only to other
        // files.
        upgrade->version = version;
    } else if (const quint64 accepted = acceptedSequences().highest(signedPath); sequence < accepted) {
        // Validly signed but older than the copy accepted before: a replay, not an update.
        addFailure(failed +
                   Translate(QStringLiteral("daha önce alınan kopyadan eski (imza sırası %1, alınan %2)"))
                       .arg(sequence)
                       .arg(accepted));
        return false;
    }
    // Recorded before anything is replaced: a copy whose sequence is not on record could be
    // replayed by an older one later.
    if (!upgrade && !acceptedSequences().accept(signedPath, sequence)) {
        addFailure(failed + Translate(QStringLiteral("imza sırası %1 dosyasına yazılamadı"))
                                .arg(UpdateSignature::kAcceptedSequencesFile));
        return false;
    }
    // An existing copy is renamed with a stamp rather than deleted. names learns the new name, so
    // a later entry in the same folder resolves against it.
    if (QFileInfo::exists(local)) {
        const QString stamp = ClockNow().toString(QStringLiteral("dd_MM_yyyy__HH_mm_ss"));
        if (!QFile::rename(local, local + u'_' + stamp)) {
            addFailure(failed + Translate(QStringLiteral("eski kopya saklanamadı")));
            return false;
        }
        if (names) names->add(name + u'_' + stamp);
    }
    if (!QFile::rename(temp, local)) {
        addFailure(failed + Translate(QStringLiteral("dosya yerine konamadı")));
        return false;
    }
    // A later entry that differs only in case then resolves to this file instead of making a
    // second one.
    if (names) names->add(name);
    // The temp path is now the target itself, so the guard must no longer remove it.
    dropTemp.dismiss();
    addSuccess(localPath + Translate(QStringLiteral(" dosyasi indirildi.")));
    return true;
}

bool TFStdFtp::DownloadRelative(const QString& remoteName, const QString& localName, const QString& folder) {
    return DownloadFile(m_remoteRoot + slashes(folder) + remoteName,
                        m_localRoot + slashes(folder) + localName);
}

bool TFStdFtp::DownloadFolder(const QString& remoteFolder, const QString& localFolder) {
    create();
    const QString remote = slashes(remoteFolder);
    const QString failed = remoteFolder + Translate(QStringLiteral(" alınamadı...Nedeni: "));
    const QString local = localFile(localFolder);
    if (local.isEmpty()) {
        addFailure(failed + Translate(QStringLiteral("geçersiz dosya adı")));
        return false;
    }
    // The outermost call runs at depth 0, so depths 0 through 16 proceed and a call at depth 17 is
    // refused.
    if (m_folderDepth > kMaxFolderDepth) {
        addFailure(ftp->remoteDir() + remote + Translate(QStringLiteral(" alınamadı...Nedeni: ")) +
                   Translate(QStringLiteral("dizin derinliği sınırı aşıldı (en çok %1 düzey)"))
                       .arg(kMaxFolderDepth));
        ++m_tooDeep;
        return false;
    }
    // Raised for this call and restored on every exit. While it is above 0, the keys and sequences
    // read below are shared.
    const QScopedValueRollback depth(m_folderDepth, m_folderDepth + 1);
    // The keys read for the files of this download are not kept for the next one.
    auto forgetKeys = qScopeGuard([this, outermost = m_folderDepth == 1] {
        if (outermost) {
            m_folderKeys.reset();
            m_sequences.reset();
        }
    });
    // The folder to return to is taken before changeDir moves the client.
    const QString cameFrom = ftp->remoteDir();
    if (!runInWorker([&] { return ftp->changeDir(remote); })) {
        addFailure(failed + failureReason());
        return false;
    }
    // Back to the folder it came from on every way out, however deep remoteFolder was.
    auto back = qScopeGuard([&] { ftp->returnTo(cameFrom); });
    setStatus(remoteFolder + QStringLiteral(" dizini indiriliyor."));
    // Only a folder this call creates may be removed again below.
    const bool existed = QFileInfo(local).isDir();
    if (!QDir().mkpath(local)) {
        addFailure(failed + Translate(QStringLiteral("yerel dizin açılamadı")));
        return false;
    }
    // A folder made here only to hold a nest cut at the depth limit goes again.
    const int tooDeepBefore = m_tooDeep;
    auto dropNest = qScopeGuard([&] {
        // Removed only when this call created it and some nested call hit the depth limit. rmdir
        // removes only an empty folder, so a folder that holds files stays.
        if (!existed && m_tooDeep > tooDeepBefore) QDir().rmdir(local);
    });
    const QList<FtpEntry> entries = ftp->lastListing(); // the recursion lists again
    const QString base = local.endsWith(u'/') ? local : local + u'/';
    // Read once, before any file of this folder is fetched; fetchSigned adds each name it writes.
    FolderNames names(base);
    for (const FtpEntry& e : entries) {
        if (!IsSafeName(e.name)) {
            addFailure(e.name + Translate(QStringLiteral(" indirilemedi..Nedeni: geçersiz dosya adı")));
            continue;
        }
        if (e.isDir) {
            // The result is not checked: a subfolder that fails has already added its own lines,
            // and the loop goes on.
            DownloadFolder(e.name, base + e.name);
            if (QFileInfo::exists(base + e.name)) names.add(e.name); // the folder made for it
            continue;
        }
        if (e.name.endsWith(QLatin1String(".sig"), Qt::CaseInsensitive)) continue; // fetched with its file
        // A failing file gets a second, uncounted line after fetchSigned's own counted one.
        if (!fetchSigned(e.name, base + e.name, nullptr, &names))
            addFailure(e.name + Translate(QStringLiteral(" indirilemedi")), false);
    }
    // True even when some files failed; failedFiles() tells the caller how many.
    return true;
}

bool TFStdFtp::ChangeRemoteDir(const QString& folder) {
    create();
    const bool ok = runInWorker([&] { return ftp->changeDir(slashes(folder)); });
    repaint();
    if (!ok)
        addFailure(Translate(QStringLiteral("FTP de dizin bulunamadı.....Nedeni: ")) + failureReason(),
                   false);
    return ok;
}

void TFStdFtp::MakeRemoteDir(const QString& folder) {
    create();
    // The job's result is not checked, so a failure here adds no line.
    runInWorker([&] { return ftp->makeDir(slashes(folder)); });
}

bool TFStdFtp::DownloadUpgrade(const QString& host, const QString& user, const QString& baseName,
                               const QString& localSubfolder, const QString& remoteFolder,
                               const QString& password) {
    create();
    if (!Connect(host, user, password)) return false;
    // An empty remoteFolder keeps the folder that Connect left.
    if (!remoteFolder.isEmpty() && !ChangeRemoteDir(remoteFolder)) return false;
    const QString archiveName = baseName + QStringLiteral(".rar");
    // Empty when localSubfolder would lead outside the local root.
    const QString target = LocalPathUnder(m_localRoot, localSubfolder);
    if (!IsSafeName(archiveName) || target.isEmpty()) {
        addFailure(archiveName + Translate(QStringLiteral(" alınamadı..Nedeni: geçersiz dosya adı")));
        return false;
    }
    // Nothing is set aside before the archive proved itself: signed for its name, newer.
    UpgradeVersion version{InstalledVersion(), QString()};
    if (!fetchSigned(archiveName, archiveName, &version)) {
        addFailure(archiveName + Translate(QStringLiteral(" alınamadı")), false);
        return false;
    }
    // The old executable is set aside under a stamped name before the archive is unpacked.
    const QString old = localFile(baseName + QStringLiteral(".exe"));
    if (!old.isEmpty() && QFileInfo::exists(old))
        QFile::rename(old, old + u'_' + ClockNow().toString(QStringLiteral("dd_MM_yyyy__HH_mm_ss")));
    const QString archive = localFile(archiveName);
    QStringList problems;
    setStatus(archiveName + QStringLiteral(" açılıyor."));
    // problems gathers the unpacker's reasons; each becomes an uncounted line before the one
    // counted failure.
    if (!runInWorker([&] { return UpgradeArchive::Unpack(archive, target, problems); })) {
        for (const QString& p : problems)
            addFailure(archiveName + QStringLiteral(": ") + p, false);
        addFailure(archiveName + Translate(QStringLiteral(" açılamadı")));
        return false;
    }
    // Written only after a full unpack, so InstalledVersion reports the new version even before
    // the program restarts.
    RecordInstalledVersion(version.version);
    addSuccess(archiveName + Translate(QStringLiteral(" açıldı.")));
    return true;
}

QString TFStdFtp::failureReason() const {
    // A cap the client hit explains the failure by its limit; a file over a 256 MB limit names
    // 256.
    switch (ftp->capHit()) {
    case FtpClient::Cap::Listing:
        return Translate(QStringLiteral("dizin listesi çok büyük (en çok %1 MB)"))
            .arg(FtpClient::kMaxListingBytes >> 20);
    case FtpClient::Cap::Download:
        return Translate(QStringLiteral("dosya indirme sınırından büyük (en çok %1 MB)"))
            .arg(m_downloadLimitMb);
    case FtpClient::Cap::None:
        break;
    }
    return ftp->errorString();
}

QString TFStdFtp::InstalledVersion() {
    // The running program's version, or the last upgrade unpacked over it when newer (the
    // program may not have been restarted since).
    QFile f(AppPath(kInstalledVersionFile));
    const QString recorded =
        f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(64)).trimmed() : QString();
    return UpdateSignature::CompareVersions(recorded, VersionText) > 0 ? recorded : VersionText;
}

void TFStdFtp::RecordInstalledVersion(const QString& version) {
    // Written with a CRLF ending, which InstalledVersion trims off when it reads.
    FileSave::Write(AppPath(kInstalledVersionFile), version.toLatin1() + "\r\n");
}

void TFStdFtp::btnFtpdenSetupindirClick() {
    // Ignored while a transfer runs, so a second click cannot start a download inside the running
    // one.
    if (m_busy) return;
    const UpgradeAccount a = ReadUpgradeAccount();
    // The archive's base name is fixed; the host, user, folder and password come from the account
    // read above.
    DownloadUpgrade(a.host, a.user, QStringLiteral("VersiyonUpgrade"), QString(), a.folder, a.password);
}
