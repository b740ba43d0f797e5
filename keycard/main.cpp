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

#include <cstdio>
#include <cstring>

namespace {

const char kSelect[] = "--select-reservation";

// "ostrel --select-reservation KNO" or "--select-reservation=KNO": hand the number to the
// running window.
int selectReservation(int argc, char** argv, int at) {
    QCoreApplication app(argc, argv);
    AppHome::init(app.arguments());
    const char* given = argv[at] + std::strlen(kSelect);
    const QString kno = *given == '='   ? QString::fromLocal8Bit(given + 1)
                        : at + 1 < argc ? QString::fromLocal8Bit(argv[at + 1])
                                        : QString();
    return ReservationSelectServer::SendSelection(kno);
}

bool isSelect(const char* arg) {
    const size_t n = std::strlen(kSelect);
    return std::strncmp(arg, kSelect, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

// The index of an option this program does not know, -1 when there is none. Its options come
// first (the toolkit has taken its own); from the first other word on the words are the
// database's (a file, or a database, server, login and password that may begin with "-").
qsizetype unknownOption(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--home")) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--home="))) continue;
        return a.startsWith(u'-') ? i : -1;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isSelect(argv[i])) return selectReservation(argc, argv, i);

    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype bad = unknownOption(args); bad > 0) {
        std::fprintf(
            stderr,
            "ostrel: unknown option %s\nusage: ostrel [--home=DIR] [DATABASE [SERVER LOGIN PASSWORD]]\n"
            "       ostrel [--home=DIR] --select-reservation[=]KNO\n",
            args[bad].toLocal8Bit().constData());
        return 2;
    }
    AppHome::init(args);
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
