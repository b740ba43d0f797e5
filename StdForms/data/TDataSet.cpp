/*
 * Holds a query's result in memory as a record cursor with fields, filter, sort, master-detail
 * links and editing. Cells form one flat row-major list; m_view lists the physical rows that pass
 * the link and filter, in sort order, and m_cursor indexes m_view, so a bookmark is a physical
 * row. Data fields read columns by slot, other fields read m_calc. Edits live in m_buffer from
 * Edit or Insert to Post or Cancel; Post writes at once through DataSetWriter, or under batch
 * locking records row states until UpdateBatch or CancelBatch.
 */
#include "TDataSet.h"

#include "DataSetFilter.h"
#include "TDataSource.h"
#include "TMorvaneDB.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Nulls equal only nulls; two values otherwise compare with QVariant's own equality.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

// Trims, then drops one enclosing pair of square brackets: " [CARI] " gives "CARI", while "[CARI"
// stays as trimmed.
QString stripBrackets(QString name) {
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    return name;
}

TDataSet::ConnectionProvider& defaultConnectionProvider() {
    static TDataSet::ConnectionProvider provider;
    return provider;
}

// Undoes a step that failed. It runs while the step's error unwinds, so a second error from
// the undoing is dropped: the first one is the one to report.
template <class F> auto undoOnFailure(F undo) {
    // The undo runs when the scope ends unless dismissed; callers dismiss it once the step
    // succeeds.
    return qScopeGuard([undo = std::move(undo)]() mutable {
        try {
            undo();
        } catch (...) {
        }
    });
}

} // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
    m_writer.dropStatements();
    for (TField* f : std::as_const(m_fields))
        f->m_dataSetGone();
}

TMorvaneDB* TDataSet::Connection() const {
    return m_connection.data();
}
TDataSource* TDataSet::DataSource() const {
    return m_master.data();
}

void TDataSet::SetDefaultConnectionProvider(ConnectionProvider provider) {
    defaultConnectionProvider() = std::move(provider);
}

// Null when no provider is set or the provider returns none.
TMorvaneDB* TDataSet::DefaultConnection() {
    const ConnectionProvider& provider = defaultConnectionProvider();
    return provider ? provider() : nullptr;
}

// A new connection drops the writer's prepared statements so none is used on another connection;
// setting the same one keeps them.
void TDataSet::setConnection(TMorvaneDB* db) {
    if (m_connection == db) return;
    m_writer.dropStatements();
    m_connection = db;
}

void TDataSet::setCommandText(const QString& sql) {
    m_commandText = sql;
    if (ParamCheck) Parameters.ParseSql(sql);
}

// Keeps one link at a time. Only a DataChange with no field reaches masterChanged; one naming a
// field does not.
void TDataSet::setDataSource(TDataSource* master) {
    if (m_master == master) return;
    if (m_masterLink) disconnect(m_masterLink);
    m_master = master;
    if (master)
        m_masterLink = connect(master, &TDataSource::DataChange, this, [this](TField* f) {
            if (!f) masterChanged();
        });
}

// With MasterFields and IndexFieldNames set, the rows already read are filtered again in memory;
// otherwise the query is run again so parameters named after master fields take the new values.
void TDataSet::masterChanged() {
    if (!Active() || !m_master || !m_master->DataSet()) return;
    // A master that closes empties the linked rows; a new master record has none yet.
    if (linkedByFields()) {
        if (m_master->DataSet()->State() == dsInsert) return;
        relink();
        return;
    }
    if (!m_master->DataSet()->Active()) return;
    if (m_master->DataSet()->State() == dsInsert) return;
    // A pending detail edit is posted or cancelled before its rows are replaced.
    CheckBrowseMode();
    runQuery(true);
}

void TDataSet::setMasterFields(const QString& names) {
    if (names == m_masterFields) return;
    m_masterFields = names;
    if (Active()) relink();
}

void TDataSet::setIndexFieldNames(const QString& names) {
    if (names == m_indexFieldNames) return;
    m_indexFieldNames = names;
    if (Active() && linkedByFields()) relink();
}

// With no bookmark kept, the cursor lands on the first linked row.
void TDataSet::relink() {
    CheckBrowseMode();
    rebuildView(-1);
    notifyLayout();
    DoAfterScroll();
}

// Fills what acceptRow checks: detail fields in m_linkKeys, the master's current values in
// m_linkValues, or m_linkNoRows to reject every row. With MasterFields "ID", IndexFieldNames
// "CARI_ID" and the master on ID 7, only rows with CARI_ID 7 pass.
void TDataSet::prepareFieldLink() {
    m_linkKeys.clear();
    m_linkValues.clear();
    m_linkNoRows = false;
    if (!linkedByFields()) return;
    const QStringList masterNames = m_masterFields.split(u';', Qt::SkipEmptyParts);
    const QStringList detailNames = m_indexFieldNames.split(u';', Qt::SkipEmptyParts);
    // Open names what does not fit; while the two lists are being changed one after the
    // other, the dataset just shows no rows.
    if (m_state == dsOpening) {
        // Only during Open is an unknown detail name or a differing count an error.
        for (const QString& n : detailNames)
            FieldByName(n.trimmed());
        if (detailNames.size() != masterNames.size())
            throw EUserError(QStringLiteral("Master ve detay alanlarının sayısı farklı: %1 / %2")
                                 .arg(m_masterFields, m_indexFieldNames));
    }
    // Later, unknown names are skipped, and the count check below turns the mismatch, or a closed
    // or empty master, into an empty view.
    for (const QString& n : detailNames)
        if (TField* f = FindField(n.trimmed())) m_linkKeys << f;
    TDataSet* master = m_master ? m_master->DataSet() : nullptr;
    if (m_linkKeys.size() != masterNames.size() || m_linkKeys.size() != detailNames.size() || !master ||
        !master->Active() || master->IsEmpty()) {
        m_linkNoRows = true;
        return;
    }
    for (const QString& n : masterNames) {
        TField* f = master->FindField(n.trimmed());
        // A master name it lacks gives null, which matches only null detail values.
        m_linkValues << (f ? f->Value() : QVariant());
    }
}

// ---------------------------------------------------------------------------------------
// Opening and closing

