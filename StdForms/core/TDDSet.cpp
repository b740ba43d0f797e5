/*
 * Implements the table-bound dataset's hooks. Before opening, it takes the default connection and,
 * when no command text is set, builds a SELECT from its table, column, filter, order and top
 * properties; after opening, it caches each data field's kind by upper-cased name, so sort columns
 * can still be typed while the dataset is closed. New records get their first key from
 * NextCounterValue, and posts turn empty numbers into zero and fill SUBEID. The before-post and
 * before-delete hooks compose a LogRow into m_pendingAudit, and the after-post and after-delete
 * hooks write and clear it. Free helpers reopen a dataset, map field classes to column types and
 * add missing columns.
 */
#include "TDDSet.h"

#include "Clock.h"
#include "ColumnAdding.h"
#include "Counters.h"
#include "FsdmGlobals.h"
#include "SecretMask.h"
#include "SqlDialect.h"
#include "TMorvaneDB.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

// Passwords and their hashes never reach an audit row.
bool isSecretField(const TField* f) {
    // Such fields are left out of both audit listings entirely rather than masked.
    return SecretMask::IsPasswordColumn(f->FieldName);
}

// An empty number or flag posts as zero; an auto-numbered key is the database's to fill.
bool zeroedWhenEmpty(DbFieldType t) {
    // For example, an empty non-key number field posts as 0 while an empty AutoInc stays NULL;
    // DoBeforePost also spares names containing "ID".
    return IsNumberOrFlagFieldType(t) && t != DbFieldType::AutoInc;
}

// Old and new values are rendered the same way, with false as valueText's second argument, so a
// change is detected by comparing the two strings.
QString fieldText(const TField* f) {
    return f->valueText(f->Value(), false);
}
QString oldText(const TField* f) {
    return f->valueText(f->OldValue(), false);
}

// Held once for the audit loops; MaskedAuditText asks SecretMask again on each call.
const QString kMaskedText = SecretMask::LoggedText();

// Pads the name to 12 characters before the colon so listing lines line up: "ADI" gets nine blanks
// and then a colon. Longer names are not cut.
QString auditLine(const TField* f) {
    return f->FieldName.leftJustified(12, u' ') + u':';
}

} // namespace

QString TDDSet::MaskedAuditText() {
    return SecretMask::LoggedText();
}

// An owner clears bits of eAllowedUpdateKinds to make the before-edit, before-insert or
// before-delete hook abort.
TDDSet::TDDSet(QObject* owner) : TDataSet(owner) {
    eAllowedUpdateKinds = TUpdateKinds(ukModify | ukInsert | ukDelete);
}

TDDSet::~TDDSet() = default;

// SQL syntax follows the dataset's own connection once it has one; before that, the base class's
// Dialect() is used.
const SqlDialect& TDDSet::dialect() const {
    if (Connection()) return DialectFor(*Connection());
    return Dialect();
}

// An existing connection is never replaced; false only when neither an own nor a default
// connection exists.
bool TDDSet::assignDefaultConnection() {
    if (Connection()) return true;
    if (TMorvaneDB* db = DefaultConnection()) {
        setConnection(db);
        return true;
    }
    return false;
}

// Takes the text from the first case-insensitive "FROM " up to the next blank, at most 1000
// characters: "select * from CARI where X=1" yields "CARI", and a text without "FROM " yields
// empty.
QString TDDSet::TableNameFind() const {
    if (!eTableName.isEmpty()) return eTableName;
    const QString sql = CommandText();
    int at = int(sql.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive));
    if (at < 0) return QString();
    int start = at + 5;
    int end = start;
    while (end < sql.size() && sql[end] != u' ' && end - start < 1000)
        ++end;
    return sql.mid(start, end - start);
}

QString TDDSet::UpdateTableName() const {
    // Keeps only the first word and strips one pair of square brackets, so " [CARI] C " gives
    // "CARI"; if nothing remains, the base class's name is used.
    QString t = TableNameFind().trimmed();
    int blank = 0;
    while (blank < t.size() && !t[blank].isSpace())
        ++blank;
    t = t.left(blank);
    if (t.startsWith(u'[') && t.endsWith(u']')) t = t.mid(1, t.size() - 2);
    return t.isEmpty() ? TDataSet::UpdateTableName() : t;
}

