#pragma once
#include <QList>

class QAction;
class QMenuBar;

// The rights a form gives the top-level items of its menu bar, by position (the last value
// for every item after). They are kept on the bar, so that items added to it later (the user
// menus) follow them whatever the order they are built in.
void SetMenuBarRights(QMenuBar* bar, const QList<bool>& byPosition);
// The kept rights applied again to every top-level item; none kept: nothing changes.
void ApplyMenuBarRights(QMenuBar* bar);
// Whether an item may run: it and every menu it stands in are enabled.
bool MenuItemRunnable(const QAction* item);
