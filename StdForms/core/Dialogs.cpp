/*
 * Implements the message routines. Info and yes/no questions go through the framework's
 * confirmation form, reusing one global form pointer. Warnings, errors and three-way questions go
 * through the UI service's message box with the application title. Each QString overload marks its
 * text as untranslated, and each TranslatedText overload marks its text as already final.
 */
#include "Dialogs.h"

#include "AppHome.h"
#include "FsdmGlobals.h"
#include "TFConfirmMsgForm.h"
#include "Translate.h"
#include "UiServices.h"

#include <QPushButton>

namespace {

// Returns the form's modal result. translated tells the form whether the text still needs
// translating, and withNo shows or hides its No button.
int runConfirm(const QString& message, bool translated, bool withNo) {
    // The dialog of the previous call is freed now; one that is still running (a nested
    // modal loop) is left to free itself.
    if (FConfirmMsgForm) {
        // A visible form belongs to an outer modal loop still on screen; deleting it now would
        // pull it out from under that loop.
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
    form->MessageTranslated = translated;
    return form->ShowModal();
}

} // namespace

void ShowInfo(const QString& message) {
    runConfirm(message, false, false);
}

bool ConfirmYesNo(const QString& message) {
    return runConfirm(message, false, true) == mrOk;
}

void ShowWarning(const QString& message) {
    // Translates once, only for a foreign user language, then passes the text through the
    // TranslatedText overload so it is not translated again.
    ShowWarning(TranslatedText(ForeignLanguage ? Translate(message) : message));
}

void ShowError(const QString& message) {
    ShowError(TranslatedText(ForeignLanguage ? Translate(message) : message));
}

void ShowInfo(const TranslatedText& message) {
    runConfirm(message.text, true, false);
}

bool ConfirmYesNo(const TranslatedText& message) {
    return runConfirm(message.text, true, true) == mrOk;
}

void ShowWarning(const TranslatedText& message) {
    Ui().messageBox(message.text, ApplicationTitle(), MsgIcon::Warning, mbOK);
}

void ShowError(const TranslatedText& message) {
    Ui().messageBox(message.text, ApplicationTitle(), MsgIcon::Error, mbOK);
}

bool AskYesNoCancel(const QString& message) {
    // True only for Yes; No, Cancel and closing the box all give false.
    return Ui().messageBox(message, ApplicationTitle(), MsgIcon::Question, mbYesNoCancel) == mrYes;
}
