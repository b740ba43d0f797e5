/*
 * Upper-cases a line edit's typed text through TurkishUpper; setText does not emit textEdited, so
 * rewriting the text never re-enters the handler.
 */
#include "UpperCaseEdit.h"

#include "TurkishText.h"

#include <QLineEdit>

void MakeUpperCaseEdit(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = TurkishUpper(text);
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}
