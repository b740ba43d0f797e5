#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The entry routines the report code calls to fetch and send report files through the
// transfer window TFStdFtp, and the settings of the update server's account ("ftp params").

// Each routine asks for its password first (refused: EUserError), then whether to go on
// (No: true, nothing connects), connects once and works through its list. False only when
// no connection could be made.
bool FtpDownloadFiles(const QString& list, const QString& localFolder);
bool FtpUploadFiles(const QString& list, const QString& localFolder);
bool FtpDownloadFolder(const QString& remoteFolder, const QString& localFolder);

// The entries of a list separated by ";": at most 20, each cut to 100 characters, the rest
// after each separator cut to 1000, empty ones skipped. Non-empty entries past the 20th go
// to overflow.
QStringList SplitFtpEntries(const QString& list, QStringList* overflow = nullptr);

// The account's folder for a product: "Quenby/Quenby/" for module codes 1, 4 and 8.
QString FtpRemoteRoot(int moduleCode, const QString& progName);

// False only when the system knows it is offline.
bool IsInternetConnected();
// Tests decide the answer; an empty probe asks the system again.
void SetInternetConnectedProbe(std::function<bool()> probe);

// "ftp params"/key with its default.
QString FtpSetting(const QString& key, const QString& def);
extern const QString kFtpDefaultPassword;

// The account the upgrade comes from: "Upgrade Host", "Upgrade Username", "Upgrade Password"
// and "Upgrade Folder", defaulting to the transfer account's.
struct UpgradeAccount {
    QString host, user, password, folder;
};
UpgradeAccount ReadUpgradeAccount();
