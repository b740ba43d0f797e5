#pragma once
#include <QString>
#include <QVector>

// Tokens of the Pascal script dialect. Keywords are recognised without regard to case.
enum class Tok {
    End,
    Ident,
    IntLit,
    FloatLit,
    StrLit,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Assign,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semi,
    Colon,
    Dot,
    DotDot,
    Caret,
    At,
    // keywords
    KAnd,
    KArray,
    KBegin,
    KCase,
    KConst,
    KDiv,
    KDo,
    KDownto,
    KElse,
    KEnd,
    KExcept,
    KFinally,
    KFor,
    KFunction,
    KIf,
    KIn,
    KInherited,
    KIs,
    KMod,
    KNil,
    KNot,
    KOf,
    KOr,
    KProcedure,
    KProgram,
    KRaise,
    KRepeat,
    KShl,
    KShr,
    KThen,
    KTo,
    KTry,
    KUntil,
    KUses,
    KVar,
    KWhile,
    KWith,
    KXor,
    KOut
};

struct Token {
    Tok type = Tok::End;
    QString text;  // identifier as written, or the string literal's value
    QString upper; // identifier in upper case
    qint64 intValue = 0;
    double floatValue = 0;
    int line = 1;
    int column = 1;
};

// Splits a source into tokens; throws EScriptError (compile) on a malformed token.
QVector<Token> TokenizeScript(const QString& source);
QString TokenText(Tok t);
// Whether a word is one of the dialect's reserved words, in any case.
bool IsScriptKeyword(QStringView word);
