#pragma once
// The list form tests' program folder, database and scripted user, with the help of the forms
// library: the confirmation answers come from ui.confirms, other dialogs go to ui.onForm.
#include "../listform/ListFormFixture.h"
#include "TopLevelWidgets.h"

#include "FormOpeners.h"
#include "TFSifreGir.h"
#include "TFStdAdo.h"

#include <QLineEdit>

namespace viewerstest {

struct HelpFixture : listformtest::ListFormFixture {
    HelpFixture() { StdRecordCount = QStringLiteral("1000"); }
    ~HelpFixture() {
        testsupport::DeleteTopLevelWidgets(
            [](QWidget* w) { return w->objectName() == QLatin1String("FHelp") || w->inherits("TFStdAdo"); });
    }
    // The system password dialog answered with entry; other dialogs go to then.
    void answerPasswords(const QString& entry, const std::function<int(QDialog*)>& then = {}) {
        ui.onForm = [entry, then](QDialog* d) {
            if (auto* password = qobject_cast<TFSifreGir*>(d)) {
                password->ESifre->setText(entry);
                password->BtnPostClick();
                return password->ModalResult();
            }
            return then ? then(d) : int(mrCancel);
        };
    }
    // Message boxes (errors and warnings) the user was shown.
    QStringList boxes() const {
        QStringList out;
        for (const auto& c : ui.calls())
            if (c.kind == QLatin1String("messageBox")) out << c.text;
        return out;
    }
    QByteArray bytes(const QString& relative) const {
        QFile f(home.path() + u'/' + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QString& relative, const QByteArray& data) const {
        const QString path = home.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(data);
    }
};

} // namespace viewerstest
