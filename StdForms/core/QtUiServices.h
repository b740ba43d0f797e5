#pragma once
#include "UiServices.h"

#include <functional>

// The real dialogs.
class QtUiServices : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override;
    void showMessage(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override;
    int runModal(QDialog* dialog) override;
    int chooseDatabase() override;
    int pickItem(const QString& caption, const QStringList& items, int current) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    bool chooseFont(FontChoice& font, bool fixedPitch) override;
    bool printerSetup(PrinterChoice& printer) override;
};

// The database choice dialog, registered by the forms library at start-up; returns its modal
// result. Without one chooseDatabase only says what is missing and cancels.
using DatabaseChooser = std::function<int()>;
void SetDatabaseChooser(DatabaseChooser chooser);
// The registered dialog (empty when none): other UiServices hand their choice to it.
DatabaseChooser CurrentDatabaseChooser();
