#include "TApplication.h"

#include "Errors.h"

#include "QtUiServices.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Without TZ the C library looks at the zone file again at every local-time conversion, a
    // file-system call for each date-time read from the database; named once, it is read once.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    static QtUiServices qtUi;
    if (!CurrentUi()) SetUi(&qtUi);
    // The standard dialogs speak Turkish as the program does; without Qt's translations
    // they stay English, and the program's own boxes set Turkish captions themselves.
    auto* qtTurkish = new QTranslator(this);
    if (qtTurkish->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTurkish);
    else
        delete qtTurkish;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EProgramExit& e) {
        exit(e.code());
    } catch (...) {
        HandleException(std::current_exception());
    }
    return false;
}
