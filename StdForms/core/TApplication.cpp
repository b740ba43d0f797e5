#include "TApplication.h"

#include "Errors.h"

#include "QtUiServices.h"
#include "UiServices.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    static QtUiServices qtUi;
    if (!CurrentUi()) SetUi(&qtUi);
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
