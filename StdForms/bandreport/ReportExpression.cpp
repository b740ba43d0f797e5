/*
 * Compiles a report expression into a flat list of postfix stack instructions and runs it against
 * a context. The parser reads one token at a time and emits code as it climbs operator priorities.
 * Names are resolved at compile time through the Scope into integer handles for fields, variables,
 * aggregates and specials, which evaluate() hands back to the Context. An aggregate's argument is
 * compiled into its own ReportExpression and passed to the scope. Evaluation keeps integers whole
 * until they overflow, treats null as 0 or as empty text, and joins texts with '+'.
 */
#include "ReportExpression.h"

#include "Clock.h"
#include "ReportDisplayFormat.h"
#include "WorkstationFormat.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

// Push carries a constant in Instr::value; Field, Variable, Aggregate and Special carry a handle
// in Instr::arg; Neg and Not rewrite the top of the stack, and every other code pops two values
// and leaves one.
enum class OpCode : quint8 {
    Push,
    Field,
    Variable,
    Aggregate,
    Special,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    Xor
};

enum class Tok {
    End,
    Number,
    String,
    Name, // an identifier, or slot."field"
    Ref,  // <name> or <slot."field">
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge
};

// pos is the token's start offset, used in error messages; name and field hold a name's parts, and
// hasField tells slot.field from a bare name; value holds a number or text literal.
struct Token {
    Tok kind = Tok::End;
    qsizetype pos = 0;
    QString name;
    QString field;
    bool hasField = false;
    QVariant value;
};

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// '#' counts as a name character so that Page#, TotalPages# and Line# read as single names.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// Bool is left out, so true + 1 goes through doubles and gives 2.0.
bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}
bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

QDateTime asDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        return v.toDateTime();
    }
}

// A value as a number: texts that read as one count, nothing is 0, dates are day serials.
bool toNumber(const QVariant& v, double* out) {
    // Null reads as 0, so null + 2 gives 2.
    if (isNull(v)) {
        *out = 0;
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool() ? 1 : 0;
        return true;
    }
    if (ReportDisplayFormat::isNumber(v)) {
        *out = v.toDouble();
        return true;
    }
    if (ReportDisplayFormat::isDateTime(v)) {
        *out = DateTimeToSerial(asDateTime(v));
        return true;
    }
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            *out = 0;
            return true;
        }
        bool ok = false;
        *out = s.toDouble(&ok);
        if (ok) return true;
        *out = Workstation().parseFloat(s, &ok);
        return ok;
    }
    // Any other type is no number, and arithmetic on it fails.
    return false;
}

