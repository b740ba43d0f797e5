#include "ErrorHandling.h"

#include "AppFolders.h"
#include "Clock.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "Settings.h"
#include "TFSDM.h"
#include "WorkstationFormat.h"

#include <QFile>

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
    try {
        QString folder = AppFolder(QStringLiteral("Errors"));
        QString path = folder + QStringLiteral("ErrorLog.Txt");
        QDateTime now = ClockNow();
        QString section = Workstation().dateText(now.date());
        QString key =
            Workstation().timeText(now.time()) + QStringLiteral(" : ") + (FSDM ? FSDM->UserCode : QString());
        IniFile ini(path);
        if (ini.contains(section, key)) {
            int n = 2;
            while (ini.contains(section, key + QStringLiteral(" (%1)").arg(n)))
                ++n;
            key += QStringLiteral(" (%1)").arg(n);
        }
        if (!ini.writeValue(section, key, message)) {
            // The next message starts a new file.
            QFile::rename(ini.path(), folder + section + QStringLiteral("ErrorLog.Txt"));
        }
    } catch (...) {
    }
}
