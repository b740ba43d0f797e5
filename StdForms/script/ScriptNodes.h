#pragma once
// The interpreter's internal tree: expressions evaluate to values, statements run and report
// how control leaves them. Identifiers are resolved to targets while parsing, so a variable read
// is an index into the frame; only members of host objects are found by name at run time
// (with a per-node cache).
#include "ScriptClass.h"
#include "ScriptError.h"
#include "ScriptValue.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class ScriptRuntime;
struct Routine;
struct CompoundStmt;

// How control leaves a statement.
enum class Flow { Normal, Break, Continue, Exit };

// A script-level raise: the exception object and the line it was raised on.
struct ScriptThrow {
    ScriptValue exception;
    int line;
};
// Ends a run without running any more script code (halt, statement budget); never caught by
// the script's try/except or finally.
struct ScriptStop {
    bool budget;
};

struct ExecContext {
    ScriptValue* frame = nullptr;
    ScriptValue* globals = nullptr;
    const Routine* routine = nullptr; // nullptr in the main block
    int line = 0;
    int depth = 0;
    // Statements left before the slow path (budget, debugger, halt) runs.
    qint64 countdown = 0;
    ScriptRuntime* runtime = nullptr;
    // A call whose frame lies below this address is refused as a stack overflow.
    const char* stackLimit = nullptr;
    ScriptValue selfValue;
    ScriptValue currentException; // for a bare `raise` inside a handler

    void slowHook();
};

struct Expr {
    // What a node is when it is a plain operand: hot nodes read these in place, without a
    // call or a copy.
    enum class Leaf : quint8 { None, Local, Global, Const };
    Leaf leaf = Leaf::None;
    int slot = 0; // of a Local or Global
    int line = 0;
    int depth = 1; // levels of the tree under and including this node
    virtual ~Expr() = default;
    virtual ScriptValue eval(ExecContext& ex) const = 0;
    // The value as a condition (if, while, until).
    virtual bool test(ExecContext& ex) const;
    // The value of a leaf where it is stored; nullptr when the node has to be evaluated.
    inline const ScriptValue* peek(const ExecContext& ex) const;
    // The storage of a Local or Global leaf.
    ScriptValue& variable(const ExecContext& ex) const {
        return leaf == Leaf::Local ? ex.frame[slot] : ex.globals[slot];
    }
    bool isVariable() const { return leaf == Leaf::Local || leaf == Leaf::Global; }
    virtual bool assignable() const { return false; }
    virtual void assign(ExecContext& ex, ScriptValue v) const;
    // The storage of a plain variable, stable until the statement ends; nullptr otherwise.
    virtual ScriptValue* ref(ExecContext&) const { return nullptr; }
    // Constant value when known at parse time.
    virtual const ScriptValue* constant() const { return nullptr; }
};
using ExprP = std::unique_ptr<Expr>;

struct Stmt {
    int line = 0;
    bool hooked = true; // loops hook each iteration themselves; compounds are not lines
    virtual ~Stmt() = default;
    virtual Flow exec(ExecContext& ex) const = 0;
    Flow run(ExecContext& ex) const {
        if (hooked) {
            ex.line = line;
            if (--ex.countdown <= 0) ex.slowHook();
        }
        return exec(ex);
    }
};
using StmtP = std::unique_ptr<Stmt>;

// Whether the machine stack has less room left than a routine body may need. The call depth
// alone does not bound it: each call of a deeply nested body takes stack for every level.
inline bool stackExhausted(const ExecContext& ex) {
    return static_cast<const char*>(__builtin_frame_address(0)) < ex.stackLimit;
}

inline void hookAt(ExecContext& ex, int line) {
    ex.line = line;
    if (--ex.countdown <= 0) ex.slowHook();
}

struct Param {
    QString name;
    bool byRef = false;
    ExprP defaultValue;
};

struct Routine {
    QString name;
    QString upper;
    int line = 0;
    bool isFunction = false;
    bool defined = false;
    // A routine declared inside another: the enclosing one, and the slot of its frame that
    // holds the enclosing call's frame (the static link). nullptr and -1 at the top level.
    Routine* outer = nullptr;
    int linkSlot = -1;
    std::vector<Param> params;
    int minArgs = 0;
    int frameSize = 0;
    int resultSlot = -1;
    QHash<QString, int> locals; // upper name -> slot, for value hints
    std::unique_ptr<CompoundStmt> body;
    QStringList calls; // callee names in evaluation order, upper case
};