QVariantList TDataSet::bindParameters(const QString& sql) {
    // PositionalSql gives the text to run and, with ParamCheck, fills order for BindValues;
    // without ParamCheck the command text runs as written.
    QStringList order;
    m_openSql = TParameters::PositionalSql(sql, ParamCheck ? &order : nullptr);
    if (!ParamCheck) m_openSql = sql;
    // Parameters named like a field of the open master take that field's value, so a detail query
    // follows its master.
    if (m_master && m_master->DataSet() && m_master->DataSet()->Active()) {
        for (int i = 0; i < Parameters.Count(); ++i)
            if (TField* f = m_master->DataSet()->FindField(Parameters[i].Name))
                Parameters[i].Value = f->Value();
    }
    if (order.isEmpty() && Parameters.Count() == 0) return {};
    return Parameters.BindValues(order);
}

// Runs the select and replaces the whole result. A reopen first reads the current row's primary
// key values to return to that record, and keeps field bindings when the columns match.
void TDataSet::runQuery(bool reopen) {
    if (!m_connection) throw EUserError(QStringLiteral("Bağlantı tanımlı değil (no connection)"));
    TBookmark keep = -1;
    QVariantList keyValues;
    QList<TField*> keys;
    if (reopen && m_cursor >= 0) {
        for (TField* f : std::as_const(m_fields))
            if (f->FieldKind == fkData && f->m_slot >= 0 && m_data.columns[f->m_slot].primaryKey) keys << f;
        for (TField* f : std::as_const(keys))
            keyValues << f->Value();
    }
    int oldCursor = m_cursor;
    QVariantList params = bindParameters(SelectSql());
    DbResult result;
    {
        // The dataset's timeout applies to this query only; the rollback restores the connection's
        // value, also when the query throws.
        QScopedValueRollback<int> timeout(m_connection->CommandTimeout);
        if (CommandTimeout > 0) m_connection->CommandTimeout = CommandTimeout;
        result =
            ReadPath ? m_connection->QueryRead(m_openSql, params) : m_connection->Query(m_openSql, params);
    }
    m_openParams = params;
    // Same count, names and types in the same order; a reopen whose select gains a column binds
    // the fields again.
    bool sameShape = reopen && result.columns.size() == m_data.columns.size();
    for (int i = 0; sameShape && i < result.columns.size(); ++i)
        sameShape = result.columns[i].name == m_data.columns[i].name &&
                    result.columns[i].type == m_data.columns[i].type;
    m_data = std::move(result);
    m_width = m_data.columnCount();
    // Row states and originals go with the old rows, so a reopen drops pending batch changes.
    m_status.clear();
    m_original.clear();
    m_writer.clearColumns();
    if (!sameShape) bindFields();
    m_view.resize(size_t(m_data.rowCount()));
    for (size_t i = 0; i < m_view.size(); ++i)
        m_view[i] = qsizetype(i);
    if ((m_filtered && (m_filterPred || OnFilterRecord)) || !m_sort.isEmpty() || linkedByFields())
        rebuildView(keep);
    int pos = m_view.empty() ? -1 : 0;
    // The first row with the same key wins, else the first row; with no primary key the old
    // position is clamped, so old cursor 9 over 5 rows gives 4.
    if (reopen && !keys.isEmpty()) {
        for (int i = 0; i < int(m_view.size()); ++i)
            if (matchValues(m_view[size_t(i)], keys, keyValues, 0)) {
                pos = i;
                break;
            }
    } else if (reopen && oldCursor >= 0 && !m_view.empty()) {
        pos = std::min(oldCursor, int(m_view.size()) - 1);
    }
    m_cursor = pos;
    m_bof = true;
    m_eof = m_view.empty();
    if (reopen && pos > 0) m_bof = false;
    calcFields();
}

// DoBeforeOpen may still set the connection, as TADODataSet does; dsOpening, announced to no one,
// makes a field link check its names strictly. A failing query clears the data and returns to
// inactive before the error goes on.
void TDataSet::Open() {
    if (Active()) return;
    DoBeforeOpen();
    setState(dsOpening);
    auto undo = undoOnFailure([this] {
        clearData();
        setState(dsInactive);
    });
    runQuery(false);
    undo.dismiss();
    setState(dsBrowse);
    DoAfterOpen();
    notifyLayout();
    DoAfterScroll();
}

// Unposted edits are discarded, not posted.
void TDataSet::Close() {
    if (!Active()) return;
    DoBeforeClose();
    clearBuffer();
    clearData();
    setState(dsInactive);
    notifyLayout();
    DoAfterClose();
}

void TDataSet::Requery() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeRefresh);
    runQuery(true);
    notifyLayout();
    fire(AfterRefresh);
    DoAfterScroll();
}

// Default fields were made by the dataset and are deleted; persistent ones stay but lose their
// column, so they read null until bound again. Swapping first keeps deleted fields out of the
// list.
void TDataSet::clearData() {
    m_data = DbResult();
    m_width = 0;
    m_view.clear();
    m_status.clear();
    m_original.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_writer.clearColumns();
    m_writer.dropStatements();
    if (m_defaultFields) {
        QVector<TField*> old;
        old.swap(m_fields);
        for (TField* f : old)
            delete f;
    } else {
        for (TField* f : std::as_const(m_fields))
            if (f->FieldKind == fkData) f->m_slot = -1;
    }
    m_calc.clear();
}

// Default fields: one per column, slot equal to the column, no calculated ones. Persistent fields:
// data fields find their column by name or throw; others take successive m_calc slots, so KOD
// (data), TUTAR_TL (calculated), AD (data), CARI (lookup) give calculated slots 0 and 1.
void TDataSet::bindFields() {
    if (m_defaultFields) {
        QVector<TField*> old;
        old.swap(m_fields);
        for (TField* f : old)
            delete f;
        m_fields.reserve(m_width);
        for (int i = 0; i < m_width; ++i) {
            const DbColumn& c = m_data.columns[i];
            TField* f = CreateField(c.type, this);
            f->FieldName = c.name;
            f->Size = c.size;
            f->Precision = c.precision;
            f->m_slot = i;
            f->m_attach(this);
            m_fields.append(f);
        }
        m_calcCount = 0;
    } else {
        int calc = 0;
        for (TField* f : std::as_const(m_fields)) {
            if (f->FieldKind != fkData) {
                f->m_slot = calc++;
                continue;
            }
            int i = m_data.columnIndex(f->FieldName);
            if (i < 0) {
                QString owner = objectName().isEmpty() ? QStringLiteral("DataSet") : objectName();
                throw EUserError(QStringLiteral("%1: Field '%2' not found").arg(owner, f->FieldName));
            }
            f->m_slot = i;
            if (f->Size == 0) f->Size = m_data.columns[i].size;
        }
        m_calcCount = calc;
    }
    m_calc.assign(size_t(m_calcCount), QVariant());
}

