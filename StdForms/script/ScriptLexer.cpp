/*
 * Turns script source into tokens for the parser, each with its line and column counted from 1.
 * Keywords come from one upper-case table that also serves TokenText and IsScriptKeyword, so
 * adding a keyword there makes it lexed, named in messages and reported as reserved. Identifiers
 * keep their text plus an upper-case copy for lookups without regard to case. Malformed input
 * throws a compile EScriptError at the column where the bad token or comment starts, and a
 * finished list always ends with a Tok::End token.
 */
#include "ScriptLexer.h"

#include "ScriptError.h"

#include <QHash>

namespace {
const QHash<QString, Tok>& keywords() {
    // Function-local static: built once on first use and shared by all callers.
    static const QHash<QString, Tok> k = {{"AND", Tok::KAnd},
                                          {"ARRAY", Tok::KArray},
                                          {"BEGIN", Tok::KBegin},
                                          {"CASE", Tok::KCase},
                                          {"CONST", Tok::KConst},
                                          {"DIV", Tok::KDiv},
                                          {"DO", Tok::KDo},
                                          {"DOWNTO", Tok::KDownto},
                                          {"ELSE", Tok::KElse},
                                          {"END", Tok::KEnd},
                                          {"EXCEPT", Tok::KExcept},
                                          {"FINALLY", Tok::KFinally},
                                          {"FOR", Tok::KFor},
                                          {"FUNCTION", Tok::KFunction},
                                          {"IF", Tok::KIf},
                                          {"IN", Tok::KIn},
                                          {"INHERITED", Tok::KInherited},
                                          {"IS", Tok::KIs},
                                          {"MOD", Tok::KMod},
                                          {"NIL", Tok::KNil},
                                          {"NOT", Tok::KNot},
                                          {"OF", Tok::KOf},
                                          {"OR", Tok::KOr},
                                          {"PROCEDURE", Tok::KProcedure},
                                          {"PROGRAM", Tok::KProgram},
                                          {"RAISE", Tok::KRaise},
                                          {"REPEAT", Tok::KRepeat},
                                          {"SHL", Tok::KShl},
                                          {"SHR", Tok::KShr},
                                          {"THEN", Tok::KThen},
                                          {"TO", Tok::KTo},
                                          {"TRY", Tok::KTry},
                                          {"UNTIL", Tok::KUntil},
                                          {"USES", Tok::KUses},
                                          {"VAR", Tok::KVar},
                                          {"WHILE", Tok::KWhile},
                                          {"WITH", Tok::KWith},
                                          {"XOR", Tok::KXor},
                                          {"OUT", Tok::KOut}};
    return k;
}

bool isIdentStart(QChar c) {
    // QChar::isLetter is Unicode-aware, so letters of any script can start an identifier, not only
    // ASCII ones.
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

QString TokenText(Tok t) {
    switch (t) {
    case Tok::End:
        return QStringLiteral("end of file");
    case Tok::Ident:
        return QStringLiteral("identifier");
    case Tok::IntLit:
    case Tok::FloatLit:
        return QStringLiteral("number");
    case Tok::StrLit:
        return QStringLiteral("string");
    case Tok::Plus:
        return QStringLiteral("+");
    case Tok::Minus:
        return QStringLiteral("-");
    case Tok::Star:
        return QStringLiteral("*");
    case Tok::Slash:
        return QStringLiteral("/");
    case Tok::Eq:
        return QStringLiteral("=");
    case Tok::Ne:
        return QStringLiteral("<>");
    case Tok::Lt:
        return QStringLiteral("<");
    case Tok::Gt:
        return QStringLiteral(">");
    case Tok::Le:
        return QStringLiteral("<=");
    case Tok::Ge:
        return QStringLiteral(">=");
    case Tok::Assign:
        return QStringLiteral(":=");
    case Tok::LParen:
        return QStringLiteral("(");
    case Tok::RParen:
        return QStringLiteral(")");
    case Tok::LBracket:
        return QStringLiteral("[");
    case Tok::RBracket:
        return QStringLiteral("]");
    case Tok::Comma:
        return QStringLiteral(",");
    case Tok::Semi:
        return QStringLiteral(";");
    case Tok::Colon:
        return QStringLiteral(":");
    case Tok::Dot:
        return QStringLiteral(".");
    case Tok::DotDot:
        return QStringLiteral("..");
    case Tok::Caret:
        return QStringLiteral("^");
    case Tok::At:
        return QStringLiteral("@");
    default:
        break;
    }
    // Reverse lookup for keyword tokens: the key is stored upper-case and returned lower-case, so
    // KBegin reads "begin"; a token found in neither place gives an empty string.
    for (auto it = keywords().begin(); it != keywords().end(); ++it)
        if (it.value() == t) return it.key().toLower();
    return QString();
}

bool IsScriptKeyword(QStringView word) {
    // Upper-casing matches the table's keys, so "Begin" and "BEGIN" both count.
    return keywords().contains(word.toString().toUpper());
}

QVector<Token> TokenizeScript(const QString& src) {
    QVector<Token> out;
    // lineStart is the index of the current line's first character, so a column is the index minus
    // lineStart plus 1.
    int i = 0, line = 1, lineStart = 0;
    const int n = int(src.size());
    auto fail = [&](const QString& msg, int at) {
        // Always a compile error, positioned at the index given, normally the start of the
        // offending token or comment.
        throw EScriptError(EScriptError::Compile, line, at - lineStart + 1, msg);
    };
    auto newline = [&](int at) {
        ++line;
        // The next line begins just after the newline character.
        lineStart = at + 1;
    };
    while (true) {
        // blanks and comments
        while (i < n) {
            QChar c = src[i];
            if (c == u'\n') {
                newline(i);
                ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
                // The newline itself is left for the next pass so the line count still advances.
                while (i < n && src[i] != u'\n')
                    ++i;
            } else if (c == u'{') {
                int start = i;
                while (i < n && src[i] != u'}') {
                    // Newlines inside block comments still advance the line, keeping later
                    // positions right.
                    if (src[i] == u'\n') newline(i);
                    ++i;
                }
                // Reported at the comment's opening brace, not at the end of the source.
                if (i >= n) fail(QStringLiteral("Unterminated comment"), start);
                ++i;
            } else if (c == u'(' && i + 1 < n && src[i + 1] == u'*') {
                int start = i;
                i += 2;
                // Stops with i on the '*' of "*)"; the i + 1 < n test keeps src[i + 1] in range.
                while (i + 1 < n && !(src[i] == u'*' && src[i + 1] == u')')) {
                    if (src[i] == u'\n') newline(i);
                    ++i;
                }
                if (i + 1 >= n) fail(QStringLiteral("Unterminated comment"), start);
                i += 2;
            } else {
                break;
            }
        }
        Token t;
        t.line = line;
        // Taken after blanks and comments are skipped, so the column points at the token itself.
        t.column = i - lineStart + 1;
        if (i >= n) {
            t.type = Tok::End;
            out << t;
            // The End token carries the position just past the last character.
            return out;
        }
        QChar c = src[i];
        if (isIdentStart(c)) {
            int s = i;
            while (i < n && isIdentPart(src[i]))
                ++i;
            t.text = src.mid(s, i - s);
            t.upper = t.text.toUpper();
            // Keywords and identifiers share one scan; the table decides which, with Ident as the
            // default.
            t.type = keywords().value(t.upper, Tok::Ident);
        } else if (c.isDigit() || (c == u'$' && i + 1 < n && isxdigit(src[i + 1].toLatin1()))) {
            int s = i;
            if (c == u'$') {
                ++i;
                // All letters and digits are consumed, so a letter beyond F makes the conversion
                // fail: "$1G" is an "Invalid number" error, not 1 followed by G.
                while (i < n && src[i].isLetterOrNumber())
                    ++i;
                bool ok;
                t.intValue = qint64(src.mid(s + 1, i - s - 1).toULongLong(&ok, 16));
                if (!ok) fail(QStringLiteral("Invalid number: %1").arg(src.mid(s, i - s)), s);
                t.type = Tok::IntLit;
            } else {
                while (i < n && src[i].isDigit())
                    ++i;
                bool isFloat = false;
                // A fraction needs a digit after the dot, so "1..5" lexes as 1, DotDot, 5, and
                // "1." as 1 then Dot.
                if (i + 1 < n && src[i] == u'.' && src[i + 1].isDigit()) {
                    isFloat = true;
                    ++i;
                    while (i < n && src[i].isDigit())
                        ++i;
                }
                if (i < n && (src[i] == u'e' || src[i] == u'E')) {
                    int j = i + 1;
                    if (j < n && (src[j] == u'+' || src[j] == u'-')) ++j;
                    // An exponent counts only with digits after it; in "2e" the e is left for the
                    // next token, an identifier.
                    if (j < n && src[j].isDigit()) {
                        isFloat = true;
                        i = j;
                        while (i < n && src[i].isDigit())
                            ++i;
                    }
                }
                QString text = src.mid(s, i - s);
                bool ok;
                if (isFloat) {
                    t.floatValue = text.toDouble(&ok);
                    t.type = Tok::FloatLit;
                } else {
                    t.intValue = text.toLongLong(&ok);
                    // A decimal integer too large for qint64 falls back to a float literal:
                    // 99999999999999999999 becomes a FloatLit.
                    if (!ok) {
                        t.floatValue = text.toDouble(&ok);
                        t.type = Tok::FloatLit;
                    } else {
                        t.type = Tok::IntLit;
                    }
                }
                if (!ok) fail(QStringLiteral("Invalid number: %1").arg(text), s);
            }
        } else if (c == u'\'' || c == u'#') {
            // A string: quoted parts and #nn character codes, in any sequence.
            QString value;
            // Adjacent parts join into one literal: 'a'#13#10'b' gives a, carriage return, line
            // feed, b.
            while (i < n && (src[i] == u'\'' || src[i] == u'#')) {
                if (src[i] == u'\'') {
                    int s = i++;
                    while (true) {
                        // A quoted part must close on its own line; the error points at its
                        // opening quote.
                        if (i >= n || src[i] == u'\n') fail(QStringLiteral("Unterminated string"), s);
                        if (src[i] == u'\'') {
                            // Two quotes inside a string stand for one quote character: 'it''s'
                            // reads it's.
                            if (i + 1 < n && src[i + 1] == u'\'') {
                                value += u'\'';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        value += src[i++];
                    }
                } else {
                    int s = i++;
                    int code = 0;
                    bool ok = false;
                    // #$ takes hex digits and plain # takes decimal digits; with no digits,
                    // converting the empty text fails and the code is rejected.
                    if (i < n && src[i] == u'$') {
                        int b = ++i;
                        while (i < n && isxdigit(src[i].toLatin1()))
                            ++i;
                        code = src.mid(b, i - b).toInt(&ok, 16);
                    } else {
                        int b = i;
                        while (i < n && src[i].isDigit())
                            ++i;
                        code = src.mid(b, i - b).toInt(&ok, 10);
                    }
                    // One QChar holds a single UTF-16 unit, hence the 0xFFFF limit.
                    if (!ok || code < 0 || code > 0xFFFF) fail(QStringLiteral("Invalid character code"), s);
                    value += QChar(char16_t(code));
                }
            }
            t.type = Tok::StrLit;
            t.text = value;
        } else {
            // Two-character operators are tried first so that ":=" is not read as Colon then Eq.
            auto two = [&](QChar a, QChar b) { return c == a && i + 1 < n && src[i + 1] == b; };
            if (two(u':', u'='))
                t.type = Tok::Assign, i += 2;
            else if (two(u'<', u'>'))
                t.type = Tok::Ne, i += 2;
            else if (two(u'<', u'='))
                t.type = Tok::Le, i += 2;
            else if (two(u'>', u'='))
                t.type = Tok::Ge, i += 2;
            else if (two(u'.', u'.'))
                t.type = Tok::DotDot, i += 2;
            else {
                switch (c.unicode()) {
                case '+':
                    t.type = Tok::Plus;
                    break;
                case '-':
                    t.type = Tok::Minus;
                    break;
                case '*':
                    t.type = Tok::Star;
                    break;
                case '/':
                    t.type = Tok::Slash;
                    break;
                case '=':
                    t.type = Tok::Eq;
                    break;
                case '<':
                    t.type = Tok::Lt;
                    break;
                case '>':
                    t.type = Tok::Gt;
                    break;
                case '(':
                    t.type = Tok::LParen;
                    break;
                case ')':
                    t.type = Tok::RParen;
                    break;
                case '[':
                    t.type = Tok::LBracket;
                    break;
                case ']':
                    t.type = Tok::RBracket;
                    break;
                case ',':
                    t.type = Tok::Comma;
                    break;
                case ';':
                    t.type = Tok::Semi;
                    break;
                case ':':
                    t.type = Tok::Colon;
                    break;
                case '.':
                    t.type = Tok::Dot;
                    break;
                case '^':
                    t.type = Tok::Caret;
                    break;
                case '@':
                    t.type = Tok::At;
                    break;
                default:
                    // The error names the character and gives its column.
                    fail(QStringLiteral("Illegal character '%1'").arg(c), i);
                }
                // Single-character tokens advance one position; the two-character branches have
                // already advanced by 2.
                ++i;
            }
        }
        out << t;
    }
}
