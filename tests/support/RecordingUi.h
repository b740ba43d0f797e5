#pragma once
// The scripted user that also answers the framework's message form: its texts are kept in
// infos and its answers taken from confirms (OK when none is left); other modal forms are
// shown and handed to onForm when it is set.
#include "ScriptedUiServices.h"
#include "TFConfirmMsgForm.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

class RecordingUi : public ScriptedUiServices {
public:
    QStringList infos;
    QList<int> confirms;
    std::function<int(QDialog*)> onForm;
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return confirms.isEmpty() ? mrOk : confirms.takeFirst();
        }
        if (onForm) {
            dialog->show();
            const int r = onForm(dialog);
            dialog->hide();
            return r;
        }
        return ScriptedUiServices::runModal(dialog);
    }
};

} // namespace testsupport
