/*
 * Keeps the process-wide UiServices pointer and falls back to a headless implementation while none
 * is installed. The headless one prints messages to standard error and answers every question
 * without waiting.
 */
#include "UiServices.h"

#include <cstdio>

namespace {
// Without a user interface (tools, early start-up): messages go to standard error and every
// question gets its default answer.
class HeadlessUi : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, MsgIcon, unsigned buttons) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        // No wins only when it is both the default and present: mbYesNoCancel|mbDefaultNo gives
        // mrNo, plain mbYesNo gives mrYes, and a box with neither OK nor Yes gives mrCancel.
        if ((buttons & mbDefaultNo) && (buttons & mbNo)) return mrNo;
        if (buttons & mbOK) return mrOk;
        if (buttons & mbYes) return mrYes;
        return mrCancel;
    }
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool inputQuery(const QString&, const QString&, QString&, bool) override { return false; }
    int runModal(QDialog*) override { return mrCancel; }
    int chooseDatabase() override { return mrCancel; }
    int pickItem(const QString&, const QStringList&, int) override { return -1; }
};

UiServices* g_ui = nullptr;
} // namespace

UiServices& Ui() {
    static HeadlessUi headless;
    // The headless object is built on the first call and used whenever g_ui is null.
    return g_ui ? *g_ui : headless;
}

UiServices* CurrentUi() {
    return g_ui;
}
void SetUi(UiServices* ui) {
    g_ui = ui;
}
