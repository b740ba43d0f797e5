/*
 * Runs Pascal-like scripts. compile tokenizes and parses the source into a program. execute runs
 * the program's main block and call runs one routine, both through runGuarded, which installs the
 * execution context, the statement budget and the hook countdown, and turns script exceptions into
 * EScriptError or EAbort. Host classes, routines, constants, objects and libraries live in a
 * per-instance Registry. Lookups that miss it go on to one shared library engine built with
 * InstallScriptLibrary. Registrations, setSource and setForm mark the program dirty, and
 * ensureCompiled recompiles before the next run or call.
 */
#include "PascalScripter.h"

#include "ScriptBridge.h"
#include "ScriptLexer.h"
#include "ScriptLibrary.h"
#include "ScriptNodes.h"
#include "ScriptParser.h"

#include <cstdio>
#include <limits>

// Keys are upper-cased, so script names are case-insensitive. byMeta caches classForMeta answers,
// misses included, and defineClass clears it.
struct PascalScripter::Registry {
    QHash<QString, std::shared_ptr<ScriptClass>> classes;
    QHash<QString, std::shared_ptr<HostRoutine>> routines;
    QHash<QString, ScriptValue> constants;
    QSet<QString> libraries;
    QHash<const QMetaObject*, ScriptClass*> byMeta;
};

namespace {
// 32768 value slots, allocated once on the first stackAlloc. Asking for more than remain throws
// EStackOverflow.
constexpr int kStackSlots = 1 << 15;
// The countdown used when there is no halt request, no hook and no statement limit.
constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max() / 4;
// Set only while the shared library is being built. Without it, the library's own constructor
// would call sharedLibrary again from inside its static initializer.
bool g_buildingLibrary = false;

PascalScripter& sharedLibrary() {
    // Built on first use and kept for the rest of the program.
    static PascalScripter* lib = [] {
        g_buildingLibrary = true;
        auto* s = new PascalScripter;
        InstallScriptLibrary(*s);
        g_buildingLibrary = false;
        return s;
    }();
    return *lib;
}
} // namespace

ScriptRoutineInfo::InheritedAt ScriptRoutineInfo::inheritedAt() const {
    // First is checked before last, so a routine whose only call is INHERITED counts as
    // InheritedFirst.
    if (firstCall == QLatin1String("INHERITED")) return InheritedFirst;
    if (lastCall == QLatin1String("INHERITED")) return InheritedLast;
    return NoInherited;
}

PascalScripter::PascalScripter() : m_registry(std::make_unique<Registry>()) {
    if (!g_buildingLibrary) m_fallback = &sharedLibrary();
}

PascalScripter::~PascalScripter() = default;

void PascalScripter::setSource(const QString& source) {
    m_source = source;
    m_dirty = true;
}

void PascalScripter::compile() {
    // Recompiling mid-run would free program nodes that are still executing, so it is refused.
    if (isRunning())
        throw EScriptError(EScriptError::Compile, currentLine(), 0, QStringLiteral("Script is running"));
    m_program.reset();
    ScriptParser parser(*this, TokenizeScript(m_source));
    m_program = parser.parseProgram();
    m_dirty = false;
    // Globals are resized to the new program's globalCount, which can differ after a change of
    // source.
    resetGlobals();
}

void PascalScripter::ensureCompiled() {
    if (!m_program || m_dirty) compile();
}

void PascalScripter::resetGlobals() {
    m_globals = QVector<ScriptValue>(m_program ? m_program->globalCount : 0);
}

void PascalScripter::armCountdown(ExecContext& ex) {
    // The chunk is the number of statements before slowHook runs again. It is 0 after a halt
    // request, 1 with a hook so that every statement reaches it, the remaining budget under a
    // limit, and otherwise kUnlimited.
    if (m_haltRequested)
        m_chunk = 0;
    else if (m_hook)
        m_chunk = 1;
    else if (m_statementLimit > 0)
        m_chunk = qMax<qint64>(m_statementsLeft, 0);
    else
        m_chunk = kUnlimited;
    ex.countdown = m_chunk;
}

void PascalScripter::slowHook(ExecContext& ex) {
    if (m_haltRequested) throw ScriptStop{false};
    if (m_statementLimit > 0) {
        // The budget is charged for the chunk just used, and at least 1. With a limit of 1000 and
        // no hook, the chunk is 1000: statementsLeft falls to 0, the next chunk is 0, and the
        // following call charges 1, giving -1 and the budget stop.
        m_statementsLeft -= qMax<qint64>(m_chunk, 1);
        if (m_statementsLeft < 0) throw ScriptStop{true};
    }
    if (m_hook) {
        // Copied first, because the hook may call setStatementHook, and replacing m_hook would
        // destroy the function while it runs.
        StatementHook hook = m_hook; // the hook may replace itself
        hook(ex.line, ex.depth);
        if (m_haltRequested) throw ScriptStop{false};
    }
    armCountdown(ex);
}

