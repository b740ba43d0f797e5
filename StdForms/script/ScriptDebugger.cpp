/*
 * Drives a PascalScripter through its statement hook: every statement reaches onStatement, which
 * decides from the mode, the breakpoints and the call depth whether to stop. Commands set the mode
 * and either start a run through startRun or end the nested event loop that holds a paused run.
 * m_paused, m_resume and m_loop carry the state between the hook and the commands.
 */
#include "ScriptDebugger.h"

#include "PascalScripter.h"

#include <QCoreApplication>
#include <QEventLoop>

ScriptDebugger::ScriptDebugger(PascalScripter* scripter, QObject* parent)
    : QObject(parent), m_scripter(scripter) {
    // Every statement the engine runs now reaches onStatement with its line and call depth.
    m_scripter->setStatementHook([this](int line, int depth) { onStatement(line, depth); });
}

ScriptDebugger::~ScriptDebugger() {
    // Removing the hook first keeps the engine from calling into a destroyed debugger; quitting
    // the loop lets a paused run go on.
    m_scripter->setStatementHook(nullptr);
    if (m_loop) m_loop->quit();
}

bool ScriptDebugger::toggleBreakpoint(int line) {
    // Executable lines are known only after compiling.
    if (!m_scripter->isCompiled()) m_scripter->compile();
    if (!m_scripter->isExecutableLine(line)) return false;
    // remove returns false when the line is absent, and then it is added instead.
    if (!m_breakpoints.remove(line)) m_breakpoints.insert(line);
    return true;
}

QList<int> ScriptDebugger::breakpoints() const {
    QList<int> l = m_breakpoints.values();
    std::sort(l.begin(), l.end());
    return l;
}

bool ScriptDebugger::isRunning() const {
    return m_scripter->isRunning();
}
int ScriptDebugger::currentLine() const {
    return m_scripter->currentLine();
}
int ScriptDebugger::callDepth() const {
    return m_scripter->callDepth();
}

void ScriptDebugger::onStatement(int line, int depth) {
    // A pending pause or a breakpoint stops in every mode, Run included.
    bool stop = m_pauseRequested || m_breakpoints.contains(line);
    switch (m_mode) {
    case Mode::TraceInto:
        stop = true;
        break;
    case Mode::StepOver:
        // Stops at the same depth or shallower, so statements inside called routines pass.
        stop = stop || depth <= m_baseDepth;
        break;
    case Mode::RunUntilReturn:
        stop = stop || depth < m_baseDepth;
        break;
    case Mode::RunToCursor:
        stop = stop || line == m_targetLine;
        break;
    case Mode::Run:
        break;
    }
    if (!stop) {
        // Events are processed once per 256 statements that do not stop; a pause arriving then
        // stops at this statement.
        if (++m_sinceEvents < 256) return;
        m_sinceEvents = 0;
        QCoreApplication::processEvents();
        if (!m_pauseRequested) return;
    }
    m_paused = true;
    m_pauseRequested = false;
    // Back to Run, so a resume with no new mode runs on to the next breakpoint.
    m_mode = Mode::Run;
    // Cleared before the signal so that a command given inside a paused() slot sets it and the
    // nested loop is skipped.
    m_resume = false;
    emit paused(line);
    if (!m_resume) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
    }
    m_paused = false;
    emit resumed();
}

void ScriptDebugger::startRun() {
    m_sinceEvents = 0;
    m_pauseRequested = false;
    emit runStateChanged(true);
    struct Done {
        ScriptDebugger* d;
        ~Done() {
            d->m_paused = false;
            // The destructor also runs when execute throws, so the paused flag and the run state
            // are reset on every exit.
            emit d->runStateChanged(false);
        }
    } done{this};
    m_scripter->execute();
}

void ScriptDebugger::command(Mode mode, int line) {
    m_targetLine = line;
    if (!isRunning()) {
        // A new run stops at its first statement when stepping.
        m_mode = (mode == Mode::StepOver || mode == Mode::TraceInto) ? Mode::TraceInto : mode;
        m_baseDepth = 0;
        startRun();
        return;
    }
    if (!m_paused) return;
    m_mode = mode;
    // The paused frame's depth becomes the reference that StepOver and RunUntilReturn compare
    // against.
    m_baseDepth = callDepth();
    m_resume = true;
    if (m_loop) m_loop->quit();
}

void ScriptDebugger::run() {
    command(Mode::Run);
}
void ScriptDebugger::stepOver() {
    command(Mode::StepOver);
}
void ScriptDebugger::traceInto() {
    command(Mode::TraceInto);
}
void ScriptDebugger::runToCursor(int line) {
    command(Mode::RunToCursor, line);
}
void ScriptDebugger::runUntilReturn() {
    if (m_paused) command(Mode::RunUntilReturn);
}

void ScriptDebugger::pause() {
    if (isRunning() && !m_paused) m_pauseRequested = true;
}

void ScriptDebugger::reset() {
    if (!isRunning()) return;
    m_scripter->halt();
    // A paused run sits in the nested loop; it has to leave it before it can unwind.
    if (m_paused) {
        m_resume = true;
        if (m_loop) m_loop->quit();
    }
}

static QString valueText(const ScriptValue& v) {
    switch (v.type()) {
    case ScriptValue::Empty:
        return QStringLiteral("Unassigned");
    case ScriptValue::Null:
        return QStringLiteral("Null");
    case ScriptValue::Object:
        return v.rawObject()->object ? QStringLiteral("(%1)").arg(
                                           QLatin1String(v.rawObject()->object->metaObject()->className()))
                                     : QStringLiteral("nil");
    case ScriptValue::Array: {
        QStringList parts;
        for (const ScriptValue& e : v.items())
            parts << valueText(e);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    default:
        return v.toString();
    }
}

QString ScriptDebugger::hintText(const ScriptValue& v) {
    static const char* suffix[] = {"",         "", ": integer", ": double", ": boolean", ": TDateTime",
                                   ": string", "", ": array"};
    // The suffix is chosen by the value's type number; types with an empty entry get no suffix.
    return QStringLiteral("value = ") + valueText(v) + QLatin1String(suffix[v.type()]);
}

QString ScriptDebugger::valueHint(const QString& token) {
    // Any exception from evaluation gives an empty hint.
    try {
        return hintText(m_scripter->evaluate(token));
    } catch (...) {
        return QString();
    }
}
