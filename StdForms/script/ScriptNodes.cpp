/*
 * Runs the tree a parser builds from a script. Expression nodes give a ScriptValue through eval, a
 * condition through test, and take writes through assign or ref; statement nodes return a Flow
 * (Normal, Break, Continue, Exit) that loops and blocks pass upward. Binary operators are one
 * template per operator, with fast paths for two integers and for a plain variable against an
 * integer constant, chosen once in make. A script routine call puts its frame on the runtime's
 * value stack, switches ExecContext's frame to it and relies on FrameGuard to restore the caller;
 * host routines and object members go through ScriptCall and ScriptBridge. Any C++ exception a
 * statement throws becomes a script exception object through toThrow, while ScriptStop and
 * EProgramExit pass every try statement untouched.
 */
#include "ScriptNodes.h"

#include "ScriptBridge.h"
#include "ScriptError.h"
#include "ScriptExceptionObject.h"
#include "ScriptRuntime.h"
#include "ScriptStringList.h"

#include <utility>

void ExecContext::slowHook() {
    runtime->slowHook(*this);
}

// Every expression that cannot be written to keeps this default, so assigning to it raises this
// error; nodes that can be written override it.
void Expr::assign(ExecContext&, ScriptValue) const {
    throw ScriptRuntimeError(QStringLiteral("Left side cannot be assigned to"));
}

// ---- operators ----

bool Expr::test(ExecContext& ex) const {
    ScriptValue c = eval(ex);
    // A Boolean is read directly; any other value goes through toBool's conversion.
    return c.type() == ScriptValue::Boolean ? c.rawBool() : c.toBool();
}