void PascalScripter::setStatementHook(StatementHook hook) {
    m_hook = std::move(hook);
    // While running, the countdown is re-armed so the new hook applies from the next statement
    // rather than after the current chunk.
    if (m_exec) armCountdown(*m_exec);
}

void PascalScripter::halt() {
    if (!m_exec) return;
    m_haltRequested = true;
    // A zero countdown sends the next statement to slowHook, which throws ScriptStop.
    m_exec->countdown = 0;
}

int PascalScripter::currentLine() const {
    return m_exec ? m_exec->line : 0;
}
int PascalScripter::callDepth() const {
    return m_exec ? m_exec->depth : 0;
}

ScriptValue* PascalScripter::stackAlloc(int count) {
    if (!m_stack) {
        m_stack = std::make_unique<ScriptValue[]>(kStackSlots);
        m_stackSize = kStackSlots;
    }
    if (m_sp + count > m_stackSize)
        throw ScriptRuntimeError(QStringLiteral("Stack overflow"), QStringLiteral("EStackOverflow"));
    ScriptValue* p = m_stack.get() + m_sp;
    m_sp += count;
    return p;
}

void PascalScripter::stackFree(int count) {
    // No checks here. Callers must free exactly what they allocated, in reverse order.
    m_sp -= count;
}

void PascalScripter::runGuarded(const std::function<void(ExecContext&)>& body, ExecContext& ex) {
    ExecContext* prev = m_exec;
    // Only the outermost run clears the halt flags and refills the budget. Nested runs, such as
    // call made while execute runs, share the outer budget.
    if (!prev) {
        m_haltRequested = false;
        m_halted = false;
        m_statementsLeft = m_statementLimit;
    }
    m_exec = &ex;
    ex.scripter = this;
    ex.globals = m_globals.data();
    ex.selfValue = m_form ? ScriptValue::object(m_form.data()) : ScriptValue();
    armCountdown(ex);
    // Restores the outer context and re-arms its countdown, since the nested run changed m_chunk.
    // At the outermost level it clears the halt request.
    auto leave = [&]() {
        m_exec = prev;
        if (prev)
            armCountdown(*prev);
        else
            m_haltRequested = false;
    };
    try {
        body(ex);
    } catch (ScriptStop& s) {
        int line = ex.line;
        leave();
        // A nested run passes the stop on, so the outer run stops as well.
        if (prev) throw;
        // Running out of budget becomes a runtime error. A halt only sets m_halted and returns.
        if (s.budget)
            throw EScriptError(
                EScriptError::Runtime, line, 0,
                QStringLiteral("Script stopped: more than %1 statements").arg(m_statementLimit));
        m_halted = true;
        return;
    } catch (EProgramExit&) {
        leave();
        throw;
    } catch (...) {
        // Any other exception is turned into a script exception value. Classes derived from the
        // script's EAbort become the host EAbort; all others become EScriptError, with Exception
        // as the class name when the class is unknown.
        ScriptThrow t = ScriptEngineInternal::toThrow(ex, std::current_exception());
        leave();
        ScriptClass* cls = classOf(t.exception);
        ScriptClass* abortCls = findClass(QStringLiteral("EAbort"));
        if (cls && abortCls && cls->inheritsFrom(abortCls)) throw EAbort();
        throw EScriptError(EScriptError::Runtime, t.line, 0,
                           ScriptEngineInternal::exceptionMessage(t.exception),
                           cls ? cls->name() : QStringLiteral("Exception"));
    }
    leave();
}

void PascalScripter::execute() {
    ensureCompiled();
    // Globals are reset only for an outermost run, so an execute made from inside a running script
    // keeps the current values.
    if (!isRunning()) resetGlobals();
    ExecContext ex;
    runGuarded([this](ExecContext& e) { m_program->main->exec(e); }, ex);
}

ScriptValue PascalScripter::call(const QString& routine, const QVector<ScriptValue>& args) {
    ensureCompiled();
    Routine* r = m_program->routineByName.value(routine.toUpper());
    if (!r)
        throw EScriptError(EScriptError::Runtime, 0, 0,
                           QStringLiteral("Routine not found: '%1'").arg(routine));
    // The argument count must lie between minArgs and the number of declared parameters.
    if (args.size() < r->minArgs || args.size() > qsizetype(r->params.size()))
        throw EScriptError(EScriptError::Runtime, r->line, 0,
                           QStringLiteral("Wrong number of arguments calling %1").arg(r->name));
    ScriptValue result;
    ExecContext ex;
    ex.line = r->line;
    runGuarded(
        [&](ExecContext& e) {
            // A call node with constant arguments is built and evaluated, so the call goes through
            // the same path as a call written in the script.
            CallScriptExpr node;
            node.routine = r;
            node.line = r->line;
            for (const ScriptValue& a : args)
                node.args.push_back(std::make_unique<ConstExpr>(a));
            result = node.eval(e);
        },
        ex);
    return result;
}

