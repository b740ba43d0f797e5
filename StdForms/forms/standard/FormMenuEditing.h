#pragma once

class QObject;
class QWidget;

// The menu designer as the standard forms reach it: the menus library installs its editor at
// start-up, so a list form's "menu design" command needs no link to that library.
using FormMenuEditor = bool (*)(QWidget* form, QObject* menu);
void SetFormMenuEditor(FormMenuEditor editor);
// Edits the form's menu with the installed editor; true when the menu was changed. Without an
// editor the user is told that the menu designer is not available, and nothing changes.
bool EditFormMenuOf(QWidget* form, QObject* menu);
