#pragma once
#include <QString>

// Opens a file with the program the desktop associates with it (xdg-open, found on PATH and
// started with the file as its one argument, never through a shell). False when nothing could
// be started.
bool OpenWithDesktop(const QString& path);