// ---------------------------------------------------------------------------------------
// Fields

void TDataSet::AddField(TField* field) {
    // Null or already added fields are ignored; only data fields need the dataset closed.
    if (!field || m_fields.contains(field)) return;
    if (Active() && field->FieldKind == fkData)
        throw EUserError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (m_defaultFields) {
        // The first persistent field replaces the default ones.
        QVector<TField*> old;
        old.swap(m_fields);
        for (TField* f : old)
            delete f;
        m_defaultFields = false;
    }
    m_fields.append(field);
    field->m_attach(this);
}

// Detaches without deleting; removing the last field returns to default fields at the next bind.
void TDataSet::RemoveField(TField* field) {
    if (m_fields.removeAll(field) == 0) return;
    field->m_attach(nullptr);
    if (m_fields.isEmpty()) m_defaultFields = true;
}

QList<TField*> TDataSet::PersistentFields() const {
    return m_defaultFields ? QList<TField*>() : QList<TField*>(m_fields.begin(), m_fields.end());
}

TField* TDataSet::FindField(const QString& name) const {
    for (TField* f : m_fields)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return f;
    QString owner = objectName().isEmpty() ? QStringLiteral("DataSet") : objectName();
    throw EUserError(QStringLiteral("%1: Alan bulunamadı (Field '%2' not found)").arg(owner, name));
}

QStringList TDataSet::FieldNames() const {
    QStringList out;
    for (TField* f : m_fields)
        out << f->FieldName;
    return out;
}

qsizetype TDataSet::currentPhysical() const {
    if (m_cursor < 0 || m_cursor >= int(m_view.size())) return -1;
    return m_view[size_t(m_cursor)];
}

// Row-major: with 4 columns, physical row 2 and slot 1 read cell 2*4+1 = 9.
QVariant TDataSet::cell(qsizetype physical, int slot) const {
    if (physical < 0 || slot < 0 || slot >= m_width) return QVariant();
    return m_data.cells.value(physical * m_width + slot);
}

// Closed or unbound reads null; non-data fields read m_calc; editing reads the buffer; otherwise
// the current row's cell.
QVariant TDataSet::fieldValue(const TField* field) const {
    if (m_state == dsInactive || field->m_slot < 0) return QVariant();
    if (field->FieldKind != fkData)
        return size_t(field->m_slot) < m_calc.size() ? m_calc[size_t(field->m_slot)] : QVariant();
    if (readsBuffer()) return m_buffer[size_t(field->m_slot)];
    return cell(currentPhysical(), field->m_slot);
}

// Inside calcFields the state it was entered from decides; m_calcOtherRow, set by valueAt, makes
// another row's calculation read that row's cells.
bool TDataSet::readsBuffer() const {
    if (m_calcOtherRow) return false;
    const TDataSetState s = m_state == dsCalcFields ? m_calcOuterState : m_state;
    return s == dsEdit || s == dsInsert;
}

// m_original keeps a row as read before its first batch change, so OldValue stays the read value
// until the batch is written or cancelled.
QVariant TDataSet::fieldOldValue(const TField* field) const {
    if (m_state == dsInactive || field->m_slot < 0 || field->FieldKind != fkData) return QVariant();
    if (m_state == dsInsert) return QVariant();
    qsizetype phys = currentPhysical();
    auto it = m_original.find(phys);
    if (it != m_original.end()) return it->second[size_t(field->m_slot)];
    return cell(phys, field->m_slot);
}

// Reads any view row without moving the cursor; the current row goes through fieldValue so an edit
// shows its buffer.
QVariant TDataSet::valueAt(int row, const TField* field) const {
    if (row == m_cursor && m_state != dsInsert) return fieldValue(field);
    if (m_state == dsInactive || row < 0 || row >= int(m_view.size()) || field->m_slot < 0) return QVariant();
    if (field->FieldKind != fkData) {
        // Calculated values exist for the current record only; compute the row's on demand.
        auto* self = const_cast<TDataSet*>(this);
        // The rollbacks restore m_calc, the cursor and the flag on return, so OnCalcFields runs
        // once per such read without touching the current record's values.
        QScopedValueRollback<std::vector<QVariant>> calc(self->m_calc);
        QScopedValueRollback<int> cursor(self->m_cursor, row);
        // The row's own keys, not the edit buffer of the record in edit.
        QScopedValueRollback<bool> other(self->m_calcOtherRow, true);
        self->calcFields();
        return self->m_calc[size_t(field->m_slot)];
    }
    return cell(m_view[size_t(row)], field->m_slot);
}

QVariant TDataSet::oldValueAt(int row, const TField* field) const {
    if (field->FieldKind != fkData) return valueAt(row, field);
    if (row == m_cursor && m_state != dsInsert) return fieldOldValue(field);
    if (m_state == dsInactive || row < 0 || row >= int(m_view.size()) || field->m_slot < 0) return QVariant();
    const qsizetype phys = m_view[size_t(row)];
    auto it = m_original.find(phys);
    if (it != m_original.end()) return it->second[size_t(field->m_slot)];
    return cell(phys, field->m_slot);
}

// Fast text read; false tells the caller to use valueAt. While inserting, the cursor row is still
// a stored row, since the new record joins the view only at Post.
bool TDataSet::textAt(int row, const TField* field, DbCells::TextRef* text) const {
    if (m_state == dsInactive || field->FieldKind != fkData || field->m_slot < 0 || row < 0 ||
        row >= int(m_view.size()))
        return false;
    // The current record's values are the edit buffer's while it is edited.
    if (row == m_cursor && m_state != dsBrowse && m_state != dsInsert) return false;
    *text = m_data.cells.textAt(m_view[size_t(row)] * m_width + field->m_slot);
    return text->isText;
}

