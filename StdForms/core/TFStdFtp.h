#pragma once
#include "TFormML.h"
#include "UpdateSignature.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class FtpClient;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

// The FTP transfer window: report files up and down, whole folders and the signed upgrade,
// over one connection to the update server's account. Each transfer runs in the window's
// worker thread while the caller waits in a local event loop, so callers still get a blocking result and
// the window repaints, shows the progress and can stop the running file ("Durdur").
class TFStdFtp : public TFormML {
    Q_OBJECT
public:
    explicit TFStdFtp(QWidget* parent = nullptr);
    ~TFStdFtp() override;

    QPlainTextEdit* mmGeldi = nullptr;   // success lines
    QPlainTextEdit* mmGelmedi = nullptr; // failure lines
    QFrame* pnlStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbTransfer = nullptr;
    QPushButton* btnDurdur = nullptr;
    QPushButton* btnFtpdenSetupindir = nullptr;

    // Empty arguments take the settings' values.
    bool Connect(const QString& host = QString(), const QString& user = QString(),
                 const QString& password = QString());
    bool UploadFile(const QString& remotePath, const QString& localPath);
    bool UploadRelative(const QString& remoteName, const QString& localName, const QString& folder);
    bool DownloadFile(const QString& remotePath, const QString& localPath);
    bool DownloadRelative(const QString& remoteName, const QString& localName, const QString& folder);
    bool DownloadFolder(const QString& remoteFolder, const QString& localFolder);
    bool ChangeRemoteDir(const QString& folder);
    void MakeRemoteDir(const QString& folder);
    // Fetches baseName.rar with its signature and unpacks it over the program folder (plus
    // localSubfolder). False when the archive is missing, unsigned, signed for another name,
    // not newer than the installed version, or broken.
    bool DownloadUpgrade(const QString& host, const QString& user, const QString& baseName,
                         const QString& localSubfolder, const QString& remoteFolder, const QString& password);
    void btnFtpdenSetupindirClick();
    // The program's version (VersionText), or the one the last unpacked upgrade brought.
    static QString InstalledVersion();
    static void RecordInstalledVersion(const QString& version);

    // Adds a line to a list; every failure line counts one file that was not transferred.
    void addSuccess(const QString& line);
    void addFailure(const QString& line, bool countsFile = true);
    int failedFiles() const { return m_failedFiles; }
    void setStatus(const QString& text);
    QString statusText() const;
    bool isBusy() const { return m_busy; }
    // Held by an entry routine, which frees the window itself: closing only hides it.
    void setHeldByRoutine(bool on) { m_held = on; }

    QString RemoteRoot() const { return m_remoteRoot; }
    QString LocalRoot() const { return m_localRoot; }
    FtpClient& client() { return *ftp; }

protected:
    void buildComponents() override;
    void FormClose() override;

private:
    // Runs job in the worker thread while the window's events go on; returns its result.
    bool runInWorker(const std::function<bool()>& job);
    void onProgress(qint64 done, qint64 total);
    void updateProgress(qint64 done, qint64 total);
    // A local path of a transfer: "\" as "/", relative ones under the program folder,
    // existing folders in any case; empty when it would lie outside the program folder.
    QString localFile(const QString& path) const;
    // What an upgrade archive's signature must carry: a version newer than installed.
    struct UpgradeVersion {
        QString installed, version;
    };
    // The names of a local folder a folder download writes into.
    struct FolderNames;
    // DownloadFile; with upgrade, the signed version must be newer and is handed back. With
    // names, localPath is a name in that folder, found there whatever its case.
    bool fetchSigned(const QString& remotePath, const QString& localPath, UpgradeVersion* upgrade,
                     FolderNames* names = nullptr);
    struct TrustedKeys {
        bool ok = false;
        QList<QByteArray> keys;
        QString problem;
    };
    // The keys of the program folder; read once for all the files of a folder download.
    TrustedKeys trustedKeys();
    // The sequences accepted so far, beside the keys; read once for a folder download too.
    UpdateSignature::AcceptedSequences& acceptedSequences();
    QStringList uploadCommands(const QString& tempName, const QString& name, const QString& stamp,
                               bool withSignature) const;

    // The reason of the client's last failure, in the user's words where a cap stopped it.
    QString failureReason() const;

    std::unique_ptr<FtpClient> ftp;
    std::unique_ptr<QThread> m_worker;
    std::unique_ptr<QObject> m_workerContext; // lives in m_worker: jobs are queued to it
    qint64 m_downloadLimitMb = 0;
    int m_folderDepth = 0;                   // of the running DownloadFolder
    int m_tooDeep = 0;                       // folders refused for their depth
    std::optional<TrustedKeys> m_folderKeys; // of the running DownloadFolder
    QString m_host, m_user, m_password;      // in use since the last Connect
    // Read for one download, or once for a folder.
    std::optional<UpdateSignature::AcceptedSequences> m_sequences;
    QString m_remoteRoot, m_localRoot;
    int m_failedFiles = 0;
    bool m_busy = false;
    bool m_held = false;
    QElapsedTimer m_transferClock;
    qint64 m_lastProgressMs = -1; // -1: nothing shown of the running transfer yet
    qint64 m_lastDone = 0, m_lastTotal = 0;
};

// The current transfer window, if any.
extern QPointer<TFStdFtp> FStdFtp;
