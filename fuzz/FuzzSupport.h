#pragma once
// What the fuzz targets share: a user who answers nothing, a scratch folder, the bytes of an
// input as a file, and one application object for the targets that need widgets.
#include "UiServices.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// Every question is cancelled and nothing is printed: a fuzzed input asks a lot.
class SilentUi : public UiServices {
public:
    int messageBox(const QString&, const QString&, MsgIcon, unsigned) override { return mrCancel; }
    void showMessage(const QString&) override {}
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    int runModal(QDialog*) override { return mrCancel; }
    int chooseDatabase() override { return mrCancel; }
    int pickItem(const QString&, const QStringList&, int) override { return -1; }
};

inline void InstallSilentUi() {
    static SilentUi ui;
    SetUi(&ui);
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder that lives as long as the process; in memory where there is a memory file system, as
// the writes sync their files to disk.
inline const QString& ScratchDir() {
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/ostrel-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/ostrel-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

inline QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchDir() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

#ifdef QT_WIDGETS_LIB
// A headless application for targets that make widgets; Qt's own messages are kept quiet. It
// stays to the end of the process: forms the targets keep open must not outlive it.
inline void StartApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(msg));
            std::abort();
        }
    });
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
}
#endif

} // namespace fuzzsupport