namespace {
// True for the six relational operators. Being constexpr, it serves both the if constexpr branches
// of the templates and the operator choice in make.
constexpr bool isComparison(BinOp op) {
    return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Gt || op == BinOp::Le ||
           op == BinOp::Ge;
}

// Only the six comparison operators instantiate this, so the final return is Ge.
template <BinOp op> bool compareInts(qint64 x, qint64 y) {
    if constexpr (op == BinOp::Eq) return x == y;
    if constexpr (op == BinOp::Ne) return x != y;
    if constexpr (op == BinOp::Lt) return x < y;
    if constexpr (op == BinOp::Gt) return x > y;
    if constexpr (op == BinOp::Le) return x <= y;
    return x >= y;
}

// Integer +, - and * wrap around on 64 bits.
template <BinOp op> qint64 intOp(qint64 x, qint64 y) {
    // The unsigned casts make overflow wrap without undefined behaviour: High(Int64) + 1 gives
    // Low(Int64).
    if constexpr (op == BinOp::Add) return qint64(quint64(x) + quint64(y));
    if constexpr (op == BinOp::Sub) return qint64(quint64(x) - quint64(y));
    return qint64(quint64(x) * quint64(y));
}

template <BinOp op> ScriptValue apply(const ScriptValue& x, const ScriptValue& y) {
    // Two integers take the direct path; every other mix (floats, strings, variants) goes to
    // ScriptOps.
    const bool ints = x.isInteger() && y.isInteger();
    if constexpr (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul) {
        if (ints) return ScriptValue(intOp<op>(x.rawInt(), y.rawInt()));
        if constexpr (op == BinOp::Add) return ScriptOps::add(x, y);
        if constexpr (op == BinOp::Sub) return ScriptOps::sub(x, y);
        return ScriptOps::mul(x, y);
    } else if constexpr (op == BinOp::FDiv) {
        return ScriptOps::fdiv(x, y);
    } else if constexpr (op == BinOp::IDiv) {
        return ScriptOps::idiv(x, y);
    } else if constexpr (op == BinOp::Mod) {
        return ScriptOps::mod(x, y);
    } else if constexpr (op == BinOp::Shl) {
        return ScriptOps::shl(x, y);
    } else if constexpr (op == BinOp::Shr) {
        return ScriptOps::shr(x, y);
    } else if constexpr (op == BinOp::And) {
        // Both operands have already been evaluated before apply runs, so and and or do not
        // short-circuit at this level; two Booleans are combined here, anything else bitwise or by
        // variant rules in ScriptOps.
        if (x.type() == ScriptValue::Boolean && y.type() == ScriptValue::Boolean)
            return ScriptValue(x.rawBool() && y.rawBool());
        return ScriptOps::andOp(x, y);
    } else if constexpr (op == BinOp::Or) {
        if (x.type() == ScriptValue::Boolean && y.type() == ScriptValue::Boolean)
            return ScriptValue(x.rawBool() || y.rawBool());
        return ScriptOps::orOp(x, y);
    } else if constexpr (op == BinOp::Xor) {
        return ScriptOps::xorOp(x, y);
    } else if constexpr (isComparison(op)) {
        // = and <> use equals; the four orderings compare the sign of ScriptOps::compare against
        // 0, e.g. compare giving -1 makes < true.
        if (ints) return ScriptValue(compareInts<op>(x.rawInt(), y.rawInt()));
        if constexpr (op == BinOp::Eq) return ScriptValue(ScriptOps::equals(x, y));
        if constexpr (op == BinOp::Ne) return ScriptValue(!ScriptOps::equals(x, y));
        return ScriptValue(compareInts<op>(ScriptOps::compare(x, y), 0));
    } else {
        // Any other operator is membership; contains takes the collection, the right operand,
        // first and the element second.
        return ScriptValue(ScriptOps::contains(y, x));
    }
}

// peek gives a pointer to an operand's stored value, or null when the operand has to be evaluated;
// when both sides give one, apply reads them in place with no copies.
template <BinOp op> struct BinExpr : Expr {
    ExprP a, b;
    ScriptValue eval(ExecContext& ex) const override {
        const ScriptValue* x = a->peek(ex);
        const ScriptValue* y = b->peek(ex);
        if (x && y) return apply<op>(*x, *y);
        return evalOperands(ex);
    }
    bool test(ExecContext& ex) const override {
        const ScriptValue* x = a->peek(ex);
        const ScriptValue* y = b->peek(ex);
        // Same shape as eval, but a comparison of two integer leaves yields its bool without
        // building a ScriptValue.
        if (!x || !y) return toCondition(evalOperands(ex));
        if constexpr (isComparison(op))
            if (x->isInteger() && y->isInteger()) return compareInts<op>(x->rawInt(), y->rawInt());
        return toCondition(apply<op>(*x, *y));
    }
    // Either side is evaluated, the left one first; a left leaf is copied before the right
    // side runs, which could change it.
    [[gnu::noinline]] ScriptValue evalOperands(ExecContext& ex) const {
        const ScriptValue* y = b->peek(ex);
        // With only the right side a leaf, its value is read after the left side has run, so it
        // reflects any change the left side made.
        if (y) {
            const ScriptValue x = a->eval(ex);
            return apply<op>(x, *y);
        }
        const ScriptValue* p = a->peek(ex);
        const ScriptValue x = p ? *p : a->eval(ex);
        const ScriptValue z = b->eval(ex);
        return apply<op>(x, z);
    }
    static bool toCondition(const ScriptValue& c) {
        return c.type() == ScriptValue::Boolean ? c.rawBool() : c.toBool();
    }
};

// variable op integer constant (n - 1, i < 10): the commonest operator of all, done without
// looking at the constant.
template <BinOp op, Expr::Leaf kind> struct BinVarIntExpr : BinExpr<op> {
    qint64 k = 0;
    int s = 0;
    const ScriptValue& var(const ExecContext& ex) const {
        return kind == Expr::Leaf::Local ? ex.frame[s] : ex.globals[s];
    }
    ScriptValue eval(ExecContext& ex) const override {
        const ScriptValue& x = var(ex);
        if (x.isInteger()) {
            if constexpr (isComparison(op))
                return ScriptValue(compareInts<op>(x.rawInt(), k));
            else
                return ScriptValue(intOp<op>(x.rawInt(), k));
        }
        // A variable holding a float, string or variant falls back to the general path through the
        // operands kept in the base class.
        return BinExpr<op>::eval(ex);
    }
    bool test(ExecContext& ex) const override {
        if constexpr (isComparison(op)) {
            const ScriptValue& x = var(ex);
            if (x.isInteger()) return compareInts<op>(x.rawInt(), k);
        }
        return BinExpr<op>::test(ex);
    }
};

// The specialised node is used only for +, -, * and comparisons whose right side is an integer
// constant and whose left side is a plain variable; div, mod, shifts and logic always get the
// general node. Both operands are moved into the node in either case, so the specialised node's
// fallback still works.
template <BinOp op> ExprP make(ExprP a, ExprP b, int line) {
    std::unique_ptr<BinExpr<op>> e;
    constexpr bool intOperator = op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul || isComparison(op);
    const ScriptValue* k = b->constant();
    if (intOperator && k && k->isInteger() && a->isVariable()) {
        // A template lambda so that one body builds either leaf kind; the kind must be known at
        // compile time.
        auto v = [&]<Expr::Leaf kind>() {
            auto n = std::make_unique<BinVarIntExpr<op, kind>>();
            n->k = k->rawInt();
            n->s = a->slot;
            return n;
        };
        if (a->leaf == Expr::Leaf::Local)
            e = v.template operator()<Expr::Leaf::Local>();
        else
            e = v.template operator()<Expr::Leaf::Global>();
    } else {
        e = std::make_unique<BinExpr<op>>();
    }
    e->a = std::move(a);
    e->b = std::move(b);
    e->line = line;
    return e;
}

// Frame of a script routine call on the value stack; restores the caller on every exit.
struct FrameGuard {
    ExecContext& ex;
    ScriptValue* frame;
    int size;
    ScriptValue* savedFrame;
    const Routine* savedRoutine;
    bool entered = false;
    FrameGuard(ExecContext& e, ScriptValue* f, int n)
        : ex(e), frame(f), size(n), savedFrame(e.frame), savedRoutine(e.routine) {}
    ~FrameGuard() {
        // Each of the size slots is cleared before the runtime takes the space back, so strings
        // and objects held in the frame are released on return and on exceptions alike.
        for (int i = 0; i < size; ++i)
            frame[i].clear();
        ex.runtime->stackFree(size);
        ex.frame = savedFrame;
        ex.routine = savedRoutine;
        if (entered) --ex.depth;
    }
};

// Evaluates left to right into a new vector; an empty list gives an empty vector.
QVector<ScriptValue> evalAll(ExecContext& ex, const ArgList& args) {
    QVector<ScriptValue> v;
    v.reserve(qsizetype(args.size()));
    for (const ExprP& a : args)
        v << a->eval(ex);
    return v;
}

[[noreturn]] void arrayRequired(const ScriptValue& v) {
    throw ScriptRuntimeError(QStringLiteral("Array type required, not %1").arg(v.variantTypeName()),
                             QStringLiteral("EInvalidCast"));
}

// Applies indices one at a time, so a[1, 2] is a[1][2]. Strings are 1-based and give one-character
// strings: 'abc'[2] is 'b', while 0 or 4 raises ERangeError. An object takes all remaining indices
// at once through getIndexed with no property name, and its result ends the walk; any other value
// raises EInvalidCast.
ScriptValue indexOne(ExecContext& ex, const ScriptValue& b, const ScriptValue* idx, int count) {
    ScriptValue cur = b;
    for (int i = 0; i < count; ++i) {
        if (cur.isArray()) {
            // next is built before cur is replaced, because at() reads from cur itself.
            ScriptValue next = cur.at(idx[i].toInt());
            cur = std::move(next);
        } else if (cur.isString()) {
            qint64 k = idx[i].toInt();
            const QString& s = cur.rawString();
            if (k < 1 || k > s.size())
                throw ScriptRuntimeError(QStringLiteral("String index out of range (%1)").arg(k),
                                         QStringLiteral("ERangeError"));
            cur = ScriptValue(QString(s[k - 1]));
        } else if (cur.isObject()) {
            ScriptValue out;
            if (!ScriptBridge::getIndexed(ex, cur, QString(), idx + i, count - i, out)) arrayRequired(cur);
            return out;
        } else {
            arrayRequired(cur);
        }
    }
    return cur;
}

// Nested arrays recurse through the reference at() returns, so a[i, j] := v changes element j of
// element i in place. A string takes a single index only and replaces the character at 1-based k
// with v converted to a string; more indices on a string, or any other value, raise EInvalidCast.
void assignInto(ExecContext& ex, ScriptValue& target, const ScriptValue* idx, int count,
                const ScriptValue& v) {
    if (target.isArray()) {
        ScriptValue& e = target.at(idx[0].toInt());
        if (count == 1)
            e = v;
        else
            assignInto(ex, e, idx + 1, count - 1, v);
    } else if (target.isString() && count == 1) {
        qint64 k = idx[0].toInt();
        QString& s = target.rawString();
        if (k < 1 || k > s.size())
            throw ScriptRuntimeError(QStringLiteral("String index out of range (%1)").arg(k),
                                     QStringLiteral("ERangeError"));
        s.replace(k - 1, 1, v.toString());
    } else if (target.isObject()) {
        if (!ScriptBridge::setIndexed(ex, target, QString(), idx, count, v)) arrayRequired(target);
    } else {
        arrayRequired(target);
    }
}
} // namespace

