/*
 * Checks SQL text that holds user input by first turning it into a flat token list with lex. In
 * that list, quoted text and comments are single opaque tokens, and each token records its
 * parenthesis depth. Condition and Sort apply the shared fragment rules to that list. Condition
 * then refuses statement-starting words outside brackets. Sort hands the tokens to SortReader, a
 * small recursive-descent reader that must consume every token. ReadStatement drops comments,
 * requires a leading SELECT or WITH, refuses writing words at any depth and refuses a second
 * statement at the top level. Each check returns an empty string when the text passes.
 */
#include "TypedSqlCheck.h"

#include "SqlDialect.h"
#include "SqlTextPieces.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace TypedSqlCheck {

namespace {

// What the text holds outside quotes: enough to judge where a statement ends and what it does.
struct Token {
    // Quoted and Comment tokens keep no text. Operator and Other keep their single character, so
    // '=' '<' '>' '!' reach the comparison rules as Other tokens.
    enum Kind { Word, Quoted, Separator, Comma, Dot, Operator, Open, Close, Comment, Other } kind;
    QString word; // upper case, for Word
    // A ')' takes the depth after it closes, so a matching '(' and ')' carry the same depth.
    int depth;    // parentheses open before the token
};

struct Lexed {
    QList<Token> tokens;
    // When set, lexing stopped at the opening quote, so the token list ends before it.
    bool unclosedQuote = false;
    bool unclosedComment = false;
    bool strayClose = false; // a ')' before its '('
    // Never negative: a stray ')' resets it to 0 and sets strayClose instead.
    int depth = 0;           // parentheses left open at the end
};

// Walks the text once. SqlPieceAt decides, by the dialect's rules, whether a quote or comment
// starts at i, and such a piece becomes one token whatever it holds, so words inside strings never
// reach the checks. An unclosed quote ends lexing at once because the rest would be string. An
// unclosed comment still becomes a token and lexing continues from piece.end.
Lexed lex(const QString& s, const SqlDialect& dialect) {
    const bool server = dialect.isSqlServer();
    Lexed out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (const SqlPiece piece = SqlPieceAt(s, i, server); piece.kind != SqlPiece::Code) {
            if (piece.kind == SqlPiece::Quoted && !piece.closed) {
                out.unclosedQuote = true;
                return out;
            }
            if (!piece.closed) out.unclosedComment = true;
            out.tokens.append(
                {piece.kind == SqlPiece::Quoted ? Token::Quoted : Token::Comment, {}, out.depth});
            i = piece.end;
            continue;
        }
        // A run of word characters becomes one upper-cased token, so 'select' and 'Select' both
        // compare as SELECT against the word sets.
        if (IsSqlWordChar(c)) {
            qsizetype k = i;
            while (k < n && IsSqlWordChar(s[k]))
                ++k;
            out.tokens.append({Token::Word, s.mid(i, k - i).toUpper(), out.depth});
            i = k;
            continue;
        }
        if (c == u'(') {
            out.tokens.append({Token::Open, {}, out.depth});
            ++out.depth;
        } else if (c == u')') {
            // Example "a) + (b)": the first ')' would take depth to -1, so strayClose is set and
            // depth returns to 0. The '(' then opens 1 and the last ')' closes it, ending at depth
            // 0, which fragment still refuses through strayClose.
            if (--out.depth < 0) {
                out.strayClose = true;
                out.depth = 0;
            }
            out.tokens.append({Token::Close, {}, out.depth});
        } else if (c == u';') {
            out.tokens.append({Token::Separator, {}, out.depth});
        } else if (c == u',') {
            out.tokens.append({Token::Comma, {}, out.depth});
        } else if (c == u'.') {
            out.tokens.append({Token::Dot, {}, out.depth});
        } else if (QStringView(u"+-*/%|").contains(c)) {
            out.tokens.append({Token::Operator, QString(c), out.depth});
        } else if (!c.isSpace()) {
            out.tokens.append({Token::Other, QString(c), out.depth});
        }
        ++i;
    }
    return out;
}

// Linear scan; the lists are as short as a typed fragment.
bool has(const Lexed& l, Token::Kind kind) {
    for (const Token& t : l.tokens)
        if (t.kind == kind) return true;
    return false;
}

