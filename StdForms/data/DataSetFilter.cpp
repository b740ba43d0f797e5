/*
 * Compiles a filter expression into a tree once and evaluates it against one record at a time.
 * Parser reads the text by recursive descent, with OR binding loosest, then AND, then NOT and
 * parentheses; each leaf compares one field with one literal. LIKE patterns, and '=' text ending
 * in '*', become an anchored, case-insensitive regular expression at parse time. eval walks the
 * tree, asking the Resolver for each leaf's value and ordering values with compareValues. Nodes
 * are const shared_ptr, so copies of a DataSetFilter share one tree.
 */
#include "DataSetFilter.h"

#include "Errors.h"

#include <QRegularExpression>

#include <vector>

struct DataSetFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
    // And and Or hold two kids, Not one, leaves none.
    std::vector<std::shared_ptr<const Node>> kids;
    QString field;
    QString op;
    QVariant literal;
    // Set only on LIKE leaves, including an '=' rewritten to LIKE.
    QRegularExpression like;
};

namespace {

using Node = DataSetFilter::Node;
using NodeP = std::shared_ptr<const Node>;

class Parser {
public:
    explicit Parser(const QString& s) : m_s(s) {}

    NodeP parse() {
        NodeP n = orExpr();
        skip();
        // Text left after a full expression, such as a stray ')', is a syntax error.
        if (m_i < m_s.size()) fail();
        return n;
    }

private:
    [[noreturn]] void fail() const {
        throw EUserError(QStringLiteral("Filtre ifadesi hatalı (invalid filter): %1").arg(m_s));
    }
    void skip() {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    bool word(const char* w) {
        skip();
        int n = int(qstrlen(w));
        if (m_s.mid(m_i, n).compare(QLatin1String(w), Qt::CaseInsensitive) != 0) return false;
        // A keyword must end at a non-identifier character, so "ORDER" is not read as OR followed
        // by DER.
        if (m_i + n < m_s.size() && (m_s[m_i + n].isLetterOrNumber() || m_s[m_i + n] == u'_')) return false;
        m_i += n;
        return true;
    }
    NodeP orExpr() {
        NodeP left = andExpr();
        while (word("OR")) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            // Left-associative: a=1 OR b=2 OR c=3 builds Or(Or(a,b),c).
            n->kids = {left, andExpr()};
            left = n;
        }
        return left;
    }
    NodeP andExpr() {
        NodeP left = unary();
        while (word("AND")) {
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->kids = {left, unary()};
            left = n;
        }
        return left;
    }
    NodeP unary() {
        if (word("NOT")) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            // NOT takes only the next unary, so NOT a=1 AND b=2 means (NOT a=1) AND b=2.
            n->kids = {unary()};
            return n;
        }
        skip();
        if (m_i < m_s.size() && m_s[m_i] == u'(') {
            ++m_i;
            NodeP inner = orExpr();
            skip();
            if (m_i >= m_s.size() || m_s[m_i] != u')') fail();
            ++m_i;
            return inner;
        }
        return comparison();
    }
    QString identifier() {
        skip();
        if (m_i < m_s.size() && m_s[m_i] == u'[') {
            // A bracketed name may hold spaces or any character but ']'; an unclosed '[' fails.
            int end = int(m_s.indexOf(u']', m_i));
            if (end < 0) fail();
            QString name = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return name;
        }
        int start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'_' || m_s[m_i] == u'.'))
            ++m_i;
        if (start == m_i) fail();
        return m_s.mid(start, m_i - start);
    }
    QVariant literal() {
        skip();
        if (m_i >= m_s.size()) fail();
        // A doubled quote stands for one: 'it''s' gives it's; an unclosed quote fails.
        if (m_s[m_i] == u'\'') {
            QString out;
            ++m_i;
            while (true) {
                if (m_i >= m_s.size()) fail();
                if (m_s[m_i] == u'\'') {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') {
                        out += u'\'';
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                out += m_s[m_i++];
            }
            return QVariant(out);
        }
        // NULL, TRUE and FALSE are tried first; anything else must read as a number, and every
        // number is stored as a double.
        if (word("NULL")) return QVariant();
        if (word("TRUE")) return QVariant(true);
        if (word("FALSE")) return QVariant(false);
        int start = m_i;
        // Number characters are gathered loosely and the whole run must convert: "1.5" gives 1.5,
        // "1-2" fails.
        while (m_i < m_s.size() &&
               (m_s[m_i].isDigit() || m_s[m_i] == u'.' || m_s[m_i] == u'-' || m_s[m_i] == u'+'))
            ++m_i;
        bool ok = false;
        double d = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok) fail();
        return QVariant(d);
    }
    NodeP comparison() {
        auto n = std::make_shared<Node>();
        n->field = identifier();
        if (word("IS")) {
            bool negate = word("NOT");
            if (!word("NULL")) fail();
            n->kind = negate ? Node::IsNotNull : Node::IsNull;
            return n;
        }
        skip();
        // Two-character operators come first, so "<=" is not taken as "<" followed by "=".
        static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            if (m_s.mid(m_i, int(qstrlen(op))) == QLatin1String(op)) {
                n->op = QLatin1String(op);
                m_i += int(qstrlen(op));
                break;
            }
        }
        if (n->op.isEmpty()) {
            if (!word("LIKE")) fail();
            n->op = QStringLiteral("LIKE");
        }
        n->literal = literal();
        // != is stored as <>, so eval tests one spelling.
        if (n->op == QLatin1String("!=")) n->op = QStringLiteral("<>");
        QString text = n->literal.toString();
        bool wildEq =
            n->op == QLatin1String("=") && n->literal.typeId() == QMetaType::QString && text.endsWith(u'*');
        if (n->op == QLatin1String("LIKE") || wildEq) {
            QString rx;
            for (QChar c : text) {
                // '*' and '%' become .*, and '_' means one character only under LIKE. Example:
                // LIKE 'A_C%' matches the whole value against A.C.* without regard to case; in
                // ='A_*' the '_' stays literal.
                if (c == u'*' || c == u'%')
                    rx += QLatin1String(".*");
                else if (c == u'_' && n->op == QLatin1String("LIKE"))
                    rx += u'.';
                else
                    rx += QRegularExpression::escape(QString(c));
            }
            n->like = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
            // A wildcard '=' is evaluated as LIKE from here on.
            n->op = QStringLiteral("LIKE");
        }
        // = NULL and <> NULL become null tests; other operators with NULL stay comparisons.
        if (n->literal.isNull() && (n->op == QLatin1String("=") || n->op == QLatin1String("<>")))
            n->kind = n->op == QLatin1String("=") ? Node::IsNull : Node::IsNotNull;
        return n;
    }

    QString m_s;
    int m_i = 0;
};