// For v := v + a + b, returns the terms a and b in source order, moving them out of the tree so
// the spine nodes are left with null right sides. Example: ((v + a) + b) gives spine [outer,
// inner]; inner's left is v, so terms are inner's b (a) then outer's b (b). A target that is no
// variable, or a chain whose leftmost operand is not that variable, gives an empty result and
// leaves value untouched. The cast also matches BinVarIntExpr<Add>, so v + 1 is found too.
std::vector<ExprP> takeSelfAddOperands(ExprP& value, const Expr& target) {
    if (!target.isVariable()) return {};
    // v + a + b is (v + a) + b: down the left side of the additions to v itself.
    std::vector<BinExpr<BinOp::Add>*> spine;
    auto* add = dynamic_cast<BinExpr<BinOp::Add>*>(value.get());
    while (add) {
        spine.push_back(add);
        if (add->a->leaf == target.leaf && add->a->slot == target.slot) {
            std::vector<ExprP> terms;
            for (auto it = spine.rbegin(); it != spine.rend(); ++it)
                terms.push_back(std::move((*it)->b));
            return terms;
        }
        add = dynamic_cast<BinExpr<BinOp::Add>*>(add->a.get());
    }
    return {};
}

// Maps the run-time operator to its template instance. In builds an InExpr, so a set literal on
// the right can be tested without building its array; Is yields nullptr from here.
ExprP makeBinary(BinOp op, ExprP a, ExprP b, int line) {
    switch (op) {
    case BinOp::Add:
        return make<BinOp::Add>(std::move(a), std::move(b), line);
    case BinOp::Sub:
        return make<BinOp::Sub>(std::move(a), std::move(b), line);
    case BinOp::Mul:
        return make<BinOp::Mul>(std::move(a), std::move(b), line);
    case BinOp::FDiv:
        return make<BinOp::FDiv>(std::move(a), std::move(b), line);
    case BinOp::IDiv:
        return make<BinOp::IDiv>(std::move(a), std::move(b), line);
    case BinOp::Mod:
        return make<BinOp::Mod>(std::move(a), std::move(b), line);
    case BinOp::Shl:
        return make<BinOp::Shl>(std::move(a), std::move(b), line);
    case BinOp::Shr:
        return make<BinOp::Shr>(std::move(a), std::move(b), line);
    case BinOp::And:
        return make<BinOp::And>(std::move(a), std::move(b), line);
    case BinOp::Or:
        return make<BinOp::Or>(std::move(a), std::move(b), line);
    case BinOp::Xor:
        return make<BinOp::Xor>(std::move(a), std::move(b), line);
    case BinOp::Eq:
        return make<BinOp::Eq>(std::move(a), std::move(b), line);
    case BinOp::Ne:
        return make<BinOp::Ne>(std::move(a), std::move(b), line);
    case BinOp::Lt:
        return make<BinOp::Lt>(std::move(a), std::move(b), line);
    case BinOp::Gt:
        return make<BinOp::Gt>(std::move(a), std::move(b), line);
    case BinOp::Le:
        return make<BinOp::Le>(std::move(a), std::move(b), line);
    case BinOp::Ge:
        return make<BinOp::Ge>(std::move(a), std::move(b), line);
    case BinOp::In: {
        auto e = std::make_unique<InExpr>();
        e->element = std::move(a);
        e->set = std::move(b);
        e->line = line;
        return e;
    }
    case BinOp::Is:
        break;
    }
    return nullptr;
}

ScriptValue NegExpr::eval(ExecContext& ex) const {
    return ScriptOps::neg(a->eval(ex));
}
ScriptValue NotExpr::eval(ExecContext& ex) const {
    ScriptValue v = a->eval(ex);
    // Booleans invert directly; other values take notOp's bitwise rules.
    if (v.type() == ScriptValue::Boolean) return ScriptValue(!v.rawBool());
    return ScriptOps::notOp(v);
}

// Builds an array of the set's members: single items as given, ranges expanded, so 'a'..'c' gives
// three one-character strings and 1..3 gives 1, 2, 3. A range whose high end is below its low end
// adds nothing, and duplicates are kept.
ScriptValue SetExpr::eval(ExecContext& ex) const {
    QVector<ScriptValue> out;
    for (const auto& [lo, hi] : items) {
        ScriptValue a = lo->eval(ex);
        if (!hi) {
            out << a;
            continue;
        }
        ScriptValue b = hi->eval(ex);
        // A character range needs both ends to be one-character strings; anything else is taken as
        // integers.
        if (a.isString() && b.isString() && a.rawString().size() == 1 && b.rawString().size() == 1) {
            for (int c = a.rawString()[0].unicode(); c <= b.rawString()[0].unicode(); ++c)
                out << ScriptValue(QString(QChar(char16_t(c))));
        } else {
            qint64 x = a.toInt(), y = b.toInt();
            // A range of more than 65536 numbers raises instead of filling memory.
            if (y - x > 65535) throw ScriptRuntimeError(QStringLiteral("Set range too large"));
            for (qint64 i = x; i <= y; ++i)
                out << ScriptValue(i);
        }
    }
    return ScriptValue::array(std::move(out));
}

