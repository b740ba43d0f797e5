/*
 * Turns a Pascal-like script's token stream into a CompiledScript tree of statement and expression
 * nodes by recursive descent. parseProgram first runs prescan so that top-level routines can be
 * called before their declaration, then reads declarations and statements in source order.
 * m_scopes, m_routine, m_withs and m_loopDepth track where the parser stands. Names resolve at
 * parse time to locals, outer locals reached through link slots, globals, constants, script or
 * host routines, or members of the runtime's form; unknown assignment targets become implicit
 * variables. Script-routine calls are checked against their parameters only after the whole text
 * is read, and nodes with constant operands are folded by evaluating them once. parseWatch reuses
 * the expression parser for one expression inside a given routine's scopes, with calls refused.
 */
#include "ScriptParser.h"

#include "ScriptBridge.h"
#include "ScriptError.h"
#include "ScriptRuntime.h"

#include <limits>
#include <optional>

namespace {
// Words that are not tokens of their own (TYPE, RECORD, PACKED, ON, AS, FORWARD) are matched
// through the token's upper field, so the script's casing does not matter.
bool isUpper(const Token& t, const char* word) {
    return t.type == Tok::Ident && t.upper == QLatin1String(word);
}

// A missing operand, such as the absent upper bound of a set item, counts as depth 0.
int depthOf(const Expr* e) {
    return e ? e->depth : 0;
}

// The arguments a call node read.
const ArgList* callArgs(const Expr* e) {
    // Used by resolveIdent so that a with-lookup shares the arguments its fallback call has
    // already parsed, instead of parsing them a second time.
    if (auto* c = dynamic_cast<const CallHostExpr*>(e)) return &c->args;
    if (auto* c = dynamic_cast<const CallScriptExpr*>(e)) return &c->args;
    if (auto* c = dynamic_cast<const MethodCallExpr*>(e)) return &c->args;
    return nullptr; // no other node reads arguments
}

// The deepest argument, or 0 for no arguments; callers pass it to setDepth so that the call sits
// one level above its deepest argument.
int depthOf(const ArgList& args) {
    int d = 0;
    for (const ExprP& a : args)
        d = qMax(d, a->depth);
    return d;
}
} // namespace

// The check runs before the increment: at kMaxNesting a compile error is thrown at the current
// token and the count does not rise.
ScriptParser::NestingLevel::NestingLevel(ScriptParser& parser) : m_parser(parser) {
    if (m_parser.m_nesting >= kMaxNesting)
        m_parser.error(QStringLiteral("İç içe yapı çok derin: en çok %1 düzey olabilir").arg(kMaxNesting));
    ++m_parser.m_nesting;
}

// A node is one level above its deepest operand. With operands at depth 0, a + b gets depth 1 and
// (a + b) * c gets depth 2. Passing kMaxExprDepth is a compile error at the current token.
void ScriptParser::setDepth(Expr& node, int operandDepth) {
    node.depth = operandDepth + 1;
    if (node.depth > kMaxExprDepth)
        error(QStringLiteral("Expression too complex: more than %1 levels").arg(kMaxExprDepth));
}

// The parser owns the tokens; m_prog is set later, by parseProgram or by parseWatch.
ScriptParser::ScriptParser(ScriptRuntime& runtime, QVector<Token> tokens)
    : m_rt(runtime), m_tokens(std::move(tokens)) {}

// Lookahead past the end keeps returning the last token rather than indexing out of range.
const Token& ScriptParser::peek(int k) const {
    int i = m_pos + k;
    return m_tokens[i < m_tokens.size() ? i : m_tokens.size() - 1];
}

// Renders the current token for error messages: names as written, literals from their values with
// string literals quoted again, and every other token by its fixed text.
QString ScriptParser::found() const {
    const Token& t = cur();
    switch (t.type) {
    case Tok::Ident:
        return t.text;
    case Tok::IntLit:
        return QString::number(t.intValue);
    case Tok::FloatLit:
        return QString::number(t.floatValue);
    case Tok::StrLit:
        return QStringLiteral("'%1'").arg(t.text);
    default:
        return TokenText(t.type);
    }
}

// Every parse error is thrown as a Compile EScriptError carrying the token's line and column, so
// parsing stops at the first error.
void ScriptParser::errorAt(const Token& t, const QString& message) const {
    throw EScriptError(EScriptError::Compile, t.line, t.column, message);
}
void ScriptParser::error(const QString& message) const {
    errorAt(cur(), message);
}

bool ScriptParser::accept(Tok t) {
    if (!at(t)) return false;
    next();
    return true;
}

void ScriptParser::expect(Tok t) {
    if (!accept(t)) error(QStringLiteral("'%1' expected but '%2' found").arg(TokenText(t), found()));
}

// Returns the name as written; callers that need the folded form copy the token, and read its
// upper field, before this call.
QString ScriptParser::expectIdent() {
    if (!at(Tok::Ident)) error(QStringLiteral("Identifier expected but '%1' found").arg(found()));
    QString s = cur().text;
    next();
    return s;
}

// ---- declarations ----

bool ScriptParser::typeSectionAhead() const {
    // TYPE is not a keyword token, so the NAME '=' after it tells a section from a statement.
    // "type TDays = (Mon, Tue);" starts a section; "Type := 1" does not, because ':=' is not
    // Tok::Eq.
    return isUpper(cur(), "TYPE") && peek().type == Tok::Ident && peek(2).type == Tok::Eq;
}

void ScriptParser::prescan() {
    // Top-level routines may be called before they are declared. A routine declared inside
    // another is known from its declaration on, in the routine it is declared in: the scan
    // follows the blocks to tell the two apart.
    struct Open {
        // Set at the routine's first BEGIN; depth then records the block depth at that BEGIN, so
        // that the matching END closes the routine.
        bool body = false;
        int depth = 0;
    };
    // One entry for each routine header whose body has not yet closed; FORWARD headers push none.
    std::vector<Open> open;
    int depth = 0;
    for (int i = 0; i + 1 < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        // BEGIN, TRY, CASE, and a RECORD after '=', ':' or PACKED each open a block that END
        // closes, so counting them keeps depth matched with the ENDs.
        if (t.type == Tok::KBegin || t.type == Tok::KTry || t.type == Tok::KCase ||
            (isUpper(t, "RECORD") && i > 0 &&
             (m_tokens[i - 1].type == Tok::Eq || m_tokens[i - 1].type == Tok::Colon ||
              isUpper(m_tokens[i - 1], "PACKED")))) {
            // Only the first BEGIN after a header is that routine's body; blocks nested inside it
            // leave the entry unchanged.
            if (t.type == Tok::KBegin && !open.empty() && !open.back().body) {
                open.back().body = true;
                open.back().depth = depth;
            }
            ++depth;
            continue;
        }
        if (t.type == Tok::KEnd) {
            --depth;
            if (!open.empty() && open.back().body && depth == open.back().depth) open.pop_back();
            continue;
        }
        // Only PROCEDURE or FUNCTION followed by a name starts a header; anything else is skipped.
        if (t.type != Tok::KProcedure && t.type != Tok::KFunction) continue;
        int j = i + 1;
        if (m_tokens[j].type != Tok::Ident) continue;
        // A qualified name such as TForm1.Button1Click is followed to its last part, and that part
        // is the name registered.
        while (j + 2 < m_tokens.size() && m_tokens[j + 1].type == Tok::Dot &&
               m_tokens[j + 2].type == Tok::Ident)
            j += 2;
        const Token& n = m_tokens[j];
        // The header's end: past the parameters and the result type to its ';'.
        int k = j + 1, parens = 0;
        // Semicolons inside parentheses separate parameters, so only one at parens == 0 ends the
        // header. For "procedure P(a: Integer; b: string);" k stops at the final ';'.
        while (k < m_tokens.size() - 1 && !(parens == 0 && m_tokens[k].type == Tok::Semi)) {
            if (m_tokens[k].type == Tok::LParen) ++parens;
            if (m_tokens[k].type == Tok::RParen) --parens;
            ++k;
        }
        const bool forward = k + 1 < m_tokens.size() && isUpper(m_tokens[k + 1], "FORWARD");
        // A routine is top-level only when no routine is open and the depth is 0. One declared
        // between another's header and its BEGIN still finds that routine in open and counts as
        // nested.
        const bool topLevel = open.empty() && depth == 0;
        if (!forward) open.push_back({});
        // Jumping to the header's ';' keeps parameter names and types from being scanned as blocks
        // or headers.
        i = k;
        // Nested routines and later headers of a name already seen, such as the definition after a
        // FORWARD, are left to parseRoutine; only the first top-level header registers the
        // routine.
        if (!topLevel || m_prog->routineByName.contains(n.upper)) continue;
        // Only the name, line and kind are known here; parseRoutine fills in the parameters and
        // body and sets defined.
        auto r = std::make_unique<Routine>();
        r->name = n.text;
        r->upper = n.upper;
        r->line = t.line;
        r->isFunction = t.type == Tok::KFunction;
        m_prog->routineByName.insert(r->upper, r.get());
        m_prog->routines.push_back(std::move(r));
    }
}

