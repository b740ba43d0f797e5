/*
 * Builds parameterised INSERT, UPDATE and DELETE text for a dataset's rows from the columns
 * setColumns picked, and runs it through prepared statements cached per connection open.
 * setColumns must run first: every builder reads m_columns, and their slots index the row vectors.
 * The builders share writes() and addCondition, so column order fixes both marker order and
 * parameter order. Running goes through cachedStatement, which keys compiled statements by SQL
 * text and drops them all when the connection or its open serial changes; inserts add a second
 * cache keyed by the set of columns written, and writeBatch wraps the per-row calls in one
 * transaction.
 */
#include "DataSetWriter.h"

#include "TMorvaneDB.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Nulls are settled before ==: two nulls are the same and a null never equals a non-null, so a
// column set from null to a value or back always counts as changed.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

QString bracket(const QString& name) {
    return u'[' + name + u']';
}

bool comparableType(DbFieldType t) {
    // Only kinds whose stored form round-trips exactly may stand in an optimistic WHERE:
    // floats, date-times written in another text form and blobs would make a row unfindable.
    switch (t) {
    case DbFieldType::String:
    case DbFieldType::WideString:
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint:
        return true;
    default:
        return false;
    }
}

// "[A] = ?" with the value bound, or "[A] IS NULL".
void addCondition(QString& where, QVariantList& params, const DataSetWriter::Column& c, const QVariant& old) {
    // Conditions are joined with AND in call order and each bound value is appended to params in
    // that same order, so marker and parameter positions stay aligned.
    if (!where.isEmpty()) where += QLatin1String(" AND ");
    // A null read value is matched with IS NULL, since an SQL comparison = ? against a null
    // matches no row.
    if (old.isNull()) {
        where += c.sqlName + QLatin1String(" IS NULL");
    } else {
        where += c.sqlName + QLatin1String(" = ?");
        params << old;
    }
}

[[noreturn]] void rowNotFound() {
    throw EUserError(QStringLiteral("Kayıt bulunamadı (row cannot be located)"));
}

} // namespace

DataSetWriter::DataSetWriter() = default;

DataSetWriter::~DataSetWriter() {
    dropStatements();
}

void DataSetWriter::setColumns(const QString& table, const QVector<DbColumn>& columns) {
    // Columns are cleared first, so a throw below leaves hasColumns false instead of keeping the
    // previous table's columns ready.
    clearColumns();
    if (table.isEmpty())
        throw EUserError(QStringLiteral("Güncellenecek tablo bulunamadı (no table to update)"));
    // Table names decide only when the result reports at least one; when none does, no column is
    // dropped for its table and only the expression test below applies.
    bool tableInfo = false;
    for (const DbColumn& c : columns)
        if (!c.table.isEmpty()) tableInfo = true;
    std::vector<Column> chosen;
    for (int i = 0; i < columns.size(); ++i) {
        const DbColumn& c = columns[i];
        // Example: for table orders in a join of Orders and Customers, Orders.Id stays (names
        // compare case-insensitively) and Customers.Name is skipped.
        if (tableInfo && !c.table.isEmpty() && c.table.compare(table, Qt::CaseInsensitive) != 0) continue;
        if (tableInfo && c.table.isEmpty()) continue;                     // an expression of a joined query
        if (c.declaredType.isEmpty() && c.baseColumn.isEmpty()) continue; // an expression
        Column w;
        // slot keeps the result position i, not the position in chosen, so row vectors are indexed
        // by result column.
        w.slot = i;
        // The base column name is written where the result column carries an alias.
        w.sqlName = bracket(c.baseColumn.isEmpty() ? c.name : c.baseColumn);
        w.key = c.primaryKey;
        w.autoInc = c.type == DbFieldType::AutoInc || c.autoIncrement;
        w.comparable = comparableType(c.type);
        chosen.push_back(w);
    }
    if (chosen.empty()) throw EUserError(QStringLiteral("Güncellenecek alan yok (no column to update)"));
    // Without a primary key, the first chosen column alone locates rows in UPDATE and DELETE.
    if (std::none_of(chosen.begin(), chosen.end(), [](const Column& w) { return w.key; }))
        chosen.front().key = true;
    m_table = table;
    m_columns = std::move(chosen);
    m_columnsReady = true;
}

void DataSetWriter::clearColumns() {
    m_columnsReady = false;
    m_insertShapes.clear();
}