QString TDDSet::BuildSelectSql(const SqlDialect& d) const {
    // Names up to 30 characters are bracketed; longer text goes in unbracketed, as written.
    const QString table = eTableName.size() <= 30 ? u'[' + eTableName + u']' : eTableName;
    QString sql = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    // eTop is offered to the dialect in two places, top() right after SELECT and limit() at the
    // end.
    if (!eTop.isEmpty()) sql += d.top(eTop);
    if (!eColumns.isEmpty())
        sql += eColumns + QLatin1String(" FROM ") + table;
    else
        sql += QLatin1String(" * FROM ") + table;
    QStringList parts;
    // Each filter is skipped when blank or when its eFilterOptions bit is set. Example: eFilter
    // "A=1" plus eFilterUser "B=2" with foNotUseUserFilter set gives " WHERE ( (A=1) )".
    const std::pair<const QString*, TEFilterOptions> conds[] = {
        {&eFilter, foNotUseFilter}, {&eFilterUser, foNotUseUserFilter}, {&eFilterSube, foNotUseSubeFilter}};
    for (const auto& [text, option] : conds)
        if (!text->trimmed().isEmpty() && !eFilterOptions.testFlag(option))
            parts << QLatin1String(" (") + *text + QLatin1String(") ");
    QString joined = parts.join(QLatin1String(" AND "));
    if (!joined.trimmed().isEmpty()) sql += QLatin1String(" WHERE (") + joined + u')';
    // The dataset's own fields tell which sort columns hold text.
    auto kindOf = [this](const QString& name) { return sortColumnKind(name); };
    if (!eOrder.isEmpty())
        sql += QLatin1String(" ORDER BY ") + OrderByList(eOrder, d, kindOf, eTop.isEmpty()) + u' ';
    if (!eTop.isEmpty()) sql += d.limit(eTop);
    return sql;
}

void TDDSet::DoBeforeOpen() {
    // The base hook runs first; failing to find a connection only shows a message, and the open
    // goes on.
    TDataSet::DoBeforeOpen();
    try {
        assignDefaultConnection();
    } catch (const std::exception& e) {
        Ui().showMessage(ExceptionMessage(e));
    }
    // A command text set by the caller, or kept from the last open under eNotClrCT, is used as it
    // is.
    if (!CommandText().isEmpty()) return;
    setCommandText(BuildSelectSql(dialect()));
}

// A calculated or lookup field of that name counts as Unknown. With no such field, the kinds
// cached by DoAfterOpen apply only while eTableName and eColumns match that open; once eColumns
// changes, every sort column found no other way is Unknown.
DbFieldType TDDSet::sortColumnKind(const QString& name) const {
    if (const TField* f = FindField(name))
        return f->FieldKind == fkData ? f->DataType() : DbFieldType::Unknown;
    return m_lastKindsOf == columnsSource() ? m_lastKinds.value(name.toUpper(), DbFieldType::Unknown)
                                            : DbFieldType::Unknown;
}

void TDDSet::DoAfterOpen() {
    // Rebuilt before the base hook runs, so anything that hook sets off already sees the new
    // kinds.
    m_lastKinds.clear();
    for (int i = 0; i < FieldCount(); ++i)
        if (const TField* f = Fields(i); f->FieldKind == fkData)
            m_lastKinds.insert(f->FieldName.toUpper(), f->DataType());
    m_lastKindsOf = columnsSource();
    TDataSet::DoAfterOpen();
}

void TDDSet::DoAfterClose() {
    // Parameter values stay: the next built text may name them again.
    if (!eNotClrCT) setCommandTextQuiet(QString());
    TDataSet::DoAfterClose();
}

void TDDSet::DoBeforeEdit() {
    // Abort stops the edit before the base hook runs; the insert and delete hooks check their own
    // bits the same way.
    if (!eAllowedUpdateKinds.testFlag(ukModify)) Abort();
    TDataSet::DoBeforeEdit();
}

void TDDSet::DoBeforeInsert() {
    if (!eAllowedUpdateKinds.testFlag(ukInsert)) Abort();
    TDataSet::DoBeforeInsert();
}

