// The key-card program: the framework's identity for this program, the two data modules and
// the main window, created in that order.
#include "AppHome.h"
#include "CoreLibrary.h"
#include "DesignerLibrary.h"
#include "Errors.h"
#include "FormsLibrary.h"
#include "OstrelProgram.h"
#include "ReportsLibrary.h"
#include "ReservationSelectServer.h"
#include "TApplication.h"
#include "UiServices.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// "ostrel --select-reservation KNO": hand the number to the running window.
int selectReservation(int argc, char** argv, int at) {
    QCoreApplication app(argc, argv);
    AppHome::init(app.arguments());
    return ReservationSelectServer::SendSelection(at + 1 < argc ? QString::fromLocal8Bit(argv[at + 1])
                                                                : QString());
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--select-reservation") == 0) return selectReservation(argc, argv, i);

    TApplication app(argc, argv);
    AppHome::init(app.arguments());
    OstrelProgram::SetIdentity();
    RegisterCoreLibrary();
    RegisterFormsLibrary();
    RegisterReportsLibrary();
    RegisterDesignerLibrary();
    try {
        OstrelProgram program;
        return app.exec();
    } catch (const EProgramExit& e) {
        return e.code();
    } catch (const std::exception& e) {
        Ui().messageBox(ExceptionMessage(e), ApplicationTitle(), MsgIcon::Error, mbOK);
        return 1;
    }
}