// Tests membership without building the array: items are evaluated in order and the first match
// ends the search. A range matches when lo <= v <= hi by compare; a Null element never matches a
// range, though equals may still match it against a single item.
bool SetExpr::contains(ExecContext& ex, const ScriptValue& v) const {
    for (const auto& [lo, hi] : items) {
        ScriptValue a = lo->eval(ex);
        if (!hi) {
            if (ScriptOps::equals(a, v)) return true;
            continue;
        }
        ScriptValue b = hi->eval(ex);
        if (v.isNull()) continue;
        if (ScriptOps::compare(a, v) <= 0 && ScriptOps::compare(v, b) <= 0) return true;
    }
    return false;
}

ScriptValue InExpr::eval(ExecContext& ex) const {
    ScriptValue v = element->eval(ex);
    // A set literal is tested item by item; any other collection is evaluated and searched by
    // ScriptOps::contains.
    if (auto* s = dynamic_cast<const SetExpr*>(set.get())) return ScriptValue(s->contains(ex, v));
    return ScriptValue(ScriptOps::contains(set->eval(ex), v));
}

namespace {
// Whether a live object is of the class: its script class or an ancestor by name, its Qt class
// or an ancestor by name, or the Qt class registered for the script class.
bool isInstance(ExecContext& ex, const ScriptValue& v, const ScriptClass* cls, const QString& className) {
    // First the script class and its parents, matched by name without regard to case.
    if (ScriptClass* c = ex.runtime->classOf(v))
        for (ScriptClass* k = c; k; k = k->parent())
            if (k->name().compare(className, Qt::CaseInsensitive) == 0) return true;
    // Then the Qt class chain of the live object, also by name without regard to case.
    for (const QMetaObject* mo = v.rawObject()->object->metaObject(); mo; mo = mo->superClass())
        if (className.compare(QLatin1String(mo->className()), Qt::CaseInsensitive) == 0) return true;
    return cls && cls->qtClass() && v.rawObject()->object->metaObject()->inherits(cls->qtClass());
}
} // namespace

ScriptValue IsExpr::eval(ExecContext& ex) const {
    ScriptValue v = object->eval(ex);
    // A non-object, or an object whose Qt object is gone, is never an instance; this gives false,
    // never an error.
    if (!v.isObject() || !v.rawObject()->object) return ScriptValue(false);
    return ScriptValue(isInstance(ex, v, cls, className));
}

ScriptValue AsExpr::eval(ExecContext& ex) const {
    ScriptValue v = object->eval(ex);
    // Empty values and objects whose Qt object is gone pass through unchanged; a value of another
    // type or an object of the wrong class raises EInvalidCast, naming the object's class and the
    // target class.
    if (v.isEmpty() || (v.isObject() && !v.rawObject()->object)) return v;
    if (!v.isObject())
        throw ScriptRuntimeError(
            QStringLiteral("Invalid class typecast: %1 is not an object").arg(v.variantTypeName()),
            QStringLiteral("EInvalidCast"));
    if (!isInstance(ex, v, cls, className))
        throw ScriptRuntimeError(
            QStringLiteral("Invalid class typecast: %1 cannot be cast to %2")
                .arg(ScriptBridge::classNameOf(*ex.runtime, v), cls ? cls->name() : className),
            QStringLiteral("EInvalidCast"));
    return v;
}

ScriptValue CallScriptExpr::eval(ExecContext& ex) const {
    const Routine* r = routine;
    // Both the depth limit and the native stack are checked before any frame space is taken.
    if (ex.depth >= ScriptRuntime::kMaxCallDepth || stackExhausted(ex))
        throw ScriptRuntimeError(QStringLiteral("Stack overflow"), QStringLiteral("EStackOverflow"));
    ScriptValue* f = ex.runtime->stackAlloc(r->frameSize);
    FrameGuard guard(ex, f, r->frameSize);
    const int n = int(args.size());
    // The frame's slots are empty: arguments are made in place.
    for (int i = 0; i < n; ++i) {
        // Arguments are built while ex.frame is still the caller's, so they read the caller's
        // variables; leaves are copied, others evaluated.
        if (const ScriptValue* v = args[i]->peek(ex))
            ::new (static_cast<void*>(f + i)) ScriptValue(*v);
        else
            ::new (static_cast<void*>(f + i)) ScriptValue(args[i]->eval(ex));
    }
    // Missing trailing arguments take their defaults, also evaluated in the caller's frame.
    if (n < int(r->params.size())) defaults(ex, f);
    // The link slot chains to an enclosing frame: starting from the caller's frame, each hop
    // follows a frame pointer stored as an integer in slot h; the result is stored the same way.
    // No hops means the caller's own frame is the link.
    if (r->linkSlot >= 0) {
        ScriptValue* link = ex.frame;
        for (int h : linkHops)
            link = linkedFrame(link[h]);
        f[r->linkSlot].setInt(qint64(reinterpret_cast<quintptr>(link)));
    }
    ex.frame = f;
    ex.routine = r;
    ++ex.depth;
    // Set only after depth is raised, so the guard lowers depth exactly once.
    guard.entered = true;
    r->body->exec(ex);
    // The result is moved out before the guard clears the frame.
    ScriptValue result = r->resultSlot >= 0 ? ScriptValue(std::move(f[r->resultSlot])) : ScriptValue();
    if (writesBack()) {
        // The caller's frame and routine are restored before writing back, because the argument
        // expressions address the caller's slots; the guard restores them again on exit.
        ex.frame = guard.savedFrame;
        ex.routine = guard.savedRoutine;
        for (int i = 0; i < n; ++i)
            if (r->params[i].byRef && args[i]->assignable()) args[i]->assign(ex, std::move(f[i]));
    }
    return result;
}

// Called before the frame is switched, so defaults are evaluated in the caller's context;
// parameters without a default value are left as they are.
void CallScriptExpr::defaults(ExecContext& ex, ScriptValue* f) const {
    for (size_t i = args.size(); i < routine->params.size(); ++i)
        if (routine->params[i].defaultValue) f[i] = routine->params[i].defaultValue->eval(ex);
}

// Caches in m_writesBack whether any by-reference parameter has an assignable argument, and
// returns that.
bool CallScriptExpr::findWritesBack() const {
    m_writesBack = 0;
    for (size_t i = 0; i < args.size(); ++i)
        if (routine->params[i].byRef && args[i]->assignable()) m_writesBack = 1;
    return m_writesBack;
}