void TDDSet::DoOnNewRecord() {
    // Runs after the base hook. The first field gets the next SAYACLAR number only if it is a
    // non-AutoInc Integer data field whose upper-cased name ends in "ID": "CariId" qualifies,
    // while "IDNO" or a Largeint "KAYITID" does not.
    TDataSet::DoOnNewRecord();
    if (TField* first = Fields(0);
        first && first->FieldKind == fkData && first->DataType() != DbFieldType::AutoInc) {
        QString upper = first->FieldName.toUpper();
        int at = int(upper.indexOf(QLatin1String("ID")));
        if (at >= 0 && at == upper.size() - 2 && first->DataType() == DbFieldType::Integer)
            first->setValue(NextCounterValue());
    }
    // Needs eSubeZorunlu and a non-empty eSUBEID on the connection; a dataset without a SUBEID
    // field is left alone.
    if (eSubeZorunlu && Connection() && !Connection()->eSUBEID.isEmpty())
        if (TField* sube = FindField(QStringLiteral("SUBEID"))) sube->setValue(Connection()->eSUBEID);
}

void TDDSet::DoBeforePost() {
    // Empty number fields become 0 unless the name contains "ID" (case-sensitive), so a field like
    // "CARIID" stays NULL. A failure here only shows a message, and the post goes on.
    if (!eNotSetNumFZero) {
        try {
            for (int i = 0; i < FieldCount(); ++i) {
                TField* f = Fields(i);
                if (f->FieldKind == fkData && zeroedWhenEmpty(f->DataType()) && f->IsNull() &&
                    !f->FieldName.contains(QLatin1String("ID")))
                    f->setValue(QVariant(0));
            }
        } catch (const std::exception& e) {
            Ui().showMessage(QStringLiteral("Null to Zero ") + ExceptionMessage(e));
        }
    }
    assignDefaultConnection();
    // Runs before the base hook; a SUBEID still reading 0 gets the connection's eSUBEID.
    if (eSubeZorunlu && Connection() && !Connection()->eSUBEID.isEmpty())
        if (TField* sube = FindField(QStringLiteral("SUBEID")); sube && sube->AsInteger() == 0)
            sube->setValue(Connection()->eSUBEID);
    TDataSet::DoBeforePost();
    // A row left from an earlier post that did not complete is dropped; without a connection or
    // user code, nothing is logged.
    m_pendingAudit.reset();
    if (!Connection() || Connection()->eUserCode.isEmpty()) return;
    try {
        const bool secretRow = secretSettingRow();
        const bool editing = State() == dsEdit;
        // An edit that changes no non-blob data field's text writes no audit row, while an insert
        // is logged even with no values.
        if (editing) {
            bool changed = false;
            for (int i = 0; i < FieldCount() && !changed; ++i) {
                const TField* f = Fields(i);
                if (f->FieldKind != fkData || f->DataType() == DbFieldType::Blob) continue;
                changed = oldText(f) != fieldText(f);
            }
            if (!changed) return;
        }
        QString summary = QStringLiteral("BP : ");
        QString listing;
        for (int i = 0; i < FieldCount(); ++i) {
            const TField* f = Fields(i);
            // Blobs and password columns are left out of both summary and listing; masked fields
            // still appear, with MaskedAuditText in place of their values.
            if (f->FieldKind != fkData || f->DataType() == DbFieldType::Blob || isSecretField(f)) continue;
            QString line = auditLine(f);
            const bool secret = auditMasked(f, secretRow);
            const QString now = fieldText(f);
            // A decimal's old value is not compared (as the platform's variants would not be).
            if (editing && f->DataType() != DbFieldType::BCD) {
                const QString old = oldText(f);
                // A changed field goes into the summary as "NAME:old->new / ", and its listing
                // line gets "old", a tab and "-->" before the new value; an unchanged field lists
                // only its value.
                if (old != now) {
                    const QString shownOld = secret ? kMaskedText : old,
                                  shownNow = secret ? kMaskedText : now;
                    summary += f->FieldName + u':' + shownOld + QLatin1String("->") + shownNow +
                               QLatin1String(" / ");
                    line += u' ' + shownOld + u'\t' + QLatin1String("-->");
                }
            }
            line += u' ' + (secret ? kMaskedText : now);
            // A line of 1000 characters or more is dropped from the listing, not cut.
            if (line.size() < 1000) listing += line + u'\r';
        }
        // The summary is cut to 100 characters, and single quotes in both texts become blanks, so
        // "AD:A'B->C / " is stored as "AD:A B->C / ".
        summary = summary.left(100).replace(u'\'', u' ');
        listing.replace(u'\'', u' ');
        // The row waits in m_pendingAudit until DoAfterPost writes it: action YENILE for an edit,
        // EKLE otherwise.
        m_pendingAudit =
            auditRow(editing ? QStringLiteral("YENILE") : QStringLiteral("EKLE"), summary, listing);
    } catch (const std::exception& e) {
        Ui().showMessage(QStringLiteral("Log Kaydedilemedi; ") + ExceptionMessage(e));
    }
}

