/*
 * Builds SQL text for two engines. Free helpers quote literals, vet identifiers and rewrite sort
 * lists, while SqlDialect subclasses supply the engine-specific pieces: null substitution, row
 * limits, concatenation, date literals, catalog queries, LIKE patterns and text sort terms. MsSql
 * serves SQL Server and Lite serves SQLite on the program's own connection. LiteElsewhere is Lite
 * without the Turkish collation, for file-database SQL sent through another driver. Each dialect
 * is a function-local static returned by reference, and DialectFor picks one from a flag or from a
 * connection.
 */
#include "SqlDialect.h"

#include "Errors.h"
#include "SqliteTurkishCollation.h"
#include "TMorvaneDB.h"
#include "TypedSqlCheck.h"

#include <QRegularExpression>

// Text containing NUL is refused with a user error. Otherwise single quotes are doubled and the
// whole is wrapped in quotes: O'Brien becomes 'O''Brien'.
QString QuoteSql(const QString& text) {
    if (text.contains(QChar(0)))
        throw EUserError(QStringLiteral("Metinde NUL karakteri (kod 0) var; bu değer veritabanına yazılamaz. "
                                        "Değeri bu karakter olmadan yeniden girin."));
    QString t = text;
    t.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + t + u'\'';
}

// Turns typed text into a prefix search: "abc" becomes "abc%", while empty text or text already
// holding % or * stays as typed.
QString TypedLikePattern(const QString& typed) {
    if (typed.isEmpty() || typed.contains(u'%') || typed.contains(u'*')) return typed;
    return typed + u'%';
}

QString VisibleNul(const QString& text) {
    if (!text.contains(QChar(0))) return text;
    QString t = text;
    // Shows each NUL as the two characters \0, so the text can appear in a message.
    t.replace(QChar(0), QLatin1String("\\0"));
    return t;
}

QString SqlColumn(const QString& name) {
    // Only a name that passes IsSafeIdentifier is bracketed; anything else, such as an expression,
    // is passed through as written.
    return IsSafeIdentifier(name) ? u'[' + name + u']' : name;
}

// Splits on commas and matches each term as a bracketed name, a bare name or a column number, with
// an optional ASC/DESC. Non-text kinds stay bare and every other term goes through the dialect's
// textSortTerm. On SQLite, "Ad desc, 2" with Ad a String column gives "[Ad] COLLATE " plus
// kTurkishCollation plus " DESC", then a comma and "2 COLLATE " plus kTurkishCollation. A term
// that does not match is kept as written.
QString OrderByList(const QString& order, const SqlDialect& dialect,
                    const std::function<DbFieldType(const QString& column)>& kindOf, bool everyRow) {
    // A stored or clicked sort is a sort and nothing else before any of it reaches the SQL.
    if (const QString why = TypedSqlCheck::Sort(order, dialect); !why.isEmpty())
        throw EDatabaseError(DbErrorKind::Syntax, QStringLiteral("42000"), 0,
                             why + QStringLiteral(" : ") + order);
    static const QRegularExpression term(
        QStringLiteral("^\\s*(?:\\[([^\\W\\d]\\w*)\\]|([^\\W\\d]\\w*)|([0-9]+))"
                       "(\\s+(?:ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (const QString& t : order.split(u',')) {
        const QRegularExpressionMatch m = term.match(t);
        if (!m.hasMatch()) {
            // An expression (or a list whose commas sit inside one): as written.
            if (t.contains(u'(')) return order;
            out << t;
            continue;
        }
        const QString name = !m.captured(1).isEmpty() ? m.captured(1) : m.captured(2);
        const QString column = name.isEmpty() ? m.captured(3) : u'[' + name + u']';
        const QString direction = m.captured(4).trimmed().toUpper();
        const DbFieldType kind = kindOf && !name.isEmpty() ? kindOf(name) : DbFieldType::Unknown;
        // A key function is asked for only when the sort covers every row and the column is known
        // to hold text.
        const bool byKey = everyRow && IsTextFieldType(kind);
        out << (IsNonTextFieldType(kind) ? column : dialect.textSortTerm(column, byKey)) +
                   (direction.isEmpty() ? QString() : u' ' + direction);
    }
    return out.join(u',');
}

// Between 1 and 128 characters, not starting with a digit, and made only of letters, digits and
// underscores. QChar counts Unicode letters, so Turkish letters pass.
bool IsSafeIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 128) return false;
    if (name[0].isDigit()) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

