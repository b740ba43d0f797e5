#pragma once
#include "UiServices.h"

// The real dialogs.
class QtUiServices : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override;
    void showMessage(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override;
    int runModal(QDialog* dialog) override;
    int chooseDatabase() override;
    int pickItem(const QString& caption, const QStringList& items, int current) override;
};