void TDDSet::DoAfterPost() {
    // Writes the row DoBeforePost prepared, before the base hook runs.
    writePendingAudit();
    TDataSet::DoAfterPost();
}

void TDDSet::DoAfterDelete() {
    writePendingAudit();
    TDataSet::DoAfterDelete();
}

void TDDSet::DoBeforeDelete() {
    if (!eAllowedUpdateKinds.testFlag(ukDelete)) Abort();
    TDataSet::DoBeforeDelete();
    m_pendingAudit.reset();
    assignDefaultConnection();
    if (!Connection() || Connection()->eUserCode.isEmpty()) return;
    try {
        const bool secretRow = secretSettingRow();
        // Built before the delete, while the record's values can still be read; unlike posts, blob
        // fields are listed here, and the summary is just "BD".
        QString listing;
        for (int i = 0; i < FieldCount(); ++i) {
            const TField* f = Fields(i);
            if (f->FieldKind != fkData || isSecretField(f)) continue;
            listing += auditLine(f) + u' ' + (auditMasked(f, secretRow) ? kMaskedText : fieldText(f)) + u'\r';
        }
        listing.replace(u'\'', u' ');
        m_pendingAudit = auditRow(QStringLiteral("SIL"), QStringLiteral("BD"), listing);
    } catch (const std::exception& e) {
        Ui().showMessage(QStringLiteral("Log Kaydedilemedi; ") + ExceptionMessage(e));
    }
}

// Guards CONFIG rows: renaming SECTIONSTR or KEYNAME raises EUserError when the row's current name
// is a secret setting with a non-empty VALUESTR and the new name would not be one.
void TDDSet::DoBeforeFieldChange(TField* field, const QVariant& value) {
    TDataSet::DoBeforeFieldChange(field, value);
    if (UpdateTableName().compare(QLatin1String("CONFIG"), Qt::CaseInsensitive) != 0) return;
    const bool isSection = field->FieldName.compare(QLatin1String("SECTIONSTR"), Qt::CaseInsensitive) == 0;
    const bool isKey = field->FieldName.compare(QLatin1String("KEYNAME"), Qt::CaseInsensitive) == 0;
    if (!isSection && !isKey) return;
    const TField* section = FindField(QStringLiteral("SECTIONSTR"));
    const TField* key = FindField(QStringLiteral("KEYNAME"));
    const TField* stored = FindField(QStringLiteral("VALUESTR"));
    // A row not yet named, or one without a value, holds no secret to keep.
    if (!section || !key || !stored || key->AsString().trimmed().isEmpty() || stored->AsString().isEmpty())
        return;
    if (!SecretMask::IsSecretSetting(section->AsString(), key->AsString())) return;
    // The masks judge a value by the name it stands under: a secret renamed to a plain name
    // would show and be logged in clear, a copy's as well.
    const QString text = field->coerce(value).toString();
    if (SecretMask::IsSecretSetting(isSection ? text : section->AsString(), isKey ? text : key->AsString()))
        return;
    throw EUserError(QStringLiteral("Şifre tutan bir ayarın adı şifre olmayan bir ada değiştirilemez."));
}

// Only CONFIG rows count, and either the current or the old section and key being secret marks the
// row.
bool TDDSet::secretSettingRow() const {
    if (UpdateTableName().compare(QLatin1String("CONFIG"), Qt::CaseInsensitive) != 0) return false;
    const TField* section = FindField(QStringLiteral("SECTIONSTR"));
    const TField* key = FindField(QStringLiteral("KEYNAME"));
    if (!section || !key) return false;
    // A row renamed away from a secret key still held one.
    return SecretMask::IsSecretSetting(section->AsString(), key->AsString()) ||
           SecretMask::IsSecretSetting(section->OldValue().toString(), key->OldValue().toString());
}