// program -> [PROGRAM NAME ';'] { uses | VAR varSection | CONST constSection | routine | ';' |
//            BEGIN statementList END ['.'] | statement ';' }
std::unique_ptr<CompiledScript> ScriptParser::parseProgram() {
    // m_owned holds the program until it is returned; the rest of the parser works through the raw
    // m_prog.
    m_owned = std::make_unique<CompiledScript>();
    m_prog = m_owned.get();
    // The prescan must run before parsing, so that calls appearing earlier in the text find
    // top-level routines in routineByName.
    prescan();
    // init collects the initialisations from var sections and body collects the statements; all of
    // init runs before the first statement.
    std::vector<StmtP> init, body;
    if (accept(Tok::KProgram)) {
        expectIdent();
        expect(Tok::Semi);
    }
    while (!at(Tok::End)) {
        switch (cur().type) {
        case Tok::KUses:
            parseUses();
            break;
        case Tok::KVar:
            next();
            parseVarSection(init);
            break;
        case Tok::KConst:
            next();
            parseConstSection();
            break;
        case Tok::KProcedure:
        case Tok::KFunction:
            parseRoutine();
            break;
        case Tok::Semi:
            next();
            break;
        case Tok::Ident:
            // In a bare script an identifier may start either a type section or a statement; only
            // NAME NAME '=' after it counts as a section.
            if (typeSectionAhead()) {
                next();
                parseTypeSection();
                break;
            }
            // Bare top-level statements need a ';' between them; the last one before the end of
            // text needs none.
            body.push_back(parseStatement());
            if (!at(Tok::End) && !accept(Tok::Semi))
                error(QStringLiteral("';' expected but '%1' found").arg(found()));
            break;
        case Tok::KBegin: {
            int line = cur().line;
            next();
            auto block = parseStatementList(line);
            expect(Tok::KEnd);
            // The main block's statements are flattened into body, so several top-level
            // begin...end blocks run in order as one.
            for (StmtP& s : block->body)
                body.push_back(std::move(s));
            if (accept(Tok::Dot)) {
                while (!at(Tok::End))
                    next(); // text after the final "end." is ignored
            }
            break;
        }
        default: {
            body.push_back(parseStatement());
            if (!at(Tok::End) && !accept(Tok::Semi))
                error(QStringLiteral("';' expected but '%1' found").arg(found()));
        }
        }
    }
    // A top-level routine that prescan registered but that no definition completed, such as a
    // FORWARD with no body, is reported at the last token.
    for (const auto& r : m_prog->routines)
        if (!r->defined)
            errorAt(m_tokens.last(), QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r->name));
    // Script calls are checked here, once every routine's parameters are known, because a call may
    // come before its routine's definition. m_pendingLines holds each call's line at the same
    // index.
    for (size_t i = 0; i < m_pendingCalls.size(); ++i) {
        CallScriptExpr* c = m_pendingCalls[i];
        const Routine* r = c->routine;
        int n = int(c->args.size());
        // A token with only its line set is enough to report the error at the call's line.
        Token t;
        t.line = m_pendingLines[i];
        // minArgs counts up to the last parameter without a default. With P(a: Integer; b: Integer
        // = 1), one or two arguments pass and zero fails.
        if (n < r->minArgs)
            errorAt(t, QStringLiteral("Not enough actual parameters calling %1").arg(r->name));
        if (n > int(r->params.size()))
            errorAt(t, QStringLiteral("Too many actual parameters calling %1").arg(r->name));
        // A var or out parameter needs an assignable argument: P(x) passes, while P(x + 1) fails.
        for (int k = 0; k < n; ++k)
            if (r->params[k].byRef && !c->args[k]->assignable())
                errorAt(t, QStringLiteral("Types of actual and formal var parameters must be identical"));
    }
    // init is placed before body, so declared initial values and array or record set-up run before
    // any script statement.
    auto main = std::make_unique<CompoundStmt>();
    for (StmtP& s : init)
        main->body.push_back(std::move(s));
    for (StmtP& s : body)
        main->body.push_back(std::move(s));
    m_prog->main = std::move(main);
    return std::move(m_owned);
}

// uses -> USES unitName {',' unitName} ';'      unitName -> NAME {'.' NAME}
void ScriptParser::parseUses() {
    next();
    do {
        const Token t = cur();
        QString name = expectIdent();
        // upper starts from the first name's folded text and is rebuilt from the whole dotted
        // name, so System.Classes is looked up as SYSTEM.CLASSES.
        QString upper = t.upper;
        while (accept(Tok::Dot)) {
            name += u'.' + expectIdent();
            upper = name.toUpper();
        }
        // An unknown library is reported at the first name of the unit.
        if (!m_rt.hasLibrary(upper)) errorAt(t, QStringLiteral("Library not found: '%1'").arg(name));
    } while (accept(Tok::Comma));
    expect(Tok::Semi);
}

namespace {
// The zero of the plain types a declared array or record starts its elements and fields as.
ScriptValue plainZero(const QString& upper) {
    // Built once, on first use. A name not in the table, such as a class name or a declared type,
    // gets a default-constructed ScriptValue from value().
    static const QHash<QString, ScriptValue> zeros = [] {
        QHash<QString, ScriptValue> z;
        for (const char* n : {"INTEGER", "INT64", "LONGINT", "CARDINAL", "LONGWORD", "SMALLINT", "SHORTINT",
                              "BYTE", "WORD", "NATIVEINT", "NATIVEUINT", "UINT64"})
            z.insert(QString::fromLatin1(n), ScriptValue(qint64(0)));
        for (const char* n : {"DOUBLE", "REAL", "EXTENDED", "SINGLE", "CURRENCY", "COMP"})
            z.insert(QString::fromLatin1(n), ScriptValue(0.0));
        for (const char* n : {"BOOLEAN", "BYTEBOOL", "WORDBOOL", "LONGBOOL"})
            z.insert(QString::fromLatin1(n), ScriptValue(false));
        for (const char* n : {"STRING", "ANSISTRING", "WIDESTRING", "UNICODESTRING", "SHORTSTRING", "CHAR",
                              "ANSICHAR", "WIDECHAR"})
            z.insert(QString::fromLatin1(n), ScriptValue(QString()));
        for (const char* n : {"TDATETIME", "TDATE", "TTIME"})
            z.insert(QString::fromLatin1(n), ScriptValue::dateTime(0));
        return z;
    }();
    return zeros.value(upper);
}

// The bounds of the ordinal types. Integer is the engine's 64-bit integer; the types of a
// fixed size keep theirs.
struct OrdinalRange {
    const char* name;
    qint64 low, high;
};
// Integer, Int64 and NativeInt all span the full qint64 range; the other sizes keep their usual
// bounds.
constexpr OrdinalRange kOrdinals[] = {
    {"INTEGER", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"INT64", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"NATIVEINT", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"LONGINT", -2147483648LL, 2147483647LL},
    {"CARDINAL", 0, 4294967295LL},
    {"LONGWORD", 0, 4294967295LL},
    {"SMALLINT", -32768, 32767},
    {"SHORTINT", -128, 127},
    {"BYTE", 0, 255},
    {"WORD", 0, 65535},
};
} // namespace

// Gives a constant node for Low or High of a type name, or nullptr when the name is not an ordinal
// type. Declared types are checked first: a static array gives its index bounds, and an
// enumeration or subrange gives its own bounds.
ExprP ScriptParser::ordinalBound(const Token& t, bool high) {
    auto constant = [](ScriptValue v) { return std::make_unique<ConstExpr>(std::move(v)); };
    if (ShapeP type = findType(t.upper)) {
        if (type->kind != ValueShape::StaticArray && !type->ordinal) return nullptr;
        return constant(ScriptValue(high ? type->high : type->low));
    }
    for (const OrdinalRange& r : kOrdinals)
        if (t.upper == QLatin1String(r.name)) return constant(ScriptValue(high ? r.high : r.low));
    // Boolean's bounds are False and True.
    if (t.upper == QLatin1String("BOOLEAN")) return constant(ScriptValue(high));
    // Character bounds are one-character strings: Char and WideChar span 0 to 0xFFFF, and AnsiChar
    // spans 0 to 0xFF.
    if (t.upper == QLatin1String("CHAR") || t.upper == QLatin1String("WIDECHAR"))
        return constant(ScriptValue(QString(QChar(high ? char16_t(0xFFFF) : char16_t(0)))));
    if (t.upper == QLatin1String("ANSICHAR"))
        return constant(ScriptValue(QString(QChar(high ? char16_t(0xFF) : char16_t(0)))));
    return nullptr;
}

// The innermost routine scope is searched first, then the outer ones, then the program-level
// table, so a nested type hides an outer one of the same name.
ShapeP ScriptParser::findType(const QString& upper) const {
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
        if (ShapeP t = it->types.value(upper)) return t;
    return m_types.value(upper);
}

// type -> [PACKED] ARRAY ['[' range {',' range} ']'] OF type | [PACKED] RECORD fields END |
//         SET OF type | '(' NAME {',' NAME} ')' | constant '..' constant |
//         NAME {'.' NAME} ['[' expr ']']
// range -> constant '..' constant | ordinal type NAME
ShapeP ScriptParser::parseType() {
    // Each nested type, as in array of array of T, counts as one more nesting level.
    NestingLevel level(*this);
    if (isUpper(cur(), "PACKED")) next();
    if (isUpper(cur(), "RECORD")) return parseRecord(QStringLiteral("record"));
    auto shape = std::make_shared<ValueShape>();
    if (at(Tok::LParen)) return parseEnumeration();
    if (isUpper(cur(), "SET") && peek().type == Tok::KOf) {
        // A set is the array of its elements, each once in ordinal order; it starts empty.
        next();
        next();
        shape->kind = ValueShape::DynamicArray;
        shape->element = parseType();
        return shape;
    }
    if (accept(Tok::KArray)) {
        const Token start = cur();
        shape->kind = ValueShape::DynamicArray;
        if (accept(Tok::LBracket)) {
            // All index ranges, such as [1..10, 'a'..'z'] or [TDays], are read before OF and the
            // element type.
            std::vector<std::pair<qint64, qint64>> ranges;
            do
                ranges.push_back(parseRange(true));
            while (accept(Tok::Comma));
            expect(Tok::RBracket);
            for (const auto& [low, high] : ranges)
                // high - low in unsigned arithmetic: the signed difference overflows for bounds
                // far apart.
                if (high < low || quint64(high) - quint64(low) >= kMaxArrayLength)
                    errorAt(start, QStringLiteral("Invalid array bounds"));
            expect(Tok::KOf);
            // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
            ShapeP element = parseType();
            // Wrapped from the last range outward. For array[1..2, 0..3] of T, the loop first
            // builds array[0..3] of T, then array[1..2] of that.
            for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
                auto dim = std::make_shared<ValueShape>();
                dim->kind = ValueShape::StaticArray;
                dim->low = it->first;
                dim->high = it->second;
                dim->element = std::move(element);
                element = std::move(dim);
            }
            return element;
        }
        // Without brackets the array is dynamic, and only its element type is kept.
        expect(Tok::KOf);
        shape->element = parseType();
        return shape;
    }
    // Any type that does not start with a name, or a name followed by '..', is a subrange of
    // constants; its shape is ordinal and its plain value is integer 0.
    if (!at(Tok::Ident) || peek().type == Tok::DotDot) { // 100..999, 'a'..'z', gPzt..gCum
        const auto [low, high] = parseRange(false);
        shape->ordinal = true;
        shape->low = low;
        shape->high = high;
        shape->plain = ScriptValue(qint64(0));
        return shape;
    }
    // For a dotted name only the first part is looked up; the later parts are read and dropped.
    const Token name = cur();
    expectIdent();
    while (accept(Tok::Dot))
        expectIdent();
    // The length of a short string is parsed but not kept.
    if (accept(Tok::LBracket)) { // string[20]
        parseExpr();
        expect(Tok::RBracket);
    }
    // A declared type is shared through its pointer. Any other name gets a new plain shape whose
    // zero comes from plainZero.
    if (ShapeP named = findType(name.upper)) return named;
    shape->plain = plainZero(name.upper);
    return shape;
}

