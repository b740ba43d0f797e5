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

    struct TypeSpec {
        bool bounded = false;
        qint64 low = 0, high = -1;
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
    void parseUses();
    void parseVarSection(std::vector<StmtP>& init);
    void parseConstSection();
    TypeSpec parseType();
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
    ExprP typeTest(ExprP object, int line);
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
    void recordCall(const QString& upper);
    ExprP callHost(const Token& t, const HostRoutine* r, std::shared_ptr<HostRoutine> keep);
    ExprP callScript(const Token& t, Routine* r);
    StmtP markLine(StmtP s);

    ScriptRuntime& m_rt;
    QVector<Token> m_tokens;
    int m_pos = 0;
    CompiledScript* m_prog = nullptr;
    std::unique_ptr<CompiledScript> m_owned;
    Routine* m_routine = nullptr;
    QHash<QString, ScriptValue> m_consts;
    QHash<QString, ScriptValue> m_localConsts;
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
