#pragma once
#include "ScriptLexer.h"
#include "ScriptNodes.h"

class ScriptRuntime;

// Builds the interpreter's tree from tokens, resolving every identifier it can to a slot, a
// routine, a host registration or a form member. Throws EScriptError (Compile).
class ScriptParser {
public:
    ScriptParser(ScriptRuntime& runtime, QVector<Token> tokens);
    std::unique_ptr<CompiledScript> parseProgram();
    // One expression in the scope of a routine (or the globals) of a compiled program; calls
    // are refused. For value hints.
    ExprP parseWatch(CompiledScript* program, const Routine* routine);

    // Levels of statements, sub-expressions and types nested in one another. The parser, the
    // interpreter and the tree's destructor each recurse once per level, so a deeper source is
    // a compile error rather than a stack overflow.
    static constexpr int kMaxNesting = 256;
    // Depth of an expression tree; it also counts the chains of operators, members and
    // indices the parser reads in a loop (a + b + c is two levels).
    static constexpr int kMaxExprDepth = 1000;
    // Elements of a declared array (array[low..high]).
    static constexpr quint64 kMaxArrayLength = 10000001;

private:
    // Taken by each parse function that may recurse (statement, subexpr, type) for as long as
    // it runs.
    class NestingLevel {
    public:
        explicit NestingLevel(ScriptParser& parser);
        ~NestingLevel() { --m_parser.m_nesting; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        ScriptParser& m_parser;
    };

    // The routines being declared, outermost first, with what each declares besides its
    // locals; empty in the main block.
    struct Scope {
        Routine* routine = nullptr;
        QHash<QString, ScriptValue> consts;
        QHash<QString, ShapeP> types;
        QHash<QString, Routine*> routines;
    };

    const Token& cur() const { return m_tokens[m_pos]; }
    const Token& peek(int k = 1) const;
    void next() {
        if (m_pos < m_tokens.size() - 1) ++m_pos;
    }
    bool at(Tok t) const { return cur().type == t; }
    bool accept(Tok t);
    void expect(Tok t);
    QString expectIdent();
    [[noreturn]] void error(const QString& message) const;
    [[noreturn]] void errorAt(const Token& t, const QString& message) const;
    QString found() const;

    void prescan();
    bool typeSectionAhead() const;
    void parseUses();
    void parseVarSection(std::vector<StmtP>& init);
    void parseConstSection();
    void parseTypeSection();
    // A type: its shape, Plain for the types whose values need no making.
    ShapeP parseType();
    ShapeP parseEnumeration();
    std::pair<qint64, qint64> parseRange(bool typeAllowed);
    // kind: 0 integer, 1 character, 2 Boolean.
    qint64 ordinalConstant(int* kind);
    ShapeP parseRecord(const QString& name);
    ShapeP findType(const QString& upper) const;
    // A typed constant of the shape: '(' values ')' for arrays, '(' field ':' value ... ')' for
    // records, a constant expression otherwise.
    ScriptValue parseTypedConstant(const ValueShape& shape);
    // High(T) and Low(T) of an ordinal or array type name; nullptr when t names none.
    ExprP ordinalBound(const Token& t, bool high);
    void parseRoutine();

    StmtP parseStatement();
    std::unique_ptr<CompoundStmt> parseStatementList(int line);
    StmtP parseCompound();
    StmtP parseIf();
    StmtP parseCase();
    StmtP parseFor();
    StmtP parseWhile();
    StmtP parseRepeat();
    StmtP parseTry();
    StmtP parseWith();
    StmtP parseRaise();
    StmtP parseInherited();
    StmtP parseAssignOrCall();

    ExprP parseExpr();
    ExprP parseSubExpr(int limit);
    ExprP unary(const Token& op, ExprP operand);
    ExprP typeTest(ExprP object, int line, bool cast);
    ExprP parseSimpleExpr();
    ExprP parseDesignator();
    ExprP parsePostfix(ExprP e);
    ArgList parseArgs();
    ExprP parseSet();
    ExprP binary(BinOp op, ExprP a, ExprP b, int line);
    ExprP fold(ExprP e);
    // Gives a new node the depth over its deepest operand; refuses a tree too deep.
    void setDepth(Expr& node, int operandDepth);

    ExprP resolveIdent(const Token& t);
    ExprP resolveStatic(const Token& t, bool allowUnknown);
    ExprP resolveAssignTarget(const Token& t);
    ExprP resolveAssignStatic(const Token& t);
    bool isDeclared(const QString& upper) const;
    ExprP implicitVariable(const QString& upper);
    int newLocal(const QString& upper);
    int newGlobal(const QString& upper);
    WithSlot newHidden();
    ExprP slotExpr(const WithSlot& s);
    // A local of the routine of scope `level` (m_scopes index), seen from the innermost one.
    ExprP localOf(int level, int slot) const;
    // The static link of a call from the innermost scope to a routine declared in scope level.
    std::vector<int> linkHops(int level) const;
    Scope* scope() { return m_scopes.empty() ? nullptr : &m_scopes.back(); }
    void recordCall(const QString& upper);
    ExprP callHost(const Token& t, const HostRoutine* r, std::shared_ptr<HostRoutine> keep,
                   bool inWith = false);
    ExprP callScript(const Token& t, Routine* r);
    StmtP markLine(StmtP s);

    ScriptRuntime& m_rt;
    QVector<Token> m_tokens;
    int m_pos = 0;
    CompiledScript* m_prog = nullptr;
    std::unique_ptr<CompiledScript> m_owned;
    Routine* m_routine = nullptr; // the innermost scope's
    std::vector<Scope> m_scopes;
    QHash<QString, ScriptValue> m_consts;
    QHash<QString, ShapeP> m_types;
    std::vector<WithSlot> m_withs;
    QStringList m_mainCalls;
    std::vector<CallScriptExpr*> m_pendingCalls;
    std::vector<int> m_pendingLines;
    int m_hidden = 0;
    bool m_noCalls = false;
    bool m_sawVariable = false;
    int m_loopDepth = 0;
    int m_nesting = 0;
};
