#include "MessageBoxes.h"

#include "TextFile.h"
#include "Translate.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>

void PrepareMessageBox(QWidget* box) {
    // An input box makes its buttons when first asked about them.
    if (auto* input = qobject_cast<QInputDialog*>(box)) input->setOkButtonText(input->okButtonText());
    // An auto-default button takes Enter while it has the focus and hands it back to the
    // default button when the focus leaves it.
    for (QPushButton* b : box->findChildren<QPushButton*>())
        b->setAutoDefault(true);
    static const QList<QPair<QDialogButtonBox::StandardButton, const char*>> captions{
        {QDialogButtonBox::Yes, "&Evet"},     {QDialogButtonBox::No, "&Hayır"},
        {QDialogButtonBox::Cancel, "&İptal"}, {QDialogButtonBox::Ok, "&Tamam"},
        {QDialogButtonBox::Abort, "&Durdur"}, {QDialogButtonBox::Retry, "&Yeniden Dene"},
        {QDialogButtonBox::Ignore, "&Yoksay"}};
    for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>())
        for (const auto& [which, caption] : captions)
            if (QPushButton* b = buttons->button(which)) b->setText(Translate(QString::fromUtf8(caption)));
}

QString MessageBoxText(const QString& text) {
    return TextFile::withLfBreaks(text);
}
