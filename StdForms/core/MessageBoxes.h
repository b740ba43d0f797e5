#pragma once
#include <QString>

class QWidget;

// What every message, question and input box of the program has in common.

// Enter presses the button that has the focus, the default button only while no button has
// it; the standard buttons get the program's own Turkish captions (translated for a foreign
// user language).
void PrepareMessageBox(QWidget* box);
// The text as a box shows it: lines end with CR LF, LF or a lone CR alike.
QString MessageBoxText(const QString& text);
