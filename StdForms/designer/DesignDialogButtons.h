#pragma once

class QBoxLayout;
class TFormML;

// The designer's small dialogs end in one OK/Cancel bar: btnOK closes with 1, btnCancel
// with 2.
void AddOkCancelButtons(TFormML* form, QBoxLayout* layout);