// Runs before the value is stored, so throwing here leaves the buffer as it was.
void TDataSet::DoBeforeFieldChange(TField*, const QVariant&) {}

// Non-data fields may be set in any open state, which is how OnCalcFields fills them, and send no
// notification during the calculation.
void TDataSet::setFieldValue(TField* field, const QVariant& value) {
    if (field->FieldKind != fkData) {
        if (m_state == dsInactive)
            throw EUserError(QStringLiteral("Cannot perform this operation on a closed dataset"));
        if (field->m_slot >= 0 && size_t(field->m_slot) < m_calc.size())
            m_calc[size_t(field->m_slot)] = field->coerce(value);
        if (m_state != dsCalcFields) notify(field);
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        throw EUserError(
            QStringLiteral("Kayıt düzeltme durumunda değil (Dataset not in edit or insert mode)"));
    if (field->ReadOnly)
        throw EUserError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName));
    if (field->m_slot < 0) return;
    DoBeforeFieldChange(field, value);
    m_buffer[size_t(field->m_slot)] = field->coerce(value);
    // Post passes m_assigned to the insert to tell which columns were set.
    m_assigned[size_t(field->m_slot)] = true;
    m_modified = true;
    if (m_calcCount) calcFields();
    notify(field);
    if (field->OnChange) field->OnChange(field);
}

// Clears every calculated slot, fills lookup fields from their lookup datasets, then runs
// OnCalcFields under dsCalcFields, so the handler can read the lookups.
void TDataSet::calcFields() {
    if (!m_calcCount) return;
    std::fill(m_calc.begin(), m_calc.end(), QVariant());
    // With no current row and no buffer the slots stay null; an insert into an empty view still
    // calculates from the buffer.
    if (m_cursor < 0 && !readsBuffer()) return;
    for (TField* f : std::as_const(m_fields)) {
        if (f->FieldKind != fkLookup || !f->LookupDataSet || !f->LookupDataSet->Active()) continue;
        QVariantList keys;
        // Keys are read through the fields' Value and an unknown key name throws; one key passes
        // its value alone, KeyFields "A;B" a two-item list.
        for (const QString& k : f->KeyFields.split(u';', Qt::SkipEmptyParts))
            keys << FieldByName(k.trimmed())->Value();
        QVariant kv = keys.size() == 1 ? keys.first() : QVariant(keys);
        m_calc[size_t(f->m_slot)] = f->LookupDataSet->Lookup(f->LookupKeyFields, kv, f->LookupResultField);
    }
    QScopedValueRollback<TDataSetState> outer(m_calcOuterState, m_state);
    QScopedValueRollback<TDataSetState> state(m_state, dsCalcFields);
    DoOnCalcFields();
}

// ---------------------------------------------------------------------------------------
// Navigation

void TDataSet::checkActive() const {
    if (!Active())
        throw EUserError(
            QStringLiteral("Veri kümesi kapalı (Cannot perform this operation on a closed dataset)"));
}

void TDataSet::setCursor(int pos, bool fireScroll) {
    if (fireScroll) DoBeforeScroll();
    m_cursor = pos;
    calcFields();
    afterMove();
    if (fireScroll) DoAfterScroll();
}

// While controls are disabled, marks that EnableControls owes one round of signals.
bool TDataSet::deferNotify() {
    // While controls are disabled, views hear once, at EnableControls.
    if (m_disableCount == 0) return false;
    m_pendingNotify = true;
    return true;
}

void TDataSet::afterMove() {
    if (deferNotify()) return;
    emit RecordMoved();
    emit DataChange(nullptr);
}

void TDataSet::First() {
    checkActive();
    CheckBrowseMode();
    setCursor(m_view.empty() ? -1 : 0, true);
    m_bof = true;
    m_eof = m_view.empty();
}

void TDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    setCursor(int(m_view.size()) - 1, true);
    m_eof = true;
    m_bof = m_view.empty();
}

// At the last row nothing moves or scrolls; only Eof is set.
void TDataSet::Next() {
    checkActive();
    CheckBrowseMode();
    if (m_cursor + 1 < int(m_view.size())) {
        setCursor(m_cursor + 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
        m_bof = m_view.empty() ? true : m_bof;
    }
}

void TDataSet::Prior() {
    checkActive();
    CheckBrowseMode();
    if (m_cursor > 0) {
        setCursor(m_cursor - 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
        m_eof = m_view.empty() ? true : m_eof;
    }
}

// Clamps to the view and returns the distance moved: cursor 2 of 5 rows and MoveBy(10) go to 4,
// return 2 and set Eof for falling short.
int TDataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    if (m_view.empty() || distance == 0) return 0;
    int target = std::clamp(m_cursor + distance, 0, int(m_view.size()) - 1);
    int moved = target - m_cursor;
    if (moved) setCursor(target, true);
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    return moved;
}

int TDataSet::RecNo() const {
    if (m_state == dsInactive || m_state == dsInsert || m_cursor < 0) return 0;
    return m_cursor + 1;
}

void TDataSet::setRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    if (recNo < 1 || recNo > int(m_view.size()) || recNo - 1 == m_cursor) return;
    setCursor(recNo - 1, true);
    m_bof = m_eof = false;
}

// The physical row, so it survives filter and sort changes but not a reopen, which reads the rows
// anew.
TBookmark TDataSet::GetBookmark() const {
    if (m_state == dsInactive) return -1;
    return currentPhysical();
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
    if (bookmark < 0 || m_state == dsInactive) return false;
    return std::find(m_view.begin(), m_view.end(), qsizetype(bookmark)) != m_view.end();
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
    checkActive();
    CheckBrowseMode();
    auto it = std::find(m_view.begin(), m_view.end(), qsizetype(bookmark));
    if (it == m_view.end()) throw EUserError(QStringLiteral("Kayıt bulunamadı (Record not found)"));
    setCursor(int(it - m_view.begin()), true);
    m_bof = m_eof = false;
}

