#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDataSet;
class TDDSet;
struct FormDesignRow;
class TMScripter;
class TMorvaneDB;

// Writes a form's design: a FORMDETAY row per changed control and each of its children, the
// deletion of removed controls, the script with its binding lines and the window state in
// FORMLAR. Rows go through the table-bound dataset (new rows numbered from SAYACLAR) in one
// transaction, after every text was checked against its column: a design that does not fit
// is refused whole, naming the control and the column.
class FormDesignStore {
public:
    FormDesignStore(QWidget* form, TMorvaneDB* connection) : m_form(form), m_connection(connection) {}

    // The tool window's save: the deletions, the changed controls' rows, the script with its
    // bindings and the window state, every row checked first and all written in one
    // transaction. A refused or failing save changes nothing.
    void SaveDesign(const QStringList& deleted, const QList<QWidget*>& changed, const QString& script,
                    TMScripter* scripter);
    // The rows of these controls and, recursively, their children's.
    void SaveControlRows(const QList<QWidget*>& controls);
    void SaveControlRow(QWidget* control) { SaveControlRows({control}); }
    // One statement deleting the rows of the controls removed in the designer.
    void DeleteRemovedObjects(const QStringList& names);
    // FSCRIPT := script, SCRIPTEVENTS := the scripter's bindings; a form without a FORMLAR
    // row stores nothing.
    void SaveScript(const QString& script, TMScripter* scripter);
    // WSTATE 2 for a maximized form; else 1 with its size.
    void SaveWindowState();

    // The binding lines of the scripter's broker, in its order, each ended by CR LF; a binding
    // whose component is gone from the form is left out.
    static QString ScriptEventsText(TMScripter* scripter);
    // Those lines whose routine the script declares: what a load of that script can bind.
    static QString ScriptEventsText(TMScripter* scripter, const QString& script);

private:
    QList<FormDesignRow> checkedRows(const QList<QWidget*>& controls, const TDataSet* table) const;
    void openRows(TDDSet& rows) const;
    static void writeRows(TDDSet& rows, const QList<FormDesignRow>& designed);
    void saveLabelCaptions(const QList<FormDesignRow>& designed);
    void inTransaction(const std::function<void()>& work);
    void collect(QWidget* control, QList<QWidget*>& out) const;
    bool skipped(const QWidget* control) const;

    QWidget* m_form;
    TMorvaneDB* m_connection;
};