int compareValues(const QVariant& have, const QVariant& want) {
    // If either side is text, both compare as case-insensitive strings; a double goes through
    // QString::number first, so 5.0 reads "5" and equals the literal '5'.
    if (want.typeId() == QMetaType::QString || have.typeId() == QMetaType::QString) {
        QString h = have.typeId() == QMetaType::Double ? QString::number(have.toDouble()) : have.toString();
        return h.compare(want.toString(), Qt::CaseInsensitive);
    }
    if (have.typeId() == QMetaType::QDate || have.typeId() == QMetaType::QDateTime) {
        auto o = QVariant::compare(have, want);
        // Unordered date comparisons count as equal.
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    // Everything else compares as doubles; a value that does not convert counts as 0.
    double a = have.toDouble(), b = want.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool eval(const Node& n, const DataSetFilter::Resolver& value) {
    switch (n.kind) {
    case Node::And:
        // Short-circuit: the right side's field is not asked for when the left decides, so a
        // missing field there raises only when reached.
        return eval(*n.kids[0], value) && eval(*n.kids[1], value);
    case Node::Or:
        return eval(*n.kids[0], value) || eval(*n.kids[1], value);
    case Node::Not:
        return !eval(*n.kids[0], value);
    default:
        break;
    }
    bool found = false;
    QVariant v = value(n.field, &found);
    // An unknown field is caught at match time, not at parse.
    if (!found)
        throw EUserError(QStringLiteral("Filtre alanı bulunamadı (Field '%1' not found)").arg(n.field));
    if (n.kind == Node::IsNull) return v.isNull();
    if (n.kind == Node::IsNotNull) return !v.isNull();
    // A null value fails every comparison, <> included.
    if (v.isNull()) return false;
    if (n.op == QLatin1String("LIKE")) return n.like.match(v.toString()).hasMatch();
    int c = compareValues(v, n.literal);
    if (n.op == QLatin1String("=")) return c == 0;
    if (n.op == QLatin1String("<>")) return c != 0;
    if (n.op == QLatin1String("<")) return c < 0;
    if (n.op == QLatin1String(">")) return c > 0;
    if (n.op == QLatin1String("<=")) return c <= 0;
    // The only operator left is >=.
    return c >= 0;
}

} // namespace

DataSetFilter DataSetFilter::Parse(const QString& text) {
    DataSetFilter f;
    f.m_root = Parser(text).parse();
    return f;
}

bool DataSetFilter::Matches(const Resolver& value) const {
    // A default-constructed filter has no tree and matches every record.
    return !m_root || eval(*m_root, value);
}
