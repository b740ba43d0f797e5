#pragma once
#include "DataSetWriter.h"
#include "DbTypes.h"
#include "TField.h"
#include "TParameters.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TMorvaneDB;
class TDataSource;

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};
enum TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
// A record's position that survives scrolling, filtering and inserts; -1 is none.
using TBookmark = qint64;

// The framework's dataset: the rows of one command text held flat in memory, a cursor over
// them, an edit buffer and the state machine over them; its DataSetWriter turns the changes
// into statements. Stands where the platform's ADO dataset stood; the names are the platform's.
class TDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CommandText READ CommandText WRITE setCommandText)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(bool ParamCheck MEMBER ParamCheck)
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int LockType READ lockTypeInt WRITE setLockTypeInt)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE setFiltered)
    Q_PROPERTY(QString Sort READ Sort WRITE setSort)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE setMasterFields)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(int RecNo READ RecNo WRITE setRecNo)
    Q_PROPERTY(int RecordCount READ RecordCount)
public:
    enum TUpdateKind { ukModify = 1, ukInsert = 2, ukDelete = 4 };
    Q_DECLARE_FLAGS(TUpdateKinds, TUpdateKind)
    Q_FLAG(TUpdateKinds)

    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    // Connection and command.
    TMorvaneDB* Connection() const;
    void setConnection(TMorvaneDB* db);
    // The connection datasets take when they have none of their own: the shared data module
    // registers its main connection when it is created. No provider gives none.
    using ConnectionProvider = std::function<TMorvaneDB*()>;
    static void SetDefaultConnectionProvider(ConnectionProvider provider);
    static TMorvaneDB* DefaultConnection();
    QString CommandText() const { return m_commandText; }
    void setCommandText(const QString& sql);
    int CommandTimeout = 30; // seconds; 0 leaves the connection's own
    bool ParamCheck = true;  // read ":name" markers of the command text into Parameters
    // A dataset shows rows: its command text opens and opens again through the connection's
    // read path (TMorvaneDB::QueryRead), one statement that only reads, whoever wrote it (a
    // form's list, a filter typed, a text from FORMLAR or a layout). Only a caller that runs
    // the program's own batch for its rows turns it off; writes go through Execute.
    bool ReadPath = true;
    TParameters Parameters;
    // The master whose current record fills the parameters of the same names; the dataset
    // opens again when the master scrolls.
    TDataSource* DataSource() const;
    void setDataSource(TDataSource* master);
    // The master link by fields: with MasterFields set (";" between names), the dataset shows
    // only its rows whose IndexFieldNames (the same count, in order) equal those fields of the
    // master's current record, and follows the master without running its command again. No
    // rows while the master is closed or empty.
    QString MasterFields() const { return m_masterFields; }
    void setMasterFields(const QString& names);
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& names);

    // Life cycle.
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return m_state; }
    // Runs the command again, keeping the current record when it is still there.
    void Requery();
    void Refresh() { Requery(); }

    // Navigation.
    bool IsEmpty() const { return RecordCount() == 0 && m_state != dsInsert; }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    int RecNo() const; // 1-based; 0 on an empty dataset or a new record
    void setRecNo(int recNo);
    int RecordCount() const { return int(m_view.size()); }
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    // The result fields' values of the first record whose keys match; null when none.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void setBookmark(TBookmark b) { GotoBookmark(b); }

    // Fields.
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const { return m_fields.value(index); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const;
    QStringList FieldNames() const;
    QVariant FieldValues(const QString& name) const { return FieldByName(name)->Value(); }
    // Persistent fields are the ones attached before Open; without them the dataset makes a
    // default field per column at every open.
    void AddField(TField* field);
    void RemoveField(TField* field);
    bool DefaultFields() const { return m_defaultFields; }
    QList<TField*> PersistentFields() const;

    // Editing.
    bool CanModify() const;
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    TLockType LockType() const { return m_lockType; }
    void setLockType(TLockType t);
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    // Controls holding a typed value not yet stored (field links) store it now; Post and
    // CheckBrowseMode start with this. Raises what a control raises for text that is no value.
    void UpdateRecord();
    bool Modified() const { return m_modified; }
    TUpdateStatus UpdateStatus() const;
    // Cached updates (batch-optimistic lock type): writes every pending change in one
    // transaction, or puts every record back as it was read.
    void UpdateBatch();
    void CancelBatch();
    int PendingUpdateCount() const;

    // Client filter: Filter text (FIELD = 'x' AND ..., * and % wildcards) and OnFilterRecord.
    QString Filter() const { return m_filterText; }
    void setFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool on);
    QString Sort() const { return m_sort; }
    void setSort(const QString& spec); // "A, B DESC"

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // The table writes go to; empty means the dataset cannot write.
    virtual QString UpdateTableName() const;

    // Values at a row of the view (grids draw rows other than the current one). While a
    // record is being inserted the rows hold their stored values; the new record is the
    // fields' own.
    QVariant valueAt(int row, const TField* field) const;
    // The value a data field held at a row of the view before the edit under way (the edited
    // record's old value, the rows' own elsewhere); null for the record being inserted.
    QVariant oldValueAt(int row, const TField* field) const;
    // The stored text of a data field at a row of the view where it lies, nothing copied, for
    // searches over every row; false where valueAt must be asked instead (no text, a calculated
    // field, the record being edited).
    bool textAt(int row, const TField* field, DbCells::TextRef* text) const;
    // While inserting: the row of the view the new record will take when posted; else -1.
    int InsertPosition() const {
        if (m_state != dsInsert) return -1;
        const int rows = int(m_view.size());
        return m_insertPos < 0 ? 0 : (m_insertPos > rows ? rows : m_insertPos);
    }
    // Values of the current record: called through TField.
    QVariant fieldValue(const TField* field) const;
    QVariant fieldOldValue(const TField* field) const;
    void setFieldValue(TField* field, const QVariant& value);

    // Events, in the platform's order.
    using DataSetEvent = std::function<void(TDataSet*)>;
    DataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeEdit, AfterEdit, BeforeInsert,
        AfterInsert, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
        BeforeScroll, AfterScroll, OnNewRecord, OnCalcFields, BeforeRefresh, AfterRefresh;
    std::function<void(TDataSet*, bool& accept)> OnFilterRecord;

    // Number of the write statements run (tests).
    qint64 StatementsRun() const { return m_writer.statementsRun(); }

