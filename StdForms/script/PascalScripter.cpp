/*
 * Wraps a per-scripter ScriptRuntime, which in turn falls back on one shared library runtime.
 * Source text is compiled into m_program only on demand. ensureCompiled recompiles when there is
 * no program, when the source changed, or when the runtime's generation has moved since the last
 * compile. Each entry point that needs code calls it first, namely execute, call and evaluate.
 * Registration of classes, objects, routines and constants is passed straight to the runtime.
 * declareProcedure edits the source text itself and hands it back through setSource, which forces
 * a compile on the next run.
 */
#include "PascalScripter.h"

#include "ScriptLexer.h"
#include "ScriptLibrary.h"
#include "ScriptNodes.h"
#include "ScriptParser.h"
#include "ScriptRuntime.h"

#include <cstdio>

namespace {
// The library every scripter falls back on, built once.
ScriptRuntime& sharedLibrary() {
    // The lambda runs only once, on first use; the runtime it builds is never deleted and lasts
    // for the whole process.
    static ScriptRuntime* lib = [] {
        auto* r = new ScriptRuntime(nullptr, nullptr);
        InstallScriptLibrary(*r);
        return r;
    }();
    return *lib;
}
} // namespace

ScriptRoutineInfo::InheritedAt ScriptRoutineInfo::inheritedAt() const {
    // The first call is checked first, so a routine whose only call is INHERITED reports
    // InheritedFirst.
    if (firstCall == QLatin1String("INHERITED")) return InheritedFirst;
    if (lastCall == QLatin1String("INHERITED")) return InheritedLast;
    return NoInherited;
}

// Each scripter gets its own runtime, with the shared library passed as the second argument.
PascalScripter::PascalScripter() : m_rt(std::make_unique<ScriptRuntime>(this, &sharedLibrary())) {}

PascalScripter::~PascalScripter() = default;

void PascalScripter::setSource(const QString& source) {
    m_source = source;
    m_sourceChanged = true;
}

void PascalScripter::compile() {
    // Refused because m_program is reset below, which would pull the code out from under the run
    // in progress.
    if (isRunning())
        throw EScriptError(EScriptError::Compile, currentLine(), 0, QStringLiteral("Script is running"));
    // The old program is released before parsing; if the parse throws, m_program stays empty and
    // m_sourceChanged stays true, so the next ensureCompiled tries again.
    m_program.reset();
    // The generation is read before parsing, so any change the runtime records during the parse
    // leaves m_compiledGeneration behind and forces one more compile later.
    const quint64 generation = m_rt->generation();
    ScriptParser parser(*m_rt, TokenizeScript(m_source));
    m_program = parser.parseProgram();
    m_sourceChanged = false;
    m_compiledGeneration = generation;
    resetGlobals();
}

void PascalScripter::ensureCompiled() {
    if (!m_program || m_sourceChanged || m_compiledGeneration != m_rt->generation()) compile();
}

void PascalScripter::resetGlobals() {
    // With no program the runtime is given zero globals.
    m_rt->resetGlobals(m_program ? m_program->globalCount : 0);
}

void PascalScripter::setStatementLimit(qint64 limit) {
    m_rt->setStatementLimit(limit);
}
qint64 PascalScripter::statementLimit() const {
    return m_rt->statementLimit();
}

void PascalScripter::setStatementHook(StatementHook hook, int every) {
    m_rt->setStatementHook(std::move(hook), every);
}

int PascalScripter::statementHookEvery() const {
    return m_rt->statementHookEvery();
}

PascalScripter::StatementHook PascalScripter::statementHook() const {
    return m_rt->statementHook();
}

bool PascalScripter::isRunning() const {
    return m_rt->isRunning();
}
void PascalScripter::halt() {
    m_rt->halt();
}
bool PascalScripter::wasHalted() const {
    return m_rt->wasHalted();
}
int PascalScripter::currentLine() const {
    // Returns 0 when nothing is executing; callDepth below follows the same rule.
    return m_rt->current() ? m_rt->current()->line : 0;
}
int PascalScripter::callDepth() const {
    return m_rt->current() ? m_rt->current()->depth : 0;
}

void PascalScripter::execute() {
    ensureCompiled();
    // A nested execute made while a run is in progress keeps the globals; only a fresh run starts
    // from cleared ones.
    if (!isRunning()) resetGlobals();
    ExecContext ex;
    m_rt->run([this](ExecContext& e) { m_program->main->exec(e); }, ex);
}

