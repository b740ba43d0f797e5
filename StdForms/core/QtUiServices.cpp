/*
 * Implements the program's dialog services with Qt's standard dialogs: message boxes, text and
 * list input, file, font and printer selection, and the database choice. Framework button flags go
 * through toQt into a QMessageBox, and the pressed button comes back through fromQt as a framework
 * modal result, so callers never see Qt's button values. The database chooser is one
 * function-local static: SetDatabaseChooser sets it, and chooseDatabase and CurrentDatabaseChooser
 * read it. Each dialog is modal and built on the stack, so its answer is read before it is
 * destroyed.
 */
#include "QtUiServices.h"

#include "AppHome.h"
#include "MessageBoxes.h"
#include "Translate.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// Maps the framework flags one at a time, and drops flags with no Qt button (mbDefaultNo among
// them). When nothing maps, the box still gets an OK button so it can be closed. For example,
// mbYes|mbNo|mbDefaultNo gives Yes|No.
QMessageBox::StandardButtons toQt(unsigned b) {
    QMessageBox::StandardButtons r;
    if (b & mbOK) r |= QMessageBox::Ok;
    if (b & mbCancel) r |= QMessageBox::Cancel;
    if (b & mbYes) r |= QMessageBox::Yes;
    if (b & mbNo) r |= QMessageBox::No;
    if (b & mbAbort) r |= QMessageBox::Abort;
    if (b & mbRetry) r |= QMessageBox::Retry;
    if (b & mbIgnore) r |= QMessageBox::Ignore;
    return r ? r : QMessageBox::Ok;
}

// Any value outside the seven mapped buttons becomes mrCancel, so callers only ever see these
// modal results.
int fromQt(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Abort:
        return mrAbort;
    case QMessageBox::Retry:
        return mrRetry;
    case QMessageBox::Ignore:
        return mrIgnore;
    default:
        return mrCancel;
    }
}
} // namespace

int QtUiServices::messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) {
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::Information:
        qi = QMessageBox::Information;
        break;
    case MsgIcon::Warning:
        qi = QMessageBox::Warning;
        break;
    case MsgIcon::Error:
        qi = QMessageBox::Critical;
        break;
    case MsgIcon::Question:
        qi = QMessageBox::Question;
        break;
    case MsgIcon::None:
        break;
    }
    QMessageBox box(qi, caption, MessageBoxText(text), toQt(buttons));
    PrepareMessageBox(&box);
    // No becomes the default only when the caller also asked for a No button; mbDefaultNo alone
    // leaves Qt's own default.
    if ((buttons & mbDefaultNo) && (buttons & mbNo)) box.setDefaultButton(QMessageBox::No);
    return fromQt(box.exec());
}

void QtUiServices::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), MessageBoxText(text), QMessageBox::Ok);
    PrepareMessageBox(&box);
    box.exec();
}

bool QtUiServices::inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) {
    QInputDialog box;
    box.setWindowTitle(caption);
    box.setLabelText(MessageBoxText(prompt));
    box.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(value);
    PrepareMessageBox(&box);
    // On cancel, value keeps what the caller passed in, which was also the dialog's starting text.
    if (box.exec() != QDialog::Accepted) return false;
    value = box.textValue();
    return true;
}

int QtUiServices::runModal(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    int r = dialog->exec();
    return r;
}

namespace {
// Function-local static, so the chooser exists at first use whatever the start-up order. An empty
// function means none is registered.
DatabaseChooser& databaseChooser() {
    static DatabaseChooser chooser;
    return chooser;
}
} // namespace

void SetDatabaseChooser(DatabaseChooser chooser) {
    databaseChooser() = std::move(chooser);
}

DatabaseChooser CurrentDatabaseChooser() {
    return databaseChooser();
}

int QtUiServices::chooseDatabase() {
    // The registered dialog's modal result is returned as it is. Without one, the warning is shown
    // and mrCancel is returned whatever the box answered.
    if (databaseChooser()) return databaseChooser()();
    int r = messageBox(
        QStringLiteral("Veri tabanı bulunamadı. Database.ini dosyasında veri tabanını belirtiniz."),
        ApplicationTitle(), MsgIcon::Warning, mbOK);
    (void)r;
    return mrCancel;
}

int QtUiServices::pickItem(const QString& caption, const QStringList& items, int current) {
    QInputDialog box;
    box.setWindowTitle(caption);
    box.setLabelText(caption);
    box.setComboBoxItems(items);
    box.setComboBoxEditable(false);
    if (current >= 0 && current < items.size()) box.setTextValue(items.at(current));
    PrepareMessageBox(&box);
    // The answer is the index of the chosen text, so among duplicate items the first equal one is
    // returned; cancel gives -1.
    return box.exec() == QDialog::Accepted ? int(items.indexOf(box.textValue())) : -1;
}

QString QtUiServices::saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                   const QString& defaultSuffix) {
    QFileDialog d(nullptr, caption, folder, filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog appends the suffix when the typed name has none, e.g. "report" with suffix "pdf"
    // gives report.pdf.
    d.setDefaultSuffix(defaultSuffix);
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                         : QString();
}

QString QtUiServices::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
}

bool QtUiServices::chooseFont(FontChoice& font, bool fixedPitch) {
    // A size of zero or less starts the dialog at 9 points.
    QFont initial(font.family, font.pointSize > 0 ? font.pointSize : 9);
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikeOut);
    bool ok = false;
    const QFont f =
        QFontDialog::getFont(&ok, initial, nullptr, QString(),
                             fixedPitch ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions());
    if (!ok) return false;
    font = FontChoice{f.family(), f.pointSize(), f.bold(), f.italic(), f.underline(), f.strikeOut()};
    return true;
}

bool QtUiServices::printerSetup(PrinterChoice& printer) {
    QPrinter p;
    // An empty name or file keeps QPrinter's defaults. The choice is read back only after
    // acceptance, so cancelling leaves printer untouched.
    if (!printer.printerName.isEmpty()) p.setPrinterName(printer.printerName);
    p.setPageOrientation(printer.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!printer.outputFileName.isEmpty()) p.setOutputFileName(printer.outputFileName);
    QPrintDialog d(&p);
    if (d.exec() != QDialog::Accepted) return false;
    printer.printerName = p.printerName();
    printer.landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
    printer.outputFileName = p.outputFileName();
    return true;
}
