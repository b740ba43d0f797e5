/*
 * Sends status text to three places: a per-panel memory read back by LastStatusText, the status
 * bar of the main frame when a widget application runs, and an optional sink set with
 * SetStatusSink.
 */
#include "StatusText.h"

#include "FsdmGlobals.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QStatusBar>

namespace {
QHash<int, QString> g_last;
std::function<void(const QString&, int)> g_sink;

void showOnMainFrame(const QString& text, int panel) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("FMain")) continue;
        auto* sb = w->findChild<QStatusBar*>(QStringLiteral("SB"));
        if (!sb) return;
        // Panels are the bar's direct QLabel children. An index past them shows the text as the
        // bar's transient message only for panel 0, otherwise nothing.
        QList<QLabel*> panels = sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        if (panel >= 0 && panel < panels.size())
            panels[panel]->setText(text);
        else if (panel == 0)
            sb->showMessage(text);
        sb->repaint();
        return;
    }
}
} // namespace

void StatusText(const QString& textIn, int panel) {
    try {
        // Panel 0 is blanked while ForeignLanguage is on, and that blank is what is stored and
        // passed on.
        QString text = panel == 0 && ForeignLanguage ? QString() : textIn;
        g_last[panel] = text;
        showOnMainFrame(text, panel);
        if (g_sink) g_sink(text, panel);
    } catch (...) {
        // The status line never interrupts the work that reports to it.
    }
}

QString LastStatusText(int panel) {
    return g_last.value(panel);
}
void SetStatusSink(std::function<void(const QString&, int)> sink) {
    g_sink = std::move(sink);
}