signals:
    void StateChange();
    // A field of the current record changed (nullptr: the whole record changed or moved).
    void DataChange(TField* field);
    // Rows came, went or were reordered; views reset.
    void DataSetChanged();
    // The current record moved.
    void RecordMoved();

protected:
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();
    // Before a data field of the record being edited takes a value; throws to refuse it.
    virtual void DoBeforeFieldChange(TField* field, const QVariant& value);
    // The SQL the dataset opens (the command text unless a descendant builds one).
    virtual QString SelectSql() const { return m_commandText; }

    void setState(TDataSetState s);
    void fire(const DataSetEvent& e) {
        if (e) e(this);
    }
    void setCommandTextQuiet(const QString& sql) { m_commandText = sql; }

private:
    friend class TField;
    friend class TDataSource;
    enum RowFlag : quint8 { RowClean = 0, RowModified = 1, RowInserted = 2, RowDeleted = 3, RowGone = 4 };

    void bindFields();
    void clearData();
    void rebuildView(TBookmark keep);
    bool acceptRow(qsizetype physical);
    void setCursor(int pos, bool fireScroll);
    void afterMove();
    void calcFields();
    // Whether field values come from the edit buffer: the record in edit, also while its
    // calculated fields are computed, never another row computed on its behalf.
    bool readsBuffer() const;
    void notify(TField* field);
    void notifyLayout();
    void masterChanged();
    bool linkedByFields() const { return !m_masterFields.trimmed().isEmpty(); }
    // The detail fields and the master's values the rows must match, for one rebuild.
    void prepareFieldLink();
    void relink();
    qsizetype currentPhysical() const;
    QVariant cell(qsizetype physical, int slot) const;
    void ensureStatus();
    // Insert and Append: a new record at the cursor or after the last one.
    void startInsert(bool atEnd);
    // True (and the notice kept for later) while controls are disabled.
    bool deferNotify();
    void startBuffer(bool insert);
    // Leaves the edit buffer empty and unmodified.
    void clearBuffer();
    // A copy of a physical row's values, and the values moved into one.
    std::vector<QVariant> rowValues(qsizetype physical) const;
    void storeRow(qsizetype physical, std::vector<QVariant>& values);
    // The writer, its columns chosen for the current result; raises without a connection.
    DataSetWriter& writer();
    bool optimisticWrites() const;
    void checkActive() const;
    int lockTypeInt() const { return int(m_lockType); }
    void setLockTypeInt(int t) { setLockType(TLockType(t)); }
    bool matchValues(qsizetype physical, const QList<TField*>& keys, const QVariantList& values,
                     TLocateOptions options) const;
    QList<TField*> fieldList(const QString& names) const;
    void compileFilter();
    void applySort();
    void runQuery(bool reopen);
    QVariantList bindParameters(const QString& sql);

    QPointer<TMorvaneDB> m_connection;
    QPointer<TDataSource> m_master;
    QList<QPointer<TDataSource>> m_dataSources; // the sources showing this dataset
    QMetaObject::Connection m_masterLink;
    QString m_masterFields, m_indexFieldNames;
    bool m_linkNoRows = false;
    QList<TField*> m_linkKeys;
    QVariantList m_linkValues;
    QString m_commandText;
    QVector<TField*> m_fields;
    bool m_defaultFields = true;
    TDataSetState m_state = dsInactive;
    bool m_readOnly = false;
    TLockType m_lockType = ltOptimistic;

    // Rows: the result's flat storage, grown at the end by inserts; m_view lists the
    // physical rows the cursor walks, in order.
    DbResult m_data;
    int m_width = 0; // data slots per row
    std::vector<qsizetype> m_view;
    std::vector<quint8> m_status; // RowFlag per physical row; empty while every row is clean
    std::map<qsizetype, std::vector<QVariant>> m_original; // cached updates: rows as read
    int m_cursor = -1;
    bool m_bof = true, m_eof = true;

    // Edit buffer.
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_assigned;
    bool m_modified = false;
    int m_insertPos = -1;
    std::vector<QVariant> m_calc;
    int m_calcCount = 0;
    TDataSetState m_calcOuterState = dsInactive; // the state dsCalcFields stands in for
    bool m_calcOtherRow = false;                 // computing a row that is not the one in edit

    QString m_filterText;
    bool m_filtered = false;
    QString m_sort;
    int m_disableCount = 0;
    bool m_pendingNotify = false;

    DataSetWriter m_writer;
    QStringList m_paramOrder;
    std::function<bool(qsizetype)> m_filterPred; // compiled Filter text
    QString m_openSql;                           // the SQL of the last open, with '?' markers
    QVariantList m_openParams;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataSet::TUpdateKinds)
