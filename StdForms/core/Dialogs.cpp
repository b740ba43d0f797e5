#include "Dialogs.h"

#include "AppHome.h"
#include "FsdmGlobals.h"
#include "TFConfirmMsgForm.h"
#include "Translate.h"
#include "UiServices.h"

#include <QPushButton>

namespace {

int runConfirm(const QString& message, bool withNo) {
    // The dialog of the previous call is freed now; one that is still running (a nested
    // modal loop) is left to free itself.
    if (FConfirmMsgForm) {
        if (FConfirmMsgForm->isVisible())
            FConfirmMsgForm->deleteLater();
        else
            delete FConfirmMsgForm.data();
        FConfirmMsgForm.clear();
    }
    auto* form = new TFConfirmMsgForm();
    form->create();
    FConfirmMsgForm = form;
    form->btnNo->setVisible(withNo);
    form->MessageText = message;
    return form->ShowModal();
}

} // namespace

void ShowInfo(const QString& message) {
    runConfirm(message, false);
}

bool ConfirmYesNo(const QString& message) {
    return runConfirm(message, true) == mrOk;
}

void ShowWarning(const QString& message) {
    Ui().messageBox(ForeignLanguage ? Translate(message) : message, ApplicationTitle(), MsgIcon::Warning,
                    mbOK);
}

void ShowError(const QString& message) {
    Ui().messageBox(ForeignLanguage ? Translate(message) : message, ApplicationTitle(), MsgIcon::Error, mbOK);
}

bool AskYesNoCancel(const QString& message) {
    return Ui().messageBox(message, ApplicationTitle(), MsgIcon::Question, mbYesNoCancel) == mrYes;
}
