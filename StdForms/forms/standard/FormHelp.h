#pragma once

class QWidget;

// The help button of the standard forms and dialogs: the one help window FHelp (made when
// the application has none yet) shows the help of the form's Name beside the form, without
// blocking it. Without a registered help window a message says so.
void ShowFormHelp(QWidget* form);

// Shows a window that is not modal itself in front of the others and usable at once: over a
// modal dialog it is modal too, so it takes clicks and keys until it closes, and stands on
// that dialog; otherwise it is a plain window beside the forms.
void ShowInFront(QWidget* window);
