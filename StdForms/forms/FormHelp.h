#pragma once

class QWidget;

// The help button of the standard forms and dialogs: the one help window FHelp (made when
// the application has none yet) shows the help of the form's Name beside the form, without
// blocking it. Without a registered help window a message says so.
void ShowFormHelp(QWidget* form);