QString UnquotedIdentifier(const QString& text, bool sqlServer) {
    QString name = text;
    // Strips one pair of brackets, or double quotes only on SQL Server. Input of two characters or
    // fewer, such as "[]", is not stripped and then fails the check, so an empty string comes
    // back.
    if (name.size() > 2 && name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    else if (sqlServer && name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return IsSafeIdentifier(name) ? name : QString();
}

namespace {

// TOP goes before the select list, so limit() gives nothing here. Date literals are month-first to
// match the SET DATEFORMAT mdy that OdbcBackend::open runs on SQL Server.
class MsSql : public SqlDialect {
public:
    bool isSqlServer() const override { return true; }
    QString isNull(const QString& e, const QString& a) const override {
        return "ISNULL(" + e + "," + a + ")";
    }
    QString top(const QString& n) const override { return n.isEmpty() ? QString() : "TOP " + n + " "; }
    QString limit(const QString&) const override { return {}; }
    QString concat(const QStringList& parts) const override { return parts.join(QLatin1String("+")); }
    QString dateLiteral(const QDate& d) const override {
        return u'\'' + d.toString(QStringLiteral("MM.dd.yyyy")) + u'\'';
    }
    QString timeLiteral(const QTime& t) const override {
        return u'\'' + t.toString(QStringLiteral("HH:mm:ss")) + u'\'';
    }
    QString dateTimeLiteral(const QDateTime& dt) const override {
        return u'\'' + dt.toString(QStringLiteral("MM.dd.yyyy HH:mm:ss")) + u'\'';
    }
    QString now() const override { return QStringLiteral("GETDATE()"); }
    QString hourMinute(const QString& expr) const override {
        // CONVERT style 8 gives hh:mi:ss; the first five characters keep hours and minutes.
        return "SUBSTRING(CONVERT(NVARCHAR(10)," + expr + ",8),1,5)";
    }
    QString tableExistsSql(const QString& t) const override {
        return "SELECT name FROM sysobjects WHERE name = " + QuoteSql(t) + " AND xtype = 'U'";
    }
    QString viewExistsSql(const QString& v) const override {
        return "SELECT name FROM sysobjects WHERE name = " + QuoteSql(v) + " AND xtype = 'V'";
    }
    QString columnExistsSql(const QString& t, const QString& c) const override {
        return "SELECT name FROM syscolumns WHERE id = OBJECT_ID(" + QuoteSql(t) +
               ") AND name = " + QuoteSql(c);
    }
    QString columnsSql(const QString& t) const override {
        return "SELECT name FROM syscolumns WHERE id = OBJECT_ID(" + QuoteSql(t) + ") ORDER BY colid";
    }
    QString tablesSql() const override {
        return QStringLiteral("SELECT name FROM sysobjects WHERE xtype = 'U' AND name <> 'dtproperties' "
                              "AND name <> 'sysdiagrams'");
    }
    QString identitySql() const override { return QStringLiteral("SELECT SCOPE_IDENTITY()"); }
    QString textSortTerm(const QString& term, bool) const override { return term; }
    // A letter SQL Server's LIKE would read otherwise stands alone in brackets.
    QString likePattern(const QString& pattern) const override {
        // * becomes %, ? becomes _, and [ is written as [[] so that it matches itself: "a*[b"
        // becomes 'a%[[]b'.
        QString out;
        for (const QChar c : pattern)
            out += c == u'*'   ? QStringLiteral("%")
                   : c == u'?' ? QStringLiteral("_")
                   : c == u'[' ? QStringLiteral("[[]")
                               : QString(c);
        return QuoteSql(out);
    }
    QString likePrefix(const QString& letters) const override {
        QString out;
        for (const QChar c : letters)
            out += c == u'%' || c == u'_' || c == u'[' ? u'[' + QString(c) + u']' : QString(c);
        return QuoteSql(out + u'%');
    }
};

// LIMIT goes after the query, so top() gives nothing here. Dates are written as ISO text, and
// catalog lookups compare names with NOCASE.
class Lite : public SqlDialect {
public:
    bool isSqlServer() const override { return false; }
    QString isNull(const QString& e, const QString& a) const override {
        return "IFNULL(" + e + "," + a + ")";
    }
    QString top(const QString&) const override { return {}; }
    QString limit(const QString& n) const override { return n.isEmpty() ? QString() : " LIMIT " + n; }
    QString concat(const QStringList& parts) const override { return parts.join(QLatin1String("||")); }
    QString dateLiteral(const QDate& d) const override { return u'\'' + d.toString(Qt::ISODate) + u'\''; }
    QString timeLiteral(const QTime& t) const override {
        return u'\'' + t.toString(QStringLiteral("HH:mm:ss")) + u'\'';
    }
    QString dateTimeLiteral(const QDateTime& dt) const override {
        // A date-time at exactly midnight is written as a date alone.
        if (dt.time() == QTime(0, 0)) return dateLiteral(dt.date());
        return u'\'' + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString hourMinute(const QString& expr) const override { return "strftime('%H:%M'," + expr + ")"; }
    QString tableExistsSql(const QString& t) const override {
        return "SELECT name FROM sqlite_master WHERE type = 'table' AND name = " + QuoteSql(t) +
               " COLLATE NOCASE";
    }
    QString viewExistsSql(const QString& v) const override {
        return "SELECT name FROM sqlite_master WHERE type = 'view' AND name = " + QuoteSql(v) +
               " COLLATE NOCASE";
    }
    QString columnExistsSql(const QString& t, const QString& c) const override {
        return "SELECT name FROM pragma_table_info(" + QuoteSql(t) + ") WHERE name = " + QuoteSql(c) +
               " COLLATE NOCASE";
    }
    QString columnsSql(const QString& t) const override {
        return "SELECT name FROM pragma_table_info(" + QuoteSql(t) + ") ORDER BY cid";
    }
    QString tablesSql() const override {
        // The | escape makes the underscore literal, so only names beginning with "sqlite_" are
        // excluded, not every name that starts with "sqlite".
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                              "'sqlite|_%' ESCAPE '|'");
    }
    QString identitySql() const override { return QStringLiteral("SELECT last_insert_rowid()"); }
    // Numbers and NULLs keep their order either way; dates are ISO text, in the same order. A
    // column number must stay a bare number to name a column, and the collation keeps the order
    // of a row number or an index where the column turns out to hold no text.
    QString textSortTerm(const QString& term, bool byKey) const override {
        // A leading digit marks a column number, which must stay bare; any other term is wrapped
        // in the key function when byKey is set.
        if (byKey && !term.isEmpty() && !term[0].isDigit())
            return QLatin1String(kTurkishKeyFunction) + u'(' + term + u')';
        return term + QStringLiteral(" COLLATE ") + kTurkishCollation;
    }
    // SQLite's LIKE knows no character classes: a [ is a letter already.
    QString likePattern(const QString& pattern) const override {
        QString out = pattern;
        out.replace(u'*', u'%').replace(u'?', u'_');
        return QuoteSql(out);
    }
    QString likePrefix(const QString& letters) const override {
        // Without % or _ the letters go through as written. Otherwise %, _ and the backslash
        // itself are escaped with a backslash and an ESCAPE clause is added: "a_b" becomes 'a\_b%'
        // ESCAPE '\'.
        if (!letters.contains(u'%') && !letters.contains(u'_')) return QuoteSql(letters + u'%');
        QString out;
        for (const QChar c : letters)
            out += c == u'%' || c == u'_' || c == u'\\' ? u'\\' + QString(c) : QString(c);
        return QuoteSql(out + u'%') + QStringLiteral(" ESCAPE '\\'");
    }
};

// The file database's text reached through another engine's driver (any other ODBC source,
// the SQLite ODBC driver in tests): the Turkish collation lives on our own connection only.
class LiteElsewhere : public Lite {
public:
    // Returns the term unchanged, with no collation and no key function, whatever byKey says.
    QString textSortTerm(const QString& term, bool) const override { return term; }
};

} // namespace

const SqlDialect& SqlServerDialect() {
    static MsSql d;
    return d;
}
const SqlDialect& SqliteDialect() {
    static Lite d;
    return d;
}
const SqlDialect& DialectFor(bool sqlServer) {
    return sqlServer ? SqlServerDialect() : SqliteDialect();
}
// A SQL Server provider gets MsSql. A file provider, or a connection with an empty connection
// string, gets Lite, and any other source gets LiteElsewhere.
const SqlDialect& DialectFor(const TMorvaneDB& connection) {
    if (connection.IsSqlServerProvider()) return SqlServerDialect();
    static const LiteElsewhere elsewhere;
    return connection.IsFileProvider() || connection.ConnectionString().isEmpty() ? SqliteDialect()
                                                                                  : elsewhere;
}