struct CompiledScript {
    std::vector<std::unique_ptr<Routine>> routines;
    QHash<QString, Routine*> routineByName;
    QHash<QString, int> globals;
    int globalCount = 0;
    StmtP main;
    QSet<int> executableLines;
};

// ---- expressions ----

struct ConstExpr : Expr {
    ScriptValue value;
    explicit ConstExpr(ScriptValue v) : value(std::move(v)) { leaf = Leaf::Const; }
    ScriptValue eval(ExecContext&) const override { return value; }
    const ScriptValue* constant() const override { return &value; }
};

inline const ScriptValue* Expr::peek(const ExecContext& ex) const {
    switch (leaf) {
    case Leaf::Local:
        return ex.frame + slot;
    case Leaf::Global:
        return ex.globals + slot;
    case Leaf::Const:
        return &static_cast<const ConstExpr*>(this)->value;
    case Leaf::None:
        break;
    }
    return nullptr;
}

struct LocalExpr : Expr {
    explicit LocalExpr(int s) {
        leaf = Leaf::Local;
        slot = s;
    }
    ScriptValue eval(ExecContext& ex) const override { return ex.frame[slot]; }
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override { ex.frame[slot] = std::move(v); }
    ScriptValue* ref(ExecContext& ex) const override { return &ex.frame[slot]; }
};

struct GlobalExpr : Expr {
    explicit GlobalExpr(int s) {
        leaf = Leaf::Global;
        slot = s;
    }
    ScriptValue eval(ExecContext& ex) const override { return ex.globals[slot]; }
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override { ex.globals[slot] = std::move(v); }
    ScriptValue* ref(ExecContext& ex) const override { return &ex.globals[slot]; }
};

struct SelfExpr : Expr {
    ScriptValue eval(ExecContext& ex) const override { return ex.selfValue; }
};

// Is has a class name on its right; the parser builds its IsExpr.
enum class BinOp { Add, Sub, Mul, FDiv, IDiv, Mod, Shl, Shr, And, Or, Xor, Eq, Ne, Lt, Gt, Le, Ge, In, Is };

ExprP makeBinary(BinOp op, ExprP a, ExprP b, int line);
// For v := v + e {+ e} on a plain variable: moves the terms out of value and returns them in
// order; else none.
std::vector<ExprP> takeSelfAddOperands(ExprP& value, const Expr& target);

struct NegExpr : Expr {
    ExprP a;
    ScriptValue eval(ExecContext& ex) const override;
};
struct NotExpr : Expr {
    ExprP a;
    ScriptValue eval(ExecContext& ex) const override;
};

// [a, b..c]: an array value; `x in [...]` with a literal set tests ranges without building it.
struct SetExpr : Expr {
    std::vector<std::pair<ExprP, ExprP>> items; // second is null for a single element
    ScriptValue eval(ExecContext& ex) const override;
    bool contains(ExecContext& ex, const ScriptValue& v) const;
};

struct InExpr : Expr {
    ExprP element, set;
    ScriptValue eval(ExecContext& ex) const override;
};

struct IsExpr : Expr {
    ExprP object;
    ScriptClass* cls = nullptr;
    QString className;
    ScriptValue eval(ExecContext& ex) const override;
};

// o as T: o itself when it is a T (or nil), else EInvalidCast naming both classes.
struct AsExpr : IsExpr {
    ScriptValue eval(ExecContext& ex) const override;
};

using ArgList = std::vector<ExprP>;

// The frame a static link slot points to.
inline ScriptValue* linkedFrame(const ScriptValue& link) {
    return reinterpret_cast<ScriptValue*>(static_cast<quintptr>(link.rawInt()));
}

// A local of an enclosing routine, read from a nested one: the static links followed from the
// current frame, one slot per level, then the slot in that frame.
struct OuterLocalExpr : Expr {
    std::vector<int> hops;
    int target = 0;
    ScriptValue& storage(const ExecContext& ex) const {
        ScriptValue* f = ex.frame;
        for (int h : hops)
            f = linkedFrame(f[h]);
        return f[target];
    }
    ScriptValue eval(ExecContext& ex) const override { return storage(ex); }
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override { storage(ex) = std::move(v); }
    ScriptValue* ref(ExecContext& ex) const override { return &storage(ex); }
};

