/*
 * Starts other desktop programs detached, finding each one on PATH and running it in the program
 * folder. A text file is opened through Qt's desktop services when a GUI application exists,
 * otherwise through xdg-open; the calculator is the first of a fixed list that starts.
 */
#include "ExternalPrograms.h"

#include "AppHome.h"
#include "Dialogs.h"
#include "Translate.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// False when the program is not on PATH or fails to start; arguments are passed as a list, so no
// shell interprets them.
bool startDetached(const QString& program, const QStringList& args) {
    QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) return false;
    return QProcess::startDetached(exe, args, AppHome::dir());
}

} // namespace

bool OpenInNotepad(const QString& fileName) {
    // A relative name is taken in the program folder, where the program runs.
    QString path = QFileInfo(fileName).isAbsolute() ? ResolvePath(fileName) : AppPath(fileName);
    // QDesktopServices needs a QGuiApplication; in a console instance the cast fails and xdg-open
    // is tried instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    return startDetached(QStringLiteral("xdg-open"), {path});
}

QStringList CalculatorPrograms() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),      QStringLiteral("qalculate-qt"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("galculator"), QStringLiteral("mate-calc"),
            QStringLiteral("speedcrunch"),      QStringLiteral("xcalc")};
}

bool RunCalculator() {
    // Tries the programs in list order; the first that starts ends the search, and the warning
    // appears only after all have failed.
    for (const QString& p : CalculatorPrograms())
        if (startDetached(p, {})) return true;
    ShowWarning(QStringLiteral("Hesap makinesi programı bulunamadı."));
    return false;
}