ScriptValue CallHostExpr::eval(ExecContext& ex) const {
    const int n = int(args.size());
    // Up to six arguments are held without a heap allocation.
    QVarLengthArray<ScriptValue, 6> a(n);
    for (int i = 0; i < n; ++i)
        a[i] = args[i]->eval(ex);
    ScriptCall c;
    c.args = a.data();
    c.count = n;
    c.scripter = ex.runtime->owner();
    c.line = ex.line;
    // A routine without var parameters just gets the values; a procedure's result is dropped so
    // callers always see an empty value.
    if (!routine->varArgs) {
        ScriptValue r = routine->fn(c);
        return routine->isFunction ? r : ScriptValue();
    }
    // vars lets the routine change its arguments; afterwards each var parameter's value is
    // assigned back to its argument expression.
    c.vars = a.data();
    ScriptValue r = routine->fn(c);
    for (int i = 0; i < n; ++i)
        if (routine->isVar(i)) args[i]->assign(ex, std::move(a[i]));
    return routine->isFunction ? r : ScriptValue();
}

ScriptValue IncDecExpr::eval(ExecContext& ex) const {
    ScriptValue d = delta ? delta->eval(ex) : ScriptValue(qint64(1));
    ScriptValue* p = target->ref(ex);
    // With storage and two integers, the value wraps in place: Inc(x, 3) on x = 5 gives 8.
    if (p && p->isInteger() && d.isInteger()) {
        *p = ScriptValue(qint64(quint64(p->rawInt()) + quint64(sign > 0 ? d.rawInt() : -d.rawInt())));
        return ScriptValue();
    }
    ScriptValue cur = target->eval(ex);
    // Otherwise the value is read, Empty counted as 0, and written back through assign: Inc(v) on
    // an Empty v gives 1.
    if (cur.isEmpty()) cur = ScriptValue(qint64(0));
    target->assign(ex, sign > 0 ? ScriptOps::add(cur, d) : ScriptOps::sub(cur, d));
    return ScriptValue();
}

namespace {
// The upper-cased name finds the field; the name as written appears in the error.
qint64 fieldIndex(const ScriptValue& record, const QString& name, const QString& upper) {
    const ScriptRecordType* t = record.recordType();
    const int i = t->field(upper);
    if (i < 0)
        throw ScriptRuntimeError(QStringLiteral("Undeclared field '%1' of record %2").arg(name, t->name));
    return i;
}

// base.name := v where base is a record: in its storage when it has one, else read, changed and
// written back through base (an element of an array, a field of a field).
template <typename Change>
bool changeRecord(ExecContext& ex, const Expr& base, const QString& name, const QString& upper,
                  Change change) {
    // Storage is changed in place; a value that is not a record returns false so the caller takes
    // the object path.
    if (ScriptValue* p = base.ref(ex)) {
        if (!p->recordType()) return false;
        change(p->at(fieldIndex(*p, name, upper)));
        return true;
    }
    // Without storage, e.g. a[i].x := 1, the record is copied, the field changed and the whole
    // record assigned back through base.
    ScriptValue r = base.eval(ex);
    if (!r.recordType()) return false;
    change(r.at(fieldIndex(r, name, upper)));
    base.assign(ex, std::move(r));
    return true;
}
} // namespace

ScriptValue MemberExpr::eval(ExecContext& ex) const {
    ScriptValue o = object->eval(ex);
    // A record field is read by index; anything else goes to the bridge with this node's member
    // cache.
    if (o.recordType()) return std::as_const(o).at(fieldIndex(o, name, upper)); // read, no copy
    return ScriptBridge::getMember(ex, o, name, upper, cache);
}

void MemberExpr::assign(ExecContext& ex, ScriptValue v) const {
    // Records are changed where they live first; only when the base is no assignable record does
    // the object's member get set.
    if (object->assignable() &&
        changeRecord(ex, *object, name, upper, [&](ScriptValue& f) { f = std::move(v); }))
        return;
    ScriptValue o = object->eval(ex);
    ScriptBridge::setMember(ex, o, name, upper, v, cache);
}

namespace {
// A registered method with var parameters writes into its argument copies; they go back into
// the caller's variables here.
ScriptValue callWritingBack(ExecContext& ex, const ScriptValue& obj, const QString& name,
                            const QString& upper, const ArgList& args, QVector<ScriptValue>& a,
                            MemberCache& cache) {
    // Bit i of the cached member's varArgs marks parameter i as var; only arguments that can be
    // assigned get their values back.
    ScriptValue r = ScriptBridge::callMethod(ex, obj, name, upper, a.data(), int(a.size()), cache);
    const ScriptMember* m = cache.member;
    if (m && m->kind == ScriptMember::Method && m->varArgs)
        for (int i = 0; i < int(a.size()) && i < int(args.size()); ++i)
            if ((m->varArgs & (1u << i)) && args[size_t(i)]->assignable())
                args[size_t(i)]->assign(ex, std::move(a[i]));
    return r;
}
} // namespace

ScriptValue MethodCallExpr::eval(ExecContext& ex) const {
    // The object is evaluated before the arguments, which then go left to right.
    ScriptValue o = object->eval(ex);
    QVector<ScriptValue> a = evalAll(ex, args);
    return callWritingBack(ex, o, name, upper, args, a, cache);
}

ScriptValue ClassCallExpr::eval(ExecContext& ex) const {
    // The member is looked up by its upper-cased name on every call and must be a class method.
    const ScriptMember* m = cls->findMember(upper);
    if (!m || m->kind != ScriptMember::ClassMethod)
        throw ScriptRuntimeError(QStringLiteral("Undeclared member '%1' of class %2").arg(name, cls->name()));
    QVector<ScriptValue> a = evalAll(ex, args);
    // A negative maxArgs means no upper limit on the count.
    if (a.size() < m->minArgs || (m->maxArgs >= 0 && a.size() > m->maxArgs))
        throw ScriptRuntimeError(QStringLiteral("Wrong number of arguments calling %1").arg(m->name));
    ScriptCall c;
    c.args = a.constData();
    c.count = int(a.size());
    c.scripter = ex.runtime->owner();
    c.line = ex.line;
    return m->call(c);
}

