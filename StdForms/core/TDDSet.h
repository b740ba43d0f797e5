#pragma once
#include "LogRowWriter.h"
#include "TDataSet.h"

#include <QHash>

#include <optional>

class SqlDialect;

// The framework's table-bound dataset. Opened without a command text it builds its SELECT
// from the published properties; it finds the main connection by itself, numbers new
// records from SAYACLAR, keeps numbers from being stored as NULL, fills the branch, refuses
// the edit kinds its owner switched off, and writes a LOG row for every insert, change and
// delete the database took while its connection carries a user code.
class TDDSet : public TDataSet {
    Q_OBJECT
public:
    enum TEFilterOptions { foNotUseFilter = 1, foNotUseUserFilter = 2, foNotUseSubeFilter = 4 };
    Q_DECLARE_FLAGS(TeFilterOption, TEFilterOptions)
    Q_FLAG(TeFilterOption)

private:
    // Published in this order (form files write them so).
    Q_PROPERTY(QString eTableName MEMBER eTableName)
    Q_PROPERTY(TeFilterOption eFilterOptions READ geteFilterOptions WRITE seteFilterOptions)
    Q_PROPERTY(QString eFilter MEMBER eFilter)
    Q_PROPERTY(QString eFilterUser MEMBER eFilterUser)
    Q_PROPERTY(QString eFilterSube MEMBER eFilterSube)
    Q_PROPERTY(QString eOrder MEMBER eOrder)
    Q_PROPERTY(QString eTop MEMBER eTop)
    Q_PROPERTY(QString eColumns MEMBER eColumns)
    Q_PROPERTY(bool eNotClrCT MEMBER eNotClrCT)
    Q_PROPERTY(bool eDistinct MEMBER eDistinct)
    Q_PROPERTY(bool eSubeZorunlu MEMBER eSubeZorunlu)
    Q_PROPERTY(bool eNotSetNumFZero MEMBER eNotSetNumFZero)
    Q_PROPERTY(bool eDontExc MEMBER eDontExc)
    Q_PROPERTY(TUpdateKinds eAllowedUpdateKinds MEMBER eAllowedUpdateKinds)

public:
    explicit TDDSet(QObject* owner = nullptr);
    ~TDDSet() override;

    QString eTableName;
    QString eFilter;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eSubeZorunlu = false;
    bool eDistinct = false;
    bool eNotSetNumFZero = false;
    QString eFilterUser;
    QString eFilterSube;
    TeFilterOption eFilterOptions;
    bool eDontExc = false;
    TUpdateKinds eAllowedUpdateKinds = TUpdateKinds(ukModify | ukInsert | ukDelete);
    // Fields whose values the audit rows write as MaskedAuditText besides those the secret
    // mask names by itself (a secret setting's value, the password columns, a connection
    // string's password): the owner names them before the record is posted or deleted. The
    // stored values are not touched.
    QStringList eMaskedFields;
    // What an audit row holds for a masked value, the rows written before included; a restore
    // from the row refuses it.
    static QString MaskedAuditText();

    TeFilterOption geteFilterOptions() const { return eFilterOptions; }
    void seteFilterOptions(TeFilterOption v) { eFilterOptions = v; }

    // eTableName, else the word after the first "FROM " of the command text.
    Q_INVOKABLE QString TableNameFind() const;
    // The next number for the dataset's table from SAYACLAR, within the key column's range; 0
    // (after a message) on failure; EUserError when the range is used up.
    qint64 NextCounterValue();
    // The SELECT the properties give, in a dialect's form.
    QString BuildSelectSql(const SqlDialect& dialect) const;

    QString UpdateTableName() const override;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoBeforeDelete() override;
    void DoBeforePost() override;
    void DoBeforeFieldChange(TField* field, const QVariant& value) override;
    void DoAfterPost() override;
    void DoAfterDelete() override;
    void DoOnNewRecord() override;

private:
    bool assignDefaultConnection();
    const SqlDialect& dialect() const;
    // The audit row of the change about to be sent; written once the database took it.
    LogRow auditRow(const QString& action, const QString& summary, const QString& listing) const;
    void writePendingAudit();
    // Whether the current record is a settings row holding a secret, by its stored name or
    // the one it is given.
    bool secretSettingRow() const;
    // Whether the audit rows write the field's value as MaskedAuditText.
    bool auditMasked(const TField* f, bool secretRow) const;
    std::optional<LogRow> m_pendingAudit;
    // The kind of a sort column: from its field, or, while the dataset is closed to be opened
    // again, from its last open on the same table and columns.
    DbFieldType sortColumnKind(const QString& name) const;
    QString columnsSource() const { return eTableName + u'\n' + eColumns; }
    QHash<QString, DbFieldType> m_lastKinds; // upper-cased field name -> kind
    QString m_lastKindsOf;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::TeFilterOption)

// Closes the dataset, drops a built command text so the SELECT is built again from changed
// properties, and opens it again.
void ReopenDataSet(TDataSet* dataSet);
// Adds to the dataset's table a column for every persistent data field the table lacks, then
// opens the dataset. A failing ALTER or open raises.
void AddMissingFields(TDataSet* dataSet);
// The column type a field's class gets when it is added to its table; empty for a class
// without one.
QString FieldColumnType(const TField* field, bool sqlServer);
