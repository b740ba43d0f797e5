#pragma once
#include <QString>
#include <QStringList>

// Other programs of the desktop, started without waiting and never through a shell.

// Opens the text file in the user's editor. False when nothing could be started.
bool OpenInNotepad(const QString& fileName);
// Starts the first calculator found; tells the user when there is none.
bool RunCalculator();
// The calculator programs looked for, in order.
QStringList CalculatorPrograms();