void DataSetWriter::dropStatements() {
    m_insertShapes.clear();
    m_statements.clear();
}

// ---------------------------------------------------------------------------------------
// Statement building

bool DataSetWriter::writes(const Column& c, const std::vector<QVariant>& row,
                           const std::vector<bool>* assigned) const {
    // An auto-numbered column left empty is the database's; an unset empty column is left
    // out so that the table's default applies.
    const QVariant& v = row[size_t(c.slot)];
    // Example with assigned nullptr: a null auto-numbered Id is skipped and a null Note is written
    // as NULL; with assigned marking only Name, the null Note is skipped as well.
    if (!v.isNull()) return true;
    if (c.autoInc) return false;
    return !assigned || (*assigned)[size_t(c.slot)];
}

QString DataSetWriter::insertSql(const std::vector<QVariant>& row, const std::vector<bool>* assigned) const {
    QString cols, marks;
    for (const Column& c : m_columns) {
        if (!writes(c, row, assigned)) continue;
        if (!cols.isEmpty()) {
            cols += u',';
            marks += u',';
        }
        cols += c.sqlName;
        marks += u'?';
    }
    // When every column is left out, for instance a table whose only column is a null auto-number,
    // DEFAULT VALUES still makes a valid insert.
    return cols.isEmpty()
               ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(bracket(m_table))
               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(bracket(m_table), cols, marks);
}

DataSetWriter::Statement DataSetWriter::insertStatement(const std::vector<QVariant>& row,
                                                        const std::vector<bool>* assigned) const {
    Statement st;
    st.sql = insertSql(row, assigned);
    for (const Column& c : m_columns) {
        // identitySlot ends as the last auto-numbered column still null, the slot whose generated
        // value the database supplies.
        if (c.autoInc && row[size_t(c.slot)].isNull()) st.identitySlot = c.slot;
        // Parameters follow the same m_columns walk and writes() test as insertSql, so they match
        // its markers one to one.
        if (writes(c, row, assigned)) st.params << row[size_t(c.slot)];
    }
    return st;
}

DataSetWriter::Statement DataSetWriter::updateStatement(const std::vector<QVariant>& original,
                                                        const std::vector<QVariant>& row,
                                                        bool optimistic) const {
    QString set, where;
    QVariantList params, whereParams;
    for (const Column& c : m_columns) {
        const QVariant& old = original[size_t(c.slot)];
        bool changed = !sameValue(old, row[size_t(c.slot)]);
        // Key columns always go into the WHERE with their read values, changed or not, so a row
        // whose key is being changed is still found by its old key.
        if (c.key) addCondition(where, whereParams, c, old);
        if (!changed) continue;
        if (!set.isEmpty()) set += u',';
        set += c.sqlName + QLatin1String(" = ?");
        params << row[size_t(c.slot)];
        // Optimistic: the row must still hold what we read in the columns we change.
        if (optimistic && !c.key && c.comparable) addCondition(where, whereParams, c, old);
    }
    Statement st;
    // Nothing changed: the statement stays empty and update() runs nothing.
    if (set.isEmpty()) return st;
    st.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(bracket(m_table), set, where);
    // SET markers precede WHERE markers in the text, hence this order. Example: key Id 5, Name
    // changed from a to b, optimistic: SET [Name] = ? WHERE [Id] = ? AND [Name] = ?, with params
    // b, 5, a.
    st.params = params + whereParams;
    return st;
}

DataSetWriter::Statement DataSetWriter::deleteStatement(const std::vector<QVariant>& original) const {
    QString where;
    Statement st;
    for (const Column& c : m_columns)
        if (c.key) addCondition(where, st.params, c, original[size_t(c.slot)]);
    st.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(bracket(m_table), where);
    return st;
}

// ---------------------------------------------------------------------------------------
// Running

void DataSetWriter::checkStatementCache(TMorvaneDB& db) {
    // Statements belong to one open of one connection: a reconnect makes them stale.
    if (m_statementsFor != &db || m_statementsSerial != db.OpenSerial()) {
        // Any change of connection or of its open serial discards every compiled statement and
        // every insert shape together.
        dropStatements();
        m_statementsFor = &db;
        m_statementsSerial = db.OpenSerial();
    }
}