// VALUESTR is masked only in a secret settings row; names in eMaskedFields match
// case-insensitively in any table.
bool TDDSet::auditMasked(const TField* f, bool secretRow) const {
    return (secretRow && f->FieldName.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0) ||
           eMaskedFields.contains(f->FieldName, Qt::CaseInsensitive);
}

// Cuts the user code and table name to 15 characters and the action and first field's text to 25.
// Connection() must be set, which both callers check first.
LogRow TDDSet::auditRow(const QString& action, const QString& summary, const QString& listing) const {
    const QString first = Fields(0) ? fieldText(Fields(0)) : QString();
    return LogRow{Connection()->eUserCode.left(15),
                  action.left(25),
                  TableNameFind().left(15),
                  first.left(25),
                  summary,
                  listing};
}

void TDDSet::writePendingAudit() {
    if (!m_pendingAudit) return;
    // The row is taken out before writing, so a failed write only shows a message and is not tried
    // again on the next post or delete.
    LogRow row = std::move(*m_pendingAudit);
    m_pendingAudit.reset();
    TMorvaneDB* db = Connection();
    if (!db) return;
    try {
        // The file database has no DATEVALUE(): its date literal is the ISO text it stores.
        WriteLogRow(*db, row, ClockNow(), DialectFor(db->IsSqlServerProvider()));
    } catch (const std::exception& e) {
        Ui().showMessage(QStringLiteral("Log Kaydedilemedi; ") + ExceptionMessage(e));
    }
}

