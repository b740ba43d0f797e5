#pragma once
// Deleting what a test left open on the screen.
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace testsupport {

// Deletes the top-level widgets which picks; one already gone with another is passed over.
template <class Pick> void DeleteTopLevelWidgets(Pick which) {
    QList<QPointer<QWidget>> picked;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (which(w)) picked << w;
    for (const QPointer<QWidget>& w : picked)
        delete w.data();
}

} // namespace testsupport
