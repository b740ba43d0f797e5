#pragma once
#include "ScriptClass.h"
#include "ScriptValue.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class PascalScripter;
struct ExecContext;
struct Expr;
struct HostRoutine;

// The state a scripter carries for the interpreter: what the host registered (classes, named
// objects, routines, constants, libraries) with the class-by-Qt-type cache, the script's
// globals and value stack, and the control of the current run (statement budget, hook, halt).
// The parser, the nodes and the bridge work on this alone; PascalScripter is the public face
// over it and owns the compiled program.
class ScriptRuntime {
public:
    // owner is the scripter host routines see in ScriptCall; fallback is searched for
    // registrations this one lacks (the shared library).
    ScriptRuntime(PascalScripter* owner, ScriptRuntime* fallback);
    ~ScriptRuntime();
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    PascalScripter* owner() const { return m_owner; }

    // ---- registrations ----
    ScriptClass& defineClass(const QString& name, const QString& parentName = {},
                             const QMetaObject* qtClass = nullptr);
    ScriptClass* findClass(const QString& name) const;
    void addObject(const QString& name, QObject* object, const QString& className);
    // varArgs: bit i set when argument i is a var parameter (written back after the call).
    void addRoutine(const QString& name, int minArgs, int maxArgs, bool isFunction, ScriptFunction fn,
                    quint32 varArgs = 0);
    void addConstant(const QString& name, const ScriptValue& value);
    void addLibrary(const QString& name);
    const HostRoutine* findHostRoutine(const QString& upper) const;
    const ScriptValue* findHostConstant(const QString& upper) const;
    bool hasLibrary(const QString& upper) const;
    ScriptClass* classOf(const ScriptValue& object);
    ScriptClass* classForMeta(const QMetaObject* mo);
    // Bumped by every registration: a compiled program resolved names against the old set.
    quint64 generation() const { return m_generation; }

    void setForm(QObject* form) {
        m_form = form;
        ++m_generation;
    }
    QObject* form() const { return m_form.data(); }

    // ---- state of a run ----
    // A new set of empty script variables.
    void resetGlobals(int count);

    // Runs body with ex as the innermost run; a run started inside another (a host routine
    // calling back into the script) nests. Script errors come out as EScriptError, a script's
    // uncaught EAbort as EAbort; a halt ends the outermost run quietly.
    void run(const std::function<void(ExecContext&)>& body, ExecContext& ex);
    bool isRunning() const { return m_exec != nullptr; }
    // The innermost run, or nullptr.
    const ExecContext* current() const { return m_exec; }
    // Evaluates e in the frame of the running (paused) routine, else in the globals; e was
    // compiled for that routine and makes no calls. Errors come out as EScriptError.
    ScriptValue evaluate(const Expr& e);
    void halt();
    bool wasHalted() const { return m_halted; }

    void setStatementLimit(qint64 limit) { m_statementLimit = limit; }
    qint64 statementLimit() const { return m_statementLimit; }
    using StatementHook = std::function<void(int line, int depth)>;
    // every: the hook is called once per that many statements (1: before each one).
    void setStatementHook(StatementHook hook, int every = 1);
    const StatementHook& statementHook() const { return m_hook; }
    int statementHookEvery() const { return m_hookEvery; }

    // Called by the nodes when the countdown of ExecContext runs out.
    void slowHook(ExecContext& ex);
    // Frames of script routines on the value stack.
    ScriptValue* stackAlloc(int count) {
        if (m_sp + count > m_stackReady) return stackGrow(count);
        ScriptValue* p = m_stack + m_sp;
        m_sp += count;
        return p;
    }
    void stackFree(int count) { m_sp -= count; }

    static constexpr int kMaxCallDepth = 2000;
    // The lowest stack address of this thread a run may use for a new call: the end of the
    // thread's stack plus room for the deepest routine body the parser lets through and the
    // host code it calls. Null when the stack's bounds are not known.
    static const char* stackLimit();

private:
    struct Registry;
    void armCountdown(ExecContext& ex);
    ScriptValue* stackGrow(int count);

    PascalScripter* m_owner;
    ScriptRuntime* m_fallback;
    std::unique_ptr<Registry> m_registry;
    quint64 m_generation = 0;
    QPointer<QObject> m_form;

    QVector<ScriptValue> m_globals;
    // Reserved whole at the first call, so frames never move, but its slots are made only
    // as deep as calls have gone: untouched pages of it cost nothing.
    ScriptValue* m_stack = nullptr;
    int m_stackReady = 0;
    int m_sp = 0;

    qint64 m_chunk = 0;
    qint64 m_statementLimit = 0;
    qint64 m_statementsLeft = 0;
    StatementHook m_hook;
    qint64 m_hookEvery = 1;
    ExecContext* m_exec = nullptr;
    bool m_haltRequested = false;
    bool m_halted = false;
};
