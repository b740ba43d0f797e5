#include "FormHelp.h"

#include "Dialogs.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "Translate.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>

void ShowFormHelp(QWidget* form) {
    if (!form) return;
    QWidget* help = FindOpenForm(QStringLiteral("FHelp"));
    if (!help) {
        const TFormClass helpClass = FindFormClass(QStringLiteral("TFHelp"));
        if (helpClass.isNull()) {
            ShowInfo(QStringLiteral("Yardım bu programda henüz yok."));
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
    ShowInFront(help);
}

void ShowInFront(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == window) modal = nullptr;
    // A modal dialog blocks every window shown before it or beside it: only a window modal
    // itself, shown after it, takes input. The modality counts from the next show.
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != wanted) {
        if (window->isVisible()) window->hide();
        window->setWindowModality(wanted);
    }
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(modal ? modal->window()->windowHandle() : nullptr);
    window->show();
    window->raise();
    window->activateWindow();
}
