/*
 * Binds the memo's plainText to its field; Tab moves focus on.
 */
#include "TDBMemo.h"

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareEditor(this) {
    setTabChangesFocus(true);
    bind("plainText");
}
