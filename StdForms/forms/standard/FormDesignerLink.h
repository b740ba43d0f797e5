#pragma once
#include <QString>

class QWidget;
class TFormML;

// What the standard forms ask of the run-time designer: loading a form's stored design and
// script, running the script's event routines and entering design mode. The designer library
// implements it and registers it at start-up; without it forms have no design and no scripts.
class FormDesignerLink {
public:
    virtual ~FormDesignerLink() = default;
    // Prepares the designer of a form: its scripter, the main connection, the design root,
    // the script interface, then the form's stored controls and script.
    virtual void setupDesigner(TFormML* form, QWidget* designRoot) = 0;
    // Whether the form's script declares a routine of this name.
    virtual bool hasScriptRoutine(TFormML* form, const QString& routine) = 0;
    // Runs the routine without arguments; a script error is thrown as an exception.
    virtual void runScriptRoutine(TFormML* form, const QString& routine) = 0;
    // Enters design mode on the form (flag as the designer defines it).
    virtual void startDesign(TFormML* form, int flag) = 0;
    // The form is going away: the designer drops what it holds for it.
    virtual void releaseForm(TFormML* form) = 0;
    // Edits a piece of script (a menu command) modally, as it will run: on a plain scripter
    // with the script interface. True, with script changed, when the user accepted the edit.
    virtual bool editScript(TFormML* form, QString& script) {
        (void)form;
        (void)script;
        return false;
    }
};

// Installs the link (not owned); nullptr takes it away.
void SetFormDesignerLink(FormDesignerLink* link);
FormDesignerLink* CurrentFormDesignerLink();
