#include "ActionLog.h"

#include "AppFolders.h"
#include "Clock.h"
#include "IniFile.h"
#include "WorkstationFormat.h"

#include <QFileInfo>
#include <QRandomGenerator>

void AppendActionLog(const QString& fileName, const QString& line) {
    try {
        QString name = fileName;
        name.replace(u'/', u'.');
        name.replace(u'\\', u'/');
        name = QFileInfo(name).fileName();
        if (name.isEmpty()) return;
        IniFile ini(AppFolder(QStringLiteral("Actions")) + name);
        const QString section = QStringLiteral("Liste");
        QString stamp = Workstation().dateTimeText(ClockNow()) + QStringLiteral(" (");
        // A random suffix from 10 to 98; when it is taken, the next free one (past 98 only
        // once all 89 are used in one second).
        int start = 10 + int(QRandomGenerator::global()->bounded(89));
        int n = start;
        while (ini.contains(section, stamp + QString::number(n) + u')')) {
            ++n;
            if (n == 99) n = 10;
            if (n == start) {
                n = 99;
                while (ini.contains(section, stamp + QString::number(n) + u')'))
                    ++n;
                break;
            }
        }
        ini.writeValue(section, stamp + QString::number(n) + u')', line);
    } catch (...) {
        // The action log never stops the action it records.
    }
}