bool PascalScripter::hasRoutine(const QString& name) const {
    return m_program && m_program->routineByName.contains(name.toUpper());
}

static ScriptRoutineInfo infoOf(const Routine& r) {
    ScriptRoutineInfo i;
    i.name = r.name;
    i.line = r.line;
    i.isFunction = r.isFunction;
    i.paramCount = int(r.params.size());
    // firstCall and lastCall stay empty when the routine calls nothing.
    if (!r.calls.isEmpty()) {
        i.firstCall = r.calls.first();
        i.lastCall = r.calls.last();
    }
    return i;
}

QVector<ScriptRoutineInfo> PascalScripter::routines() const {
    QVector<ScriptRoutineInfo> out;
    if (m_program)
        for (const auto& r : m_program->routines)
            out << infoOf(*r);
    return out;
}

ScriptRoutineInfo PascalScripter::routineInfo(const QString& name) const {
    Routine* r = m_program ? m_program->routineByName.value(name.toUpper()) : nullptr;
    if (!r)
        throw EScriptError(EScriptError::Runtime, 0, 0, QStringLiteral("Routine not found: '%1'").arg(name));
    return infoOf(*r);
}

QSet<int> PascalScripter::executableLines() const {
    return m_program ? m_program->executableLines : QSet<int>();
}

bool PascalScripter::isExecutableLine(int line) const {
    return m_program && m_program->executableLines.contains(line);
}

int PascalScripter::declareProcedure(const QString& name) {
    // An existing procedure or function of that name is not added again; its line is returned
    // instead.
    QVector<Token> toks = TokenizeScript(m_source);
    const QString upper = name.toUpper();
    for (int i = 0; i + 1 < toks.size(); ++i)
        if ((toks[i].type == Tok::KProcedure || toks[i].type == Tok::KFunction) && toks[i + 1].upper == upper)
            return toks[i].line;
    // Before the main block when there is one ("begin ... end."), else at the end.
    int insertLine = -1;
    // Finds the last "end ." and walks back, counting end against begin, try and case, until the
    // depth returns to 0 at the main block's opening token.
    for (int i = int(toks.size()) - 2; i >= 0; --i) {
        if (toks[i].type == Tok::KEnd && toks[i + 1].type == Tok::Dot) {
            int depth = 0;
            for (int j = i; j >= 0; --j) {
                Tok t = toks[j].type;
                if (t == Tok::KEnd)
                    ++depth;
                else if (t == Tok::KBegin || t == Tok::KTry || t == Tok::KCase)
                    --depth;
                if (depth == 0) {
                    insertLine = toks[j].line;
                    break;
                }
            }
            break;
        }
    }
    QStringList lines = m_source.split(u'\n');
    const QStringList proc = {QStringLiteral("procedure %1;").arg(name), QStringLiteral("begin"), QString(),
                              QStringLiteral("end;"), QString()};
    int at;
    // Token lines count from 1, so insertLine - 1 is the index of that line in the split list.
    if (insertLine > 0) {
        at = insertLine - 1;
    } else {
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty()) lines << QString();
        at = int(lines.size());
    }
    for (int k = 0; k < proc.size(); ++k)
        lines.insert(at + k, proc[k]);
    setSource(lines.join(u'\n'));
    return at + 3; // the empty body line, counted from 1
}

// ---- registration ----

ScriptClass& PascalScripter::defineClass(const QString& name, const QString& parentName,
                                         const QMetaObject* qtClass) {
    const QString upper = name.toUpper();
    auto it = m_registry->classes.find(upper);
    // A name already defined returns its first definition unchanged. The parent and Qt class given
    // to the second call are ignored.
    if (it != m_registry->classes.end()) return **it;
    ScriptClass* parent = parentName.isEmpty() ? nullptr : findClass(parentName);
    auto cls = std::make_shared<ScriptClass>(name, parent, qtClass);
    m_registry->classes.insert(upper, cls);
    // A new class may answer a meta lookup that was cached earlier as a miss or as an ancestor's
    // class, so the cache is dropped.
    m_registry->byMeta.clear();
    m_dirty = true;
    return *cls;
}

ScriptClass* PascalScripter::findClass(const QString& name) const {
    auto it = m_registry->classes.constFind(name.toUpper());
    if (it != m_registry->classes.constEnd()) return it->get();
    return m_fallback ? m_fallback->findClass(name) : nullptr;
}