// The rules a condition and a sort share; reasons is {quote, parentheses, separator, comment}.
QString fragment(const Lexed& l, const char* const (&reasons)[4]) {
    // The first failing rule gives the reason, in this order. An unclosed quote comes first
    // because lexing stopped there and later rules would see a truncated list. For example, "a =
    // 1; -- x" reports the comment, not the ';'.
    if (l.unclosedQuote) return QString::fromUtf8(reasons[0]);
    if (has(l, Token::Comment)) return QString::fromUtf8(reasons[3]);
    if (has(l, Token::Separator)) return QString::fromUtf8(reasons[2]);
    if (l.strayClose || l.depth != 0) return QString::fromUtf8(reasons[1]);
    return {};
}

// Words that make a statement write, run code, or reach another database.
const QSet<QString>& writingWords() {
    // A function-local static set, built once on first use. INTO is listed, so a SELECT ... INTO
    // is refused too.
    static const QSet<QString> words{
        QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),         QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),     QStringLiteral("DROP"),           QStringLiteral("CREATE"),
        QStringLiteral("ALTER"),     QStringLiteral("TRUNCATE"),       QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),   QStringLiteral("INTO"),           QStringLiteral("ATTACH"),
        QStringLiteral("DETACH"),    QStringLiteral("PRAGMA"),         QStringLiteral("VACUUM"),
        QStringLiteral("REINDEX"),   QStringLiteral("GRANT"),          QStringLiteral("REVOKE"),
        QStringLiteral("DENY"),      QStringLiteral("BACKUP"),         QStringLiteral("RESTORE"),
        QStringLiteral("DBCC"),      QStringLiteral("SHUTDOWN"),       QStringLiteral("OPENROWSET"),
        QStringLiteral("OPENQUERY"), QStringLiteral("OPENDATASOURCE"), QStringLiteral("WAITFOR"),
        QStringLiteral("DECLARE"),   QStringLiteral("BEGIN"),          QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"),  QStringLiteral("SAVEPOINT")};
    return words;
}

