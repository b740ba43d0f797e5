#include "QtUiServices.h"

#include "AppHome.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {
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

int fromQt(int button) {
    switch (button) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    default: return mrCancel;
    }
}
} // namespace

int QtUiServices::messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) {
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::Information: qi = QMessageBox::Information; break;
    case MsgIcon::Warning: qi = QMessageBox::Warning; break;
    case MsgIcon::Error: qi = QMessageBox::Critical; break;
    case MsgIcon::Question: qi = QMessageBox::Question; break;
    case MsgIcon::None: break;
    }
    QMessageBox box(qi, caption, text, toQt(buttons));
    return fromQt(box.exec());
}

void QtUiServices::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

bool QtUiServices::inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) {
    bool ok = false;
    QString v = QInputDialog::getText(nullptr, caption, prompt, password ? QLineEdit::Password : QLineEdit::Normal,
                                      value, &ok);
    if (ok) value = v;
    return ok;
}

int QtUiServices::runModal(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    int r = dialog->exec();
    return r;
}

int QtUiServices::chooseDatabase() {
    int r = messageBox(QStringLiteral("Veri tabanı bulunamadı. Database.ini dosyasında veri tabanını belirtiniz."),
                       ApplicationTitle(), MsgIcon::Warning, mbOK);
    (void)r;
    return mrCancel;
}

int QtUiServices::pickItem(const QString& caption, const QStringList& items, int current) {
    bool ok = false;
    QString v = QInputDialog::getItem(nullptr, caption, caption, items, current < 0 ? 0 : current, false, &ok);
    return ok ? int(items.indexOf(v)) : -1;
}