void PascalScripter::addObject(const QString& name, QObject* object, const QString& className) {
    ScriptClass* cls = className.isEmpty() ? nullptr : findClass(className);
    // An unknown class name gets an empty class with no parent.
    if (!cls && !className.isEmpty()) cls = &defineClass(className);
    m_registry->constants.insert(name.toUpper(), ScriptValue::object(object, false, cls));
    m_dirty = true;
}

void PascalScripter::addProcedure(const QString& name, int minArgs, int maxArgs, ScriptFunction fn) {
    auto r = std::make_shared<HostRoutine>();
    r->name = name;
    r->minArgs = minArgs;
    r->maxArgs = maxArgs;
    r->isFunction = false;
    r->fn = std::move(fn);
    m_registry->routines.insert(name.toUpper(), r);
    m_dirty = true;
}

void PascalScripter::addFunction(const QString& name, int minArgs, int maxArgs, ScriptFunction fn) {
    addProcedure(name, minArgs, maxArgs, std::move(fn));
    m_registry->routines.value(name.toUpper())->isFunction = true;
}

void PascalScripter::addConstant(const QString& name, const ScriptValue& value) {
    m_registry->constants.insert(name.toUpper(), value);
    m_dirty = true;
}

void PascalScripter::addLibrary(const QString& name) {
    m_registry->libraries.insert(name.toUpper());
}

bool PascalScripter::hasLibrary(const QString& upper) const {
    return m_registry->libraries.contains(upper) || (m_fallback && m_fallback->hasLibrary(upper));
}

const HostRoutine* PascalScripter::findHostRoutine(const QString& upper) const {
    auto it = m_registry->routines.constFind(upper);
    if (it != m_registry->routines.constEnd()) return it->get();
    return m_fallback ? m_fallback->findHostRoutine(upper) : nullptr;
}

const ScriptValue* PascalScripter::findHostConstant(const QString& upper) const {
    auto it = m_registry->constants.constFind(upper);
    if (it != m_registry->constants.constEnd()) return &*it;
    return m_fallback ? m_fallback->findHostConstant(upper) : nullptr;
}

void PascalScripter::setForm(QObject* form) {
    m_form = form;
    m_dirty = true;
}

void PascalScripter::print(const QString& text) {
    if (m_print) {
        m_print(text);
        return;
    }
    // Without a print callback, the text goes to stdout with a newline and is flushed at once.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ScriptClass* PascalScripter::classForMeta(const QMetaObject* mo) {
    auto it = m_registry->byMeta.constFind(mo);
    if (it != m_registry->byMeta.constEnd()) return *it;
    ScriptClass* found = nullptr;
    // Walks up the Qt superclass chain. At each level it checks for a class registered with that
    // QMetaObject, then for one registered under that class name, then the fallback. The nearest
    // level that matches wins.
    for (const QMetaObject* m = mo; m && !found; m = m->superClass()) {
        for (const auto& c : std::as_const(m_registry->classes))
            if (c->qtClass() == m) {
                found = c.get();
                break;
            }
        if (!found) {
            auto byName = m_registry->classes.constFind(QString::fromLatin1(m->className()).toUpper());
            if (byName != m_registry->classes.constEnd()) found = byName->get();
        }
        if (!found && m_fallback) {
            for (const QMetaObject* f = m; f && !found; f = nullptr) {
                ScriptClass* c = m_fallback->classForMeta(m);
                if (c) found = c;
            }
        }
    }
    // The result is cached even when it is nullptr, until defineClass clears the cache.
    m_registry->byMeta.insert(mo, found);
    return found;
}

ScriptClass* PascalScripter::classOf(const ScriptValue& object) {
    if (!object.isObject()) return nullptr;
    ScriptObjectBox* box = object.rawObject();
    // A class attached to the value, as addObject does, takes precedence over the lookup through
    // the Qt meta-object.
    if (box->cls) return box->cls;
    if (!box->object) return nullptr;
    return classForMeta(box->object->metaObject());
}

ScriptValue PascalScripter::evaluate(const QString& expression) {
    ensureCompiled();
    // While a run is paused in the hook, the expression sees the current routine's frame and
    // locals.
    const Routine* routine = m_exec ? m_exec->routine : nullptr;
    ScriptParser parser(*this, TokenizeScript(expression));
    ExprP e = parser.parseWatch(m_program.get(), routine);
    ExecContext ex;
    ex.scripter = this;
    ex.globals = m_globals.data();
    ex.frame = m_exec ? m_exec->frame : nullptr;
    ex.routine = routine;
    ex.selfValue = m_form ? ScriptValue::object(m_form.data()) : ScriptValue();
    // The expression runs with an unlimited countdown, so it neither reaches the hook nor uses up
    // the budget.
    ex.countdown = kUnlimited;
    try {
        return e->eval(ex);
    } catch (ScriptRuntimeError& r) {
        throw EScriptError(EScriptError::Runtime, 0, 0, r.message(), r.className());
    }
}
