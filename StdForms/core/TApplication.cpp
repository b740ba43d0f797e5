#include "TApplication.h"

#include "Errors.h"

namespace {
QString g_title = QStringLiteral("Ostrel");
}

QString ApplicationTitle() { return g_title; }
void SetApplicationTitle(const QString& title) { g_title = title; }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
