/*
 * Keeps what the host registers, keyed by upper-cased name, and answers each lookup from this
 * registry first and then from the fallback runtime. Every registration except a library bumps the
 * generation counter, and defining a class also clears the cache of classes found by Qt type. A
 * run installs its ExecContext as the innermost one, arms a statement countdown from the halt
 * flag, the hook period and the budget, and restores the outer run on the way out, turning script
 * failures into EScriptError. Frames of script routines come from one value stack reserved whole
 * on first use and constructed in steps of at least 256 slots.
 */
#include "ScriptRuntime.h"

#include "ScriptError.h"
#include "ScriptNodes.h"

#include <pthread.h>

#include <algorithm>
#include <limits>
#include <memory>

// byMeta caches classForMeta answers for the exact QMetaObject asked, misses (nullptr) included.
struct ScriptRuntime::Registry {
    QHash<QString, std::shared_ptr<ScriptClass>> classes;
    QHash<QString, std::shared_ptr<HostRoutine>> routines;
    QHash<QString, ScriptValue> constants;
    QSet<QString> libraries;
    QHash<const QMetaObject*, ScriptClass*> byMeta;
};

namespace {
// Total value slots shared by all frames of all nested runs; stackGrow refuses to pass it.
constexpr int kStackSlots = 1 << 15;
// Countdown given when nothing needs slowHook, so a run without hook, budget or halt never reaches
// it in practice.
constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max() / 4;
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackReserve = size_t(2) << 20; // instrumented frames are several times larger
#else
// Room kept above the low end of the thread stack, capped at half the stack in stackLimit.
constexpr size_t kStackReserve = size_t(512) << 10;
#endif
} // namespace

ScriptRuntime::ScriptRuntime(PascalScripter* owner, ScriptRuntime* fallback)
    : m_owner(owner), m_fallback(fallback), m_registry(std::make_unique<Registry>()) {}

ScriptRuntime::~ScriptRuntime() {
    // Only the first m_stackReady slots were ever constructed, so only they are destroyed before
    // the raw block is freed.
    std::destroy_n(m_stack, m_stackReady);
    ::operator delete(m_stack);
}

// ---- registrations ----

ScriptClass& ScriptRuntime::defineClass(const QString& name, const QString& parentName,
                                        const QMetaObject* qtClass) {
    const QString upper = name.toUpper();
    auto it = m_registry->classes.find(upper);
    // Defining a known name again returns the existing class; the parent and Qt type of this call
    // are ignored.
    if (it != m_registry->classes.end()) return **it;
    // An unknown parent name gives a class with no parent.
    ScriptClass* parent = parentName.isEmpty() ? nullptr : findClass(parentName);
    auto cls = std::make_shared<ScriptClass>(name, parent, qtClass);
    m_registry->classes.insert(upper, cls);
    // A new class may now match a Qt type that earlier resolved to another class or to nothing, so
    // every cached answer is dropped.
    m_registry->byMeta.clear();
    ++m_generation;
    return *cls;
}

ScriptClass* ScriptRuntime::findClass(const QString& name) const {
    auto it = m_registry->classes.constFind(name.toUpper());
    if (it != m_registry->classes.constEnd()) return it->get();
    return m_fallback ? m_fallback->findClass(name) : nullptr;
}

void ScriptRuntime::addObject(const QString& name, QObject* object, const QString& className) {
    ScriptClass* cls = className.isEmpty() ? nullptr : findClass(className);
    // An unknown class name is defined on the spot, with no parent and no Qt type, so the object
    // still carries a class.
    if (!cls && !className.isEmpty()) cls = &defineClass(className, {}, nullptr);
    m_registry->constants.insert(name.toUpper(), ScriptValue::object(object, false, cls));
    ++m_generation;
}

void ScriptRuntime::addRoutine(const QString& name, int minArgs, int maxArgs, bool isFunction,
                               ScriptFunction fn, quint32 varArgs) {
    auto r = std::make_shared<HostRoutine>();
    r->name = name;
    r->minArgs = minArgs;
    r->maxArgs = maxArgs;
    r->isFunction = isFunction;
    r->varArgs = varArgs;
    r->fn = std::move(fn);
    // Registering a name again replaces the earlier routine.
    m_registry->routines.insert(name.toUpper(), r);
    ++m_generation;
}