ScriptValue IndexExpr::eval(ExecContext& ex) const {
    // The base is evaluated before the indices.
    ScriptValue b = base->eval(ex);
    QVector<ScriptValue> idx = evalAll(ex, indices);
    // With a name, base.name[idx] is a record field indexed by indexOne, then an indexed property
    // through getIndexed, and when that declines, the member's value indexed like any value.
    if (!upper.isEmpty() && b.recordType()) {
        ScriptValue field = std::as_const(b).at(fieldIndex(b, name, upper));
        return indexOne(ex, field, idx.constData(), int(idx.size()));
    }
    if (!upper.isEmpty()) {
        ScriptValue out;
        if (ScriptBridge::getIndexed(ex, b, upper, idx.constData(), int(idx.size()), out)) return out;
        MemberCache c;
        b = ScriptBridge::getMember(ex, b, name, upper, c);
    }
    return indexOne(ex, b, idx.constData(), int(idx.size()));
}

void IndexExpr::assign(ExecContext& ex, ScriptValue v) const {
    // Here the indices are evaluated first, before the base.
    QVector<ScriptValue> idx = evalAll(ex, indices);
    if (!upper.isEmpty() && base->assignable() && changeRecord(ex, *base, name, upper, [&](ScriptValue& f) {
            assignInto(ex, f, idx.constData(), int(idx.size()), v);
        }))
        return;
    // An object tries an indexed property first; otherwise its member is read, changed and set
    // back.
    if (!upper.isEmpty()) {
        ScriptValue obj = base->eval(ex);
        if (ScriptBridge::setIndexed(ex, obj, upper, idx.constData(), int(idx.size()), v)) return;
        MemberCache c;
        ScriptValue member = ScriptBridge::getMember(ex, obj, name, upper, c);
        assignInto(ex, member, idx.constData(), int(idx.size()), v);
        ScriptBridge::setMember(ex, obj, name, upper, member, c);
        return;
    }
    // A plain base with storage is changed in place.
    if (ScriptValue* p = base->ref(ex)) {
        assignInto(ex, *p, idx.constData(), int(idx.size()), v);
        return;
    }
    ScriptValue b = base->eval(ex);
    assignInto(ex, b, idx.constData(), int(idx.size()), v);
    // A copy of a non-object base is assigned back; an object base has already been changed
    // through setIndexed.
    if (!b.isObject()) base->assign(ex, b);
}

namespace {
// Targets are tried in their stored order; the first live object that has the member supplies it.
const ScriptValue* withTarget(ExecContext& ex, const std::vector<WithSlot>& targets, const QString& upper) {
    for (const WithSlot& w : targets) {
        const ScriptValue& o = w.global ? ex.globals[w.slot] : ex.frame[w.slot];
        if (o.isObject() && o.rawObject()->object &&
            ScriptBridge::hasMember(*ex.runtime, o.rawObject()->object, upper))
            return &o;
    }
    return nullptr;
}
} // namespace

ScriptValue WithLookupExpr::eval(ExecContext& ex) const {
    if (const ScriptValue* o = withTarget(ex, targets, upper)) {
        ScriptValue obj = *o;
        MemberCache c;
        if (hasArgs) {
            // With fallbackArgs present they are the arguments used for the with-object's method
            // call.
            const ArgList& given = fallbackArgs ? *fallbackArgs : args;
            QVector<ScriptValue> a = evalAll(ex, given);
            return callWritingBack(ex, obj, name, upper, given, a, c);
        }
        return ScriptBridge::getMember(ex, obj, name, upper, c);
    }
    // When no with-object has the member, the fallback expression stands in; without one the name
    // is undeclared.
    if (!fallback) throw ScriptRuntimeError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
    return fallback->eval(ex);
}

void WithLookupExpr::assign(ExecContext& ex, ScriptValue v) const {
    if (const ScriptValue* o = withTarget(ex, targets, upper)) {
        ScriptValue obj = *o;
        MemberCache c;
        ScriptBridge::setMember(ex, obj, name, upper, v, c);
        return;
    }
    if (!fallback) throw ScriptRuntimeError(QStringLiteral("Undeclared identifier: '%1'").arg(name));
    fallback->assign(ex, std::move(v));
}

// ---- statements ----

Flow AppendStmt::exec(ExecContext& ex) const {
    // More than one term goes to appendAll; a single integer leaf added to an integer variable is
    // done here without a copy.
    if (!more.empty()) return appendAll(ex);
    if (const ScriptValue* r = value->peek(ex)) {
        ScriptValue& p = target->variable(ex);
        if (p.isInteger() && r->isInteger()) {
            p.setInt(intOp<BinOp::Add>(p.rawInt(), r->rawInt()));
            return Flow::Normal;
        }
    }
    return append(ex);
}

// Every term is read before the variable changes, as (v + a) + b reads them; then each is
// added to the variable in turn, a string appended in place.
Flow AppendStmt::appendAll(ExecContext& ex) const {
    QVarLengthArray<ScriptValue, 8> terms;
    terms.append(value->eval(ex));
    for (const ExprP& e : more)
        terms.append(e->eval(ex));
    // The variable is looked up only after every term has been read.
    ScriptValue& p = target->variable(ex);
    for (const ScriptValue& r : terms) {
        if (p.isInteger() && r.isInteger())
            p.setInt(intOp<BinOp::Add>(p.rawInt(), r.rawInt()));
        else if (p.isString() && r.isString())
            p.rawString().append(r.rawString());
        else
            p = ScriptOps::add(p, r);
    }
    return Flow::Normal;
}

Flow AppendStmt::append(ExecContext& ex) const {
    ScriptValue tmp;
    // A leaf is read in place; anything else is evaluated into tmp.
    const ScriptValue* r = value->peek(ex);
    if (!r) {
        tmp = value->eval(ex);
        r = &tmp;
    }
    ScriptValue& p = target->variable(ex);
    if (p.isInteger() && r->isInteger()) {
        p.setInt(intOp<BinOp::Add>(p.rawInt(), r->rawInt()));
        return Flow::Normal;
    }
    if (r == &p) { // s := s + s
        tmp = p;
        r = &tmp;
    }
    // Strings grow in place: with s = 'ab', s := s + s gives 'abab' without building a new string
    // first.
    if (p.isString() && r->isString())
        p.rawString().append(r->rawString());
    else
        p = ScriptOps::add(p, *r);
    return Flow::Normal;
}