// A sort read by what it may hold: items parted by commas, each an expression of names (bare,
// bracketed or quoted, qualified by dots), numbers, text literals, operators and calls, then ASC
// or DESC. A second word where an item goes on (a clause, another statement) is not a sort.
class SortReader {
public:
    // Keeps a reference, so the token list must outlive the reader; Sort uses it within one
    // expression.
    explicit SortReader(const QList<Token>& tokens) : m_t(tokens) {}
    // An empty sort passes. Otherwise the items must parse and use up every token. For example,
    // "Name DESC Price" parses "Name DESC", then stops at Price with no comma, so m_at is short of
    // the end and the sort is refused.
    bool read() {
        if (m_t.isEmpty()) return true;
        if (!items(true)) return false;
        return m_at == m_t.size();
    }

private:
    // Returns nullptr at the end, so every rule fails cleanly when the input runs out.
    const Token* peek() const { return m_at < m_t.size() ? &m_t[m_at] : nullptr; }
    bool take(Token::Kind kind) {
        if (const Token* t = peek(); t && t->kind == kind) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool takeWord(QLatin1String word) {
        if (const Token* t = peek(); t && t->kind == Token::Word && t->word == word) {
            ++m_at;
            return true;
        }
        return false;
    }
    static bool isDirection(const Token& t) {
        return t.kind == Token::Word && (t.word == QLatin1String("ASC") || t.word == QLatin1String("DESC"));
    }
    // Top level: each item may end in a direction; inside a call: each argument may end in
    // AS and a type (CAST).
    bool items(bool top) {
        // At the top level an item may take COLLATE with a name, then ASC or DESC. Inside
        // parentheses an item may take AS and a primary instead. For example, "CAST(Total AS
        // MONEY) DESC" reads CAST as a call, Total as its argument, AS MONEY inside it, then DESC
        // at the top.
        do {
            if (!expression()) return false;
            if (top) {
                if (takeWord(QLatin1String("COLLATE")) && !name()) return false;
                if (const Token* t = peek(); t && isDirection(*t)) ++m_at;
            } else if (takeWord(QLatin1String("AS")) && !primary()) {
                return false;
            }
        } while (take(Token::Comma));
        return true;
    }
    // Any number of leading '+' or '-' signs, then operands joined by operator runs. For example,
    // "-Price * Qty" takes the sign, Price, then '*' and Qty.
    bool expression() {
        do {
            while (const Token* t = peek()) { // signs
                if (t->kind != Token::Operator || (t->word != u'-' && t->word != u'+')) break;
                ++m_at;
            }
            if (!primary()) return false;
        } while (operators());
        return true;
    }
    bool operators() {
        const qsizetype from = m_at;
        while (take(Token::Operator)) {
        }
        return m_at > from;
    }
    // After lexing, strings and bracketed or quoted names are the same Quoted token, so both pass
    // here. ASC, DESC and AS are refused as names so they cannot be swallowed as columns.
    bool name() {
        const Token* t = peek();
        if (!t) return false;
        if (t->kind == Token::Quoted) return ++m_at, true;
        if (t->kind == Token::Word && !isDirection(*t) && t->word != QLatin1String("AS")) return ++m_at, true;
        return false;
    }
    // CASE [x] WHEN c THEN x ... [ELSE x] END, the conditions made of comparisons.
    bool caseExpression() {
        // With an operand, the form is CASE x WHEN; without one, CASE WHEN. At least one WHEN and
        // a closing END are required. Results go through condition, so comparisons may appear
        // there too.
        if (!peekWord("WHEN") && !condition()) return false;
        bool any = false;
        while (takeWord(QLatin1String("WHEN"))) {
            if (!condition() || !takeWord(QLatin1String("THEN")) || !condition()) return false;
            any = true;
        }
        if (takeWord(QLatin1String("ELSE")) && !condition()) return false;
        return any && takeWord(QLatin1String("END"));
    }
    bool peekWord(const char* w) const {
        const Token* t = peek();
        return t && t->kind == Token::Word && t->word == QLatin1String(w);
    }
    // Each comparison character is its own Other token, so "<>" is taken as two. Failing those,
    // one joining keyword counts as a comparison.
    bool comparison() {
        const qsizetype from = m_at;
        while (const Token* t = peek()) {
            if (t->kind != Token::Other || !QStringView(u"=<>!").contains(t->word)) break;
            ++m_at;
        }
        if (m_at > from) return true;
        for (const char* w : {"AND", "OR", "LIKE", "IS", "IN", "BETWEEN"})
            if (takeWord(QLatin1String(w))) return true;
        return false;
    }
    // In a do-while, `continue` jumps straight to the comparison() test. Trace "x IS NOT NULL": x
    // is read, IS is a comparison, NOT and NULL are taken, continue tests comparison(), which
    // finds nothing, so the condition ends.
    bool condition() {
        do {
            while (takeWord(QLatin1String("NOT"))) {
            }
            if (takeWord(QLatin1String("NULL"))) continue;
            if (!expression()) return false;
        } while (comparison());
        return true;
    }
    // A parenthesised list, a CASE, or a dotted name with an optional call. An empty argument list
    // such as "GETDATE()" is accepted before items is tried.
    bool primary() {
        if (take(Token::Open)) return items(false) && take(Token::Close);
        if (takeWord(QLatin1String("CASE"))) return caseExpression();
        if (!name()) return false;
        while (take(Token::Dot))
            if (!name()) return false;
        if (take(Token::Open)) {
            if (take(Token::Close)) return true;
            return items(false) && take(Token::Close);
        }
        return true;
    }

    const QList<Token>& m_t;
    // Index of the next unread token; every rule advances it only on success.
    qsizetype m_at = 0;
};

// Words that start a statement of their own, on either engine: after a statement's first word,
// one of them at the top level is the start of the next statement (T-SQL needs no ';').
const QSet<QString>& statementWords() {
    // Includes SELECT, WITH and END. ReadStatement and Condition let those through only where a
    // statement's own grammar puts them.
    static const QSet<QString> words{
        QStringLiteral("SET"),        QStringLiteral("USE"),         QStringLiteral("IF"),
        QStringLiteral("WHILE"),      QStringLiteral("DECLARE"),     QStringLiteral("PRINT"),
        QStringLiteral("RAISERROR"),  QStringLiteral("THROW"),       QStringLiteral("WAITFOR"),
        QStringLiteral("ENABLE"),     QStringLiteral("DISABLE"),     QStringLiteral("GOTO"),
        QStringLiteral("RETURN"),     QStringLiteral("BREAK"),       QStringLiteral("CONTINUE"),
        QStringLiteral("BEGIN"),      QStringLiteral("COMMIT"),      QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVE"),       QStringLiteral("EXEC"),        QStringLiteral("EXECUTE"),
        QStringLiteral("INSERT"),     QStringLiteral("UPDATE"),      QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),      QStringLiteral("CREATE"),      QStringLiteral("ALTER"),
        QStringLiteral("DROP"),       QStringLiteral("TRUNCATE"),    QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),     QStringLiteral("DENY"),        QStringLiteral("BACKUP"),
        QStringLiteral("RESTORE"),    QStringLiteral("DBCC"),        QStringLiteral("KILL"),
        QStringLiteral("CHECKPOINT"), QStringLiteral("RECONFIGURE"), QStringLiteral("SHUTDOWN"),
        QStringLiteral("OPEN"),       QStringLiteral("CLOSE"),       QStringLiteral("DEALLOCATE"),
        QStringLiteral("BULK"),       QStringLiteral("READTEXT"),    QStringLiteral("WRITETEXT"),
        QStringLiteral("UPDATETEXT"), QStringLiteral("SETUSER"),     QStringLiteral("REVERT"),
        QStringLiteral("RECEIVE"),    QStringLiteral("SEND"),        QStringLiteral("GET"),
        QStringLiteral("MOVE"),       QStringLiteral("ATTACH"),      QStringLiteral("DETACH"),
        QStringLiteral("PRAGMA"),     QStringLiteral("VACUUM"),      QStringLiteral("REINDEX"),
        QStringLiteral("ANALYZE"),    QStringLiteral("EXPLAIN"),     QStringLiteral("UPSERT"),
        QStringLiteral("RELEASE"),    QStringLiteral("SAVEPOINT"),   QStringLiteral("END"),
        QStringLiteral("SELECT"),     QStringLiteral("WITH")};
    return words;
}

} // namespace

