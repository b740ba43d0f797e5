#include "TApplication.h"

#include "Errors.h"

#include "QtUiServices.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Without TZ the C library looks at the zone file again at every local-time conversion, a
    // file-system call for each date-time read from the database; named once, it is read once.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    static QtUiServices qtUi;
    if (!CurrentUi()) SetUi(&qtUi);
    // Until the log-in chooses, the standard dialogs speak Turkish as the program does;
    // without Qt's translations they stay English, and the program's own boxes set Turkish
    // captions themselves.
    SetQtLanguage(QStringLiteral("tr"));
}

void SetQtLanguage(const QString& languageCode) {
    static QPointer<QTranslator> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    const QString code = languageCode.trimmed().toLower();
    if (code.isEmpty() || code == QLatin1String("en")) return;
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        installed = qt;
    } else {
        delete qt;
    }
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
