#pragma once
#include "ScriptValue.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class PascalScripter;
class QEventLoop;

// The debugger of a PascalScripter, with no widgets and no threads.
//
// A run started here (run, stepOver, traceInto, runToCursor) executes synchronously inside
// the call. When the run has to stop (a breakpoint, a step done, pause), the engine's
// statement hook emits paused(line) and then spins a nested QEventLoop until a command is
// given; the command issued from a slot (a key press in the IDE, a timer in a test) ends that
// loop and the run goes on from the statement it stopped at. A command given directly inside
// the paused() slot needs no loop at all. reset() halts: the run unwinds without running any
// more script code and the starting call returns. While running, events are processed every
// few hundred statements so that a pause or reset can arrive during an endless loop.
class ScriptDebugger : public QObject {
    Q_OBJECT
public:
    explicit ScriptDebugger(PascalScripter* scripter, QObject* parent = nullptr);
    ~ScriptDebugger() override;

    // Only lines on which a statement starts take a breakpoint; returns false (and changes
    // nothing) on any other line. Lines count from 1.
    bool toggleBreakpoint(int line);
    bool hasBreakpoint(int line) const { return m_breakpoints.contains(line); }
    QList<int> breakpoints() const;
    void clearBreakpoints() { m_breakpoints.clear(); }

    bool isRunning() const;
    bool isPaused() const { return m_paused; }
    int currentLine() const;
    int callDepth() const;

    // Not running: start a debug run (returning when it ends). Paused: resume.
    void run();
    // Stops at the next statement of the current routine or of a caller; a new run stops at
    // the first statement.
    void stepOver();
    // Stops at the next statement, in a called routine too.
    void traceInto();
    // Runs until a statement on that line (or a breakpoint).
    void runToCursor(int line);
    // Paused only: runs until the current routine has returned to its caller.
    void runUntilReturn();
    // Running: stops at the next statement.
    void pause();
    // Running: halts the script.
    void reset();

    // "value = <text>: <type>" for a name or member chain in the paused frame; empty when it
    // does not evaluate.
    QString valueHint(const QString& token);
    static QString hintText(const ScriptValue& v);

signals:
    void paused(int line);
    void resumed();
    void runStateChanged(bool running);

private:
    enum class Mode { Run, StepOver, TraceInto, RunToCursor, RunUntilReturn };
    void onStatement(int line, int depth);
    void command(Mode mode, int line = 0);
    void startRun();

    PascalScripter* m_scripter;
    QSet<int> m_breakpoints;
    Mode m_mode = Mode::Run;
    int m_targetLine = 0;
    int m_baseDepth = 0;
    bool m_paused = false;
    bool m_pauseRequested = false;
    bool m_resume = false;
    int m_sinceEvents = 0;
    QPointer<QEventLoop> m_loop;
};
