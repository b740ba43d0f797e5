#include "SqliteTextCollation.h"

#include "SqlTextPieces.h"
#include "SqliteTurkishCollation.h"

#include <sqlite3.h>

#include <QList>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// One item of the list in a CREATE TABLE's parentheses: where it starts and where its last
// piece of code ends (a trailing comment stays after anything added).
struct Item {
    qsizetype start = 0, codeEnd = 0;
};

// The items of the column list; empty when the text holds no closed list.
QList<Item> columnItems(const QString& sql) {
    QList<Item> items;
    int depth = 0;
    Item item;
    for (qsizetype i = 0; i < sql.size();) {
        const SqlPiece piece = SqlPieceAt(sql, i, false);
        // A quote or comment left open means the text cannot be split into items, so nothing is
        // returned and nothing gets rewritten.
        if (!piece.closed) return {};
        if (piece.kind == SqlPiece::Comment) {
            i = piece.end;
            continue;
        }
        const QChar c = sql[i];
        if (piece.kind == SqlPiece::Code && c == u'(') {
            if (++depth == 1) {
                // The first item begins right after the opening parenthesis, and codeEnd starts
                // there too, so an item holding no code stays empty.
                item = Item{piece.end, piece.end};
                i = piece.end;
                continue;
            }
        } else if (piece.kind == SqlPiece::Code && c == u')') {
            // The parenthesis that brings depth back to zero ends the column list; anything after
            // it, such as WITHOUT ROWID, is never read.
            if (--depth == 0) {
                items << item;
                return items;
            }
        } else if (piece.kind == SqlPiece::Code && c == u',' && depth == 1) {
            items << item;
            item = Item{piece.end, piece.end};
            i = piece.end;
            continue;
        }
        // codeEnd moves past every piece of code at depth one or deeper except blanks, so it lands
        // after the last word, quote or nested parenthesis and before any trailing blanks and
        // comments. In "a TEXT -- note" it stops after TEXT, which keeps an inserted COLLATE out
        // of the line comment.
        if (depth >= 1 && !(piece.kind == SqlPiece::Code && isBlank(c))) item.codeEnd = piece.end;
        i = piece.end;
    }
    return {};
}