void ScriptRuntime::addConstant(const QString& name, const ScriptValue& value) {
    m_registry->constants.insert(name.toUpper(), value);
    ++m_generation;
}

void ScriptRuntime::addLibrary(const QString& name) {
    // Libraries do not bump the generation.
    m_registry->libraries.insert(name.toUpper());
}

bool ScriptRuntime::hasLibrary(const QString& upper) const {
    return m_registry->libraries.contains(upper) || (m_fallback && m_fallback->hasLibrary(upper));
}

const HostRoutine* ScriptRuntime::findHostRoutine(const QString& upper) const {
    auto it = m_registry->routines.constFind(upper);
    if (it != m_registry->routines.constEnd()) return it->get();
    return m_fallback ? m_fallback->findHostRoutine(upper) : nullptr;
}

const ScriptValue* ScriptRuntime::findHostConstant(const QString& upper) const {
    auto it = m_registry->constants.constFind(upper);
    if (it != m_registry->constants.constEnd()) return &*it;
    return m_fallback ? m_fallback->findHostConstant(upper) : nullptr;
}

ScriptClass* ScriptRuntime::classForMeta(const QMetaObject* mo) {
    auto it = m_registry->byMeta.constFind(mo);
    if (it != m_registry->byMeta.constEnd()) return *it;
    ScriptClass* found = nullptr;
    // Walks up the Qt superclasses; at each level it tries a class registered for that exact
    // QMetaObject, then a class named like it, then the fallback. A subclass with nothing
    // registered resolves to its nearest registered ancestor.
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
        if (!found && m_fallback) found = m_fallback->classForMeta(m);
    }
    // The answer is cached under the type asked for, so the walk runs once per type until
    // defineClass clears the cache.
    m_registry->byMeta.insert(mo, found);
    return found;
}

ScriptClass* ScriptRuntime::classOf(const ScriptValue& object) {
    if (!object.isObject()) return nullptr;
    ScriptObjectBox* box = object.rawObject();
    // A class attached to the box wins over the Qt type of its object.
    if (box->cls) return box->cls;
    if (!box->object) return nullptr;
    return classForMeta(box->object->metaObject());
}

// ---- runs ----

const char* ScriptRuntime::stackLimit() {
    // Computed once per thread: pthread_attr_getstack gives the lowest address, and the limit sits
    // min(reserve, size / 2) above it; with 8 MiB and 512 KiB reserved it is low + 512 KiB, with a
    // 512 KiB stack low + 256 KiB.
    thread_local const char* limit = [] {
        const char* low = nullptr;
        size_t size = 0;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = static_cast<const char*>(addr);
            pthread_attr_destroy(&attr);
        }
        return low ? low + std::min(kStackReserve, size / 2) : nullptr;
    }();
    return limit;
}

void ScriptRuntime::resetGlobals(int count) {
    // Every global starts as a default ScriptValue.
    m_globals = QVector<ScriptValue>(count);
}

// m_chunk is the statements until the next slowHook; a halt gives 0 so the next statement stops
// the run. With a hook every 100 and 30 statements of budget left the chunk is 30, and a spent
// budget clamps to 0.
void ScriptRuntime::armCountdown(ExecContext& ex) {
    if (m_haltRequested)
        m_chunk = 0;
    else if (m_hook)
        m_chunk = m_statementLimit > 0 ? qMax<qint64>(qMin(m_hookEvery, m_statementsLeft), 0) : m_hookEvery;
    else if (m_statementLimit > 0)
        m_chunk = qMax<qint64>(m_statementsLeft, 0);
    else
        m_chunk = kUnlimited;
    ex.countdown = m_chunk;
}

void ScriptRuntime::slowHook(ExecContext& ex) {
    if (m_haltRequested) throw ScriptStop{false};
    if (m_statementLimit > 0) {
        // Charges the chunk just used, at least 1; with a limit of 1000 and no hook the chunk is
        // 1000, then 0 left gives a chunk of 0, and the next call takes it to −1 and stops the run
        // as over budget.
        m_statementsLeft -= qMax<qint64>(m_chunk, 1);
        if (m_statementsLeft < 0) throw ScriptStop{true};
    }
    if (m_hook) {
        StatementHook hook = m_hook; // the hook may replace itself
        hook(ex.line, ex.depth);
        // The hook may have called halt.
        if (m_haltRequested) throw ScriptStop{false};
    }
    armCountdown(ex);
}

