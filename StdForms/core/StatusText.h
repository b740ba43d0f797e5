#pragma once
#include <QString>
#include <functional>

// Text for a panel of the suite's main frame status line. This program has no such frame:
// the text goes to the installed sink (the main window may install one) and is kept for
// inspection.
void StatusText(const QString& text, int panel = 0);
QString LastStatusText(int panel = 0);
void SetStatusSink(std::function<void(const QString&, int)> sink);