// After the fragment rules, scans only top-level words, so "x IN (SELECT id FROM t)" passes. A
// CASE at the top level lets one later END through: "CASE WHEN a = 1 THEN 1 END = 1" passes. "a =
// 1 DELETE FROM t" is refused and names DELETE.
QString Condition(const QString& condition, const SqlDialect& dialect) {
    // Kept in the order fragment reads them: quote, parentheses, separator, comment.
    static const char* const reasons[4] = {
        "Koşulda kapanmamış bir tırnak var.", "Koşuldaki parantezler denk değil.",
        "Koşul ';' ile bitirilip başka bir komut başlatılamaz.", "Koşulda açıklama (-- veya /*) olamaz."};
    const Lexed l = lex(condition, dialect);
    if (QString why = fragment(l, reasons); !why.isEmpty()) return why;
    // Outside brackets a condition holds no statement's first word (T-SQL needs no ';').
    int cases = 0;
    for (const Token& t : l.tokens) {
        if (t.kind != Token::Word || t.depth > 0) continue;
        if (t.word == QLatin1String("CASE")) ++cases;
        if (t.word == QLatin1String("END") && cases > 0) {
            --cases;
            continue;
        }
        if (statementWords().contains(t.word))
            return QString::fromUtf8("Koşulda başka bir komut (%1) başlatılamaz.").arg(t.word);
    }
    return {};
}

// Same fragment rules as Condition, then the grammar of SortReader instead of a word scan.
QString Sort(const QString& sort, const SqlDialect& dialect) {
    static const char* const reasons[4] = {"Sıralamada kapanmamış bir tırnak var.",
                                           "Sıralamadaki parantezler denk değil.",
                                           "Sıralama ';' ile bitirilip başka bir komut başlatılamaz.",
                                           "Sıralamada açıklama (-- veya /*) olamaz."};
    const Lexed l = lex(sort, dialect);
    if (QString why = fragment(l, reasons); !why.isEmpty()) return why;
    if (!SortReader(l.tokens).read())
        return QString::fromUtf8("Sıralama yalnızca virgülle ayrılmış alanlar veya ifadeler olabilir (her "
                                 "biri ASC veya DESC ile).");
    return {};
}

