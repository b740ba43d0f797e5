// psc-run: runs a Pascal script file with the script library. `print` and ShowMessage write to
// standard output; compile and run-time errors go to standard error as "Error at line %d: %s"
// and end the program with a non-zero code. A run is stopped after a number of statements
// (--limit).
#include "PascalScripter.h"
#include "UiServices.h"
#include "Win1254.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringConverter>

#include <cstdio>

namespace {
class ConsoleUi : public UiServices {
public:
    int messageBox(const QString& text, const QString&, MsgIcon, unsigned buttons) override {
        out(text);
        if (buttons & mbOK) return mrOk;
        if (buttons & mbYes) return mrYes;
        return mrCancel;
    }
    void showMessage(const QString& text) override { out(text); }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    int runModal(QDialog*) override { return mrCancel; }
    int chooseDatabase() override { return mrCancel; }
    int pickItem(const QString&, const QStringList&, int) override { return -1; }
    static void out(const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

QString readSource(const QByteArray& bytes) {
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) text = Win1254::decode(bytes); // stored scripts may be ANSI
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// Statements a run may take unless --limit says otherwise: a stored script that loops for
// ever ends with an error instead of hanging the shell.
constexpr qint64 kDefaultLimit = 10000000;

int usage() {
    std::fprintf(stderr,
                 "usage: psc-run [--limit STATEMENTS] SCRIPT.psc\n"
                 "  --limit  statements a run may execute (default %lld, 0: no limit)\n",
                 static_cast<long long>(kDefaultLimit));
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qint64 limit = kDefaultLimit;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--limit")) {
            bool ok = false;
            limit = i + 1 < args.size() ? args[++i].toLongLong(&ok) : 0;
            if (!ok || limit < 0) return usage();
        } else {
            file = args[i];
        }
    }
    if (file.isEmpty()) return usage();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot open %s\n", qPrintable(file));
        return 2;
    }
    ConsoleUi ui;
    SetUi(&ui);
    PascalScripter scripter;
    scripter.setPrintHandler(&ConsoleUi::out);
    scripter.setStatementLimit(limit);
    scripter.setSource(readSource(f.readAll()));
    try {
        scripter.compile();
        scripter.execute();
    } catch (const EScriptError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const EAbort&) {
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
    SetUi(nullptr);
    return 0;
}
