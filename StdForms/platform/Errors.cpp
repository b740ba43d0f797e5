/*
 * RunGuarded calls its function and hands anything thrown, except a program exit, to
 * HandleException, which rethrows the pointer to sort it by type.
 */
#include "Errors.h"

#include "AppHome.h"
#include "UiServices.h"

void Abort() {
    throw EAbort();
}

QString ExceptionMessage(const std::exception& e) {
    // A user error gives its QString message, not the UTF-8 copy that what() returns.
    if (auto u = dynamic_cast<const EUserError*>(&e)) return u->message();
    return QString::fromUtf8(e.what());
}

void HandleException(std::exception_ptr e) {
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const EAbort&) {
    } catch (const EProgramExit&) {
        // Rethrown out of both HandleException and RunGuarded.
        throw;
    } catch (const std::exception& ex) {
        Ui().messageBox(ExceptionMessage(ex), ApplicationTitle(), MsgIcon::Error, mbOK);
    } catch (...) {
        Ui().messageBox(QStringLiteral("Bilinmeyen hata"), ApplicationTitle(), MsgIcon::Error, mbOK);
    }
}

void RunGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const EProgramExit&) {
        throw;
    } catch (...) {
        HandleException(std::current_exception());
    }
}
