#pragma once
#include <QString>
#include <QStringList>

class QDialog;

// Delphi modal results, kept because callers test them.
enum ModalResultCode {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrChosen = 99
};

enum class MsgIcon { None, Information, Warning, Error, Question };

// Button sets of a message box, as flags.
enum MsgButtons : unsigned {
    mbOK = 1,
    mbCancel = 2,
    mbYes = 4,
    mbNo = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbOKCancel = mbOK | mbCancel,
    mbYesNo = mbYes | mbNo,
    mbYesNoCancel = mbYes | mbNo | mbCancel,
    // Not a button: No is the default button instead of the first one.
    mbDefaultNo = 1u << 16
};

// A font as the font dialog hands it over.
struct FontChoice {
    QString family;
    int pointSize = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

// A printer as the printer set-up hands it over; with an output file name the job goes to a
// PDF file instead of a printer.
struct PrinterChoice {
    QString printerName;
    bool landscape = false;
    QString outputFileName;
};

// Everything that waits for the user goes through this interface: the Qt implementation shows
// real dialogs, tests install a scripted one so nothing blocks.
class UiServices {
public:
    virtual ~UiServices() = default;

    // A message box; returns the modal result of the pressed button (mrOk, mrYes, ...).
    virtual int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) = 0;
    // The platform's plain ShowMessage.
    virtual void showMessage(const QString& text) = 0;
    // A one-line input box; false when cancelled.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
    // Runs a dialog modally and returns its modal result. The only place dialogs are executed.
    virtual int runModal(QDialog* dialog) = 0;
    // The database choice dialog (until it exists as a form); returns its modal result.
    virtual int chooseDatabase() = 0;
    // Lets the user pick one item; -1 when cancelled.
    virtual int pickItem(const QString& caption, const QStringList& items, int current) = 0;
    // File dialogs: the chosen path, empty when cancelled. filter is written the Qt way
    // ("Text (*.txt)"); defaultSuffix is added to a name typed without one.
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) {
        return {};
    }
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) {
        return {};
    }
    // The font dialog, starting from font; fixedPitch offers fixed-pitch fonts only. False when
    // cancelled.
    virtual bool chooseFont(FontChoice& font, bool fixedPitch) { return false; }
    // The printer set-up dialog, starting from printer. False when cancelled.
    virtual bool printerSetup(PrinterChoice& printer) { return false; }
};

UiServices& Ui();
// Installs the services (not owned); nullptr leaves the headless default, which writes
// messages to standard error. The application object installs the Qt dialogs.
void SetUi(UiServices* ui);
UiServices* CurrentUi();
