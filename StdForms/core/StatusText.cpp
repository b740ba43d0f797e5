#include "StatusText.h"

#include <QHash>

namespace {
QHash<int, QString> g_last;
std::function<void(const QString&, int)> g_sink;
} // namespace

void StatusText(const QString& text, int panel) {
    g_last[panel] = text;
    if (g_sink) g_sink(text, panel);
}

QString LastStatusText(int panel) { return g_last.value(panel); }
void SetStatusSink(std::function<void(const QString&, int)> sink) { g_sink = std::move(sink); }
