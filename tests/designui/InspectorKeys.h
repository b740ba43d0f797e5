#pragma once
// Typing into a row of the designer's own inspector window as the user does: focus the row's
// editor, replace its text, Enter.
#include "TMInspector.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace designtest {

// False when the inspector has no such row or the row has no line editor.
inline bool typeInInspector(TMInspector* inspector, const QString& path, const QString& text) {
    const int row = inspector ? inspector->IndexOfPath(path) : -1;
    if (row < 0) return false;
    QWidget* w = inspector->ValueEditor(row);
    auto* line = qobject_cast<QLineEdit*>(w);
    if (auto* box = qobject_cast<QComboBox*>(w)) line = box->lineEdit();
    if (!line) return false;
    line->setFocus();
    line->selectAll();
    // QTest types ASCII keys only; other letters go in as a paste would put them.
    line->insert(text);
    QTest::keyClick(line, Qt::Key_Return);
    return true;
}

} // namespace designtest
