#pragma once
#include "TFDebugForm.h"
#include "TMDesigner.h"
#include "TMInspector.h"
#include "TMorvaneDB.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class PascalScripter;
class TMScripter;

// Makes a framework form redesignable and scriptable at run time: holds the form's script
// engine, loads the stored design and script while the form is set up, and enters design
// mode on the user's command. It also runs free script text in a plain engine of its own.
// One sits on every designable form (named ZeltoDesigner).
class TMorvaneDesigner : public QObject {
    Q_OBJECT
public:
    explicit TMorvaneDesigner(QObject* owner);
    ~TMorvaneDesigner() override;

    // The form scripter (on a form) and a new ad-hoc scripter.
    void EnsureScripter();
    TMScripter* Scripter() const { return m_scripter.get(); }
    PascalScripter* AdHocScripter() const { return m_adHoc.empty() ? nullptr : m_adHoc.back().get(); }

    TMorvaneDB* Connection() const { return m_connection; }
    void SetConnection(TMorvaneDB* connection) { m_connection = connection; }
    QWidget* Root() const { return m_root; }
    void SetRoot(QWidget* root) { m_root = root; }

    // The form's FORMDETAY controls, then its FORMLAR script and bindings.
    void LoadDesign();
    void LoadScript();
    // Puts the stored design back over work that was not saved: the controls the design made
    // are freed and made again from FORMDETAY, the script and its bindings read again from
    // FORMLAR. The form's own controls are put back by the caller (DesignSnapshot) first.
    void ReloadDesign();
    // Design mode: the form designer over Root, the tool window, the inspector window and a
    // new script IDE, linked together; with show false the windows are made but not shown
    // and design mode stays off. Nothing happens while design mode is on already.
    // Brings the tab pages that hold the design root to the front.
    void ShowRootPage();
    void StartDesign(bool show);
    bool IsDesigning() const;
    // Ends design mode through the close question; false when the user kept it (İptal).
    bool CloseToolForm();
    // Runs free text in the ad-hoc scripter; errors reach the caller.
    void RunScriptText(const QString& text);

    // Gives a component the first free name of its class (without the leading T) and a
    // number among its owner's components; false when it has a name its owner does not know
    // or every number up to 32768 is taken.
    static bool MakeUniqueName(QObject* component);

    // The design windows' parts while (and after) design mode; nullptr when not made.
    TMDesigner* FormDesigner() const { return m_formDesigner; }
    TMInspector* Inspector() const { return m_inspector; }
    void SetInspector(TMInspector* inspector) { m_inspector = inspector; }
    TFDebugForm* ScriptIde() const { return m_scriptIde; }

    // The owner form, nullptr when the owner is no form.
    QWidget* OwnerForm() const;

protected:
    // Closing the designed form ends its design session through the close question first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TMScripter> m_scripter;
    std::vector<std::unique_ptr<PascalScripter>> m_adHoc;
    QPointer<TMorvaneDB> m_connection;
    QPointer<QWidget> m_root;
    QPointer<TMDesigner> m_formDesigner;
    QPointer<TMInspector> m_inspector;
    QPointer<TFDebugForm> m_scriptIde;
};