// Apart from a used-up range, which raises after the message handling, failures end in a message
// and the caller gets a result it must handle.
qint64 TDDSet::NextCounterValue() {
    qint64 result = 0;
    bool exhausted = false;
    QString name;
    try {
        assignDefaultConnection();
        TMorvaneDB* db = Connection();
        if (!db) throw EUserError(QStringLiteral("Bağlantı tanımlı değil (no connection)"));
        name = TableNameFind();
        // Keys as wide as their column: past it a key would wrap to a negative number.
        qint64 limit = CounterColumnLimit(*db);
        // Only a Largeint first field keeps the full column limit; any other is held to
        // 2147483647.
        if (!Fields(0) || Fields(0)->DataType() != DbFieldType::Largeint)
            limit = std::min<qint64>(limit, std::numeric_limits<qint32>::max());
        // Increment and read in one write transaction, so two clients never get one number.
        // Busy files and a lost race for the first SAYACLAR row are retried a few times.
        constexpr int attempts = 8;
        for (int attempt = 1;; ++attempt) {
            // A transaction the caller already opened is joined, never committed or rolled back
            // here, and a failure inside it is not retried.
            const bool own = !db->InTransaction();
            try {
                if (own) db->BeginTrans(true);
                // A NULL counter counts as 0, as the counter routines treat it; one at the end
                // of the range is left alone.
                const qint64 changed = db->Execute(
                    "UPDATE SAYACLAR SET SIRANO = " +
                        DialectFor(db->IsSqlServerProvider()).isNull(QStringLiteral("SIRANO"), "0") +
                        " + 1 WHERE [TABLENAME] = ? AND (SIRANO IS NULL OR SIRANO < " +
                        QString::number(limit) + ')',
                    {name});
                DbResult r =
                    db->Query(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ?"), {name});
                // SIRANO holds the next number to hand out, so after the increment the result is
                // stored - 1: SIRANO 12 becomes 13, and 12 is returned.
                if (r.rowCount() > 0) {
                    bool whole = false;
                    const qint64 stored = r.value(0, 0).toLongLong(&whole);
                    if (changed <= 0 && (!whole || stored >= limit)) {
                        exhausted = true;
                        if (own) db->RollbackTrans();
                        break;
                    }
                    result = stored - 1;
                } else {
                    // With no counter row yet, the counter is seeded from the table's largest
                    // first-field value: MAX 41 gives 42 with SIRANO stored as 43, and an empty
                    // table gives 1 with SIRANO 2.
                    const QString first = Fields(0) ? Fields(0)->FieldName : QString();
                    DbResult m = db->Query(QStringLiteral("SELECT MAX(") + SqlColumn(first) +
                                           QLatin1String(") FROM ") + name);
                    const qint64 n =
                        (m.rowCount() == 0 || m.value(0, 0).isNull()) ? 1 : m.value(0, 0).toLongLong() + 1;
                    if (n >= limit) {
                        exhausted = true;
                        if (own) db->RollbackTrans();
                        break;
                    }
                    db->Execute(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES(?,?)"),
                                {name, n + 1});
                    result = n;
                }
                if (own) db->CommitTrans();
                return result;
            } catch (const EDatabaseError& e) {
                result = 0;
                if (own) db->RollbackTrans();
                // Waits 10, 20 … 70 ms between the eight attempts; the eighth failure is rethrown.
                const bool transient = e.kind() == DbErrorKind::Busy || e.kind() == DbErrorKind::Constraint ||
                                       e.kind() == DbErrorKind::Timeout;
                if (!own || !transient || attempt >= attempts) throw;
                QThread::msleep(10 * attempt);
            }
        }
    } catch (const std::exception& e) {
        Ui().showMessage(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") +
                         ExceptionMessage(e) + u')');
    }
    // No key rather than a repeated or wrapped one: the new record is not started.
    if (exhausted) throw EUserError(CounterExhaustedMessage(name));
    return result;
}

void ReopenDataSet(TDataSet* dataSet) {
    if (!dataSet) return;
    dataSet->Close();
    if (auto* dd = qobject_cast<TDDSet*>(dataSet);
        dd && !dd->eTableName.isEmpty() && !dd->eFilter.isEmpty() && !dd->eNotClrCT)
        dd->setCommandText(QString());
    dataSet->Open();
}

// Example: a String of Size 40 gives "NVarChar (40)" on SQL Server and "Text (40)" otherwise.
// Every integer class, Largeint included, maps to INTEGER.
QString FieldColumnType(const TField* field, bool sqlServer) {
    switch (field->DataType()) {
    case DbFieldType::String:
    case DbFieldType::WideString:
        return (sqlServer ? QStringLiteral("NVarChar (") : QStringLiteral("Text (")) +
               QString::number(field->Size) + u')';
    case DbFieldType::Memo:
        return sqlServer ? QStringLiteral("NText") : QStringLiteral("Text");
    case DbFieldType::Blob:
    case DbFieldType::Graphic:
        return sqlServer ? QStringLiteral("IMAGE") : QStringLiteral("Text");
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint:
        return QStringLiteral("INTEGER");
    case DbFieldType::Float:
    case DbFieldType::Currency:
        return QStringLiteral("FLOAT");
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
        return QStringLiteral("DATETIME");
    case DbFieldType::Boolean:
        return QStringLiteral("BIT");
    default:
        return {};
    }
}

// Reads the existing columns through the dialect's columnsSql and compares names upper-cased. A
// field class without a column type is reported and skipped, while an unsafe field name raises
// after earlier columns were already added. The dataset is opened at the end even when nothing was
// added.
void AddMissingFields(TDataSet* dataSet) {
    if (!dataSet) return;
    auto* dd = qobject_cast<TDDSet*>(dataSet);
    TMorvaneDB* db = dataSet->Connection();
    if (!db) db = TDataSet::DefaultConnection();
    if (!db) throw EUserError(QStringLiteral("Bağlantı tanımlı değil (no connection)"));
    const QString table = dd ? dd->eTableName : dataSet->UpdateTableName();
    // The name comes from a form file: only a plain identifier may go into the DDL.
    if (!IsSafeIdentifier(table)) throw EUserError(QStringLiteral("Geçersiz tablo adı: %1").arg(table));
    const bool sqlServer = db->IsSqlServerProvider();
    DbResult cols = db->Query(DialectFor(sqlServer).columnsSql(table));
    QSet<QString> have;
    for (qsizetype r = 0; r < cols.rowCount(); ++r)
        have.insert(cols.value(r, 0).toString().toUpper());
    for (TField* f : dataSet->PersistentFields()) {
        if (f->FieldKind != fkData || have.contains(f->FieldName.toUpper())) continue;
        const QString type = FieldColumnType(f, sqlServer);
        if (type.isEmpty()) {
            Ui().showMessage(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + f->FieldName);
            continue;
        }
        if (!IsSafeIdentifier(f->FieldName))
            throw EUserError(QStringLiteral("Geçersiz alan adı: %1").arg(f->FieldName));
        AddColumnIfMissing(*db, table, f->FieldName, type, {}, false);
    }
    dataSet->Open();
}
