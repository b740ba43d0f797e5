#include "FormHelp.h"

#include "Dialogs.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "Translate.h"

#include <QLabel>
#include <QWidget>

void ShowFormHelp(QWidget* form) {
    if (!form) return;
    QWidget* help = FindOpenForm(QStringLiteral("FHelp"));
    if (!help) {
        const TFormClass helpClass = FindFormClass(QStringLiteral("TFHelp"));
        if (helpClass.isNull()) {
            ShowInfo(Translate(QStringLiteral("Yardım bu programda henüz yok.")));
            return;
        }
        help = helpClass.createInstance();
    }
    // The help window of this library takes the name itself (it minds notes being typed);
    // any other one gets it on its label.
    if (help->metaObject()->indexOfMethod("ShowHelp(QString)") >= 0) {
        QMetaObject::invokeMethod(help, "ShowHelp", Q_ARG(QString, form->objectName()));
        return;
    }
    if (auto* file = help->findChild<QLabel*>(QStringLiteral("LDosya"))) file->setText(form->objectName());
    help->show();
    help->raise();
}