// Unlike fragment, closed comments are allowed here; only an unclosed one is refused.
QString ReadStatement(const QString& sql, const SqlDialect& dialect) {
    const Lexed l = lex(sql, dialect);
    if (l.unclosedQuote) return QString::fromUtf8("SQL cümlesinde kapanmamış bir tırnak var.");
    if (l.unclosedComment) return QString::fromUtf8("SQL cümlesinde kapanmamış bir açıklama var.");
    if (l.strayClose || l.depth != 0) return QString::fromUtf8("SQL cümlesindeki parantezler denk değil.");
    const QString oneSelect = QString::fromUtf8("Yalnızca tek bir SELECT cümlesi çalıştırılabilir.");
    // Comments are removed so the ';'-must-be-last test and the look at neighbouring words (UNION
    // before SELECT) ignore comments in between.
    QList<Token> code;
    for (const Token& t : l.tokens)
        if (t.kind != Token::Comment) code << t;
    qsizetype first = 0;
    // Leading '(' are skipped so "(SELECT a) UNION (SELECT b)" starts on its SELECT.
    while (first < code.size() && code[first].kind == Token::Open)
        ++first;
    if (first == code.size() || code[first].kind != Token::Word ||
        (code[first].word != QLatin1String("SELECT") && code[first].word != QLatin1String("WITH")))
        return oneSelect;
    const bool withFirst = code[first].word == QLatin1String("WITH");
    // With WITH first, the CTE bodies sit inside parentheses and are skipped, so the first
    // top-level SELECT is the main one. A WITH that never reaches one is refused at the end.
    bool mainSelect = !withFirst; // the statement's own SELECT has been read
    int cases = 0;                // CASE ... END open at the top level
    // Bounds-checked, so looking at i - 1 or i + 1 past either end gives false.
    auto word = [&code](qsizetype i, QLatin1String w) {
        return i >= 0 && i < code.size() && code[i].kind == Token::Word && code[i].word == w;
    };
    for (qsizetype i = first + 1; i < code.size(); ++i) {
        const Token& t = code[i];
        // A ';' ends the statement: nothing but comments may follow it.
        if (t.kind == Token::Separator) {
            // "SELECT 1; SELECT 2" is refused. "SELECT 1; -- done" passes because the comment was
            // removed.
            if (i + 1 < code.size()) return oneSelect;
            continue;
        }
        if (t.kind != Token::Word) continue;
        // Checked before the depth test, so a bracketed subquery cannot hide a writing word.
        if (writingWords().contains(t.word))
            return QString::fromUtf8("Okuma cümlesinde %1 olamaz.").arg(t.word);
        if (t.depth > 0) continue;
        if (t.word == QLatin1String("CASE")) ++cases;
        if (!statementWords().contains(t.word)) continue;
        // The words a SELECT itself holds at the top level.
        if (t.word == QLatin1String("SELECT")) {
            // "SELECT a FROM t UNION ALL SELECT a FROM u" passes because the second SELECT follows
            // ALL. In "WITH c AS (...) SELECT * FROM c", the top-level SELECT is the main one and
            // sets mainSelect.
            const bool setOperand =
                word(i - 1, QLatin1String("UNION")) || word(i - 1, QLatin1String("ALL")) ||
                word(i - 1, QLatin1String("EXCEPT")) || word(i - 1, QLatin1String("INTERSECT"));
            if (setOperand || !mainSelect) {
                mainSelect = true;
                continue;
            }
        } else if (t.word == QLatin1String("WITH")) {
            // Table hints, TOP n WITH TIES, GROUP BY ... WITH ROLLUP / CUBE.
            if ((i + 1 < code.size() && code[i + 1].kind == Token::Open) ||
                word(i + 1, QLatin1String("TIES")) || word(i + 1, QLatin1String("ROLLUP")) ||
                word(i + 1, QLatin1String("CUBE")))
                continue;
        } else if (t.word == QLatin1String("END") && cases > 0) {
            --cases;
            continue;
        }
        // Reached by any other statement word at the top level, or by a second SELECT not after a
        // set operator. For example, "SELECT * FROM t SELECT 2" names SELECT.
        return QString::fromUtf8("Okuma cümlesinden sonra başka bir komut (%1) başlatılamaz.").arg(t.word);
    }
    // Only a WITH that never reached its main SELECT gets here.
    if (!mainSelect) return oneSelect;
    return {};
}

} // namespace TypedSqlCheck
