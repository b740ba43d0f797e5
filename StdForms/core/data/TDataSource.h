#pragma once
#include "TDataSet.h"

#include <QObject>
#include <QPointer>

// The link between a dataset and the controls that show it. Controls ask it to start an
// edit (AutoEdit) and hear from it about state and data changes.
class TDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit MEMBER AutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
public:
    explicit TDataSource(QObject* owner = nullptr);

    bool AutoEdit = true;
    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* ds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // The dataset's state; inactive without a dataset or while disabled.
    TDataSetState State() const;
    // A control wants to change the current record: starts the edit when AutoEdit allows.
    // False when the dataset is not (and cannot be put) in an edit state.
    bool Edit();

    std::function<void(TDataSource*)> OnStateChange;
    std::function<void(TDataSource*, TField*)> OnDataChange;

signals:
    void StateChange();
    void DataChange(TField* field);
    void DataSetChanged();

private:
    void stateChanged();
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    bool m_enabled = true;
    TDataSetState m_lastState = dsInactive;
};
