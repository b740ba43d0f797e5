/*
 * Implements the report entry routines. Each one checks a password, asks for confirmation, opens a
 * TFStdFtp window that lives only as long as the routine, connects once, moves the files, then
 * tells the user how many failed. Account settings come from the "ftp params" section. An
 * injectable probe can replace the system's reachability check.
 */
#include "FtpTransfers.h"

#include "Dialogs.h"
#include "Errors.h"
#include "LocalPathRules.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "TFStdFtp.h"
#include "Translate.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QScopeGuard>

// The last fallback for the upgrade password, used when neither "Upgrade Password" nor "password"
// is configured.
const QString kFtpDefaultPassword = QStringLiteral("Qm5817");

namespace {

// When set, IsInternetConnected() returns whatever this probe returns.
std::function<bool()> g_internetProbe;

const QString kSection = QStringLiteral("ftp params");

// Makes and shows the transfer window for one entry routine; freed at the end of it.
struct TransferWindow {
    // A QPointer becomes null if the window is destroyed elsewhere. transferList checks it before
    // each entry and stops, and the destructor's delete of null does nothing.
    QPointer<TFStdFtp> w;
    TransferWindow() {
        w = new TFStdFtp();
        w->create();
        w->setHeldByRoutine(true);
        w->show();
    }
    ~TransferWindow() { delete w.data(); }
};

// An entry with a backslash brings its own folder; otherwise localFolder is used, with a separator
// added. For example, "Rapor\a.rpt" gives folder "Rapor\" and name "a.rpt", while "b.rpt" with
// localFolder "X" gives "X\". Declining the question returns true, and only a failed connection
// returns false.
bool transferList(bool upload, const QString& list, const QString& localFolder) {
    QStringList overflow;
    const QStringList entries = SplitFtpEntries(list, &overflow);
    const QString question = upload ? QStringLiteral("ftp sitesine dosyalar yüklecek. Emin misiniz?")
                                    : QStringLiteral("ftp sitesinden dosyalar indirilecek. Emin misiniz?");
    if (!ConfirmYesNo(question + QStringLiteral("\r\n") + list)) return true;

    TransferWindow window;
    TFStdFtp* w = window.w;
    if (!w->Connect()) {
        ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
        return false;
    }
    for (const QString& entry : entries) {
        if (!window.w) break;
        const qsizetype cut = entry.lastIndexOf(u'\\');
        QString folder = cut >= 0 ? entry.left(cut + 1) : localFolder;
        const QString name = entry.mid(cut + 1);
        if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
        // Unsafe names or folders are recorded as failures, so they count in failedFiles() without
        // stopping the rest of the list.
        if (!IsSafeName(name) || !IsSafeRelativePath(folder)) {
            w->addFailure(entry + Translate(QStringLiteral(" aktarılamadı..Nedeni: geçersiz dosya adı")));
            continue;
        }
        if (upload)
            w->UploadRelative(name, name, folder);
        else
            w->DownloadRelative(name, name, folder);
    }
    // Entries past the 20th are never transferred. Listing them here makes them count toward the
    // failure total shown below.
    for (const QString& entry : overflow)
        w->addFailure(
            entry + Translate(QStringLiteral(" aktarılamadı..Nedeni: bir listede en çok 20 dosya olabilir")));
    const int failed = w->failedFiles();
    if (failed > 0)
        ShowInfo(TranslatedText(QString::number(failed) + Translate(QStringLiteral(" dosya aktarılamadı."))));
    else
        ShowInfo(upload ? QStringLiteral("Dosyalar başarı ile yüklendi.")
                        : QStringLiteral("Dosyalar başarı ile güncellendi."));
    return true;
}

} // namespace

QString FtpSetting(const QString& key, const QString& def) {
    return ReadConfig(kSection, key, def);
}

