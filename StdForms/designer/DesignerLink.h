#pragma once
#include "FormDesignerLink.h"

class TMorvaneDesigner;

// The designer's side of the forms' seam: every designable form gets its ZeltoDesigner,
// loaded with the stored design and script when the form is set up.
class DesignerLink : public FormDesignerLink {
public:
    void setupDesigner(TFormML* form, QWidget* designRoot) override;
    bool hasScriptRoutine(TFormML* form, const QString& routine) override;
    void runScriptRoutine(TFormML* form, const QString& routine) override;
    void startDesign(TFormML* form, int flag) override;
    void releaseForm(TFormML* form) override;
    bool editScript(TFormML* form, QString& script) override;

    // The form's designer component; nullptr until the form was set up.
    static TMorvaneDesigner* DesignerOf(const QWidget* form);
};
