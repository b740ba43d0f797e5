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
    enum Kind { Word, Separator, Comma, Open, Close, Comment, Other } kind;
    QString word; // upper case, for Word
    int depth;    // parentheses open before the token
};

struct Lexed {
    QList<Token> tokens;
    bool unclosedQuote = false;
    bool unclosedComment = false;
    bool strayClose = false; // a ')' before its '('
    int depth = 0;           // parentheses left open at the end
};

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
                {piece.kind == SqlPiece::Quoted ? Token::Other : Token::Comment, {}, out.depth});
            i = piece.end;
            continue;
        }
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
            if (--out.depth < 0) {
                out.strayClose = true;
                out.depth = 0;
            }
            out.tokens.append({Token::Close, {}, out.depth});
        } else if (c == u';') {
            out.tokens.append({Token::Separator, {}, out.depth});
        } else if (c == u',') {
            out.tokens.append({Token::Comma, {}, out.depth});
        } else if (!c.isSpace()) {
            out.tokens.append({Token::Other, {}, out.depth});
        }
        ++i;
    }
    return out;
}

bool has(const Lexed& l, Token::Kind kind) {
    for (const Token& t : l.tokens)
        if (t.kind == kind) return true;
    return false;
}

// The rules a condition and a sort share; reasons is {quote, parentheses, separator, comment}.
QString fragment(const Lexed& l, const char* const (&reasons)[4]) {
    if (l.unclosedQuote) return QString::fromUtf8(reasons[0]);
    if (has(l, Token::Comment)) return QString::fromUtf8(reasons[3]);
    if (has(l, Token::Separator)) return QString::fromUtf8(reasons[2]);
    if (l.strayClose || l.depth != 0) return QString::fromUtf8(reasons[1]);
    return {};
}

// Words that make a statement write, run code, or reach another database.
const QSet<QString>& writingWords() {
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

// Words that start another clause or statement: never part of a sort outside brackets.
const QSet<QString>& clauseWords() {
    static const QSet<QString> words{
        QStringLiteral("SELECT"), QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"),    QStringLiteral("ORDER"),
        QStringLiteral("UNION"),  QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"),    QStringLiteral("FOR"),
        QStringLiteral("OPTION"), QStringLiteral("WITH"),      QStringLiteral("RETURNING")};
    return words;
}

} // namespace

QString Condition(const QString& condition, const SqlDialect& dialect) {
    static const char* const reasons[4] = {
        "Koşulda kapanmamış bir tırnak var.", "Koşuldaki parantezler denk değil.",
        "Koşul ';' ile bitirilip başka bir komut başlatılamaz.", "Koşulda açıklama (-- veya /*) olamaz."};
    return fragment(lex(condition, dialect), reasons);
}

QString Sort(const QString& sort, const SqlDialect& dialect) {
    static const char* const reasons[4] = {"Sıralamada kapanmamış bir tırnak var.",
                                           "Sıralamadaki parantezler denk değil.",
                                           "Sıralama ';' ile bitirilip başka bir komut başlatılamaz.",
                                           "Sıralamada açıklama (-- veya /*) olamaz."};
    const Lexed l = lex(sort, dialect);
    if (QString why = fragment(l, reasons); !why.isEmpty()) return why;
    const QString notASort =
        QString::fromUtf8("Sıralama yalnızca virgülle ayrılmış alanlar veya ifadeler olabilir (her biri "
                          "ASC veya DESC ile).");
    bool empty = true; // the item being read has nothing yet
    for (const Token& t : l.tokens) {
        if (t.depth > 0) continue;
        if (t.kind == Token::Comma) {
            if (empty) return notASort;
            empty = true;
            continue;
        }
        if (t.kind == Token::Word && clauseWords().contains(t.word)) return notASort;
        if (t.kind == Token::Word && (t.word == QLatin1String("ASC") || t.word == QLatin1String("DESC")) &&
            empty)
            return notASort;
        empty = false;
    }
    if (empty && !l.tokens.isEmpty()) return notASort;
    return {};
}

QString ReadStatement(const QString& sql, const SqlDialect& dialect) {
    const Lexed l = lex(sql, dialect);
    if (l.unclosedQuote) return QString::fromUtf8("SQL cümlesinde kapanmamış bir tırnak var.");
    if (l.unclosedComment) return QString::fromUtf8("SQL cümlesinde kapanmamış bir açıklama var.");
    if (l.strayClose || l.depth != 0) return QString::fromUtf8("SQL cümlesindeki parantezler denk değil.");
    const QString oneSelect = QString::fromUtf8("Yalnızca tek bir SELECT cümlesi çalıştırılabilir.");
    const Token* first = nullptr;
    bool ended = false; // a ';' was read: only comments may follow
    for (const Token& t : l.tokens) {
        if (t.kind == Token::Comment) continue;
        if (ended) return oneSelect;
        if (t.kind == Token::Separator) {
            ended = true;
            continue;
        }
        if (!first && t.kind != Token::Open) {
            first = &t;
            if (t.kind != Token::Word ||
                (t.word != QLatin1String("SELECT") && t.word != QLatin1String("WITH")))
                return oneSelect;
        }
        if (t.kind == Token::Word && writingWords().contains(t.word))
            return QString::fromUtf8("Okuma cümlesinde %1 olamaz.").arg(t.word);
    }
    if (!first) return oneSelect;
    return {};
}

} // namespace TypedSqlCheck
