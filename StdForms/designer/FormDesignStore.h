#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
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

    // The binding lines of the scripter's broker, in its order, each ended by CR LF.
    static QString ScriptEventsText(TMScripter* scripter);

private:
    void collect(QWidget* control, QList<QWidget*>& out) const;
    bool skipped(const QWidget* control) const;

    QWidget* m_form;
    TMorvaneDB* m_connection;
};
