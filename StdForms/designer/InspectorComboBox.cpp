/*
 * Refills the drop-down from ValuesList each time it opens, keeping the shown text through a
 * case-insensitive match.
 */
#include "InspectorComboBox.h"

#include <QSignalBlocker>

void InspectorComboBox::Refill() {
    if (!ValuesList) return;
    const QString shown = currentText();
    // Blocked so that clearing and refilling emit no change signals.
    const QSignalBlocker block(this);
    clear();
    addItems(ValuesList());
    const int at = findText(shown, Qt::MatchFixedString);
    if (at >= 0)
        setCurrentIndex(at);
    else if (isEditable())
        setEditText(shown);
    else
        setCurrentIndex(-1);
}

void InspectorComboBox::showPopup() {
    Refill();
    QComboBox::showPopup();
}
