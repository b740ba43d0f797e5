#include "MenuBarRights.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <algorithm>

namespace {

const char* const kRightsProperty = "menuBarRights";

} // namespace

void SetMenuBarRights(QMenuBar* bar, const QList<bool>& byPosition) {
    if (!bar) return;
    QVariantList kept;
    for (bool on : byPosition)
        kept << on;
    bar->setProperty(kRightsProperty, kept);
    ApplyMenuBarRights(bar);
}

void ApplyMenuBarRights(QMenuBar* bar) {
    if (!bar) return;
    const QVariantList kept = bar->property(kRightsProperty).toList();
    if (kept.isEmpty()) return;
    const QList<QAction*> items = bar->actions();
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setEnabled(kept[std::min(i, kept.size() - 1)].toBool());
}

bool MenuItemRunnable(const QAction* item) {
    if (!item || !item->isEnabled()) return false;
    // A menu's item is reached through the menu: a greyed menu greys all it holds. Menus
    // nest only a few levels; the bound keeps a cycle from looping.
    QList<const QAction*> level{item};
    for (int depth = 0; depth < 32 && !level.isEmpty(); ++depth) {
        QList<const QAction*> up;
        for (const QAction* a : std::as_const(level))
            for (QObject* holder : a->associatedObjects())
                if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
                    const QAction* own = menu->menuAction();
                    if (own == a) continue;
                    if (!own->isEnabled()) return false;
                    up << own;
                }
        level = up;
    }
    return true;
}
