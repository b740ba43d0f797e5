#pragma once
#include "ScriptClass.h"
#include "ScriptError.h"
#include "ScriptValue.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class ScriptRuntime;
struct CompiledScript;

// A routine declared by the compiled source, with the calls that bracket its body: the
// designer binds a routine to a component event after the component's own handler when its
// first call is `inherited`, before it when its last call is, and in place of it otherwise.
struct ScriptRoutineInfo {
    enum InheritedAt { NoInherited, InheritedFirst, InheritedLast };
    QString name;
    int line = 0;
    bool isFunction = false;
    int paramCount = 0;
    QString firstCall; // callee names, upper case; empty when the routine calls nothing
    QString lastCall;
    InheritedAt inheritedAt() const;
};

// The Pascal script engine: compiles a source and runs it in a tree-walking interpreter.
//
// Plain mode runs what the host registered (objects, classes, routines, constants) and the
// library. Form mode (setForm) also resolves unknown identifiers against the form: its Qt
// properties, named child components and invokable methods, with `Self` as the form; the form
// script's routines are then called by name (event handlers, hooks).
//
// Identifiers are found without regard to case. A variable assigned without a declaration
// becomes a variable of the scope it is assigned in (routine or script).
//
// The engine runs on the caller's thread and stack. A debugger (ScriptDebugger) installs a
// statement hook; to pause, the hook does not return until the user resumes (it runs a nested
// event loop), and halt() makes the run unwind at the next statement without running further
// script code.
//
// What the interpreter works on (registrations, globals, the state of a run) is a
// ScriptRuntime of its own; this class is the API over it and owns the compiled program.
class PascalScripter {
public:
    PascalScripter();
    virtual ~PascalScripter();
    PascalScripter(const PascalScripter&) = delete;
    PascalScripter& operator=(const PascalScripter&) = delete;

    // ---- source and runs ----
    void setSource(const QString& source);
    const QString& source() const { return m_source; }
    // Throws EScriptError (Compile) with the line of the first error.
    void compile();
    bool isCompiled() const { return m_program != nullptr; }
    // Runs the main block (compiling first when needed); script variables start empty.
    // Errors come as EScriptError (Runtime); a script's uncaught EAbort comes as EAbort.
    void execute();
    // Runs one routine of the compiled script. Script variables keep their values between
    // calls (they are reset by compile and execute).
    ScriptValue call(const QString& routine, const QVector<ScriptValue>& args = {});
    bool hasRoutine(const QString& name) const;
    QVector<ScriptRoutineInfo> routines() const;
    // Throws EScriptError naming the routine when the compiled script has none of that name.
    ScriptRoutineInfo routineInfo(const QString& name) const;
    // Lines on which a statement starts: the only lines that take breakpoints.
    QSet<int> executableLines() const;
    bool isExecutableLine(int line) const;

    // Declares an empty procedure of that name at the end of the declarations unless the
    // source already declares it; returns the line of the procedure's body for the cursor.
    int declareProcedure(const QString& name);

    // ---- what scripts can reach ----
    // Registering after compile needs a new compile (execute and call do it).
    ScriptClass& defineClass(const QString& name, const QString& parentName = {},
                             const QMetaObject* qtClass = nullptr);
    ScriptClass* findClass(const QString& name) const;
    // A named object, e.g. a data module; its script class is className when given, else the
    // class registered for its Qt class, else plain Qt access.
    void addObject(const QString& name, QObject* object, const QString& className = {});
    void addProcedure(const QString& name, int minArgs, int maxArgs, ScriptFunction fn);
    void addFunction(const QString& name, int minArgs, int maxArgs, ScriptFunction fn);
    void addConstant(const QString& name, const ScriptValue& value);
    // A name accepted in `uses`.
    void addLibrary(const QString& name);

    void setForm(QObject* form);
    QObject* form() const;

    // Where `print` writes; without a handler it goes to standard output.
    void setPrintHandler(std::function<void(const QString&)> handler) { m_print = std::move(handler); }
    void print(const QString& text);

    // Statements a run may execute before it is stopped with an error; 0 is no limit.
    void setStatementLimit(qint64 limit);
    qint64 statementLimit() const;

    // ---- run state, for the debugger ----
    bool isRunning() const;
    // Unwinds the current run at its next statement; the run then ends without an error.
    void halt();
    bool wasHalted() const;
    int currentLine() const;
    int callDepth() const;
    // Called before every statement while set (a debugger), or once per `every` statements (a
    // watch that only needs a tick now and then: the run costs next to nothing more); the run
    // pauses for as long as it does not return. Null removes it.
    using StatementHook = std::function<void(int line, int depth)>;
    void setStatementHook(StatementHook hook, int every = 1);
    StatementHook statementHook() const;
    int statementHookEvery() const;
    // Evaluates a variable, constant or member chain in the running (paused) frame, else in
    // the script's globals; calls are refused. Throws EScriptError.
    ScriptValue evaluate(const QString& expression);

private:
    void ensureCompiled();
    void resetGlobals();

    QString m_source;
    std::unique_ptr<ScriptRuntime> m_rt;
    std::unique_ptr<CompiledScript> m_program;
    quint64 m_compiledGeneration = 0;
    bool m_sourceChanged = true;
    std::function<void(const QString&)> m_print;
};