ScriptValue PascalScripter::call(const QString& routine, const QVector<ScriptValue>& args) {
    ensureCompiled();
    // Names are looked up upper-cased, so routine names are case-insensitive; value() yields
    // nullptr for an unknown name.
    Routine* r = m_program->routineByName.value(routine.toUpper());
    if (!r)
        throw EScriptError(EScriptError::Runtime, 0, 0,
                           QStringLiteral("Routine not found: '%1'").arg(routine));
    // The count must lie between minArgs and the parameter count; for 3 parameters with minArgs 1,
    // calls with 0 or 4 arguments throw.
    if (args.size() < r->minArgs || args.size() > qsizetype(r->params.size()))
        throw EScriptError(EScriptError::Runtime, r->line, 0,
                           QStringLiteral("Wrong number of arguments calling %1").arg(r->name));
    ScriptValue result;
    ExecContext ex;
    ex.line = r->line;
    m_rt->run(
        [&](ExecContext& e) {
            // A temporary call node holding the arguments as constants makes the call go through
            // the same evaluation path as a call written in the script.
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
            if (!r->outer) out << infoOf(*r); // routines inside routines are no handlers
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
    // Works on the current source text and not on the compiled program, so it also works when the
    // source has not been compiled yet.
    QVector<Token> toks = TokenizeScript(m_source);
    const QString upper = name.toUpper();
    // When a procedure or function of that name already exists, its declaration line is returned
    // and the source is left unchanged.
    for (int i = 0; i + 1 < toks.size(); ++i)
        if ((toks[i].type == Tok::KProcedure || toks[i].type == Tok::KFunction) && toks[i + 1].upper == upper)
            return toks[i].line;
    // Before the main block when there is one ("begin ... end."), else at the end.
    int insertLine = -1;
    // Scans backward for the last "end" that is followed by ".", which closes the main block.
    for (int i = int(toks.size()) - 2; i >= 0; --i) {
        if (toks[i].type == Tok::KEnd && toks[i + 1].type == Tok::Dot) {
            int depth = 0;
            // Walking back from that end, each end adds 1 and each begin, try or case subtracts 1.
            // For "begin try x; finally y; end; end." the count runs 1, 2, 1, 0 and stops on
            // begin.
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
            // Only the last "end." is examined, whether or not a matching opener was found.
            break;
        }
    }
    QStringList lines = m_source.split(u'\n');
    const QStringList proc = {QStringLiteral("procedure %1;").arg(name), QStringLiteral("begin"), QString(),
                              QStringLiteral("end;"), QString()};
    int at;
    if (insertLine > 0) {
        // insertLine counts from 1, so inserting at index insertLine - 1 puts the new procedure
        // directly above the main block's opening line.
        at = insertLine - 1;
    } else {
        // Trailing blank lines are dropped and one blank separator is added before appending at
        // the end.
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
    return m_rt->defineClass(name, parentName, qtClass);
}

ScriptClass* PascalScripter::findClass(const QString& name) const {
    return m_rt->findClass(name);
}

void PascalScripter::addObject(const QString& name, QObject* object, const QString& className) {
    m_rt->addObject(name, object, className);
}

void PascalScripter::addProcedure(const QString& name, int minArgs, int maxArgs, ScriptFunction fn) {
    m_rt->addRoutine(name, minArgs, maxArgs, false, std::move(fn));
}

void PascalScripter::addFunction(const QString& name, int minArgs, int maxArgs, ScriptFunction fn) {
    m_rt->addRoutine(name, minArgs, maxArgs, true, std::move(fn));
}

void PascalScripter::addConstant(const QString& name, const ScriptValue& value) {
    m_rt->addConstant(name, value);
}

void PascalScripter::addLibrary(const QString& name) {
    m_rt->addLibrary(name);
}

void PascalScripter::setForm(QObject* form) {
    m_rt->setForm(form);
}

QObject* PascalScripter::form() const {
    return m_rt->form();
}

void PascalScripter::print(const QString& text) {
    if (m_print) {
        m_print(text);
        return;
    }
    // Without a print handler the text goes to stdout with a newline and is flushed at once.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ScriptValue PascalScripter::evaluate(const QString& expression) {
    ensureCompiled();
    const ExecContext* running = m_rt->current();
    ScriptParser parser(*m_rt, TokenizeScript(expression));
    // The expression is parsed against the routine that is running, if any, and otherwise with
    // nullptr as the routine.
    ExprP e = parser.parseWatch(m_program.get(), running ? running->routine : nullptr);
    return m_rt->evaluate(*e);
}