// <0, 0, >0; texts compare as texts unless both sides read as numbers.
int compareValues(const QVariant& a, const QVariant& b) {
    if (isNull(a) && isNull(b)) return 0;
    if (ReportDisplayFormat::isDateTime(a) && ReportDisplayFormat::isDateTime(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // When both sides are text or null they compare as text even when both read as numbers, so
    // '10' < '9' is true; text against a number compares numerically when the text reads as one,
    // so '10' > 9.
    const bool textual = (isText(a) || isNull(a)) && (isText(b) || isNull(b));
    if (!textual) {
        double x = 0, y = 0;
        if (toNumber(a, &x) && toNumber(b, &y)) return x < y ? -1 : (y < x ? 1 : 0);
    }
    // The text fallback uses QString::compare, which is case-sensitive.
    const int c = ReportDisplayFormat::plainText(a).compare(ReportDisplayFormat::plainText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

struct ReportExpression::Instr {
    OpCode op;
    int arg = 0;
    QVariant value;
};

// Recursive descent over one precedence table; the only recursion is subexpr(), which counts
// its depth.
class ReportExpressionParser {
public:
    ReportExpressionParser(const QString& text, ReportExpression::Scope& scope)
        : m_text(text), m_scope(scope) {}

    // The first token is read here; one subexpression at priority 0 must then use up the whole
    // text, and a leftover token is an error.
    bool parse(std::vector<ReportExpression::Instr>& code, QString* error) {
        m_code = &code;
        next();
        if (m_tok.kind == Tok::End) return fail(QStringLiteral("Boş ifade"), 0, error);
        // After a lexing error m_tok is End and m_error already holds the first message, which
        // fail keeps.
        if (!subexpr(0) || (m_tok.kind != Tok::End && !fail(unexpected(), m_tok.pos))) {
            *error = m_error;
            return false;
        }
        return true;
    }

private:
    struct Binary {
        int left, right;
        OpCode op;
    };
    // not binds looser than comparisons (4) but tighter than and/or (2, 1), so not a = b negates a
    // = b; unary minus at 7 binds tighter than any binary operator, so -2*3 is (-2)*3.
    static constexpr int NotPriority = 3;
    static constexpr int UnaryPriority = 7;

    // Only the first message is kept, with a 1-based position and the whole text; later failures
    // return false without replacing it.
    bool fail(const QString& what, qsizetype pos, QString* error = nullptr) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (%2. karakter): %3").arg(what).arg(pos + 1).arg(m_text);
        if (error) *error = m_error;
        return false;
    }
    // Quotes the current token's text, at least one character.
    QString unexpected() const {
        if (m_tok.kind == Tok::End) return QStringLiteral("İfade eksik");
        return QStringLiteral("Beklenmeyen '%1'")
            .arg(m_text.mid(m_tok.pos, qMax<qsizetype>(1, m_end - m_tok.pos)));
    }
    void put(OpCode op, int arg = 0, QVariant value = {}) { m_code->push_back({op, arg, std::move(value)}); }

    // ---- lexer ----
    bool readName(qsizetype& i, QString& out) const {
        if (i >= m_text.size() || !isNameStart(m_text[i])) return false;
        const qsizetype start = i;
        while (i < m_text.size() && isNameChar(m_text[i]))
            ++i;
        out = m_text.mid(start, i - start);
        return true;
    }
    // ."field" or .field after a slot name.
    bool readField(qsizetype& i, QString& out) const {
        // i must sit on the '.'. Inside a quoted field a doubled quote stands for one quote; an
        // unclosed quote fails and leaves i where it was.
        if (i + 1 >= m_text.size() || m_text[i] != u'.') return false;
        qsizetype j = i + 1;
        if (m_text[j] == u'"') {
            QString f;
            ++j;
            while (j < m_text.size()) {
                if (m_text[j] == u'"') {
                    if (j + 1 < m_text.size() && m_text[j + 1] == u'"') {
                        f += u'"';
                        j += 2;
                        continue;
                    }
                    out = f;
                    i = j + 1;
                    return true;
                }
                f += m_text[j++];
            }
            return false;
        }
        if (!readName(j, out)) return false;
        i = j;
        return true;
    }

    // Starts where the previous token ended and skips white space. A lexing error makes the token
    // End, moves m_end to the text's end and records the message, so the parser stops at its next
    // check of m_error.
    void next() {
        qsizetype i = m_end;
        while (i < m_text.size() && m_text[i].isSpace())
            ++i;
        m_tok = Token();
        m_tok.pos = i;
        if (i >= m_text.size()) {
            m_tok.kind = Tok::End;
            m_end = i;
            return;
        }
        const QChar c = m_text[i];
        auto single = [&](Tok t, int len = 1) {
            m_tok.kind = t;
            m_end = i + len;
        };
        // A '.' followed by a digit also starts a number; an exponent is taken only when digits
        // follow it, so in "1e" the e starts the next token.
        if (c.isDigit() || (c == u'.' && i + 1 < m_text.size() && m_text[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < m_text.size() && m_text[j].isDigit())
                ++j;
            if (j < m_text.size() && m_text[j] == u'.' && j + 1 < m_text.size() && m_text[j + 1].isDigit()) {
                ++j;
                while (j < m_text.size() && m_text[j].isDigit())
                    ++j;
            }
            if (j < m_text.size() && (m_text[j] == u'e' || m_text[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < m_text.size() && (m_text[k] == u'+' || m_text[k] == u'-')) ++k;
                if (k < m_text.size() && m_text[k].isDigit()) {
                    while (k < m_text.size() && m_text[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            const QString digits = m_text.mid(i, j - i);
            bool ok = false;
            // Digits that fit a qlonglong stay an integer; a fraction, an exponent or too many
            // digits give a double, so "12" is 12 while "1.5" and "1e3" are doubles.
            const qlonglong n = digits.toLongLong(&ok);
            m_tok.value = ok ? QVariant(n) : QVariant(digits.toDouble());
            single(Tok::Number, int(j - i));
            return;
        }
        // Texts use single quotes, with a doubled quote for one: 'it''s' gives it's.
        if (c == u'\'') {
            QString s;
            qsizetype j = i + 1;
            while (true) {
                if (j >= m_text.size()) {
                    m_tok.kind = Tok::End;
                    m_end = m_text.size();
                    fail(QStringLiteral("Kapanmayan metin"), i);
                    return;
                }
                if (m_text[j] == u'\'') {
                    if (j + 1 < m_text.size() && m_text[j + 1] == u'\'') {
                        s += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += m_text[j++];
            }
            m_tok.value = s;
            single(Tok::String, int(j + 1 - i));
            return;
        }
        if (isNameStart(c)) {
            qsizetype j = i;
            readName(j, m_tok.name);
            // Noting a '."' after the name makes an unclosed quoted field an error instead of the
            // bare name followed by a stray '.'.
            const bool quoted = j + 1 < m_text.size() && m_text[j] == u'.' && m_text[j + 1] == u'"';
            m_tok.hasField = readField(j, m_tok.field);
            if (quoted && !m_tok.hasField) {
                m_tok.kind = Tok::End;
                m_end = m_text.size();
                fail(QStringLiteral("Kapanmayan alan adı"), j);
                return;
            }
            single(Tok::Name, int(j - i));
            return;
        }
        switch (c.unicode()) {
        case '(':
            return single(Tok::LParen);
        case ')':
            return single(Tok::RParen);
        case ',':
            return single(Tok::Comma);
        case '+':
            return single(Tok::Plus);
        case '-':
            return single(Tok::Minus);
        case '*':
            return single(Tok::Star);
        case '/':
            return single(Tok::Slash);
        case '=':
            return single(Tok::Eq);
        case '>':
            if (i + 1 < m_text.size() && m_text[i + 1] == u'=') return single(Tok::Ge, 2);
            return single(Tok::Gt);
        case '<': {
            // <name> and <slot."field"> are references; any other "<" compares.
            qsizetype j = i + 1;
            Token ref;
            if (readName(j, ref.name)) {
                ref.hasField = readField(j, ref.field);
                // Only a '>' right after the name or field makes a reference; otherwise the scan
                // is dropped and '<' is read as <, <= or <>. So a<b is a comparison, while in
                // a<b>c the <b> lexes as a reference and parsing fails.
                if (j < m_text.size() && m_text[j] == u'>') {
                    ref.kind = Tok::Ref;
                    ref.pos = i;
                    m_tok = ref;
                    m_end = j + 1;
                    return;
                }
            }
            if (i + 1 < m_text.size() && m_text[i + 1] == u'=') return single(Tok::Le, 2);
            if (i + 1 < m_text.size() && m_text[i + 1] == u'>') return single(Tok::Ne, 2);
            return single(Tok::Lt);
        }
        default:
            break;
        }
        // Any other character ends lexing with an error.
        m_tok.kind = Tok::End;
        m_end = m_text.size();
        fail(QStringLiteral("Beklenmeyen karakter '%1'").arg(c), i);
    }

    // Keywords match in any case and only without a field, so a slot named and with a field is
    // still a reference.
    bool isKeyword(const char* word) const {
        return m_tok.kind == Tok::Name && !m_tok.hasField &&
               m_tok.name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Left and right priorities are equal for every operator, so an operator of the same priority
    // stops the inner loop and the outer one takes it: operators associate to the left, and 8 - 3
    // - 2 becomes 8 3 - 2 -, that is (8 - 3) - 2.
    bool binary(Binary* out) const {
        switch (m_tok.kind) {
        case Tok::Plus:
            *out = {5, 5, OpCode::Add};
            return true;
        case Tok::Minus:
            *out = {5, 5, OpCode::Sub};
            return true;
        case Tok::Star:
            *out = {6, 6, OpCode::Mul};
            return true;
        case Tok::Slash:
            *out = {6, 6, OpCode::Div};
            return true;
        case Tok::Eq:
            *out = {4, 4, OpCode::Eq};
            return true;
        case Tok::Ne:
            *out = {4, 4, OpCode::Ne};
            return true;
        case Tok::Lt:
            *out = {4, 4, OpCode::Lt};
            return true;
        case Tok::Le:
            *out = {4, 4, OpCode::Le};
            return true;
        case Tok::Gt:
            *out = {4, 4, OpCode::Gt};
            return true;
        case Tok::Ge:
            *out = {4, 4, OpCode::Ge};
            return true;
        default:
            break;
        }
        // Word operators are tried only when the token is no symbol.
        if (isKeyword("div"))
            *out = {6, 6, OpCode::IntDiv};
        else if (isKeyword("mod"))
            *out = {6, 6, OpCode::Mod};
        else if (isKeyword("and"))
            *out = {2, 2, OpCode::And};
        else if (isKeyword("or"))
            *out = {1, 1, OpCode::Or};
        else if (isKeyword("xor"))
            *out = {1, 1, OpCode::Xor};
        else
            return false;
        return true;
    }

    // subexpr := (not | - | +) subexpr | simple { binop subexpr }
    bool subexpr(int limit) {
        // Depth counts nested subexpr calls, which covers parentheses, unary operators and right
        // operands, and is bounded by ReportExpression::MaxDepth.
        if (++m_depth > ReportExpression::MaxDepth) return fail(QStringLiteral("İfade çok derin"), m_tok.pos);
        const bool ok = subexprBody(limit);
        --m_depth;
        return ok;
    }
    bool subexprBody(int limit) {
        // An earlier error ends parsing at once.
        if (!m_error.isEmpty()) return false;
        if (isKeyword("not")) {
            next();
            if (!subexpr(NotPriority)) return false;
            put(OpCode::Not);
        } else if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            const bool negate = m_tok.kind == Tok::Minus;
            next();
            if (!subexpr(UnaryPriority)) return false;
            // Unary plus emits nothing, so +'a' stays text.
            if (negate) put(OpCode::Neg);
        } else if (!simple()) {
            return false;
        }
        Binary b{};
        // An operator binding tighter than limit is taken here; its right operand is parsed at the
        // operator's priority and the operator is emitted after it, giving postfix order.
        while (m_error.isEmpty() && binary(&b) && b.left > limit) {
            next();
            if (!subexpr(b.right)) return false;
            put(b.op);
        }
        return m_error.isEmpty();
    }

    // simple := number | 'text' | True | False | ( subexpr ) | reference | aggregate ( ... )
    bool simple() {
        switch (m_tok.kind) {
        case Tok::Number:
        case Tok::String:
            put(OpCode::Push, 0, m_tok.value);
            next();
            return m_error.isEmpty();
        case Tok::LParen:
            next();
            if (!subexpr(0)) return false;
            if (m_tok.kind != Tok::RParen) return fail(QStringLiteral("')' bekleniyor"), m_tok.pos);
            next();
            return m_error.isEmpty();
        case Tok::Ref:
            return reference(m_tok);
        case Tok::Name:
            break;
        default:
            return fail(unexpected(), m_tok.pos);
        }
        if (isKeyword("true") || isKeyword("false")) {
            put(OpCode::Push, 0, QVariant(isKeyword("true")));
            next();
            return m_error.isEmpty();
        }
        // A word operator where an operand belongs, as in a and or b, is an error rather than a
        // variable of that name.
        static const char* const keywords[] = {"and", "or", "xor", "not", "div", "mod"};
        for (const char* k : keywords)
            if (isKeyword(k)) return fail(unexpected(), m_tok.pos);
        if (!m_tok.hasField) {
            static const std::pair<const char*, ReportExpression::Aggregate> functions[] = {
                {"SUM", ReportExpression::Aggregate::Sum},
                {"COUNT", ReportExpression::Aggregate::Count},
                {"MIN", ReportExpression::Aggregate::Min},
                {"MAX", ReportExpression::Aggregate::Max},
                {"AVG", ReportExpression::Aggregate::Avg}};
            for (const auto& [name, fn] : functions) {
                // An aggregate name must be followed by '('; SUM alone is an error, not a
                // variable.
                if (!isKeyword(name)) continue;
                const Token at = m_tok;
                next();
                if (m_tok.kind == Tok::LParen) return aggregate(fn, at);
                return fail(QStringLiteral("'(' bekleniyor"), m_tok.pos);
            }
        }
        return reference(m_tok);
    }

    bool reference(const Token& t) {
        if (t.hasField) {
            QString err;
            // The scope's own message is used when it gives one.
            const int h = m_scope.fieldHandle(t.name, t.field, &err);
            if (h < 0) return fail(err.isEmpty() ? QStringLiteral("Bilinmeyen alan") : err, t.pos);
            put(OpCode::Field, h);
            next();
            return m_error.isEmpty();
        }
        // Specials are matched before variables, so a variable named Date or Page# is never
        // reached; the scope is told of each use.
        static const std::pair<const char*, ReportExpression::Special> specials[] = {
            {"Page#", ReportExpression::Special::Page},
            {"TotalPages#", ReportExpression::Special::TotalPages},
            {"Line#", ReportExpression::Special::Line},
            {"Date", ReportExpression::Special::Date},
            {"Time", ReportExpression::Special::Time}};
        for (const auto& [name, sp] : specials) {
            if (t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                m_scope.usesSpecial(sp);
                put(OpCode::Special, int(sp));
                next();
                return m_error.isEmpty();
            }
        }
        const int v = m_scope.variableHandle(t.name);
        if (v < 0) return fail(QStringLiteral("Bilinmeyen ad '%1'").arg(t.name), t.pos);
        put(OpCode::Variable, v);
        next();
        return m_error.isEmpty();
    }

    // FN(expr [, Band [, flags]]) and COUNT(Band)
    bool aggregate(ReportExpression::Aggregate fn, const Token& at) {
        // m_inAggregate is set only while an argument compiles, so an aggregate inside an
        // aggregate's argument fails.
        if (m_inAggregate) return fail(QStringLiteral("Toplam içinde toplam olmaz"), at.pos);
        next(); // past "("
        std::shared_ptr<ReportExpression> argument;
        QString band;
        auto bandName = [&]() -> bool {
            if ((m_tok.kind != Tok::Name && m_tok.kind != Tok::Ref) || m_tok.hasField)
                return fail(QStringLiteral("Bant adı bekleniyor"), m_tok.pos);
            band = m_tok.name;
            next();
            return m_error.isEmpty();
        };
        // COUNT(Band) is told from COUNT(expr) by lookahead: a plain name followed directly by
        // ')'. COUNT(MasterData1) passes the name as the band with a null argument, while COUNT(x
        // + 1) compiles x + 1.
        const bool countOfBand = fn == ReportExpression::Aggregate::Count && m_tok.kind == Tok::Name &&
                                 !m_tok.hasField && peekIs(Tok::RParen);
        if (countOfBand) {
            if (!bandName()) return false;
        } else {
            const qsizetype start = m_tok.pos;
            // m_code is swapped so the argument's instructions go into their own vector; the outer
            // expression gets only one Aggregate instruction.
            std::vector<ReportExpression::Instr> code;
            std::vector<ReportExpression::Instr>* outer = m_code;
            m_code = &code;
            m_inAggregate = true;
            const bool ok = subexpr(0);
            m_inAggregate = false;
            m_code = outer;
            if (!ok) return false;
            argument = std::make_shared<ReportExpression>();
            argument->m_code = std::move(code);
            // The argument keeps its source text, from its first token up to the token after it,
            // for its own error messages.
            argument->m_text = m_text.mid(start, m_tok.pos - start).trimmed();
            if (m_tok.kind == Tok::Comma) {
                next();
                if (!bandName()) return false;
                if (m_tok.kind == Tok::Comma) { // flags, as other designers write them: ignored
                    next();
                    if (m_tok.kind != Tok::Number) return fail(unexpected(), m_tok.pos);
                    next();
                }
            }
        }
        if (m_tok.kind != Tok::RParen) return fail(QStringLiteral("')' bekleniyor"), m_tok.pos);
        QString err;
        // band stays empty when none was written; the scope decides what that means and may fail
        // with its own message.
        const int h = m_scope.aggregateHandle(fn, band, argument, &err);
        if (h < 0) return fail(err.isEmpty() ? QStringLiteral("Bilinmeyen bant") : err, at.pos);
        put(OpCode::Aggregate, h);
        next();
        return m_error.isEmpty();
    }

    // Lexes one token ahead, then restores position, token and error, so a lexing error in the
    // lookahead is not kept.
    bool peekIs(Tok kind) {
        const qsizetype saveEnd = m_end;
        const Token saveTok = m_tok;
        const QString saveErr = m_error;
        next();
        const bool is = m_tok.kind == kind;
        m_end = saveEnd;
        m_tok = saveTok;
        m_error = saveErr;
        return is;
    }

    const QString& m_text;
    ReportExpression::Scope& m_scope;
    std::vector<ReportExpression::Instr>* m_code = nullptr;
    Token m_tok;
    // Offset just past the current token, where next() resumes.
    qsizetype m_end = 0;
    QString m_error;
    int m_depth = 0;
    bool m_inAggregate = false;
};

ReportExpression::ReportExpression() = default;
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(const ReportExpression&) = default;
ReportExpression& ReportExpression::operator=(const ReportExpression&) = default;
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;

// m_text is set before parsing because the parser keeps a reference to it. On failure the code is
// cleared, so isEmpty() is true and evaluate returns an invalid QVariant.
bool ReportExpression::compile(const QString& text, Scope& scope, QString* error) {
    m_code.clear();
    m_text = text;
    QString err;
    ReportExpressionParser parser(m_text, scope);
    if (!parser.parse(m_code, &err)) {
        m_code.clear();
        if (error) *error = err;
        return false;
    }
    return true;
}

bool ReportExpression::isEmpty() const {
    return m_code.empty();
}

// Null is false; numbers are true when non-zero; text is true unless blank, "0" or "False" in any
// case; any other value, such as a date, is true.
bool ReportExpression::isTrue(const QVariant& v) {
    if (isNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (ReportDisplayFormat::isNumber(v)) return v.toDouble() != 0;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        return !s.isEmpty() && s != QLatin1String("0") &&
               s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    }
    return true;
}

bool ReportExpression::equal(const QVariant& a, const QVariant& b) {
    return compareValues(a, b) == 0;
}
int ReportExpression::compare(const QVariant& a, const QVariant& b) {
    return compareValues(a, b);
}
bool ReportExpression::toNumber(const QVariant& value, double* out) {
    return ::toNumber(value, out);
}

// Runs the postfix code on a stack with inline room for 16 values: operands push, Not and Neg
// rewrite the top, and each other operator pops its right operand and overwrites the left in
// place. An empty code list gives an invalid QVariant.
QVariant ReportExpression::evaluate(const Context& ctx, QString* error) const {
    QVarLengthArray<QVariant, 16> st;
    // Sets the message with the expression's text and returns an invalid QVariant, which ends
    // evaluation.
    auto failed = [&](const QString& what) {
        if (error) *error = QStringLiteral("%1: %2").arg(what, m_text);
        return QVariant();
    };
    for (const Instr& in : m_code) {
        switch (in.op) {
        case OpCode::Push:
            st.push_back(in.value);
            continue;
        case OpCode::Field:
            st.push_back(ctx.field(in.arg));
            continue;
        case OpCode::Variable:
            st.push_back(ctx.variable(in.arg));
            continue;
        case OpCode::Aggregate:
            st.push_back(ctx.aggregate(in.arg));
            continue;
        case OpCode::Special:
            st.push_back(ctx.special(Special(in.arg)));
            continue;
        case OpCode::Not:
            st.back() = QVariant(!isTrue(st.back()));
            continue;
        case OpCode::Neg: {
            double d = 0;
            if (!toNumber(st.back(), &d)) return failed(QStringLiteral("Sayı bekleniyor"));
            qlonglong n = 0;
            // An integer is negated as an integer unless that overflows, as for the smallest
            // qlonglong, and then as a double; null gives -0.0.
            if (isInteger(st.back()) && !__builtin_sub_overflow(0LL, st.back().toLongLong(), &n))
                st.back() = n;
            else
                st.back() = QVariant(-d);
            continue;
        }
        default:
            break;
        }
        const QVariant b = st.back();
        st.pop_back();
        QVariant& a = st.back();
        switch (in.op) {
        case OpCode::And:
            // Both operands of and, or and xor are already evaluated, so an error on the right
            // side fails the expression even when the left side decides it.
            a = QVariant(isTrue(a) && isTrue(b));
            break;
        case OpCode::Or:
            a = QVariant(isTrue(a) || isTrue(b));
            break;
        case OpCode::Xor:
            a = QVariant(isTrue(a) != isTrue(b));
            break;
        case OpCode::Eq:
            a = QVariant(compareValues(a, b) == 0);
            break;
        case OpCode::Ne:
            a = QVariant(compareValues(a, b) != 0);
            break;
        case OpCode::Lt:
            a = QVariant(compareValues(a, b) < 0);
            break;
        case OpCode::Le:
            a = QVariant(compareValues(a, b) <= 0);
            break;
        case OpCode::Gt:
            a = QVariant(compareValues(a, b) > 0);
            break;
        case OpCode::Ge:
            a = QVariant(compareValues(a, b) >= 0);
            break;
        default: {
            // "+" joins two texts, and a text that reads as no number with anything.
            if (in.op == OpCode::Add && (isText(a) || isText(b))) {
                double x = 0, y = 0;
                // '1' + '2' gives '12' because both are text; '1' + 2 gives the double 3; 'a' + 2
                // gives 'a2'; null + 'a' gives 'a'.
                const bool numeric = !(isText(a) && isText(b)) && toNumber(a, &x) && toNumber(b, &y);
                if (!numeric) {
                    a = QVariant(ReportDisplayFormat::plainText(a) + ReportDisplayFormat::plainText(b));
                    break;
                }
            }
            double x = 0, y = 0;
            if (!toNumber(a, &x) || !toNumber(b, &y)) return failed(QStringLiteral("Sayı bekleniyor"));
            // Whole numbers stay whole unless they overflow.
            const bool ints = (isInteger(a) || isNull(a)) && (isInteger(b) || isNull(b));
            const qlonglong p = ints ? a.toLongLong() : 0, q = ints ? b.toLongLong() : 0;
            qlonglong n = 0;
            switch (in.op) {
            case OpCode::Add:
                a = ints && !__builtin_add_overflow(p, q, &n) ? QVariant(n) : QVariant(x + y);
                break;
            case OpCode::Sub:
                a = ints && !__builtin_sub_overflow(p, q, &n) ? QVariant(n) : QVariant(x - y);
                break;
            case OpCode::Mul:
                a = ints && !__builtin_mul_overflow(p, q, &n) ? QVariant(n) : QVariant(x * y);
                break;
            case OpCode::Div:
                if (y == 0) return failed(QStringLiteral("Sıfıra bölme"));
                // / always gives a double: 7 / 2 is 3.5.
                a = QVariant(x / y);
                break;
            case OpCode::IntDiv:
            case OpCode::Mod: {
                // div and mod truncate both operands toward zero first: 7.9 div 2 is 3, and -7 mod
                // 2 is -1 since the C++ remainder takes the dividend's sign.
                const double tx = std::trunc(x), ty = std::trunc(y);
                if (ty == 0) return failed(QStringLiteral("Sıfıra bölme"));
                // 9e18 lies below the qlonglong maximum of about 9.22e18, so the casts below stay
                // in range.
                if (std::fabs(tx) > 9e18 || std::fabs(ty) > 9e18)
                    return failed(QStringLiteral("Sayı çok büyük"));
                const qlonglong u = qlonglong(tx), v = qlonglong(ty);
                // A divisor of -1 is handled apart because dividing the smallest qlonglong by -1
                // overflows: mod -1 gives 0 and div -1 negates.
                if (v == -1)
                    a = QVariant(in.op == OpCode::Mod ? 0LL : -u);
                else
                    a = QVariant(in.op == OpCode::Mod ? u % v : u / v);
                break;
            }
            default:
                break;
            }
        }
        }
    }
    return st.isEmpty() ? QVariant() : st.back();
}
