#pragma once
#include <QString>
#include <functional>

// Text for a panel of the main framework window's status bar "SB" (a top-level form named
// "FMain"; panel n is the bar's n-th label, panel 0 its message line when it has no
// labels). Panel 0 carries Turkish messages and stays blank while a foreign language is on.
// The text also goes to the installed sink and is kept for inspection. Never raises.
void StatusText(const QString& text, int panel = 0);
QString LastStatusText(int panel = 0);
void SetStatusSink(std::function<void(const QString&, int)> sink);