// The words and names of an item, unquoted, in order.
QStringList itemWords(const QString& sql, const Item& item) {
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) words << word;
        word.clear();
    };
    for (qsizetype i = item.start; i < item.codeEnd;) {
        const SqlPiece piece = SqlPieceAt(sql, i, false);
        if (piece.kind == SqlPiece::Quoted) {
            flush();
            // The quote characters at both ends are dropped, so "my col" gives the single word my
            // col.
            words << sql.mid(i + 1, piece.end - i - 2);
        } else if (piece.kind == SqlPiece::Code && IsSqlWordChar(sql[i])) {
            word += sql[i];
        } else {
            flush();
        }
        i = piece.end;
    }
    flush();
    return words;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isTableConstraint(const QString& firstWord) {
    for (const char* w : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (sameName(firstWord, QLatin1String(w))) return true;
    return false;
}

// SQLite's rule for a column of text affinity, on its declared type.
bool isTextType(const QString& declared) {
    const QString t = declared.toUpper();
    // INT is tested first, as SQLite does: CHARINT has integer affinity, while VARCHAR(20) and
    // CLOB have text affinity.
    if (t.contains(QLatin1String("INT"))) return false;
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
           t.contains(QLatin1String("TEXT"));
}

QString utf8(const unsigned char* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

struct Table {
    QString name, sql;
    QStringList columns; // text columns that compare by character codes
};

// The tables whose text columns still compare by codes.
QList<Table> tablesToCollate(sqlite3* db) {
    QList<Table> out;
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT m.name, m.sql, p.name, p.type FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND m.sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY m.name, p.cid";
    // If the query cannot be prepared, the list is empty, and the caller reads that as nothing
    // left to collate.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString table = utf8(sqlite3_column_text(st, 0));
        const QString column = utf8(sqlite3_column_text(st, 2));
        if (!isTextType(utf8(sqlite3_column_text(st, 3)))) continue;
        const char* collation = nullptr;
        // Only columns declared with BINARY are kept. Columns already collated another way, and
        // columns whose metadata cannot be read, are left alone.
        if (sqlite3_table_column_metadata(db, "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                          nullptr, &collation, nullptr, nullptr, nullptr) != SQLITE_OK ||
            !collation || sqlite3_stricmp(collation, "BINARY") != 0)
            continue;
        // The ORDER BY keeps each table's rows together, so a new Table starts only when the name
        // changes.
        if (out.isEmpty() || out.last().name != table)
            out << Table{table, utf8(sqlite3_column_text(st, 1)), {}};
        out.last().columns << column;
    }
    sqlite3_finalize(st);
    return out;
}

bool exec(sqlite3* db, const QString& sql, QString* error) {
    char* msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error) *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return ok;
}

// Writes the CREATE text straight into the schema table, so the caller must have writable_schema
// on.
bool setSchemaText(sqlite3* db, const QString& table, const QString& sql, QString* error) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2",
                                 -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        const QByteArray s = sql.toUtf8(), n = table.toUtf8();
        sqlite3_bind_text(st, 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok && error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

int schemaVersion(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString quotedName(const QString& name) {
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

QString WithTurkishTextColumns(const QString& createSql, const QStringList& columns) {
    QString out = createSql;
    const QList<Item> items = columnItems(createSql);
    // From the last item back, so the positions before stay valid.
    for (qsizetype k = items.size() - 1; k >= 0; --k) {
        const QStringList words = itemWords(createSql, items[k]);
        // A column definition's first word is its name; an item opening with a constraint keyword
        // defines no column.
        if (words.isEmpty() || isTableConstraint(words.first())) continue;
        bool named = false;
        for (const QString& c : columns)
            named = named || sameName(c, words.first());
        if (!named) continue;
        bool collated = false;
        // A column that already carries any COLLATE clause is left as written.
        for (qsizetype w = 1; w < words.size(); ++w)
            collated = collated || sameName(words[w], QLatin1String("COLLATE"));
        if (collated) continue;
        out.insert(items[k].codeEnd, QStringLiteral(" COLLATE ") + QLatin1String(kTurkishCollation));
    }
    return out;
}

bool CollateTextColumnsTurkish(sqlite3* db, QString* error) {
    if (!db) return false;
    QList<Table> tables = tablesToCollate(db);
    QList<Table> changed;
    for (Table& t : tables) {
        const QString sql = WithTurkishTextColumns(t.sql, t.columns);
        if (sql == t.sql) continue;
        t.sql = sql;
        changed << t;
    }
    // With nothing to rewrite, the result is true only when no column needed it. Listed columns
    // whose text could not be changed make it false.
    if (changed.isEmpty()) return tables.isEmpty();
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (error) *error = QStringLiteral("read-only file");
        return false;
    }
    // IMMEDIATE takes the write lock up front, so no other connection can change the schema
    // between reading the version and writing the new one.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error)) return false;
    bool ok = true;
    const int version = schemaVersion(db);
    ok = version >= 0 && exec(db, QStringLiteral("PRAGMA writable_schema = ON"), error);
    for (const Table& t : changed)
        ok = ok && setSchemaText(db, t.name, t.sql, error);
    // Raising schema_version makes connections reload the schema and re-prepare their statements,
    // which is how the new collation takes effect.
    ok = ok && exec(db, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1), error);
    // This is turned off whether or not the earlier steps succeeded, before the REINDEX and the
    // commit or rollback.
    exec(db, QStringLiteral("PRAGMA writable_schema = OFF"), nullptr);
    // The indexes were built in the order of codes: each is built again in the new one, which
    // also refuses keys the collation makes equal.
    for (const Table& t : changed)
        ok = ok && exec(db, "REINDEX " + quotedName(t.name), error);
    ok = ok && exec(db, QStringLiteral("COMMIT"), error);
    // Any failed step rolls everything back and leaves the file as it was. A success still reports
    // false when some listed table could not be rewritten.
    if (!ok) exec(db, QStringLiteral("ROLLBACK"), nullptr);
    return ok && changed.size() == tables.size();
}