QList<TField*> TDataSet::fieldList(const QString& names) const {
    QList<TField*> out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        out << FieldByName(n.trimmed());
    return out;
}

// Nulls match only nulls. If either side is text the row's value compares as text (through
// valueText if needed), whole or as a prefix, with or without case; numeric fields compare as
// doubles, so 10 matches 10.0; other values are converted to the field's type first.
bool TDataSet::matchValues(qsizetype physical, const QList<TField*>& keys, const QVariantList& values,
                           TLocateOptions options) const {
    for (int i = 0; i < keys.size(); ++i) {
        const TField* f = keys[i];
        const QVariant have = f->FieldKind == fkData ? cell(physical, f->m_slot) : QVariant();
        const QVariant& want = values.value(i);
        if (have.isNull() || want.isNull()) {
            if (have.isNull() != want.isNull()) return false;
            continue;
        }
        if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
            QString h = have.typeId() == QMetaType::QString ? have.toString() : f->valueText(have, false);
            QString w = want.toString();
            Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (options & loPartialKey) {
                if (!h.startsWith(w, cs)) return false;
            } else if (h.compare(w, cs) != 0) {
                return false;
            }
            continue;
        }
        if (f->IsNumeric()) {
            if (have.toDouble() != want.toDouble()) return false;
            continue;
        }
        if (!sameValue(have, f->coerce(want))) return false;
    }
    return true;
}

// One key takes keyValues as is, several expect a list. The first match in view order, after
// filter and sort, becomes current; without one the cursor stays.
bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    checkActive();
    CheckBrowseMode();
    QList<TField*> keys = fieldList(keyFields);
    QVariantList values = keys.size() == 1 ? QVariantList{keyValues} : keyValues.toList();
    for (TField* f : std::as_const(keys))
        if (f->FieldKind != fkData)
            throw EUserError(QStringLiteral("Field '%1' cannot be searched").arg(f->FieldName));
    for (int i = 0; i < int(m_view.size()); ++i)
        if (matchValues(m_view[size_t(i)], keys, values, options)) {
            if (i != m_cursor) setCursor(i, true);
            m_bof = m_eof = false;
            return true;
        }
    return false;
}

// Moves nothing, ends no edit and reads stored cells, not the buffer; null when closed or not
// found, a list for several result fields.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    if (!Active()) return QVariant();
    QList<TField*> keys = fieldList(keyFields);
    QList<TField*> results = fieldList(resultFields);
    QVariantList values = keys.size() == 1 ? QVariantList{keyValues} : keyValues.toList();
    for (size_t i = 0; i < m_view.size(); ++i)
        if (matchValues(m_view[i], keys, values, 0)) {
            if (results.size() == 1) return cell(m_view[i], results.first()->m_slot);
            QVariantList out;
            for (TField* r : std::as_const(results))
                out << cell(m_view[i], r->m_slot);
            return out;
        }
    return QVariant();
}

// ---------------------------------------------------------------------------------------
// Filter and sort

void TDataSet::setFilter(const QString& text) {
    // Compiled at once, even while closed; the view changes only when Filtered is on, keeping the
    // current row if it still passes.
    if (text == m_filterText) return;
    m_filterText = text;
    compileFilter();
    if (Active() && m_filtered) {
        CheckBrowseMode();
        rebuildView(GetBookmark());
        notifyLayout();
    }
}

void TDataSet::setFiltered(bool on) {
    if (on == m_filtered) return;
    m_filtered = on;
    if (Active()) {
        CheckBrowseMode();
        rebuildView(GetBookmark());
        notifyLayout();
    }
}

void TDataSet::setSort(const QString& spec) {
    m_sort = spec;
    if (Active()) {
        CheckBrowseMode();
        rebuildView(GetBookmark());
        notifyLayout();
    }
}

// Fields are looked up for each row, so calculated fields read null and an unknown name reaches
// the filter through found.
void TDataSet::compileFilter() {
    m_filterPred = nullptr;
    if (m_filterText.trimmed().isEmpty()) return;
    // Field names resolve when the filter runs, so a filter may be set before Open.
    DataSetFilter compiled = DataSetFilter::Parse(m_filterText);
    m_filterPred = [this, compiled](qsizetype physical) {
        return compiled.Matches([this, physical](const QString& name, bool* found) -> QVariant {
            TField* f = FindField(name);
            *found = f != nullptr;
            if (!f) return QVariant();
            return f->FieldKind == fkData ? cell(physical, f->m_slot) : QVariant();
        });
    };
}

// A field link applies whether or not Filtered is on; then the expression, then OnFilterRecord.
bool TDataSet::acceptRow(qsizetype physical) {
    if (linkedByFields() && (m_linkNoRows || !matchValues(physical, m_linkKeys, m_linkValues, 0)))
        return false;
    if (!m_filtered) return true;
    if (m_filterPred && !m_filterPred(physical)) return false;
    if (OnFilterRecord) {
        // The handler reads the row through the fields: present it as the current one.
        std::vector<qsizetype> one{physical};
        std::swap(one, m_view);
        // The swap back runs even if the handler throws; under dsFilter field reads go to the
        // row's cells, not an edit buffer.
        auto view = qScopeGuard([&] { std::swap(one, m_view); });
        QScopedValueRollback<int> cursor(m_cursor, 0);
        QScopedValueRollback<TDataSetState> state(m_state, dsFilter);
        bool accept = true;
        OnFilterRecord(this, accept);
        return accept;
    }
    return true;
}

// Counts rows from the cells, so rows added by Post are included, and skips deleted or dropped
// ones. The cursor goes to keep's row if still shown, else the first: keep 7 in view [3, 7, 9]
// gives 1.
void TDataSet::rebuildView(TBookmark keep) {
    prepareFieldLink();
    std::vector<qsizetype> view;
    view.reserve(size_t(m_data.rowCount()));
    const qsizetype rows = m_width ? m_data.cells.size() / m_width : 0;
    for (qsizetype r = 0; r < rows; ++r) {
        quint8 st = r < qsizetype(m_status.size()) ? m_status[size_t(r)] : quint8(RowClean);
        if (st == RowDeleted || st == RowGone) continue;
        if (acceptRow(r)) view.push_back(r);
    }
    m_view = std::move(view);
    applySort();
    int pos = m_view.empty() ? -1 : 0;
    if (keep >= 0) {
        auto it = std::find(m_view.begin(), m_view.end(), qsizetype(keep));
        if (it != m_view.end()) pos = int(it - m_view.begin());
    }
    m_cursor = pos;
    m_bof = pos <= 0;
    m_eof = m_view.empty();
    calcFields();
}

