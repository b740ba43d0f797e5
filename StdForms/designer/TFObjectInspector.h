#pragma once
#include "TFormML.h"

#include <QPointer>

class QTabWidget;
class TDataSet;
class TMInspector;
class TMorvaneDB;

// The object inspector window: tabs "Propertys" and "Events" over the inspector control. Its
// handlers give the data-bound rows their pick lists of the designed form's data sources and
// fields, and make a new data source or a new field on the spot.
class TFObjectInspector : public TFormML {
    Q_OBJECT
public:
    explicit TFObjectInspector(QWidget* parent = nullptr);
    ~TFObjectInspector() override;

    // The open inspector window; nullptr when none.
    static TFObjectInspector* Current();

    // Takes the inspector into its tab control, filling it, and attaches the handlers.
    void SetInspector(TMInspector* inspector);
    TMInspector* Inspector() const { return m_inspector; }
    void SetConnection(TMorvaneDB* connection) { m_connection = connection; }
    TMorvaneDB* Connection() const { return m_connection; }

    QTabWidget* tbc1;

    // The marker entries of the pick lists.
    static QString NewDataSourceText();
    static QString NewFieldText();

    void InspectorUpdate(int index);
    void InspectorGetButtonType(int index, int& type);
    void InspectorGetValuesList(int index, QStringList& list);
    // May show a dialog; raises what the new data set's query or the table change raise.
    void InspectorSetValue(int index, QString& value);

    // The table the data set's query reads: the word after its first FROM, cut at the first
    // white space; empty without a FROM.
    static QString TableNameFromSql(const TDataSet* dataSet);
    // MakeUniqueName with the names looked up in the whole designed form.
    bool MakeUniqueNameInRoot(QObject* component) const;

protected:
    void FormClose() override;

private:
    void tabChanged(int index);
    void newDataSource(QString& value);
    void newField(int index, QString& value);
    QWidget* designedForm() const;

    QPointer<TMInspector> m_inspector;
    QPointer<TMorvaneDB> m_connection;
};
