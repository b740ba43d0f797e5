#pragma once
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class PascalScripter;
class QMessageBox;
class UiServices;

// Watches a run of a stored script (a hook, an event routine, a menu command): when it is
// still running after a while, a modal box says so and its "Durdur" button halts the script,
// so a script caught in a loop does not freeze the program. The script runs on the main
// thread, so while the box is up the run lets the event loop work between statements.
//
// One watch per scripter at a time: a run started inside a watched run is covered by it.
//
// Every dialog the run opens through Ui() passes the watch: the box stays reachable above it,
// and once the clerk has pressed "Durdur" no further dialog of the run opens.
//
// What the script runs on (the scripter's form and the objects given, the designer that owns
// the scripter) is not freed under it: a deferred delete of one of them, or of anything they
// belong to, is held until the run ends (a form that closes itself from its own handler, then
// goes on), wherever the run lets events through.
class ScriptRunWatch {
public:
    explicit ScriptRunWatch(PascalScripter& scripter, const QList<QObject*>& kept = {});
    ~ScriptRunWatch();
    ScriptRunWatch(const ScriptRunWatch&) = delete;
    ScriptRunWatch& operator=(const ScriptRunWatch&) = delete;

    // Runs f under a watch; kept are held alive besides the scripter's form.
    static void Run(PascalScripter& scripter, const std::function<void()>& f,
                    const QList<QObject*>& kept = {});

    // How long a run goes before the box comes (2 s; tests shorten it).
    static void SetDelay(int ms);
    static int Delay();
    // The box of the run being watched, nullptr while none is up.
    static QMessageBox* ActiveBox();

    class DeleteHold; // the held deletes of one run
    struct Watch;     // the clock and the box of one run
    class WatchedUi;  // the dialogs of one run

private:
    PascalScripter& m_scripter;
    // The hook in place before the watch (the script editor's debugger): it keeps running
    // inside the watch and is put back afterwards.
    std::function<void(int, int)> m_previousHook;
    int m_previousEvery = 1;
    bool m_owner = false;
    std::shared_ptr<Watch> m_watch;
    std::unique_ptr<UiServices> m_ui;
    UiServices* m_previousUi = nullptr;
    std::unique_ptr<DeleteHold> m_hold;
};