// Each upgrade key falls back to the general transfer key of the same kind, and then to a default.
UpgradeAccount ReadUpgradeAccount() {
    UpgradeAccount a;
    a.host = FtpSetting(QStringLiteral("Upgrade Host"), FtpSetting(QStringLiteral("host"), QString()));
    a.user =
        FtpSetting(QStringLiteral("Upgrade Username"), FtpSetting(QStringLiteral("username"), QString()));
    a.password = FtpSetting(QStringLiteral("Upgrade Password"),
                            FtpSetting(QStringLiteral("password"), kFtpDefaultPassword));
    a.folder = FtpSetting(QStringLiteral("Upgrade Folder"), QString());
    return a;
}

// For example, "a;;b" gives "a" and then "b", with the empty entry skipped. The rest of the list
// is cut to 1000 characters after each separator, so the loop always ends on a bounded string.
QStringList SplitFtpEntries(const QString& list, QStringList* overflow) {
    QStringList entries;
    QString rest = list;
    while (!rest.isEmpty()) {
        const qsizetype sep = rest.indexOf(u';');
        QString entry = (sep < 0 ? rest : rest.left(sep)).left(100);
        rest = sep < 0 ? QString() : rest.mid(sep + 1).left(1000);
        if (entry.isEmpty()) continue;
        if (entries.size() < 20)
            entries << entry;
        else if (overflow)
            *overflow << entry;
    }
    return entries;
}

// A matching program name overrides the module code, compared without regard to case. Codes not
// listed give an empty root.
QString FtpRemoteRoot(int moduleCode, const QString& progName) {
    // The technical-service product keeps its own folder whatever module it runs as.
    if (progName.compare(QLatin1String("TSERVIS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tamirhane/Tamirhane/");
    switch (moduleCode) {
    case 1:
    case 4:
    case 8:
        return QStringLiteral("Quenby/Quenby/");
    case 128:
        return QStringLiteral("Lodos/Lodos/");
    case 1024:
        return QStringLiteral("Kervan/Kervan/");
    default:
        return {};
    }
}

// The reachability backend is loaded only when no instance exists yet. If none can be loaded, the
// answer is true, and the connection attempt decides instead. Any state other than Disconnected
// counts as connected.
bool IsInternetConnected() {
    if (g_internetProbe) return g_internetProbe();
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true; // nothing to ask: try the connection
    const QNetworkInformation* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void SetInternetConnectedProbe(std::function<bool()> probe) {
    g_internetProbe = std::move(probe);
}

// A refused password throws instead of returning, so callers see false only when the connection
// fails.
bool FtpDownloadFiles(const QString& list, const QString& localFolder) {
    if (!PasswordCheck(QStringLiteral("İnternetten Güncelleme Şifreniz")))
        throw EUserError(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    return transferList(false, list, localFolder);
}

bool FtpUploadFiles(const QString& list, const QString& localFolder) {
    if (!PasswordCheck(QStringLiteral("İnternete Yükleme Şifreniz")))
        throw EUserError(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    return transferList(true, list, localFolder);
}

// Both folders are taken relative to the window's remote and local roots.
bool FtpDownloadFolder(const QString& remoteFolder, const QString& localFolder) {
    if (!PasswordCheck(QStringLiteral("İnternetten Güncelleme Şifreniz")))
        throw EUserError(QStringLiteral("Dizin Indirme Yetkiniz Sistemde Bulunamadı."));
    if (!ConfirmYesNo(QStringLiteral("ftp sitesinden ") + remoteFolder +
                      QStringLiteral(" dizini indirilecek. Emin misiniz?")))
        return true;
    TransferWindow window;
    TFStdFtp* w = window.w;
    if (!w->Connect()) {
        ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
        return false;
    }
    w->DownloadFolder(w->RemoteRoot() + remoteFolder, w->LocalRoot() + localFolder);
    const int failed = w->failedFiles();
    if (failed > 0)
        ShowInfo(TranslatedText(QString::number(failed) + Translate(QStringLiteral(" dosya aktarılamadı."))));
    else
        ShowInfo(QStringLiteral("Dosyalar başarı ile ftp sitesinden indirildi."));
    return true;
}