// The ordinal of a constant: an integer, a character, a Boolean or an enumeration's name.
qint64 ScriptParser::ordinalConstant(int* kind) {
    // kind is 0 for an integer, 1 for a string and 2 for a Boolean, so that parseRange can refuse
    // bounds of mixed kinds.
    const Token at = cur();
    ExprP e = parseExpr();
    const ScriptValue* v = e->constant();
    if (!v) errorAt(at, QStringLiteral("Constant expression expected"));
    *kind = v->isString() ? 1 : v->type() == ScriptValue::Boolean ? 2 : 0;
    // A one-character string bounds by its character code, so 'a'..'z' spans the codes of a and z.
    if (v->isString() && v->rawString().size() == 1) return v->rawString()[0].unicode();
    if (v->type() == ScriptValue::Boolean) return v->rawBool() ? 1 : 0;
    // Bounds are 64-bit; one that has no integer (1e308, 'x') is a compile error at its line
    // like any other.
    try {
        // Values that toInt cannot convert raise ScriptRuntimeError; its message is rethrown as a
        // compile error at the constant's first token.
        return v->toInt();
    } catch (const ScriptRuntimeError& r) {
        errorAt(at, r.message());
    }
}

// low..high of constants, or (for an array's index) the whole range of an ordinal type.
std::pair<qint64, qint64> ScriptParser::parseRange(bool typeAllowed) {
    // A lone type name used as an array index, as in array[Boolean] or array[TDays, Byte], takes
    // that type's whole range from ordinalBound.
    if (typeAllowed && at(Tok::Ident) && (peek().type == Tok::Comma || peek().type == Tok::RBracket)) {
        const Token t = cur();
        ExprP low = ordinalBound(t, false), high = ordinalBound(t, true);
        if (low && high) {
            next();
            // The same mapping as ordinalConstant: characters by code, Booleans as 0 or 1,
            // everything else through toInt.
            auto ordinalOf = [](const ScriptValue& v) {
                if (v.isString() && v.rawString().size() == 1) return qint64(v.rawString()[0].unicode());
                if (v.type() == ScriptValue::Boolean) return qint64(v.rawBool() ? 1 : 0);
                return v.toInt();
            };
            return {ordinalOf(*low->constant()), ordinalOf(*high->constant())};
        }
    }
    const Token start = cur();
    int lowKind = 0, highKind = 0;
    const qint64 low = ordinalConstant(&lowKind);
    expect(Tok::DotDot);
    const qint64 high = ordinalConstant(&highKind);
    // Both bounds must be of the same kind, so 1..'z' is refused.
    if (lowKind != highKind) errorAt(start, QStringLiteral("Incompatible types"));
    // For array indexes this test is skipped, because parseType checks high < low itself and
    // reports it as invalid array bounds.
    if (!typeAllowed && high < low) errorAt(start, QStringLiteral("Low bound exceeds high bound"));
    return {low, high};
}

// enumeration -> '(' NAME {',' NAME} ')': each name a constant of its ordinal, from 0.
ShapeP ScriptParser::parseEnumeration() {
    next(); // (
    auto shape = std::make_shared<ValueShape>();
    shape->ordinal = true;
    shape->plain = ScriptValue(qint64(0));
    // The names become constants of the innermost routine scope, or program constants at top
    // level. For (Red, Green, Blue), Red is 0, Blue is 2 and the shape spans 0..2.
    auto& consts = m_scopes.empty() ? m_consts : m_scopes.back().consts;
    qint64 n = 0;
    do {
        const Token name = cur();
        expectIdent();
        // A name already used as a constant at this level, or declared anywhere visible, is
        // refused.
        if (consts.contains(name.upper) || isDeclared(name.upper))
            errorAt(name, QStringLiteral("Identifier redeclared: '%1'").arg(name.text));
        consts.insert(name.upper, ScriptValue(n++));
    } while (accept(Tok::Comma));
    expect(Tok::RParen);
    shape->low = 0;
    shape->high = n - 1;
    return shape;
}