// Spec like "AD, [TUTAR] DESC"; unknown names throw, non-data fields are skipped. Nulls go first
// ascending and last descending; numbers compare as doubles, text without case, other values by
// QVariant::compare with unordered ones equal.
void TDataSet::applySort() {
    if (m_sort.trimmed().isEmpty() || m_view.size() < 2) return;
    struct Key {
        int slot;
        bool desc;
        bool numeric;
    };
    std::vector<Key> keys;
    for (QString part : m_sort.split(u',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool desc = false;
        if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            part.chop(5);
        } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            part.chop(4);
        }
        TField* f = FieldByName(stripBrackets(part));
        if (f->FieldKind != fkData) continue;
        keys.push_back({f->m_slot, desc, f->IsNumeric()});
    }
    // Ties keep their earlier order, read order after rebuildView.
    std::stable_sort(m_view.begin(), m_view.end(), [&](qsizetype a, qsizetype b) {
        for (const Key& k : keys) {
            const QVariant& va = cell(a, k.slot);
            const QVariant& vb = cell(b, k.slot);
            int c = 0;
            if (va.isNull() || vb.isNull())
                c = int(!va.isNull()) - int(!vb.isNull());
            else if (k.numeric)
                c = va.toDouble() < vb.toDouble() ? -1 : (vb.toDouble() < va.toDouble() ? 1 : 0);
            else if (va.typeId() == QMetaType::QString)
                c = va.toString().compare(vb.toString(), Qt::CaseInsensitive);
            else {
                auto o = QVariant::compare(va, vb);
                c = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
            }
            if (c) return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

// ---------------------------------------------------------------------------------------
// Notifications

void TDataSet::setState(TDataSetState s) {
    if (m_state == s) return;
    m_state = s;
    if (s == dsOpening) return;
    emit StateChange();
}

void TDataSet::notify(TField* field) {
    if (deferNotify()) return;
    emit DataChange(field);
}

void TDataSet::notifyLayout() {
    if (deferNotify()) return;
    emit DataSetChanged();
    emit DataChange(nullptr);
}

void TDataSet::DisableControls() {
    ++m_disableCount;
}

// Calls nest and an extra Enable is ignored; reaching zero after something was deferred sends one
// layout change, one move and one data change.
void TDataSet::EnableControls() {
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        emit DataSetChanged();
        emit RecordMoved();
        emit DataChange(nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Editing

bool TDataSet::CanModify() const {
    return Active() && !m_readOnly && m_lockType != ltReadOnly;
}

// The lock type decides how Post and Delete write, so it changes only while closed.
void TDataSet::setLockType(TLockType t) {
    if (t == m_lockType) return;
    if (Active()) throw EUserError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_lockType = t;
}

// Each data source writes its controls' pending values into the fields; the list is copied first
// and deleted sources are skipped.
void TDataSet::UpdateRecord() {
    if (m_state != dsEdit && m_state != dsInsert) return;
    for (const QPointer<TDataSource>& s : QList(m_dataSources))
        if (s) s->UpdateData();
}

// An insert is posted even with nothing set; an edit only when changed, else cancelled.
void TDataSet::CheckBrowseMode() {
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        UpdateRecord();
        if (m_state == dsInsert || m_modified)
            Post();
        else
            Cancel();
    }
}

// Inserts start all null, edits copy the current row; no column counts as assigned yet.
void TDataSet::startBuffer(bool insert) {
    m_buffer.assign(size_t(m_width), QVariant());
    m_assigned.assign(size_t(m_width), false);
    if (!insert) {
        qsizetype phys = currentPhysical();
        for (int i = 0; i < m_width; ++i)
            m_buffer[size_t(i)] = cell(phys, i);
    }
    m_modified = false;
}

void TDataSet::clearBuffer() {
    m_buffer.clear();
    m_assigned.clear();
    m_modified = false;
}

std::vector<QVariant> TDataSet::rowValues(qsizetype physical) const {
    std::vector<QVariant> values;
    values.reserve(size_t(m_width));
    for (int i = 0; i < m_width; ++i)
        values.push_back(m_data.cells.value(physical * m_width + i));
    return values;
}

void TDataSet::storeRow(qsizetype physical, std::vector<QVariant>& values) {
    for (int i = 0; i < m_width; ++i)
        m_data.cells.set(physical * m_width + i, std::move(values[size_t(i)]));
}

// An empty view starts an insert instead. Calculated values are redone after the state change so
// they read the buffer.
void TDataSet::Edit() {
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) return;
    if (m_view.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw EUserError(QStringLiteral("Salt okunur veri kümesi (Cannot modify a read-only dataset)"));
    DoBeforeEdit();
    startBuffer(false);
    setState(dsEdit);
    calcFields();
    notify(nullptr);
    DoAfterEdit();
}

void TDataSet::Insert() {
    startInsert(false);
}

void TDataSet::Append() {
    startInsert(true);
}

// Insert places the record before the current row, Append after the last: cursor 2 of 5 rows gives
// 2 or 5. It joins the view only at Post.
void TDataSet::startInsert(bool atEnd) {
    checkActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EUserError(QStringLiteral("Salt okunur veri kümesi (Cannot modify a read-only dataset)"));
    DoBeforeInsert();
    DoBeforeScroll();
    startBuffer(true);
    m_insertPos = atEnd ? int(m_view.size()) : (m_cursor < 0 ? 0 : m_cursor);
    setState(dsInsert);
    {
        auto undo = undoOnFailure([this] {
            clearBuffer();
            setState(dsBrowse);
        });
        // If OnNewRecord throws, the buffer goes and the state returns to browse before the error
        // goes on.
        DoOnNewRecord();
        undo.dismiss();
    }
    // Values OnNewRecord set do not count as changes.
    m_modified = false;
    calcFields();
    notify(nullptr);
    DoAfterInsert();
    DoAfterScroll();
}

// m_status stays empty until some row needs a state, then grows to the row count with clean rows.
void TDataSet::ensureStatus() {
    size_t rows = m_width ? size_t(m_data.cells.size()) / size_t(m_width) : 0;
    if (m_status.size() < rows) m_status.resize(rows, RowClean);
}

namespace {

// A transaction opened on the connection while a row is posted or deleted (by a before-post or
// before-delete handler) belongs to that call: committed with the row, rolled back on every
// failure, so it never outlives the call. One already open outside is left to its owner.
class HandlerTransaction {
public:
    // m_outside holds only when no transaction was open at construction, so opened() turns true
    // only after a handler begins one.
    explicit HandlerTransaction(TMorvaneDB* db) : m_db(db), m_outside(db && !db->InTransaction()) {}
    HandlerTransaction(const HandlerTransaction&) = delete;
    HandlerTransaction& operator=(const HandlerTransaction&) = delete;
    // Reached uncommitted only when the call failed.
    ~HandlerTransaction() {
        if (!opened()) return;
        try {
            m_db->RollbackTrans();
        } catch (const std::exception&) {
            // The connection is gone; its transaction went with it.
        }
    }
    void commit() {
        if (opened()) m_db->CommitTrans();
        m_outside = false;
    }

private:
    bool opened() const { return m_outside && m_db && m_db->InTransaction(); }
    QPointer<TMorvaneDB> m_db;
    bool m_outside;
};

} // namespace

// Controls write first, before-post runs inside the handler guard, required data fields are
// checked, then the row is written or recorded for the batch. A throw at any of these steps leaves
// the dataset in its edit or insert state.
void TDataSet::Post() {
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    UpdateRecord();
    // A transaction the before-post step opens (a handler changing the rows that go with this
    // one) belongs to this post.
    HandlerTransaction handlers(m_connection);
    DoBeforePost();
    for (TField* f : std::as_const(m_fields))
        if (f->Required && f->FieldKind == fkData && f->Value().isNull())
            throw EUserError(QStringLiteral("'%1' alanı boş olamaz (Field '%1' must have a value)")
                                 .arg(f->DisplayLabel()));
    const bool batch = m_lockType == ltBatchOptimistic;
    if (m_state == dsEdit) {
        qsizetype phys = currentPhysical();
        if (m_modified) {
            if (batch) {
                ensureStatus();
                // Only a clean row's first change saves its original; later edits keep that copy.
                if (m_status[size_t(phys)] == RowClean) {
                    m_original[phys] = rowValues(phys);
                    m_status[size_t(phys)] = RowModified;
                }
            } else {
                // The stored row changes only after the write succeeds; the writer gets the old
                // values from it.
                writer().update(*m_connection, rowValues(phys), m_buffer, optimisticWrites());
            }
            storeRow(phys, m_buffer);
        }
    } else {
        if (!batch) writer().insert(*m_connection, m_buffer, &m_assigned);
        // Appended at the end of the cells: with 3 columns and 12 cells it is physical row 4.
        qsizetype phys = m_data.cells.size() / std::max(m_width, 1);
        for (QVariant& v : m_buffer)
            m_data.cells.push_back(std::move(v));
        // Posting straight to the database keeps m_status empty until some row has a state.
        if (batch || !m_status.empty()) {
            ensureStatus();
            m_status[size_t(phys)] = batch ? RowInserted : RowClean;
        }
        // The row sits where Insert or Append put it, whatever the filter or sort, until the next
        // rebuild.
        int pos = std::clamp(m_insertPos, 0, int(m_view.size()));
        m_view.insert(m_view.begin() + pos, phys);
        m_cursor = pos;
        m_bof = m_eof = false;
    }
    handlers.commit();
    const bool inserted = m_state == dsInsert;
    clearBuffer();
    setState(dsBrowse);
    calcFields();
    // An insert changes the row count, so views relayout.
    if (inserted)
        notifyLayout();
    else
        notify(nullptr);
    DoAfterPost();
}

// An inserted record never entered the view; after-scroll answers the before-scroll that
// startInsert fired.
void TDataSet::Cancel() {
    if (m_state != dsEdit && m_state != dsInsert) return;
    DoBeforeCancel();
    bool wasInsert = m_state == dsInsert;
    clearBuffer();
    setState(dsBrowse);
    calcFields();
    notify(nullptr);
    DoAfterCancel();
    if (wasInsert) DoAfterScroll();
}

// During an insert, Delete cancels; an edit in progress is dropped, not posted, after
// before-delete has run.
void TDataSet::Delete() {
    checkActive();
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw EUserError(QStringLiteral("Kayıt yok (Cannot perform this operation on an empty dataset)"));
    if (!CanModify())
        throw EUserError(QStringLiteral("Salt okunur veri kümesi (Cannot modify a read-only dataset)"));
    // A transaction the before-delete step opens (a handler deleting the rows that go with
    // this one) belongs to this delete.
    HandlerTransaction handlers(m_connection);
    DoBeforeDelete();
    DoBeforeScroll();
    if (m_state == dsEdit) {
        clearBuffer();
        setState(dsBrowse);
    }
    qsizetype phys = currentPhysical();
    ensureStatus();
    // A row inserted in this batch is just dropped and never written; others become RowDeleted, a
    // clean one saving its original first.
    if (m_lockType == ltBatchOptimistic) {
        quint8& st = m_status[size_t(phys)];
        if (st == RowInserted) {
            st = RowGone;
        } else {
            if (st == RowClean) m_original[phys] = rowValues(phys);
            st = RowDeleted;
        }
    } else {
        writer().remove(*m_connection, rowValues(phys));
    }
    handlers.commit();
    // The cells stay; the state keeps rebuildView from showing the row again.
    if (m_lockType != ltBatchOptimistic) m_status[size_t(phys)] = RowGone;
    m_view.erase(m_view.begin() + m_cursor);
    // The cursor keeps its index, now the next row, or moves to the new last row.
    if (m_cursor >= int(m_view.size())) m_cursor = int(m_view.size()) - 1;
    m_eof = m_bof = m_view.empty();
    calcFields();
    notifyLayout();
    DoAfterDelete();
    DoAfterScroll();
}

// Rows without a tracked state read as unmodified.
TUpdateStatus TDataSet::UpdateStatus() const {
    if (m_state == dsInsert) return usInserted;
    qsizetype phys = currentPhysical();
    if (phys < 0 || size_t(phys) >= m_status.size()) return usUnmodified;
    switch (m_status[size_t(phys)]) {
    case RowModified:
        return usModified;
    case RowInserted:
        return usInserted;
    case RowDeleted:
        return usDeleted;
    default:
        return usUnmodified;
    }
}

int TDataSet::PendingUpdateCount() const {
    int n = 0;
    for (quint8 s : m_status)
        if (s == RowModified || s == RowInserted || s == RowDeleted) ++n;
    return n;
}

// CheckBrowseMode first turns an open edit into a pending change. Changes go in physical row
// order; updates and deletes carry the row's original values.
void TDataSet::UpdateBatch() {
    checkActive();
    CheckBrowseMode();
    if (PendingUpdateCount() == 0) return;
    if (!m_connection) throw EUserError(QStringLiteral("Bağlantı tanımlı değil (no connection)"));
    // All or nothing: a failing row leaves the database and the pending changes as they were.
    using Change = DataSetWriter::RowChange;
    std::vector<Change> changes;
    for (size_t r = 0; r < m_status.size(); ++r) {
        const qsizetype phys = qsizetype(r);
        switch (m_status[r]) {
        case RowInserted:
            changes.push_back({Change::Insert, phys, nullptr, rowValues(phys)});
            break;
        case RowModified:
            changes.push_back({Change::Update, phys, &m_original[phys], rowValues(phys)});
            break;
        case RowDeleted:
            changes.push_back({Change::Delete, phys, &m_original[phys], {}});
            break;
        default:
            break;
        }
    }
    writer().writeBatch(*m_connection, changes, optimisticWrites());
    // Inserted rows come back with the numbers the database gave them.
    for (Change& c : changes)
        if (c.kind == Change::Insert) storeRow(c.row, c.values);
    // Written deletes become RowGone so they stay hidden.
    for (quint8& st : m_status)
        st = (st == RowDeleted || st == RowGone) ? RowGone : RowClean;
    m_original.clear();
    calcFields();
    notifyLayout();
}

// Originals return to modified and deleted rows and batch inserts are dropped; the rebuild shows
// restored rows under the current filter and sort, keeping the cursor's row if still shown.
void TDataSet::CancelBatch() {
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) Cancel();
    if (PendingUpdateCount() == 0) return;
    TBookmark keep = GetBookmark();
    for (auto& [phys, values] : m_original)
        storeRow(phys, values);
    m_original.clear();
    for (quint8& st : m_status) {
        if (st == RowInserted)
            st = RowGone;
        else if (st == RowModified || st == RowDeleted)
            st = RowClean;
    }
    rebuildView(keep);
    notifyLayout();
}

// ---------------------------------------------------------------------------------------
// Writes

QString TDataSet::UpdateTableName() const {
    // The first table named by the columns, the scan stopping at another table's column; failing
    // that, the word after the first "FROM " up to a space, comma or ')': "SELECT * FROM [CARI]
    // WHERE ..." gives "CARI".
    QString table;
    for (const DbColumn& c : m_data.columns) {
        if (c.table.isEmpty()) continue;
        if (table.isEmpty())
            table = c.table;
        else if (table.compare(c.table, Qt::CaseInsensitive) != 0)
            break;
    }
    if (!table.isEmpty()) return table;
    QString sql = SelectSql();
    int at = sql.toUpper().indexOf(QLatin1String("FROM "));
    if (at < 0) return QString();
    QString rest = sql.mid(at + 5).trimmed();
    int end = 0;
    while (end < rest.size() && !rest[end].isSpace() && rest[end] != u',' && rest[end] != u')')
        ++end;
    return stripBrackets(rest.left(end));
}

// Optimistic, batch optimistic and unspecified locking write optimistically; other lock types do
// not.
bool TDataSet::optimisticWrites() const {
    return m_lockType == ltOptimistic || m_lockType == ltBatchOptimistic || m_lockType == ltUnspecified;
}

// Table and columns are learned on the first write and kept until runQuery or clearData clears
// them.
DataSetWriter& TDataSet::writer() {
    if (!m_connection) throw EUserError(QStringLiteral("Bağlantı tanımlı değil (no connection)"));
    if (!m_writer.hasColumns()) m_writer.setColumns(stripBrackets(UpdateTableName()), m_data.columns);
    return m_writer;
}

// ---------------------------------------------------------------------------------------
// Event steps: descendants add their work around the event.

void TDataSet::DoBeforeOpen() {
    fire(BeforeOpen);
}
void TDataSet::DoAfterOpen() {
    fire(AfterOpen);
}
void TDataSet::DoBeforeClose() {
    fire(BeforeClose);
}
void TDataSet::DoAfterClose() {
    fire(AfterClose);
}
void TDataSet::DoBeforeEdit() {
    fire(BeforeEdit);
}
void TDataSet::DoAfterEdit() {
    fire(AfterEdit);
}
void TDataSet::DoBeforeInsert() {
    fire(BeforeInsert);
}
void TDataSet::DoAfterInsert() {
    fire(AfterInsert);
}
void TDataSet::DoBeforePost() {
    fire(BeforePost);
}
void TDataSet::DoAfterPost() {
    fire(AfterPost);
}
void TDataSet::DoBeforeCancel() {
    fire(BeforeCancel);
}
void TDataSet::DoAfterCancel() {
    fire(AfterCancel);
}
void TDataSet::DoBeforeDelete() {
    fire(BeforeDelete);
}
void TDataSet::DoAfterDelete() {
    fire(AfterDelete);
}
// Insert, Append and Delete fire it too, not only cursor moves.
void TDataSet::DoBeforeScroll() {
    fire(BeforeScroll);
}
void TDataSet::DoAfterScroll() {
    fire(AfterScroll);
}
void TDataSet::DoOnNewRecord() {
    fire(OnNewRecord);
}
// Runs under dsCalcFields: field reads follow the calling state, and calculated values set here
// send no notifications.
void TDataSet::DoOnCalcFields() {
    fire(OnCalcFields);
}
