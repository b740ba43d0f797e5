/*
 * Adds an OK/Cancel bar, parented to the form, to the end of the given layout, and turns its
 * accepted and rejected signals into the form's modal results 1 and 2.
 */
#include "DesignDialogButtons.h"

#include "TFormML.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

void AddOkCancelButtons(TFormML* form, QBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, [form] { form->setModalResult(1); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, [form] { form->setModalResult(2); });
    layout->addWidget(buttons);
}