Flow IfStmt::exec(ExecContext& ex) const {
    // Arms are tested in order and the first true condition runs its branch; a null branch is an
    // empty statement.
    for (size_t i = 0; i < arms.size(); ++i) {
        const IfArm& a = arms[i];
        if (i > 0) hookAt(ex, a.line); // each else-if is a statement of its own line
        if (a.cond->test(ex)) return a.then ? a.then->run(ex) : Flow::Normal;
    }
    return otherwise ? otherwise->run(ex) : Flow::Normal;
}

Flow CaseStmt::exec(ExecContext& ex) const {
    // The selector is evaluated once; labels are evaluated each time they are tested, and the
    // first match wins.
    ScriptValue v = selector->eval(ex);
    for (const CaseBranch& b : branches) {
        for (const auto& [lo, hi] : b.labels) {
            bool match;
            if (hi)
                match = ScriptOps::compare(lo->eval(ex), v) <= 0 && ScriptOps::compare(v, hi->eval(ex)) <= 0;
            else
                match = ScriptOps::equals(lo->eval(ex), v);
            if (match) return b.body ? b.body->run(ex) : Flow::Normal;
        }
    }
    return otherwise ? otherwise->run(ex) : Flow::Normal;
}

namespace {
// The loop of a plain variable and a body statement that hooks itself. The variable's storage
// stays where it is while the body runs: frames and globals do not move during a run.
template <bool down> Flow countTo(ExecContext& ex, ScriptValue& var, qint64 i, qint64 end, const Stmt& body) {
    // An empty range runs nothing: for i := 5 to 1.
    if (down ? i < end : i > end) return Flow::Normal;
    while (true) {
        var.setInt(i);
        const Flow f = body.run(ex);
        // Break ends the loop normally, Continue moves to the next value, and Exit or anything
        // else is passed up.
        if (f != Flow::Normal && f != Flow::Continue) return f == Flow::Break ? Flow::Normal : f;
        // The end is tested before stepping, so the counter never passes end: a loop up to
        // High(Int64) ends without overflow.
        if (i == end) return Flow::Normal;
        down ? --i : ++i;
    }
}
} // namespace

Flow ForInStmt::exec(ExecContext& ex) const {
    // The collection is evaluated once and its items copied first, so changing it in the body does
    // not change the iteration; an Empty value runs no iterations.
    const ScriptValue c = collection->eval(ex);
    QVector<ScriptValue> items;
    if (c.isArray()) {
        items = c.items();
    } else if (c.isString()) {
        for (QChar ch : c.rawString())
            items << ScriptValue(QString(ch));
    } else if (auto* l = c.isObject() ? qobject_cast<ScriptStringList*>(c.rawObject()->object) : nullptr) {
        for (const QString& s : l->items)
            items << ScriptValue(s);
    } else if (!c.isEmpty()) {
        throw ScriptRuntimeError(QStringLiteral("For-in statement cannot operate on this collection"));
    }
    // The line is hooked before the first item and again before each later one.
    hookAt(ex, line);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i) hookAt(ex, line);
        var->assign(ex, std::move(items[i]));
        Flow f = body ? body->run(ex) : Flow::Normal;
        // Break stops, Exit is passed up, and Continue goes on to the next item.
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow ForStmt::exec(ExecContext& ex) const {
    // The bounds are evaluated once; 'a' to 'e' counts over character codes and assigns
    // one-character strings.
    ScriptValue a = from->eval(ex);
    ScriptValue b = to->eval(ex);
    bool chars = a.isString() && b.isString() && a.rawString().size() == 1 && b.rawString().size() == 1;
    qint64 i = chars ? a.rawString()[0].unicode() : a.toInt();
    qint64 end = chars ? b.rawString()[0].unicode() : b.toInt();
    // A body that is a statement of its own counts and stops each iteration; only an empty
    // or compound body needs the loop line hooked every time.
    const bool hookEach = !body || !body->hooked;
    hookAt(ex, line);
    // The fast countTo loop is used only for numeric bounds, a body that hooks itself and a plain
    // variable.
    if (!chars && !hookEach && var->isVariable())
        return down ? countTo<true>(ex, var->variable(ex), i, end, *body)
                    : countTo<false>(ex, var->variable(ex), i, end, *body);
    while (true) {
        if (down ? i < end : i > end) break;
        if (chars)
            var->assign(ex, ScriptValue(QString(QChar(char16_t(i)))));
        else if (var->isVariable())
            var->variable(ex).setInt(i);
        else if (ScriptValue* p = var->ref(ex))
            p->setInt(i);
        else
            var->assign(ex, ScriptValue(i));
        Flow f = body ? body->run(ex) : Flow::Normal;
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        // As in countTo, the end is tested before stepping so the counter never passes it.
        if (i == end) break;
        down ? --i : ++i;
        if (hookEach) hookAt(ex, line);
    }
    return Flow::Normal;
}

Flow WhileStmt::exec(ExecContext& ex) const {
    while (true) {
        // The line is hooked before each test, so a loop with an empty body still passes the hook
        // every time.
        hookAt(ex, line);
        if (!cond->test(ex)) break;
        Flow f = body ? body->run(ex) : Flow::Normal;
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
    }
    return Flow::Normal;
}

Flow RepeatStmt::exec(ExecContext& ex) const {
    while (true) {
        Flow f = Flow::Normal;
        // The statements run in order and any flow other than Normal ends the pass; Continue goes
        // on to the until test, and the body always runs at least once.
        for (const StmtP& s : body) {
            f = s->run(ex);
            if (f != Flow::Normal) break;
        }
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        hookAt(ex, untilLine);
        if (cond->test(ex)) break;
    }
    return Flow::Normal;
}

namespace {
// Makes the caught exception the one a bare raise re-raises inside the handler, and restores the
// outer one when the handler ends, on a throw as well.
struct ExceptionScope {
    ExecContext& ex;
    ScriptValue saved;
    ExceptionScope(ExecContext& e, const ScriptValue& current) : ex(e), saved(e.currentException) {
        e.currentException = current;
    }
    ~ExceptionScope() { ex.currentException = saved; }
};
} // namespace

