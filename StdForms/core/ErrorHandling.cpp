#include "ErrorHandling.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "Clock.h"
#include "Dialogs.h"
#include "IniLogFile.h"
#include "Settings.h"
#include "TFSDM.h"
#include "WorkstationFormat.h"

#include <QFile>
#include <QFileInfo>

void HandleError(const QString& message) {
    const QString section = QStringLiteral("Error Handling");
    if (ReadConfig(section, QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("1")) ==
        QLatin1String("1"))
        ShowError(message);
    if (ReadConfig(section, QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1")) ==
        QLatin1String("1"))
        LogError(message);
}

void LogError(const QString& message) {
    // The folder of the program folder in use, and the number last given to a time and user: a
    // burst of errors in one second neither searches the file for a free number nor reads it.
    static QString home, folder;
    static QString lastKey;
    static int lastNumber = 1;
    try {
        if (home != AppHome::dir() || !QFileInfo::exists(folder)) {
            home = AppHome::dir();
            folder = AppFolder(QStringLiteral("Errors"));
            lastKey.clear();
        }
        const QDateTime now = ClockNow();
        const QString section = Workstation().dateText(now.date());
        const QString key =
            Workstation().timeText(now.time()) + QStringLiteral(" : ") + (FSDM ? FSDM->UserCode : QString());
        const QString base = section + u' ' + key;
        const int first = base == lastKey ? lastNumber + 1 : 1;
        const auto keyFor = [&](int i) {
            return first + i == 1 ? key : key + QStringLiteral(" (%1)").arg(first + i);
        };
        IniLogFile& log = IniLogFile::For(folder + QStringLiteral("ErrorLog.Txt"));
        // Set aside by size as the exchange logs are, so an entry never meets years of days.
        log.setLimit(qint64(10240) * 1024);
        const int i = log.appendUnderFreeKey(section, keyFor, message);
        if (i < 0) {
            // The next message starts a new file.
            QFile::rename(log.path(), folder + section + QStringLiteral("ErrorLog.Txt"));
            log.forget();
            lastKey.clear();
            return;
        }
        lastKey = base;
        lastNumber = first + i;
    } catch (...) {
    }
}