struct CallScriptExpr : Expr {
    Routine* routine = nullptr;
    // A nested routine's static link: the slots followed from the caller's frame to the frame of
    // the routine the callee is declared in.
    std::vector<int> linkHops;
    ArgList args;
    ScriptValue eval(ExecContext& ex) const override;

private:
    void defaults(ExecContext& ex, ScriptValue* frame) const;
    // Whether var parameters are copied back; known once the routine's parameters are.
    bool writesBack() const { return m_writesBack < 0 ? findWritesBack() : m_writesBack; }
    bool findWritesBack() const;
    mutable qint8 m_writesBack = -1;
};

struct HostRoutine {
    QString name;
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    bool isFunction = true;
    quint32 varArgs = 0; // bit i: argument i is a var parameter
    ScriptFunction fn;
    bool isVar(int i) const { return i < 32 && (varArgs >> i & 1u); }
};

struct CallHostExpr : Expr {
    const HostRoutine* routine = nullptr;
    std::shared_ptr<HostRoutine> keep;
    ArgList args;
    ScriptValue eval(ExecContext& ex) const override;
};

// A call of a host routine that does not fit it, inside `with`: the with-object's member of that
// name is called instead, and the mismatch is an error only when no with-object has one.
struct MismatchedHostCallExpr : CallHostExpr {
    QString error;
    ScriptValue eval(ExecContext&) const override { throw ScriptRuntimeError(error); }
};

// Inc/Dec/SetLength-style routines that write back into their first argument.
struct IncDecExpr : Expr {
    ExprP target, delta;
    int sign = 1;
    ScriptValue eval(ExecContext& ex) const override;
};

// Caches what a member name meant for the last Qt class seen.
struct MemberCache {
    const QMetaObject* meta = nullptr;
    const ScriptClass* cls = nullptr;
    int kind = 0;
    int index = -1;
    const ScriptMember* member = nullptr;
};

struct MemberExpr : Expr {
    ExprP object;
    QString name, upper;
    mutable MemberCache cache;
    ScriptValue eval(ExecContext& ex) const override;
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override;
};

struct MethodCallExpr : Expr {
    ExprP object;
    QString name, upper;
    ArgList args;
    mutable MemberCache cache;
    ScriptValue eval(ExecContext& ex) const override;
};

struct ClassCallExpr : Expr {
    ScriptClass* cls = nullptr;
    QString name, upper;
    ArgList args;
    ScriptValue eval(ExecContext& ex) const override;
};

// base[i, j]: arrays, characters of strings, default indexed properties; with a name,
// obj.Name[i] (an indexed property, else the member's value indexed).
struct IndexExpr : Expr {
    ExprP base;
    QString name, upper; // empty: plain indexing
    ArgList indices;
    ScriptValue eval(ExecContext& ex) const override;
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override;
};

struct WithSlot {
    bool global;
    int slot;
};

// An identifier inside `with`: a member of the innermost with-object that has it, else what
// the name meant outside (fallback), else an error at run time.
struct WithLookupExpr : Expr {
    std::vector<WithSlot> targets; // innermost first
    QString name, upper;
    ExprP fallback;
    bool hasArgs = false;
    ArgList args;                          // unless the fallback is a call, which holds them
    const ArgList* fallbackArgs = nullptr; // the fallback call's own
    ScriptValue eval(ExecContext& ex) const override;
    bool assignable() const override { return true; }
    void assign(ExecContext& ex, ScriptValue v) const override;
};

// ---- statements ----

struct ExprStmt : Stmt {
    ExprP expr;
    Flow exec(ExecContext& ex) const override {
        expr->eval(ex);
        return Flow::Normal;
    }
};

// inherited [Name(args)]: the arguments, then the marker procedure when one is registered.
struct InheritedStmt : Stmt {
    ArgList args;
    ExprP marker;
    Flow exec(ExecContext& ex) const override {
        for (const ExprP& a : args)
            a->eval(ex);
        if (marker) marker->eval(ex);
        return Flow::Normal;
    }
};

struct AssignStmt : Stmt {
    ExprP target, value;
    Flow exec(ExecContext& ex) const override {
        if (!target->isVariable()) {
            target->assign(ex, value->eval(ex));
        } else if (const ScriptValue* v = value->peek(ex)) {
            target->variable(ex) = *v;
        } else {
            ScriptValue r = value->eval(ex);
            target->variable(ex) = std::move(r);
        }
        return Flow::Normal;
    }
};

