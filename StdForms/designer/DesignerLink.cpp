#include "DesignerLink.h"

#include "Errors.h"
#include "RuntimeServices.h"
#include "ScriptApi.h"
#include "ScriptEventBroker.h"
#include "TFDebugForm.h"
#include "TFSDM.h"
#include "TFormML.h"
#include "TMScripter.h"
#include "TMorvaneDesigner.h"
#include "Translate.h"

TMorvaneDesigner* DesignerLink::DesignerOf(const QWidget* form) {
    return form ? form->findChild<TMorvaneDesigner*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {

// The form's designer component, made when the form has none yet.
TMorvaneDesigner* designerFor(TFormML* form) {
    if (TMorvaneDesigner* designer = DesignerLink::DesignerOf(form)) return designer;
    auto* designer = new TMorvaneDesigner(form);
    designer->setObjectName(QStringLiteral("ZeltoDesigner"));
    return designer;
}

} // namespace

void DesignerLink::setupDesigner(TFormML* form, QWidget* designRoot) {
    if (!DesignerOf(form)) {
        // The form may carry a plain placeholder of that name: the designer takes its place.
        // A copy of the list: each delete takes the child out of the form's own.
        const QObjectList children = form->children();
        for (QObject* c : children)
            if (c->objectName() == QLatin1String("ZeltoDesigner") &&
                c->metaObject() == &QObject::staticMetaObject)
                delete c;
    }
    TMorvaneDesigner* designer = designerFor(form);
    designer->EnsureScripter();
    designer->SetConnection(FSDM ? FSDM->DB : nullptr);
    designer->SetRoot(designRoot);
    if (TMScripter* s = designer->Scripter()) RegisterScriptApi(*s);
    try {
        designer->LoadDesign();
    } catch (...) {
        // A design or script that does not load must not keep the form from opening: the
        // user hears which form it was, and the form opens without script bindings.
        if (TMScripter* s = designer->Scripter()) s->EventBroker().UnbindAll();
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& e) {
            HandleException(std::make_exception_ptr(EUserError(
                Translate(QStringLiteral("%1 formunun tasarımı yüklenemedi:")).arg(form->objectName()) +
                QLatin1Char('\n') + ExceptionMessage(e))));
        }
    }
}

bool DesignerLink::hasScriptRoutine(TFormML* form, const QString& routine) {
    TMorvaneDesigner* designer = DesignerOf(form);
    TMScripter* s = designer ? designer->Scripter() : nullptr;
    return s && s->isCompiled() && s->hasRoutine(routine);
}

void DesignerLink::runScriptRoutine(TFormML* form, const QString& routine) {
    TMorvaneDesigner* designer = DesignerOf(form);
    if (TMScripter* s = designer ? designer->Scripter() : nullptr) s->runRoutine(routine, form);
}

void DesignerLink::startDesign(TFormML* form, int flag) {
    // A design changes the form for every user: the system password guards it.
    if (!SystemPasswordCheck()) return;
    TMorvaneDesigner* designer = designerFor(form);
    designer->StartDesign(flag != 0);
}

void DesignerLink::releaseForm(TFormML* form) {
    if (TMorvaneDesigner* designer = DesignerOf(form)) {
        if (TMScripter* s = designer->Scripter()) s->EventBroker().UnbindAll();
    }
}

bool DesignerLink::editScript(TFormML* form, QString& script) {
    // The script IDE on the form's own scripter, with the interface menu commands run on;
    // whatever the memo holds when the IDE closes is the command's script.
    TMorvaneDesigner* designer = designerFor(form);
    designer->EnsureScripter();
    TMScripter* scripter = designer->Scripter();
    if (!scripter) return false;
    RegisterScriptApi(*scripter);
    TFDebugForm ide(form);
    ide.SetScripter(scripter);
    ide.ScriptMemo->setPlainText(script);
    ide.ShowModal();
    script = ide.ScriptMemo->toPlainText();
    designer->CloseToolForm();
    return true;
}