// fields -> { NAME {',' NAME} ':' type ';' } [NAME {',' NAME} ':' type]
ShapeP ScriptParser::parseRecord(const QString& name) {
    next(); // RECORD
    auto type = std::make_shared<ScriptRecordType>();
    type->name = name;
    auto shape = std::make_shared<ValueShape>();
    shape->kind = ValueShape::Record;
    // Each group of names shares one field shape. A field's index in byUpper matches its position
    // both in fields and in shape->fields.
    while (at(Tok::Ident)) {
        std::vector<Token> names;
        do {
            names.push_back(cur());
            expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        ShapeP fieldShape = parseType();
        for (const Token& n : names) {
            if (type->byUpper.contains(n.upper))
                errorAt(n, QStringLiteral("Identifier redeclared: '%1'").arg(n.text));
            type->byUpper.insert(n.upper, int(type->fields.size()));
            type->fields << n.text;
            shape->fields.push_back(fieldShape);
        }
        // The ';' after the last field is optional, so "c: string end" and "c: string; end" both
        // parse.
        if (!accept(Tok::Semi)) break;
    }
    expect(Tok::KEnd);
    shape->record = std::move(type);
    return shape;
}

// typeSection -> { NAME '=' type ';' }
void ScriptParser::parseTypeSection() {
    // The loop runs while NAME '=' follows, so the section ends at the first token that starts
    // anything else.
    while (at(Tok::Ident) && peek().type == Tok::Eq) {
        const Token n = cur();
        next();
        next();
        // PACKED is skipped here so that a record is given its declared name, instead of the
        // generic "record" that parseType would pass.
        if (isUpper(cur(), "PACKED")) next();
        ShapeP t = isUpper(cur(), "RECORD") ? parseRecord(n.text) : parseType();
        expect(Tok::Semi);
        // The type goes into the innermost routine's scope or the program's table. A name already
        // at that level is refused, while an outer one is only hidden.
        auto& types = m_scopes.empty() ? m_types : m_scopes.back().types;
        if (types.contains(n.upper)) errorAt(n, QStringLiteral("Identifier redeclared: '%1'").arg(n.text));
        types.insert(n.upper, std::move(t));
    }
}

// Reads a value shaped by a declared type: a plain value must fold to a constant, arrays are
// parenthesised lists, and records are (Name: value; ...).
ScriptValue ScriptParser::parseTypedConstant(const ValueShape& shape) {
    NestingLevel level(*this);
    const Token start = cur();
    switch (shape.kind) {
    case ValueShape::Plain: {
        ExprP e = parseExpr();
        const ScriptValue* v = e->constant();
        if (!v) errorAt(start, QStringLiteral("Constant expression expected"));
        return *v;
    }
    case ValueShape::StaticArray:
    case ValueShape::DynamicArray: {
        expect(Tok::LParen);
        QVector<ScriptValue> items;
        do
            items << parseTypedConstant(*shape.element);
        while (accept(Tok::Comma));
        expect(Tok::RParen);
        // A static array needs exactly high - low + 1 items: array[1..3] needs (a, b, c).
        if (shape.kind == ValueShape::StaticArray &&
            quint64(items.size()) != quint64(shape.high) - quint64(shape.low) + 1)
            errorAt(start, QStringLiteral("Number of elements differs from declaration"));
        // Static arrays keep their declared low bound, while dynamic ones start at 0.
        return ScriptValue::array(std::move(items), shape.kind == ValueShape::StaticArray ? shape.low : 0,
                                  shape.element->make());
    }
    case ValueShape::Record: {
        // r starts from shape.make(); fields not named in the list keep what make() gave them.
        ScriptValue r = shape.make();
        expect(Tok::LParen);
        while (at(Tok::Ident)) {
            const Token f = cur();
            next();
            const int i = shape.record->field(f.upper);
            if (i < 0) errorAt(f, QStringLiteral("Undeclared identifier: '%1'").arg(f.text));
            expect(Tok::Colon);
            // Fields may be listed in any order, and each value is parsed against its own field's
            // shape.
            r.at(i) = parseTypedConstant(*shape.fields[size_t(i)]);
            if (!accept(Tok::Semi)) break;
        }
        expect(Tok::RParen);
        return r;
    }
    }
    return {};
}

// varSection -> { NAME {',' NAME} [':' type] ['=' typedConstant] ';' }
void ScriptParser::parseVarSection(std::vector<StmtP>& init) {
    // A statement may follow the section directly (bare scripts): an identifier starts a
    // declaration only when a declaration's punctuation follows it.
    auto declarationAhead = [&]() {
        Tok n = peek().type;
        return at(Tok::Ident) && (n == Tok::Comma || n == Tok::Colon || n == Tok::Semi || n == Tok::Eq);
    };
    while (declarationAhead()) {
        std::vector<Token> names;
        do {
            names.push_back(cur());
            expectIdent();
        } while (accept(Tok::Comma));
        ShapeP shape;
        // Without ':' the variable has no shape, as in "x;" or "x = 5;" inside a var section.
        if (accept(Tok::Colon)) shape = parseType();
        std::optional<ScriptValue> initial;
        // The initial value is parsed once and then copied into an assignment for each name in the
        // group.
        if (accept(Tok::Eq)) initial = parseTypedConstant(shape ? *shape : ValueShape());
        expect(Tok::Semi);
        for (const Token& n : names) {
            // Redeclaration is checked only against the current routine's locals, or against the
            // globals at top level, so a local may hide a global.
            if (m_routine ? m_routine->locals.contains(n.upper) : m_prog->globals.contains(n.upper))
                errorAt(n, QStringLiteral("Identifier redeclared: '%1'").arg(n.text));
            // Slots are handed out in declaration order: in the routine's frame inside a routine,
            // otherwise among the globals.
            ExprP target = m_routine ? ExprP(new LocalExpr(newLocal(n.upper)))
                                     : ExprP(new GlobalExpr(newGlobal(n.upper)));
            if (initial) {
                auto s = std::make_unique<AssignStmt>();
                // A declared initial value becomes an assignment in init. It is marked unhooked
                // and never passed to markLine, so its line does not become an executable line.
                s->hooked = false;
                s->line = n.line;
                s->target = std::move(target);
                s->value = std::make_unique<ConstExpr>(*initial);
                init.push_back(std::move(s));
            } else if (shape && shape->kind != ValueShape::Plain) {
                auto a = std::make_unique<InitStmt>();
                a->line = n.line;
                a->target = std::move(target);
                a->shape = shape;
                init.push_back(std::move(a));
            }
        }
    }
}

// constSection -> { NAME [':' type] '=' typedConstant ';' }
void ScriptParser::parseConstSection() {
    // A constant is a name followed by '=' or by ':' for a typed constant; the loop ends at
    // anything else.
    while (at(Tok::Ident) && (peek().type == Tok::Eq || peek().type == Tok::Colon)) {
        Token n = cur();
        next();
        ShapeP shape;
        if (accept(Tok::Colon)) shape = parseType();
        expect(Tok::Eq);
        const ScriptValue v = parseTypedConstant(shape ? *shape : ValueShape());
        (m_scopes.empty() ? m_consts : m_scopes.back().consts).insert(n.upper, v);
        expect(Tok::Semi);
    }
}

// routine -> (PROCEDURE | FUNCTION) NAME {'.' NAME} ['(' [params] ')'] [':' type] ';'
//            (FORWARD ';' | { VAR varSection | CONST constSection } BEGIN statementList END [';'])
// params -> [VAR | OUT | CONST] NAME {',' NAME} [':' type] ['=' expr] {';' params}
void ScriptParser::parseRoutine() {
    const Token kw = cur();
    const bool isFunc = at(Tok::KFunction);
    next();
    Token nameTok = cur();
    expectIdent();
    // For TForm1.Click only the last name counts, just as in prescan.
    while (accept(Tok::Dot)) {
        nameTok = cur();
        expectIdent();
    }
    Routine* r = nullptr;
    // Inside a routine the name belongs to that scope; a nested routine declared FORWARD earlier
    // is found again in sc->routines and completed.
    if (Scope* sc = scope()) {
        // Declared inside a routine: known in it from here on, itself included.
        r = sc->routines.value(nameTok.upper);
        // Refused if it is already defined, or if it clashes with a local or parameter of the
        // enclosing routine.
        if ((r && r->defined) || sc->routine->locals.contains(nameTok.upper))
            errorAt(nameTok, QStringLiteral("Identifier redeclared: '%1'").arg(nameTok.text));
        if (!r) {
            auto made = std::make_unique<Routine>();
            made->name = nameTok.text;
            made->upper = nameTok.upper;
            made->line = kw.line;
            made->isFunction = isFunc;
            // outer ties a nested routine to the routine it is declared in; this is what gives it
            // a link slot further down.
            made->outer = sc->routine;
            r = made.get();
            m_prog->routines.push_back(std::move(made));
            sc->routines.insert(r->upper, r);
        }
    } else {
        // Every top-level header was registered by prescan, so a name missing there, or already
        // defined, is a redeclaration.
        r = m_prog->routineByName.value(nameTok.upper);
        if (!r || r->defined)
            errorAt(nameTok, QStringLiteral("Identifier redeclared: '%1'").arg(nameTok.text));
    }
    std::vector<Param> params;
    if (accept(Tok::LParen)) {
        if (!at(Tok::RParen)) {
            do {
                bool byRef = false;
                // var and out parameters are passed by reference; const and plain ones are passed
                // by value.
                if (accept(Tok::KVar) || accept(Tok::KOut))
                    byRef = true;
                else
                    accept(Tok::KConst);
                std::vector<QString> names;
                do
                    names.push_back(expectIdent());
                while (accept(Tok::Comma));
                // The parameter type is parsed and dropped; parameters carry no shape.
                if (accept(Tok::Colon)) parseType();
                ExprP def;
                // A default must fold to a constant, as in (s: string = 'x'), and it applies to
                // every name in the group.
                if (accept(Tok::Eq)) {
                    def = parseExpr();
                    if (!def->constant()) error(QStringLiteral("Constant expression expected"));
                }
                for (size_t i = 0; i < names.size(); ++i) {
                    Param p;
                    p.name = names[i];
                    p.byRef = byRef;
                    if (def) p.defaultValue = std::make_unique<ConstExpr>(*def->constant());
                    params.push_back(std::move(p));
                }
            } while (accept(Tok::Semi));
        }
        expect(Tok::RParen);
    }
    ShapeP resultShape;
    if (accept(Tok::Colon)) resultShape = parseType();
    expect(Tok::Semi);
    // A FORWARD declaration stores only the parameters; the later definition replaces them.
    if (isUpper(cur(), "FORWARD")) {
        next();
        expect(Tok::Semi);
        r->params = std::move(params);
        return;
    }
    // The definition resets whatever a forward declaration may have set, then lays out the frame
    // with the parameters first: for P(a, b), a is slot 0 and b is slot 1.
    r->params = std::move(params);
    r->isFunction = isFunc;
    r->line = kw.line;
    r->minArgs = 0;
    r->locals.clear();
    r->frameSize = 0;
    for (size_t i = 0; i < r->params.size(); ++i) {
        const Param& p = r->params[i];
        // Two parameters with the same folded name are refused at the routine's name.
        if (r->locals.contains(p.name.toUpper()))
            errorAt(nameTok, QStringLiteral("Identifier redeclared: '%1'").arg(p.name));
        r->locals.insert(p.name.toUpper(), r->frameSize++);
        if (!p.defaultValue) r->minArgs = int(i) + 1;
    }
    // The new scope makes the routine's locals, constants, types and nested routines visible,
    // innermost first, until it is popped at the end.
    Scope inner;
    inner.routine = r;
    m_scopes.push_back(std::move(inner));
    m_routine = r;
    // A nested routine reserves the slot holding its link to the enclosing frame right after its
    // parameters; OuterLocalExpr follows these slots outward.
    if (r->outer) r->linkSlot = newLocal(QStringLiteral("#outer"));
    // Result comes next for functions; assignments to Result, or to the function's own name, land
    // in resultSlot.
    if (isFunc) r->resultSlot = newLocal(QStringLiteral("RESULT"));
    std::vector<StmtP> init;
    // A function returning an array or record starts Result from the result shape, so its elements
    // and fields can be assigned directly.
    if (isFunc && resultShape && resultShape->kind != ValueShape::Plain) { // Result.Name := ...
        auto a = std::make_unique<InitStmt>();
        a->line = kw.line;
        a->target = std::make_unique<LocalExpr>(r->resultSlot);
        a->shape = resultShape;
        init.push_back(std::move(a));
    }
    // Declarations may come in any order and may repeat before BEGIN; each nested routine adds one
    // nesting level.
    while (true) {
        if (accept(Tok::KVar))
            parseVarSection(init);
        else if (accept(Tok::KConst))
            parseConstSection();
        else if (typeSectionAhead()) {
            next();
            parseTypeSection();
        } else if (at(Tok::KProcedure) || at(Tok::KFunction)) {
            NestingLevel nested(*this);
            parseRoutine();
        } else
            break;
    }
    const int beginLine = cur().line;
    expect(Tok::KBegin);
    auto body = parseStatementList(beginLine);
    expect(Tok::KEnd);
    // The ';' after END is required unless the text ends there.
    if (!at(Tok::End)) expect(Tok::Semi);
    auto all = std::make_unique<CompoundStmt>();
    all->line = beginLine;
    // Initialisations from the routine's var sections run before the body's statements.
    for (StmtP& s : init)
        all->body.push_back(std::move(s));
    for (StmtP& s : body->body)
        all->body.push_back(std::move(s));
    r->body = std::move(all);
    // defined marks the routine complete for the forward check in parseProgram. After the pop,
    // m_routine returns to the enclosing routine, or to null for the main program.
    r->defined = true;
    m_scopes.pop_back();
    m_routine = m_scopes.empty() ? nullptr : m_scopes.back().routine;
}

// ---- statements ----

StmtP ScriptParser::markLine(StmtP s) {
    // Only hooked statements add their line to executableLines.
    if (s->hooked) m_prog->executableLines.insert(s->line);
    return s;
}

// statementList -> statement { ';' statement }
std::unique_ptr<CompoundStmt> ScriptParser::parseStatementList(int line) {
    auto c = std::make_unique<CompoundStmt>();
    c->line = line;
    while (true) {
        // END, UNTIL, EXCEPT, FINALLY or the end of text closes the list without being consumed;
        // the caller expects its own closing token.
        if (at(Tok::KEnd) || at(Tok::KUntil) || at(Tok::KExcept) || at(Tok::KFinally) || at(Tok::End)) break;
        StmtP s = parseStatement();
        // Empty statements, from ";;" or a ';' before END, are dropped.
        if (!dynamic_cast<EmptyStmt*>(s.get())) c->body.push_back(std::move(s));
        // A statement not followed by ';' ends the list, and whatever token follows is left for
        // the caller's expect.
        if (!accept(Tok::Semi)) break;
    }
    return c;
}

// statement -> compound | ifStmt | caseStmt | forStmt | whileStmt | repeatStmt | tryStmt |
//              withStmt | raiseStmt | inheritedStmt | EXIT ['(' [expr] ')'] | BREAK | CONTINUE |
//              assignOrCall | <empty>
StmtP ScriptParser::parseStatement() {
    NestingLevel level(*this);
    switch (cur().type) {
    case Tok::KBegin:
        return parseCompound();
    case Tok::KIf:
        return parseIf();
    case Tok::KCase:
        return parseCase();
    case Tok::KFor:
        return parseFor();
    case Tok::KWhile:
        return parseWhile();
    case Tok::KRepeat:
        return parseRepeat();
    case Tok::KTry:
        return parseTry();
    case Tok::KWith:
        return parseWith();
    case Tok::KRaise:
        return parseRaise();
    case Tok::KInherited:
        return parseInherited();
    case Tok::Semi:
    case Tok::KEnd:
    case Tok::KElse:
    case Tok::KUntil:
    case Tok::KExcept:
    case Tok::KFinally:
    // Tokens that may follow an empty statement yield an EmptyStmt without being consumed.
    case Tok::End: {
        auto e = std::make_unique<EmptyStmt>();
        e->line = cur().line;
        return e;
    }
    case Tok::Ident: {
        const Token& t = cur();
        // Exit, Break and Continue are built in only when no script name hides them and no ':='
        // follows, so a variable named Exit still works.
        if (!isDeclared(t.upper) && peek().type != Tok::Assign) {
            if (t.upper == QLatin1String("EXIT")) {
                auto f = std::make_unique<FlowStmt>(Flow::Exit);
                f->line = t.line;
                next();
                if (accept(Tok::LParen)) {
                    if (!at(Tok::RParen)) {
                        // Exit(value) is allowed only in a function, and it writes the value into
                        // Result's slot.
                        if (!m_routine || m_routine->resultSlot < 0)
                            error(QStringLiteral("Exit with a value outside a function"));
                        f->result = parseExpr();
                        f->resultSlot = m_routine->resultSlot;
                    }
                    expect(Tok::RParen);
                }
                // Exit is recorded among the routine's calls, just like a call.
                recordCall(QStringLiteral("EXIT"));
                return markLine(std::move(f));
            }
            if (t.upper == QLatin1String("BREAK") || t.upper == QLatin1String("CONTINUE")) {
                // m_loopDepth counts the loops around this point, so Break passes inside a for
                // body and fails outside any loop.
                if (m_loopDepth == 0) error(QStringLiteral("%1 outside a loop").arg(t.text));
                auto f = std::make_unique<FlowStmt>(t.upper == QLatin1String("BREAK") ? Flow::Break
                                                                                      : Flow::Continue);
                f->line = t.line;
                next();
                return markLine(std::move(f));
            }
        }
        return parseAssignOrCall();
    }
    default:
        return parseAssignOrCall();
    }
}

// compound -> BEGIN statementList END
StmtP ScriptParser::parseCompound() {
    int line = cur().line;
    next();
    auto c = parseStatementList(line);
    expect(Tok::KEnd);
    return c;
}

// ifStmt -> IF expr THEN statement [ELSE statement]
StmtP ScriptParser::parseIf() {
    auto s = std::make_unique<IfStmt>();
    s->line = cur().line;
    // `else if` continues the chain at the same level: a flat chain is not nesting.
    while (true) {
        IfArm arm;
        arm.line = cur().line;
        // Each condition's own line is registered as executable, not only the first IF.
        m_prog->executableLines.insert(arm.line);
        next(); // IF
        arm.cond = parseExpr();
        expect(Tok::KThen);
        StmtP then = parseStatement();
        if (!dynamic_cast<EmptyStmt*>(then.get())) arm.then = std::move(then);
        s->arms.push_back(std::move(arm));
        // Only ELSE directly followed by IF extends the chain. "if a then x else if b then y else
        // z" gives two arms and otherwise z, at one nesting level instead of two.
        if (!at(Tok::KElse) || peek().type != Tok::KIf) break;
        next(); // ELSE
    }
    if (accept(Tok::KElse)) {
        StmtP other = parseStatement();
        if (!dynamic_cast<EmptyStmt*>(other.get())) s->otherwise = std::move(other);
    }
    return markLine(std::move(s));
}

// caseStmt -> CASE expr OF { label {',' label} ':' statement ';' } [ELSE statementList] END
// label -> expr ['..' expr]
StmtP ScriptParser::parseCase() {
    auto s = std::make_unique<CaseStmt>();
    s->line = cur().line;
    next();
    s->selector = parseExpr();
    expect(Tok::KOf);
    // Branches are read until ELSE or END. A label is a single value or lo..hi, so "1, 3..5:"
    // gives two labels for one branch.
    while (!at(Tok::KElse) && !at(Tok::KEnd)) {
        CaseBranch b;
        do {
            ExprP lo = parseExpr();
            ExprP hi;
            if (accept(Tok::DotDot)) hi = parseExpr();
            b.labels.emplace_back(std::move(lo), std::move(hi));
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        StmtP body = parseStatement();
        if (!dynamic_cast<EmptyStmt*>(body.get())) b.body = std::move(body);
        s->branches.push_back(std::move(b));
        // The ';' after the last branch is optional.
        if (!accept(Tok::Semi)) break;
    }
    // The ELSE part is a statement list, so it needs no begin...end.
    if (accept(Tok::KElse)) s->otherwise = parseStatementList(cur().line);
    expect(Tok::KEnd);
    return markLine(std::move(s));
}

// forStmt -> FOR NAME ':=' expr (TO | DOWNTO) expr DO statement
StmtP ScriptParser::parseFor() {
    auto s = std::make_unique<ForStmt>();
    s->line = cur().line;
    next();
    Token v = cur();
    expectIdent();
    // The loop variable is resolved as an assignment target, so an unknown name becomes an
    // implicit variable.
    ExprP var = resolveAssignTarget(v);
    // "for x in collection" builds a ForInStmt instead, and the ForStmt made above is dropped.
    if (accept(Tok::KIn)) {
        auto in = std::make_unique<ForInStmt>();
        in->line = s->line;
        in->var = std::move(var);
        in->collection = parseExpr();
        expect(Tok::KDo);
        // m_loopDepth is raised only around the body, which is where Break and Continue are
        // accepted.
        ++m_loopDepth;
        StmtP body = parseStatement();
        --m_loopDepth;
        if (!dynamic_cast<EmptyStmt*>(body.get())) in->body = std::move(body);
        m_prog->executableLines.insert(in->line);
        return in;
    }
    s->var = std::move(var);
    expect(Tok::Assign);
    s->from = parseExpr();
    if (accept(Tok::KDownto))
        s->down = true;
    else
        expect(Tok::KTo);
    s->to = parseExpr();
    expect(Tok::KDo);
    ++m_loopDepth;
    StmtP body = parseStatement();
    --m_loopDepth;
    if (!dynamic_cast<EmptyStmt*>(body.get())) s->body = std::move(body);
    m_prog->executableLines.insert(s->line);
    return s;
}

// whileStmt -> WHILE expr DO statement
StmtP ScriptParser::parseWhile() {
    auto s = std::make_unique<WhileStmt>();
    s->line = cur().line;
    next();
    s->cond = parseExpr();
    expect(Tok::KDo);
    ++m_loopDepth;
    StmtP body = parseStatement();
    --m_loopDepth;
    if (!dynamic_cast<EmptyStmt*>(body.get())) s->body = std::move(body);
    m_prog->executableLines.insert(s->line);
    return s;
}

// repeatStmt -> REPEAT statementList UNTIL expr
StmtP ScriptParser::parseRepeat() {
    auto s = std::make_unique<RepeatStmt>();
    s->line = cur().line;
    next();
    ++m_loopDepth;
    // The body is read as a list ending at UNTIL; its statements move into the RepeatStmt, and the
    // wrapping compound is discarded.
    auto body = parseStatementList(s->line);
    --m_loopDepth;
    s->body = std::move(body->body);
    // untilLine is taken before UNTIL is consumed, which gives the condition its own executable
    // line.
    s->untilLine = cur().line;
    expect(Tok::KUntil);
    s->cond = parseExpr();
    m_prog->executableLines.insert(s->untilLine);
    return s;
}

// tryStmt -> TRY statementList (FINALLY statementList | EXCEPT (handlers | statementList)) END
// handlers -> { ON [NAME ':'] NAME DO statement ';' } [ELSE statementList]
StmtP ScriptParser::parseTry() {
    int line = cur().line;
    next();
    auto body = parseStatementList(line);
    // FINALLY and EXCEPT share the body read above; any other token after it fails in
    // expect(KExcept).
    if (accept(Tok::KFinally)) {
        auto s = std::make_unique<TryFinallyStmt>();
        s->line = line;
        s->body = std::move(body);
        s->final = parseStatementList(cur().line);
        expect(Tok::KEnd);
        return s;
    }
    expect(Tok::KExcept);
    auto s = std::make_unique<TryExceptStmt>();
    s->line = line;
    s->body = std::move(body);
    if (isUpper(cur(), "ON")) {
        while (isUpper(cur(), "ON")) {
            next();
            ExceptHandler h;
            Token first = cur();
            expectIdent();
            Token clsTok = first;
            // "on E: Exception do" binds the exception to E as an assignment target, while "on
            // Exception do" binds nothing.
            if (accept(Tok::Colon)) {
                clsTok = cur();
                expectIdent();
                h.var = resolveAssignTarget(first);
            }
            // The class is looked up by name in the runtime, and an unknown class is reported at
            // its name.
            h.cls = m_rt.findClass(clsTok.text);
            if (!h.cls) errorAt(clsTok, QStringLiteral("Undeclared identifier: '%1'").arg(clsTok.text));
            expect(Tok::KDo);
            StmtP body = parseStatement();
            if (!dynamic_cast<EmptyStmt*>(body.get())) h.body = std::move(body);
            s->handlers.push_back(std::move(h));
            // The ';' after the last handler is optional.
            if (!accept(Tok::Semi)) break;
        }
        if (accept(Tok::KElse)) s->otherwise = parseStatementList(cur().line);
    } else {
        auto handler = parseStatementList(cur().line);
        s->otherwise = std::move(handler); // a plain except part handles everything, even when empty
    }
    expect(Tok::KEnd);
    return s;
}

// withStmt -> WITH expr {',' expr} DO statement
StmtP ScriptParser::parseWith() {
    auto s = std::make_unique<WithStmt>();
    s->line = cur().line;
    next();
    std::vector<WithSlot> pushed;
    do {
        ExprP e = parseExpr();
        WithSlot slot = newHidden();
        // Each object expression gets a hidden slot of its own, and the WithStmt pairs that slot
        // with the expression.
        s->objects.emplace_back(slot, std::move(e));
        pushed.push_back(slot);
    } while (accept(Tok::Comma));
    expect(Tok::KDo);
    // The slots are pushed only after DO, so the object expressions do not see each other's
    // members. resolveIdent searches m_withs from the back, so in "with a, b do" the members of b
    // are found first.
    for (const WithSlot& w : pushed)
        m_withs.push_back(w);
    StmtP body = parseStatement();
    // Exactly as many slots are popped as were pushed, which restores the enclosing with list.
    for (size_t i = 0; i < pushed.size(); ++i)
        m_withs.pop_back();
    if (!dynamic_cast<EmptyStmt*>(body.get())) s->body = std::move(body);
    return markLine(std::move(s));
}

// raiseStmt -> RAISE [expr]
StmtP ScriptParser::parseRaise() {
    auto s = std::make_unique<RaiseStmt>();
    s->line = cur().line;
    next();
    // A bare RAISE has no value; any token that can end a statement means that no expression
    // follows.
    if (!at(Tok::Semi) && !at(Tok::KEnd) && !at(Tok::KElse) && !at(Tok::End) && !at(Tok::KExcept) &&
        !at(Tok::KFinally) && !at(Tok::KUntil))
        s->value = parseExpr();
    return markLine(std::move(s));
}

// inheritedStmt -> INHERITED [NAME [args]]
StmtP ScriptParser::parseInherited() {
    // `inherited` is the marker procedure of event handlers; a name after it is ignored, its
    // arguments are evaluated (they may hold calls of their own).
    Token t = cur();
    next();
    auto s = std::make_unique<InheritedStmt>();
    s->line = t.line;
    const QString upper = QStringLiteral("INHERITED");
    // The marker stands where the statement stands among the routine's calls, before and after
    // the calls of its arguments: `inherited Click(F(x))` first in a handler is the first call.
    QStringList& calls = m_routine ? m_routine->calls : m_mainCalls;
    recordCall(upper);
    // before is taken after the first marker, so the second marker is added only when the
    // arguments recorded calls. inherited Click(F(x)) gives INHERITED, F, INHERITED; plain
    // inherited gives a single INHERITED.
    const qsizetype before = calls.size();
    if (at(Tok::Ident)) {
        next();
        if (at(Tok::LParen)) s->args = parseArgs();
    }
    if (calls.size() > before) recordCall(upper);
    // The statement gets a host call as its marker only when the runtime has a host routine named
    // INHERITED.
    if (const HostRoutine* host = m_rt.findHostRoutine(upper)) {
        auto c = std::make_unique<CallHostExpr>();
        c->routine = host;
        c->line = t.line;
        s->marker = std::move(c);
    }
    return markLine(std::move(s));
}

// assignOrCall -> (designator | '(' expr ')' postfix) [':=' expr]
StmtP ScriptParser::parseAssignOrCall() {
    const Token t = cur();
    ExprP target;
    // NAME ':=' resolves the name as a target, which may create an implicit variable; any other
    // start is read as an expression.
    if (at(Tok::Ident) && peek().type == Tok::Assign) {
        next();
        target = resolveAssignTarget(t);
    } else if (at(Tok::LParen)) {
        target = parseSimpleExpr(); // (o as TStringList).Add('x')
    } else {
        target = parseDesignator();
    }
    if (accept(Tok::Assign)) {
        if (!target->assignable()) errorAt(t, QStringLiteral("Left side cannot be assigned to"));
        ExprP value = parseExpr();
        // When takeSelfAddOperands returns terms, the assignment becomes an AppendStmt of those
        // terms on the target; otherwise the value stays whole in a plain AssignStmt.
        std::vector<ExprP> terms = takeSelfAddOperands(value, *target);
        if (!terms.empty()) {
            auto s = std::make_unique<AppendStmt>();
            s->line = t.line;
            s->target = std::move(target);
            s->value = std::move(terms.front());
            for (size_t i = 1; i < terms.size(); ++i)
                s->more.push_back(std::move(terms[i]));
            return markLine(std::move(s));
        }
        auto s = std::make_unique<AssignStmt>();
        s->line = t.line;
        s->target = std::move(target);
        s->value = std::move(value);
        return markLine(std::move(s));
    }
    // A bare expression that folded to a constant, such as "1 + 2;", is not a statement; calls and
    // member reads are kept as an ExprStmt.
    if (target->constant()) errorAt(t, QStringLiteral("Statement expected but expression found"));
    auto s = std::make_unique<ExprStmt>();
    s->line = t.line;
    s->expr = std::move(target);
    return markLine(std::move(s));
}

// ---- expressions ----

ExprP ScriptParser::fold(ExprP e) {
    // Evaluates the node once, with a context holding only the runtime; on success the node is
    // replaced by its value and keeps its line.
    try {
        ExecContext dummy;
        dummy.runtime = &m_rt;
        ScriptValue v = e->eval(dummy);
        auto c = std::make_unique<ConstExpr>(std::move(v));
        c->line = e->line;
        return c;
    } catch (...) {
        return e; // fails at run time, with its line
    }
}

ExprP ScriptParser::binary(BinOp op, ExprP a, ExprP b, int line) {
    // Constness is decided before the operands move into the node: 2 * 3 folds to a constant,
    // while x * 3 stays a node.
    const bool constant = a->constant() && b->constant();
    const int below = qMax(a->depth, b->depth);
    ExprP e = makeBinary(op, std::move(a), std::move(b), line);
    setDepth(*e, below);
    return constant ? fold(std::move(e)) : std::move(e);
}

namespace {
// How tightly the binary operators bind: relational, then additive, then multiplicative; all
// associate to the left. Unary operators bind tighter than any of them.
struct BinaryOperator {
    Tok token;
    BinOp op;
    int priority;
};
// A higher priority binds tighter: 1 for relational operators, 2 for additive ones, 3 for
// multiplicative ones.
constexpr BinaryOperator kBinaryOperators[] = {
    {Tok::Eq, BinOp::Eq, 1},     {Tok::Ne, BinOp::Ne, 1},      {Tok::Lt, BinOp::Lt, 1},
    {Tok::Gt, BinOp::Gt, 1},     {Tok::Le, BinOp::Le, 1},      {Tok::Ge, BinOp::Ge, 1},
    {Tok::KIn, BinOp::In, 1},    {Tok::KIs, BinOp::Is, 1},     {Tok::Plus, BinOp::Add, 2},
    {Tok::Minus, BinOp::Sub, 2}, {Tok::KOr, BinOp::Or, 2},     {Tok::KXor, BinOp::Xor, 2},
    {Tok::Star, BinOp::Mul, 3},  {Tok::Slash, BinOp::FDiv, 3}, {Tok::KDiv, BinOp::IDiv, 3},
    {Tok::KMod, BinOp::Mod, 3},  {Tok::KAnd, BinOp::And, 3},   {Tok::KShl, BinOp::Shl, 3},
    {Tok::KShr, BinOp::Shr, 3},
};
// AS binds like '*', so "a as T + b" reads as (a as T) + b.
constexpr int kAsPriority = 3;
// A unary operand is parsed with limit 4, which no binary operator passes, so -a * b reads as (-a)
// * b.
constexpr int kUnaryPriority = 4;

const BinaryOperator* binaryOperator(Tok t) {
    for (const BinaryOperator& b : kBinaryOperators)
        if (b.token == t) return &b;
    return nullptr;
}

bool isUnaryOperator(Tok t) {
    return t == Tok::KNot || t == Tok::Minus || t == Tok::Plus || t == Tok::At;
}
} // namespace

// expr -> subexpr(0)
ExprP ScriptParser::parseExpr() {
    return parseSubExpr(0);
}

// subexpr -> (simpleExpr | unop subexpr) { binop subexpr | IS NAME | AS NAME }
// taking only the binary operators that bind tighter than limit.
ExprP ScriptParser::parseSubExpr(int limit) {
    NestingLevel level(*this);
    ExprP a;
    const Token t = cur();
    if (isUnaryOperator(t.type)) {
        next();
        a = unary(t, parseSubExpr(kUnaryPriority));
    } else {
        a = parseSimpleExpr();
    }
    while (true) {
        // `as` binds as the multiplicative operators; a name cannot follow an operand otherwise.
        if (isUpper(cur(), "AS") && kAsPriority > limit) {
            const int line = cur().line;
            next();
            a = typeTest(std::move(a), line, true);
            continue;
        }
        const BinaryOperator* b = binaryOperator(cur().type);
        // An operator binds only when its priority exceeds limit, and its right side is parsed
        // with that priority as the new limit. This makes equal priorities associate to the left:
        // a - b - c is (a - b) - c, and a + b * c is a + (b * c).
        if (!b || b->priority <= limit) break;
        const int line = cur().line;
        next();
        // IS takes a class name rather than an expression, so typeTest builds it.
        if (b->op == BinOp::Is) {
            a = typeTest(std::move(a), line, false);
            continue;
        }
        ExprP rhs = parseSubExpr(b->priority);
        a = binary(b->op, std::move(a), std::move(rhs), line);
    }
    return a;
}

// `not` and `-` make nodes (folded on constants); `+` and `@` leave the operand as it is,
// objects being references already.
ExprP ScriptParser::unary(const Token& op, ExprP operand) {
    const bool constant = operand->constant();
    const int below = operand->depth;
    ExprP e;
    if (op.type == Tok::KNot) {
        auto n = std::make_unique<NotExpr>();
        n->a = std::move(operand);
        e = std::move(n);
    } else if (op.type == Tok::Minus) {
        auto n = std::make_unique<NegExpr>();
        n->a = std::move(operand);
        e = std::move(n);
    } else {
        return operand;
    }
    e->line = op.line;
    setDepth(*e, below);
    return constant ? fold(std::move(e)) : std::move(e);
}

// The right side of IS: a class name, looked up now; the name stays for Qt classes that are
// not registered.
ExprP ScriptParser::typeTest(ExprP object, int line, bool cast) {
    // AsExpr derives from IsExpr, and cast picks which one is made; cls is whatever findClass
    // returns for the name.
    std::unique_ptr<IsExpr> e = cast ? std::make_unique<AsExpr>() : std::make_unique<IsExpr>();
    e->line = line;
    e->object = std::move(object);
    e->className = expectIdent();
    e->cls = m_rt.findClass(e->className);
    setDepth(*e, e->object->depth);
    return e;
}

// simpleExpr -> INTEGER | FLOAT | STRING postfix | NIL | '(' expr ')' postfix | set | designator
ExprP ScriptParser::parseSimpleExpr() {
    const Token t = cur();
    switch (t.type) {
    case Tok::IntLit:
        next();
        // Numeric literals take no postfix; a string literal may be indexed, as in 'abc'[2].
        return std::make_unique<ConstExpr>(ScriptValue(t.intValue));
    case Tok::FloatLit:
        next();
        return std::make_unique<ConstExpr>(ScriptValue(t.floatValue));
    case Tok::StrLit:
        next();
        return parsePostfix(std::make_unique<ConstExpr>(ScriptValue(t.text)));
    case Tok::KNil:
        next();
        return std::make_unique<ConstExpr>(ScriptValue::nil());
    case Tok::LParen: {
        next();
        ExprP e = parseExpr();
        expect(Tok::RParen);
        // A parenthesised expression may be followed by members or indexes, as in (o as
        // TStringList).Count.
        return parsePostfix(std::move(e));
    }
    case Tok::LBracket:
        return parseSet();
    case Tok::Ident:
        return parseDesignator();
    default:
        error(QStringLiteral("Expression expected but '%1' found").arg(found()));
    }
}

// set -> '[' [element {',' element}] ']'      element -> expr ['..' expr]
ExprP ScriptParser::parseSet() {
    auto s = std::make_unique<SetExpr>();
    s->line = cur().line;
    next();
    int below = 0;
    if (!at(Tok::RBracket)) {
        do {
            ExprP lo = parseExpr();
            ExprP hi;
            if (accept(Tok::DotDot)) hi = parseExpr();
            // The set node sits one level above its deepest bound.
            below = qMax(below, qMax(depthOf(lo.get()), depthOf(hi.get())));
            s->items.emplace_back(std::move(lo), std::move(hi));
        } while (accept(Tok::Comma));
    }
    expect(Tok::RBracket);
    // Literal sets stay nodes, even constant ones, so that `in` can test ranges without
    // building the set.
    setDepth(*s, below);
    return s;
}

// args -> '(' [expr {',' expr}] ')'
ArgList ScriptParser::parseArgs() {
    ArgList args;
    expect(Tok::LParen);
    if (!at(Tok::RParen)) {
        do
            args.push_back(parseExpr());
        while (accept(Tok::Comma));
    }
    expect(Tok::RParen);
    return args;
}

// Each call site's name is appended, in source order, to the current routine's call list or to the
// main program's.
void ScriptParser::recordCall(const QString& upper) {
    (m_routine ? m_routine->calls : m_mainCalls) << upper;
}

// call -> NAME [args]   (the name is read)
ExprP ScriptParser::callHost(const Token& t, const HostRoutine* r, std::shared_ptr<HostRoutine> keep,
                             bool inWith) {
    // Inside a watch (m_noCalls) every call is refused.
    if (m_noCalls) errorAt(t, QStringLiteral("Calls are not evaluated here"));
    ArgList args;
    if (at(Tok::LParen)) args = parseArgs();
    const int n = int(args.size());
    QString mismatch;
    // A maxArgs below 0 means there is no upper limit.
    if (n < r->minArgs) mismatch = QStringLiteral("Not enough actual parameters calling %1").arg(r->name);
    if (r->maxArgs >= 0 && n > r->maxArgs)
        mismatch = QStringLiteral("Too many actual parameters calling %1").arg(r->name);
    for (int k = 0; k < n && mismatch.isEmpty(); ++k)
        if (r->isVar(k) && !args[k]->assignable())
            mismatch = QStringLiteral("Types of actual and formal var parameters must be identical");
    // Inside a with block the name may yet turn out to be a member of a with object, so a mismatch
    // is not raised here; a MismatchedHostCallExpr keeps the message in error.
    if (!mismatch.isEmpty() && !inWith) errorAt(t, mismatch);
    std::unique_ptr<CallHostExpr> c;
    if (mismatch.isEmpty()) {
        c = std::make_unique<CallHostExpr>();
    } else {
        auto m = std::make_unique<MismatchedHostCallExpr>();
        m->error = mismatch;
        c = std::move(m);
    }
    c->line = t.line;
    c->routine = r;
    c->keep = std::move(keep);
    c->args = std::move(args);
    setDepth(*c, depthOf(c->args));
    recordCall(t.upper);
    m_sawVariable = true;
    return c;
}

// call -> NAME [args]   (the name is read)
ExprP ScriptParser::callScript(const Token& t, Routine* r) {
    if (m_noCalls) errorAt(t, QStringLiteral("Calls are not evaluated here"));
    auto c = std::make_unique<CallScriptExpr>();
    c->line = t.line;
    c->routine = r;
    if (at(Tok::LParen)) c->args = parseArgs();
    setDepth(*c, depthOf(c->args));
    // Argument checks wait until the end of parseProgram, since r may still be only prescanned.
    m_pendingCalls.push_back(c.get());
    m_pendingLines.push_back(t.line);
    recordCall(t.upper);
    m_sawVariable = true;
    return c;
}

// designator -> (INC | DEC) '(' expr [',' expr] ')' | SELF postfix | CLASS '.' NAME [args] postfix |
//               CLASS '(' expr ')' postfix | NAME [args] postfix
ExprP ScriptParser::parseDesignator() {
    const Token t = cur();
    next();
    const QString& u = t.upper;
    // INC, DEC, SELF, HIGH and LOW are built in only while no script name hides them.
    if (!isDeclared(u)) {
        if (u == QLatin1String("INC") || u == QLatin1String("DEC")) {
            if (m_noCalls) errorAt(t, QStringLiteral("Calls are not evaluated here"));
            auto e = std::make_unique<IncDecExpr>();
            e->line = t.line;
            e->sign = u == QLatin1String("INC") ? 1 : -1;
            expect(Tok::LParen);
            e->target = parseExpr();
            // Inc needs a variable, so Inc(x) passes and Inc(x + 1) fails; the optional second
            // argument is the step.
            if (!e->target->assignable()) errorAt(t, QStringLiteral("Variable required"));
            if (accept(Tok::Comma)) e->delta = parseExpr();
            expect(Tok::RParen);
            setDepth(*e, qMax(depthOf(e->target.get()), depthOf(e->delta.get())));
            recordCall(u);
            return e;
        }
        // Self exists only when the runtime has a form.
        if (u == QLatin1String("SELF") && m_rt.form()) return parsePostfix(std::make_unique<SelfExpr>());
        // High(Integer), Low(TDays): the bounds of a type are constants.
        if ((u == QLatin1String("HIGH") || u == QLatin1String("LOW")) && at(Tok::LParen) &&
            peek().type == Tok::Ident && peek(2).type == Tok::RParen && !isDeclared(peek().upper))
            if (ExprP bound = ordinalBound(peek(), u == QLatin1String("HIGH"))) {
                next();
                next();
                next();
                bound->line = t.line;
                return bound;
            }
    }
    // Class names are looked up only outside with blocks and when no script name hides them.
    // TStringList.Create is a class call, TStringList(x) is a typecast that returns x unchanged,
    // and the bare name is an error.
    if (!isDeclared(u) && m_withs.empty()) {
        if (ScriptClass* cls = m_rt.findClass(t.text)) {
            if (accept(Tok::Dot)) {
                auto c = std::make_unique<ClassCallExpr>();
                c->line = t.line;
                c->cls = cls;
                c->name = expectIdent();
                c->upper = c->name.toUpper();
                if (at(Tok::LParen)) c->args = parseArgs();
                setDepth(*c, depthOf(c->args));
                if (m_noCalls) errorAt(t, QStringLiteral("Calls are not evaluated here"));
                recordCall(c->upper);
                m_sawVariable = true;
                return parsePostfix(std::move(c));
            }
            if (accept(Tok::LParen)) { // typecast: the value itself
                ExprP e = parseExpr();
                expect(Tok::RParen);
                return parsePostfix(std::move(e));
            }
            errorAt(t, QStringLiteral("Class %1 used as a value").arg(t.text));
        }
    }
    return parsePostfix(resolveIdent(t));
}

// postfix -> { '.' NAME [args | '[' expr {',' expr} ']'] | '[' expr {',' expr} ']' | '^' }
ExprP ScriptParser::parsePostfix(ExprP e) {
    while (true) {
        int line = cur().line;
        if (accept(Tok::Dot)) {
            Token m = cur();
            QString name = expectIdent();
            // ".Name(" is a method call, ".Name[" an indexed member, and ".Name" a member read.
            if (at(Tok::LParen)) {
                if (m_noCalls) errorAt(m, QStringLiteral("Calls are not evaluated here"));
                auto c = std::make_unique<MethodCallExpr>();
                c->line = line;
                c->object = std::move(e);
                c->name = name;
                c->upper = m.upper;
                c->args = parseArgs();
                setDepth(*c, qMax(c->object->depth, depthOf(c->args)));
                recordCall(m.upper);
                e = std::move(c);
            } else if (at(Tok::LBracket)) {
                next();
                auto x = std::make_unique<IndexExpr>();
                x->line = line;
                x->base = std::move(e);
                x->name = name;
                x->upper = m.upper;
                do
                    x->indices.push_back(parseExpr());
                while (accept(Tok::Comma));
                expect(Tok::RBracket);
                setDepth(*x, qMax(x->base->depth, depthOf(x->indices)));
                e = std::move(x);
            } else {
                auto x = std::make_unique<MemberExpr>();
                x->line = line;
                x->object = std::move(e);
                x->name = name;
                x->upper = m.upper;
                setDepth(*x, x->object->depth);
                e = std::move(x);
            }
            m_sawVariable = true;
        } else if (accept(Tok::LBracket)) {
            auto x = std::make_unique<IndexExpr>();
            x->line = line;
            x->base = std::move(e);
            do
                x->indices.push_back(parseExpr());
            while (accept(Tok::Comma));
            expect(Tok::RBracket);
            setDepth(*x, qMax(x->base->depth, depthOf(x->indices)));
            bool constant = x->base->constant() && x->indices.size() == 1 && x->indices[0]->constant();
            // Indexing a constant with a single constant index is evaluated once at parse time.
            e = constant ? fold(std::move(x)) : ExprP(std::move(x));
        } else if (accept(Tok::Caret)) {
            // dereference: objects are references already
        } else {
            return e;
        }
    }
}

// ---- names ----

bool ScriptParser::isDeclared(const QString& u) const {
    // Every enclosing scope counts, not only the innermost: their locals, constants and nested
    // routines, then the globals, program constants and top-level routines. Types and host names
    // are not checked here.
    for (const Scope& sc : m_scopes)
        if (sc.routine->locals.contains(u) || sc.consts.contains(u) || sc.routines.contains(u)) return true;
    return m_prog->globals.contains(u) || m_consts.contains(u) || m_prog->routineByName.contains(u);
}

ExprP ScriptParser::localOf(int level, int slot) const {
    // A local of the current routine is read directly; a local of an enclosing routine is reached
    // through the link slots.
    if (level == int(m_scopes.size()) - 1) return std::make_unique<LocalExpr>(slot);
    auto e = std::make_unique<OuterLocalExpr>();
    e->hops = linkHops(level);
    e->target = slot;
    return e;
}

std::vector<int> ScriptParser::linkHops(int level) const {
    std::vector<int> hops;
    // For a routine at level 2 reading a local at level 0, hops lists the link slot of scope 2 and
    // then that of scope 1, moving one frame outward per hop.
    for (int k = int(m_scopes.size()) - 1; k > level; --k)
        hops.push_back(m_scopes[size_t(k)].routine->linkSlot);
    return hops;
}

int ScriptParser::newLocal(const QString& upper) {
    // Slots are numbered in the current routine's frame in declaration order, and frameSize is
    // their count; m_routine must be set.
    int slot = m_routine->frameSize++;
    m_routine->locals.insert(upper, slot);
    return slot;
}

int ScriptParser::newGlobal(const QString& upper) {
    // Global slots are numbered in declaration order, and globalCount is their count.
    int slot = m_prog->globalCount++;
    m_prog->globals.insert(upper, slot);
    return slot;
}

WithSlot ScriptParser::newHidden() {
    // The counter gives each with slot a distinct key (#with1, #with2, ...). The slot lives in the
    // routine's frame inside a routine, otherwise among the globals.
    QString key = QStringLiteral("#with%1").arg(++m_hidden);
    if (m_routine) return {false, newLocal(key)};
    return {true, newGlobal(key)};
}

ExprP ScriptParser::slotExpr(const WithSlot& s) {
    if (s.global) return std::make_unique<GlobalExpr>(s.slot);
    return std::make_unique<LocalExpr>(s.slot);
}

ExprP ScriptParser::implicitVariable(const QString& upper) {
    // An undeclared assignment target is declared at its first assignment, in the current routine
    // or globally; later uses find it as an ordinary variable.
    if (m_routine) return std::make_unique<LocalExpr>(newLocal(upper));
    return std::make_unique<GlobalExpr>(newGlobal(upper));
}

ExprP ScriptParser::resolveIdent(const Token& t) {
    // Outside with blocks a name is resolved once, at parse time. Inside one, a WithLookupExpr
    // holds the with slots innermost first, plus the static meaning as fallback, which is null for
    // a name unknown outside.
    if (m_withs.empty()) return resolveStatic(t, false);
    auto w = std::make_unique<WithLookupExpr>();
    w->line = t.line;
    w->name = t.text;
    w->upper = t.upper;
    for (auto it = m_withs.rbegin(); it != m_withs.rend(); ++it)
        w->targets.push_back(*it);
    // What the name means outside comes first; when that is a call, the with-member call
    // shares its arguments, so calls nested in calls are read once and not twice per level.
    w->hasArgs = at(Tok::LParen);
    const int start = m_pos;
    w->fallback = resolveStatic(t, true);
    // If m_pos has not moved, the fallback read no arguments (a variable, a constant or an unknown
    // name), so they are parsed here. Otherwise callArgs points at the arguments the fallback call
    // owns.
    if (w->hasArgs) {
        if (m_pos == start)
            w->args = parseArgs();
        else
            w->fallbackArgs = callArgs(w->fallback.get());
    }
    setDepth(*w, qMax(depthOf(w->args), depthOf(w->fallback.get())));
    m_sawVariable = true;
    return w;
}

ExprP ScriptParser::resolveStatic(const Token& t, bool allowUnknown) {
    const QString& u = t.upper;
    // Refuses '(' after a variable or constant, so x(1) fails for a variable x.
    auto notCallable = [&]() {
        if (at(Tok::LParen)) errorAt(t, QStringLiteral("'%1' is not a routine").arg(t.text));
    };
    // The innermost routine first, then the ones it is declared in.
    for (int level = int(m_scopes.size()) - 1; level >= 0; --level) {
        const Scope& sc = m_scopes[size_t(level)];
        auto it = sc.routine->locals.constFind(u);
        if (it != sc.routine->locals.constEnd()) {
            notCallable();
            m_sawVariable = true;
            return localOf(level, it.value());
        }
        auto c = sc.consts.constFind(u);
        // A constant becomes a ConstExpr holding a copy of its value.
        if (c != sc.consts.constEnd()) return std::make_unique<ConstExpr>(c.value());
        if (Routine* r = sc.routines.value(u)) {
            ExprP call = callScript(t, r);
            // A nested routine's call carries the link hops from the current scope out to the
            // scope that declares it.
            static_cast<CallScriptExpr&>(*call).linkHops = linkHops(level);
            return call;
        }
    }
    auto g = m_prog->globals.constFind(u);
    if (g != m_prog->globals.constEnd()) {
        notCallable();
        m_sawVariable = true;
        return std::make_unique<GlobalExpr>(g.value());
    }
    auto c = m_consts.constFind(u);
    if (c != m_consts.constEnd()) return std::make_unique<ConstExpr>(c.value());
    if (Routine* r = m_prog->routineByName.value(u)) return callScript(t, r);
    // With allowUnknown, which resolveIdent passes only inside with blocks, host argument errors
    // are also deferred to the node.
    if (const HostRoutine* h = m_rt.findHostRoutine(u)) return callHost(t, h, nullptr, allowUnknown);
    if (const ScriptValue* v = m_rt.findHostConstant(u)) {
        notCallable();
        // Object constants count as variables; other host constants do not.
        if (v->isObject()) m_sawVariable = true;
        return std::make_unique<ConstExpr>(*v);
    }
    // A form member reads through Self: followed by '(' it is a method call on the form, otherwise
    // a member read.
    if (QObject* form = m_rt.form()) {
        if (ScriptBridge::hasMember(m_rt, form, u)) {
            m_sawVariable = true;
            if (at(Tok::LParen)) {
                if (m_noCalls) errorAt(t, QStringLiteral("Calls are not evaluated here"));
                auto m = std::make_unique<MethodCallExpr>();
                m->line = t.line;
                m->object = std::make_unique<SelfExpr>();
                m->name = t.text;
                m->upper = u;
                m->args = parseArgs();
                setDepth(*m, qMax(m->object->depth, depthOf(m->args)));
                recordCall(u);
                return m;
            }
            auto m = std::make_unique<MemberExpr>();
            m->line = t.line;
            m->object = std::make_unique<SelfExpr>();
            m->name = t.text;
            m->upper = u;
            setDepth(*m, m->object->depth);
            return m;
        }
    }
    // Inside a with block an unknown name is not an error here; the with lookup is left without a
    // fallback.
    if (allowUnknown) return nullptr;
    errorAt(t, QStringLiteral("Undeclared identifier: '%1'").arg(t.text));
}

ExprP ScriptParser::resolveAssignStatic(const Token& t) {
    const QString& u = t.upper;
    for (int level = int(m_scopes.size()) - 1; level >= 0; --level) {
        const Scope& sc = m_scopes[size_t(level)];
        auto it = sc.routine->locals.constFind(u);
        if (it != sc.routine->locals.constEnd()) return localOf(level, it.value());
        // Inside a function, its own name stands for Result, so FName := 1 writes resultSlot.
        if (u == sc.routine->upper && sc.routine->resultSlot >= 0)
            return localOf(level, sc.routine->resultSlot);
        // Constants and nested routines of any enclosing scope cannot be assigned.
        if (sc.consts.contains(u) || sc.routines.contains(u))
            errorAt(t, QStringLiteral("Left side cannot be assigned to"));
    }
    auto g = m_prog->globals.constFind(u);
    if (g != m_prog->globals.constEnd()) return std::make_unique<GlobalExpr>(g.value());
    // Program constants, host constants and routines of either kind cannot be assigned.
    if (m_consts.contains(u) || m_rt.findHostConstant(u) || m_prog->routineByName.contains(u) ||
        m_rt.findHostRoutine(u))
        errorAt(t, QStringLiteral("Left side cannot be assigned to"));
    if (QObject* form = m_rt.form())
        if (ScriptBridge::hasMember(m_rt, form, u)) {
            auto m = std::make_unique<MemberExpr>();
            m->line = t.line;
            m->object = std::make_unique<SelfExpr>();
            m->name = t.text;
            m->upper = u;
            setDepth(*m, m->object->depth);
            return m;
        }
    // Any other name becomes a new variable at this point.
    return implicitVariable(u);
}

ExprP ScriptParser::resolveAssignTarget(const Token& t) {
    if (m_withs.empty()) return resolveAssignStatic(t);
    auto w = std::make_unique<WithLookupExpr>();
    w->line = t.line;
    w->name = t.text;
    w->upper = t.upper;
    for (auto it = m_withs.rbegin(); it != m_withs.rend(); ++it)
        w->targets.push_back(*it);
    // The fallback always exists, because resolveAssignStatic declares unknown names; assigning
    // inside a with block to a name no with object has therefore still creates that variable.
    w->fallback = resolveAssignStatic(t);
    setDepth(*w, w->fallback->depth);
    return w;
}

// watch -> expr <end>
ExprP ScriptParser::parseWatch(CompiledScript* program, const Routine* routine) {
    // The program is only borrowed: m_owned stays empty, and the caller keeps ownership.
    m_prog = program;
    // The routine and the ones it is declared in, so that a nested routine sees their locals.
    for (const Routine* r = routine; r; r = r->outer) {
        Scope sc;
        sc.routine = const_cast<Routine*>(r);
        m_scopes.insert(m_scopes.begin(), std::move(sc));
    }
    m_routine = const_cast<Routine*>(routine);
    // No calls may run in a watch, so host calls, script calls, Inc, Dec and method calls are all
    // refused.
    m_noCalls = true;
    ExprP e = parseExpr();
    // The whole text must be one expression; any token left over is an error.
    if (!at(Tok::End)) error(QStringLiteral("Unexpected '%1'").arg(found()));
    m_scopes.clear();
    m_routine = nullptr;
    return e;
}
