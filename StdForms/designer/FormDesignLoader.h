#pragma once
#include "ControlProperties.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TMorvaneDB;
class TMorvaneDesigner;
class TMScripter;
struct FormDesignRow;

// Puts a form's stored design on it: the FORMDETAY rows make, bind, move and place the
// controls, and the FORMLAR row gives the script and its event bindings. The running form,
// the designer and paste all go through this one loader.
class FormDesignLoader {
public:
    FormDesignLoader(QWidget* form, TMorvaneDesigner* designer);

    // The largest width or height a designed control takes, as the size dialog offers it.
    static constexpr int MaxControlSize = ControlProperties::MaxExtent;

    // Both passes over the form's rows, then the script. A row or binding line that fails is
    // skipped and loading goes on; what was skipped is told once at the end. A failing parent
    // pass or a script that does not compile is thrown.
    void LoadDesign(TMorvaneDB* connection);
    void LoadScript(TMorvaneDB* connection, TMScripter* scripter);
    // Applies rows: pass 1 (make or find, bind, size) for every row, then parents, then tab
    // orders.
    void ApplyRows(const QList<FormDesignRow>& rows);
    // SCRIPTEVENTS lines onto the form's components. Bindings made before are taken away
    // first, so loading again does not run a routine twice. A line whose component or routine
    // is gone is skipped and the rest are bound; the skipped lines come back, each with why.
    // A line for the form itself is left out without a word (the form owns no such component).
    static QStringList BindScriptEvents(QWidget* form, const QString& text, TMScripter* scripter);

    // The form's component of that name (not the form itself, nor what the designer owns);
    // names compared without regard to case.
    static QObject* FindComponent(QWidget* form, const QString& name);
    // Every component of the form breadth first, in the order FindComponent searches, leaving
    // out what the designer component owns; the visitor returns true to stop.
    static void WalkComponents(QWidget* form, const std::function<bool(QObject*)>& visit);

private:
    void applyRows(const QList<FormDesignRow>& rows);
    void loadScript(TMorvaneDB* connection, TMScripter* scripter);
    void applyLabelCaptions(TMorvaneDB* connection);
    // One message for everything a load skipped: the first few and how many in all.
    void reportFailures();

    // Component lookup by name during one pass over the rows: a hash built once in the order
    // FindComponent searches, instead of a walk over the form per row.
    class NameIndex;
    QObject* find(const QString& name) const;

    QObject* createDesignedComponent(const FormDesignRow& row);
    void applyDataBinding(QObject* component, const FormDesignRow& row);
    void addMissingField(QObject* dataSet, const FormDesignRow& row, const QString& fieldClass);
    void applyLayout(QWidget* control, const FormDesignRow& row);
    // Every row's control into the parent its row names, then shown or hidden as its row says.
    void applyParents(const QList<FormDesignRow>& rows);

    QWidget* m_form;
    TMorvaneDesigner* m_designer;
    NameIndex* m_index = nullptr;
    QStringList m_failures;
    // What the rows laid out say of visibility, applied once the controls sit in their parents.
    QHash<QWidget*, bool> m_visible;
};