DbStatement& DataSetWriter::cachedStatement(TMorvaneDB& db, const QString& sql) {
    checkStatementCache(db);
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Prepare may open the connection and so move OpenSerial; every statement held then
        // belongs to an older open and goes, while the one just prepared is kept under the new
        // serial.
        auto st = db.Prepare(sql);
        if (m_statementsSerial != db.OpenSerial()) { // the connection opened just now
            dropStatements();
            m_statementsSerial = db.OpenSerial();
        }
        it = m_statements.emplace(sql, std::move(st)).first;
    }
    // The reference stays valid while the map entry lives, because the statement sits behind a
    // unique_ptr; dropStatements ends it.
    return *it->second;
}

void DataSetWriter::run(TMorvaneDB& db, const Statement& statement, bool mustFindRow) {
    DbStatement& st = cachedStatement(db, statement.sql);
    for (int i = 0; i < statement.params.size(); ++i)
        st.bindValue(i, statement.params[i]);
    ++m_statementsRun;
    db.ExecutePrepared(st, statement.sql);
    // Zero rows means the key matched nothing or, with optimistic set, a changed column no longer
    // holds the value it was read with.
    if (mustFindRow && st.rowsAffected() == 0) rowNotFound();
}

void DataSetWriter::insert(TMorvaneDB& db, std::vector<QVariant>& row, const std::vector<bool>* assigned) {
    checkStatementCache(db);
    // The shape of this insert: which columns it writes.
    const Column* identity = nullptr;
    quint64 mask = 0;
    // One bit per column in a 64-bit mask. With more than 63 columns no shape is cached and the
    // SQL text is built each time, though cachedStatement still reuses the compiled statement by
    // its text.
    const bool fits = m_columns.size() <= 63;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.autoInc && row[size_t(c.slot)].isNull()) identity = &c;
        // Example: Id (auto-numbered, null), Name x, Note null, assigned nullptr: Name sets bit 1
        // and Note sets bit 2, so the mask is 6.
        if (fits && writes(c, row, assigned)) mask |= quint64(1) << i;
    }
    InsertShape* shape = nullptr;
    InsertShape local;
    if (fits) {
        auto it = m_insertShapes.find(mask);
        if (it != m_insertShapes.end()) shape = &it->second;
    }
    if (!shape) {
        local.sql = insertSql(row, assigned);
        local.statement = &cachedStatement(db, local.sql);
        // Without a fitting mask, the shape lives in local for this call only.
        shape = fits ? &m_insertShapes.emplace(mask, std::move(local)).first->second : &local;
    }
    DbStatement& st = *shape->statement;
    int p = 0;
    for (const Column& c : m_columns)
        if (writes(c, row, assigned)) st.bindValue(p++, row[size_t(c.slot)]);
    ++m_statementsRun;
    db.ExecutePrepared(st, shape->sql);
    // The new id goes back into the caller's row, so later updates and deletes of that row can
    // find it by key.
    if (identity) row[size_t(identity->slot)] = QVariant(qlonglong(db.LastInsertId()));
}

void DataSetWriter::update(TMorvaneDB& db, const std::vector<QVariant>& original,
                           const std::vector<QVariant>& row, bool optimistic) {
    Statement st = updateStatement(original, row, optimistic);
    if (!st.sql.isEmpty()) run(db, st, true);
}

void DataSetWriter::remove(TMorvaneDB& db, const std::vector<QVariant>& original) {
    run(db, deleteStatement(original), true);
}

void DataSetWriter::writeBatch(TMorvaneDB& db, std::vector<RowChange>& changes, bool optimistic) {
    // Only a transaction begun here is committed or rolled back here; inside the caller's own
    // transaction, rolling back after a failure is left to the caller.
    const bool own = !db.InTransaction();
    if (own) db.BeginTrans();
    auto rollback = qScopeGuard([&] {
        // Runs while the write's error unwinds: that error is the one to report.
        try {
            if (own) db.RollbackTrans();
        } catch (...) {
        }
    });
    for (RowChange& c : changes) {
        switch (c.kind) {
        case RowChange::Insert:
            insert(db, c.values, nullptr);
            break;
        case RowChange::Update:
            // Update and Delete need original set; it is dereferenced without a check.
            update(db, *c.original, c.values, optimistic);
            break;
        case RowChange::Delete:
            remove(db, *c.original);
            break;
        }
    }
    if (own) db.CommitTrans();
    // Dismissed only after the commit returns, so a throwing commit still triggers the rollback.
    rollback.dismiss();
}
