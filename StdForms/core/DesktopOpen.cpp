/*
 * Hands the file to xdg-open as its one detached argument, with the file's own folder as working
 * directory.
 */
#include "DesktopOpen.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool OpenWithDesktop(const QString& path) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (exe.isEmpty()) return false;
    const QFileInfo file(path);
    return QProcess::startDetached(exe, {file.absoluteFilePath()}, file.absolutePath());
}