Flow TryExceptStmt::exec(ExecContext& ex) const {
    ScriptThrow t;
    try {
        return body->exec(ex);
    } catch (ScriptStop&) {
        throw;
    } catch (EProgramExit&) {
        throw;
    } catch (...) {
        t = ScriptEngineInternal::toThrow(ex, std::current_exception());
    }
    ExceptionScope scope(ex, t.exception);
    ScriptClass* thrown = ex.runtime->classOf(t.exception);
    for (const ExceptHandler& h : handlers) {
        // Handlers are tried in order; one without a class matches any exception, others need the
        // thrown class or a descendant.
        if (h.cls && !(thrown && thrown->inheritsFrom(h.cls))) continue;
        if (h.var) h.var->assign(ex, t.exception);
        return h.body ? h.body->run(ex) : Flow::Normal;
    }
    if (otherwise) return otherwise->run(ex);
    // With neither handlers nor an else part, the exception ends here and flow is Normal;
    // otherwise the converted exception is raised again.
    if (handlers.empty()) return Flow::Normal;
    throw t;
}

Flow TryFinallyStmt::exec(ExecContext& ex) const {
    Flow f;
    try {
        f = body->exec(ex);
    } catch (ScriptStop&) {
        // These two leave without running the finally part.
        throw;
    } catch (EProgramExit&) {
        throw;
    } catch (...) {
        ScriptThrow t = ScriptEngineInternal::toThrow(ex, std::current_exception());
        // The finally part runs before the converted exception goes on; an exception from the
        // finally part replaces it.
        final->exec(ex);
        throw t;
    }
    Flow g = final->exec(ex);
    // A flow from the finally part, e.g. Exit, wins over the body's.
    return g != Flow::Normal ? g : f;
}

Flow RaiseStmt::exec(ExecContext& ex) const {
    // A bare raise re-raises the exception of the enclosing handler, and raises an error outside
    // one.
    if (!value) {
        if (ex.currentException.isEmpty())
            throw ScriptRuntimeError(
                QStringLiteral("Re-raising an exception only allowed in exception handler"));
        throw ScriptThrow{ex.currentException, line};
    }
    ScriptValue v = value->eval(ex);
    if (v.isObject() && v.rawObject()->object) throw ScriptThrow{v, line};
    // A value that is not a live object becomes a new Exception with the value as text: raise
    // 'oops' gives Message 'oops'.
    throw ScriptThrow{
        ScriptEngineInternal::makeException(ex.runtime, QStringLiteral("Exception"), v.toString()), line};
}

Flow WithStmt::exec(ExecContext& ex) const {
    for (const auto& [slot, e] : objects) {
        // Each object is evaluated once and stored in its slot, where withTarget finds it during
        // the body; a non-object raises.
        ScriptValue v = e->eval(ex);
        if (!v.isObject()) throw ScriptRuntimeError(QStringLiteral("Record, object or class type required"));
        (slot.global ? ex.globals[slot.slot] : ex.frame[slot.slot]) = std::move(v);
    }
    return body ? body->run(ex) : Flow::Normal;
}

ScriptValue ValueShape::make() const {
    switch (kind) {
    case Plain:
        break;
    case StaticArray: {
        const ScriptValue e = element->make();
        // A static array holds high - low + 1 copies of the element's default with low as its
        // lower bound: array[1..3] gives three elements starting at 1.
        return ScriptValue::array(QVector<ScriptValue>(qsizetype(high - low + 1), e), low, e);
    }
    case DynamicArray:
        // A dynamic array starts empty but keeps its element default.
        return ScriptValue::array({}, 0, element->make());
    case Record: {
        QVector<ScriptValue> values;
        values.reserve(qsizetype(fields.size()));
        // Record fields are made in declared order, each from its own shape, so nested records and
        // arrays start filled.
        for (const ShapeP& f : fields)
            values << f->make();
        return ScriptValue::record(record, std::move(values));
    }
    }
    return plain;
}

Flow InitStmt::exec(ExecContext& ex) const {
    target->assign(ex, shape->make());
    return Flow::Normal;
}

namespace ScriptEngineInternal {
ScriptValue makeException(ScriptRuntime* rt, const QString& className, const QString& message) {
    // An unknown class name falls back to the Exception class.
    ScriptClass* cls = rt->findClass(className);
    if (!cls) cls = rt->findClass(QStringLiteral("Exception"));
    return ScriptValue::object(new ScriptExceptionObject(message), true, cls);
}

ScriptThrow toThrow(ExecContext& ex, std::exception_ptr e) {
    try {
        // Rethrowing sorts the exception by type: a script throw is kept as it is, and every other
        // kind listed becomes a new exception object at the current line.
        std::rethrow_exception(e);
    } catch (ScriptThrow& t) {
        return t;
    } catch (ScriptRuntimeError& r) {
        return {makeException(ex.runtime, r.className(), r.message()), ex.line};
    } catch (EScriptError& r) {
        return {makeException(ex.runtime,
                              r.className().isEmpty() ? QStringLiteral("Exception") : r.className(),
                              r.text()),
                ex.line};
    } catch (EAbort& a) {
        return {makeException(ex.runtime, QStringLiteral("EAbort"), QString::fromLatin1(a.what())), ex.line};
    } catch (EUserError& u) {
        return {makeException(ex.runtime, QStringLiteral("Exception"), u.message()), ex.line};
    } catch (std::exception& x) {
        return {makeException(ex.runtime, QStringLiteral("Exception"), QString::fromUtf8(x.what())), ex.line};
    }
    return {};
}

// The message comes from a ScriptExceptionObject, else from a Message property, else from a string
// value itself, else it is empty.
QString exceptionMessage(const ScriptValue& v) {
    if (v.isObject())
        if (auto* e = qobject_cast<ScriptExceptionObject*>(v.rawObject()->object.data())) return e->message();
    if (v.isObject() && v.rawObject()->object) {
        QVariant m = v.rawObject()->object->property("Message");
        if (m.isValid()) return m.toString();
    }
    return v.isString() ? v.rawString() : QString();
}

QString exceptionClassName(const ScriptValue& v) {
    // The name of the object's script class, or Exception when it has none.
    if (v.isObject() && v.rawObject()->cls) return v.rawObject()->cls->name();
    return QStringLiteral("Exception");
}
} // namespace ScriptEngineInternal