// v := v + e {+ e} on a plain variable: appends in place, so building a string is linear
// whatever the number of terms.
struct AppendStmt : Stmt {
    ExprP target, value;
    std::vector<ExprP> more;                   // the terms after the first
    Flow exec(ExecContext& ex) const override; // an integer leaf added in place
    Flow append(ExecContext& ex) const;        // anything else
    Flow appendAll(ExecContext& ex) const;     // two terms or more
};

struct CompoundStmt final : Stmt {
    std::vector<StmtP> body;
    CompoundStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override {
        for (const StmtP& s : body) {
            Flow f = s->run(ex);
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }
};

// An else-if chain is one node with one arm per condition, so its length costs neither stack
// nor nesting levels.
struct IfArm {
    int line = 0;
    ExprP cond;
    StmtP then;
};
struct IfStmt : Stmt {
    std::vector<IfArm> arms;
    StmtP otherwise;
    Flow exec(ExecContext& ex) const override;
};

struct CaseBranch {
    std::vector<std::pair<ExprP, ExprP>> labels;
    StmtP body;
};
struct CaseStmt : Stmt {
    ExprP selector;
    std::vector<CaseBranch> branches;
    StmtP otherwise;
    Flow exec(ExecContext& ex) const override;
};

struct ForStmt : Stmt {
    ExprP var, from, to;
    bool down = false;
    StmtP body;
    ForStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

// for v in collection: the elements of an array or set, the characters of a string, the
// strings of a TStringList, each read once before the first iteration.
struct ForInStmt : Stmt {
    ExprP var, collection;
    StmtP body;
    ForInStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

struct WhileStmt : Stmt {
    ExprP cond;
    StmtP body;
    WhileStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

struct RepeatStmt : Stmt {
    std::vector<StmtP> body;
    ExprP cond;
    int untilLine = 0;
    RepeatStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

struct ExceptHandler {
    ScriptClass* cls = nullptr; // nullptr: any exception
    ExprP var;                  // E in `on E: X do`
    StmtP body;
};
struct TryExceptStmt : Stmt {
    std::unique_ptr<CompoundStmt> body;
    std::vector<ExceptHandler> handlers;
    StmtP otherwise; // statements of a plain except part, or the else of the handlers
    TryExceptStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

struct TryFinallyStmt : Stmt {
    std::unique_ptr<CompoundStmt> body, final;
    TryFinallyStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

struct RaiseStmt : Stmt {
    ExprP value; // null: re-raise
    Flow exec(ExecContext& ex) const override;
};

struct WithStmt : Stmt {
    std::vector<std::pair<WithSlot, ExprP>> objects;
    StmtP body;
    Flow exec(ExecContext& ex) const override;
};

struct FlowStmt : Stmt {
    Flow flow;
    ExprP result; // Exit(value)
    int resultSlot = -1;
    explicit FlowStmt(Flow f) : flow(f) {}
    Flow exec(ExecContext& ex) const override {
        if (result) ex.frame[resultSlot] = result->eval(ex);
        return flow;
    }
};

struct EmptyStmt : Stmt {
    EmptyStmt() { hooked = false; }
    Flow exec(ExecContext&) const override { return Flow::Normal; }
};

// What a declared variable of an array or record type starts as, and what new elements and
// fields of such types start as.
struct ValueShape {
    enum Kind { Plain, StaticArray, DynamicArray, Record };
    Kind kind = Plain;
    ScriptValue plain; // Plain: the type's zero (Empty for variants, objects and unknown types)
    qint64 low = 0, high = -1;
    bool ordinal = false; // Plain: an enumeration or subrange of low..high
    std::shared_ptr<const ValueShape> element;
    std::shared_ptr<const ScriptRecordType> record;
    std::vector<std::shared_ptr<const ValueShape>> fields;
    ScriptValue make() const;
};
using ShapeP = std::shared_ptr<const ValueShape>;

// Makes a declared array or record: var a: array[1..5] of Integer; g: TGuest.
struct InitStmt : Stmt {
    ExprP target;
    ShapeP shape;
    InitStmt() { hooked = false; }
    Flow exec(ExecContext& ex) const override;
};

// ---- helpers shared by nodes and the library ----

namespace ScriptEngineInternal {
// The script exception object for an exception caught from the running code.
ScriptThrow toThrow(ExecContext& ex, std::exception_ptr e);
ScriptValue makeException(ScriptRuntime* rt, const QString& className, const QString& message);
QString exceptionMessage(const ScriptValue& exceptionObject);
QString exceptionClassName(const ScriptValue& exceptionObject);
} // namespace ScriptEngineInternal