void ScriptRuntime::setStatementHook(StatementHook hook, int every) {
    m_hook = std::move(hook);
    m_hookEvery = qMax(every, 1);
    // Rearms a live run so the new period takes effect at once rather than after the old chunk.
    if (m_exec) armCountdown(*m_exec);
}

void ScriptRuntime::halt() {
    // A halt outside a run is ignored; zeroing the countdown sends the next statement into
    // slowHook, which throws the stop.
    if (!m_exec) return;
    m_haltRequested = true;
    m_exec->countdown = 0;
}

ScriptValue* ScriptRuntime::stackGrow(int count) {
    // Only reached when the request passes the constructed slots; the limit counts all frames, not
    // one call.
    if (m_sp + count > kStackSlots)
        throw ScriptRuntimeError(QStringLiteral("Stack overflow"), QStringLiteral("EStackOverflow"));
    if (!m_stack) m_stack = static_cast<ScriptValue*>(::operator new(sizeof(ScriptValue) * kStackSlots));
    // Constructs at least 256 more slots, or up to the request if larger, never past kStackSlots;
    // from empty, a 10-slot frame makes slots 0 to 255 ready.
    const int ready = std::min(kStackSlots, std::max(m_sp + count, m_stackReady + 256));
    std::uninitialized_default_construct(m_stack + m_stackReady, m_stack + ready);
    m_stackReady = ready;
    ScriptValue* p = m_stack + m_sp;
    m_sp += count;
    return p;
}

void ScriptRuntime::run(const std::function<void(ExecContext&)>& body, ExecContext& ex) {
    ExecContext* prev = m_exec;
    // Only the outermost run clears the halt and refills the budget, so nested runs share the
    // budget of the run they are inside.
    if (!prev) {
        m_haltRequested = false;
        m_halted = false;
        m_statementsLeft = m_statementLimit;
    }
    m_exec = &ex;
    ex.runtime = this;
    ex.stackLimit = stackLimit();
    ex.globals = m_globals.data();
    ex.selfValue = m_form ? ScriptValue::object(m_form.data()) : ScriptValue();
    armCountdown(ex);
    // The outer run's countdown was replaced by this run's, so it is rearmed; only the outermost
    // run drops a pending halt.
    auto leave = [&]() {
        m_exec = prev;
        if (prev)
            armCountdown(*prev);
        else
            m_haltRequested = false;
    };
    try {
        // A host routine may start a run inside a run.
        if (stackExhausted(ex))
            throw ScriptRuntimeError(QStringLiteral("Stack overflow"), QStringLiteral("EStackOverflow"));
        body(ex);
    } catch (ScriptStop& s) {
        int line = ex.line;
        leave();
        // A nested run rethrows so the stop unwinds through the host routine into the outermost
        // run, which reports an exhausted budget as an error with the line and a halt as a quiet
        // return with m_halted set.
        if (prev) throw;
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
        // Converted while ex still describes the failing run; an uncaught exception of EAbort or a
        // subclass comes out as EAbort, anything else as EScriptError named after its class, or
        // Exception when it has none.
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

ScriptValue ScriptRuntime::evaluate(const Expr& e) {
    // A fresh context borrows the paused run's frame and routine but is not installed as m_exec,
    // and its unlimited countdown keeps it out of slowHook.
    ExecContext ex;
    ex.runtime = this;
    ex.globals = m_globals.data();
    ex.frame = m_exec ? m_exec->frame : nullptr;
    ex.routine = m_exec ? m_exec->routine : nullptr;
    ex.selfValue = m_form ? ScriptValue::object(m_form.data()) : ScriptValue();
    ex.countdown = kUnlimited;
    try {
        return e.eval(ex);
    } catch (ScriptRuntimeError& r) {
        // Only script runtime errors are converted, with no line.
        throw EScriptError(EScriptError::Runtime, 0, 0, r.message(), r.className());
    }
}
